#ifndef BRASSLOOM_GAME_PLATFORMS_SDL_STARTUP_H
#define BRASSLOOM_GAME_PLATFORMS_SDL_STARTUP_H

// The process itself: start-up from the settings to the running frame loop, and the exit
// handler that tears everything down in a fixed order.

// Sends standard output and error to "stdout.txt" and "stderr.txt" in the program's folder,
// line-buffered, unless the environment variable "SDL_STDIO_REDIRECT" is "0".
void redirectStandardStreams();

// The start-up sequence; the arguments are ignored. Enters the frame loop and never returns,
// except when SDL cannot be initialised: then it logs why and returns 1.
int mainFunction(int inNumArgs, char **inArgs);

// The exit handler, registered with atexit by start-up.
void cleanUpAtExit();

#endif

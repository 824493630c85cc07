#ifndef BRASSLOOM_GAME_PLATFORMS_SDL_PROCESSLAUNCHER_H
#define BRASSLOOM_GAME_PLATFORMS_SDL_PROCESSLAUNCHER_H

// Starting other programs without a command interpreter: each argument reaches the program
// exactly as given.

// Starts the program with the argument vector (inArgs[0] first, NULL-terminated) without
// waiting; the child is reaped in the background when it ends. With inSearchPath the program
// is looked up like a command name, else inProgram must be a path. False when it could not be
// started.
bool launchProgram(const char *inProgram, const char *const inArgs[], bool inSearchPath);

// Runs the program (looked up like a command name) to its end: inInput (may be NULL) is written
// to its standard input, and its standard output is returned as a new string (the caller frees
// it), or NULL when it could not be run or did not exit with status 0.
char *runProgramForOutput(const char *inProgram, const char *const inArgs[],
                          const char *inInput);

// Runs the program (looked up like a command name) with inInput on its standard input and its
// standard output thrown away, until the started process exits (a program that leaves a
// background process behind, such as a selection owner, is not waited for). True when it
// exited with status 0.
bool runProgramWithInput(const char *inProgram, const char *const inArgs[],
                         const char *inInput);

// True when a program of that name is found in the folders of PATH.
bool isProgramOnPath(const char *inProgram);

#endif

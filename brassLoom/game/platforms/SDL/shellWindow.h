#ifndef TANDREL_BRASSLOOM_GAME_PLATFORMS_SDL_SHELLWINDOW_H
#define TANDREL_BRASSLOOM_GAME_PLATFORMS_SDL_SHELLWINDOW_H

class ScreenGL;

// The shell's one window, through which every outside result is recorded or played back.
// NULL until start-up has made the window; while it is NULL nothing is recorded or played.
extern ScreenGL *screen;

// The proxy ("host:port") handed to every web request; NULL when none is set.
extern char *webProxy;

#endif

#ifndef BRASSLOOM_GAME_PLATFORMS_SDL_DISPLAYLOSS_H
#define BRASSLOOM_GAME_PLATFORMS_SDL_DISPLAYLOSS_H

// What happens when the window system goes away under the running program. The window
// system library's own handler would call exit, whose exit handler then spins in SDL_Quit
// reading events from the dead connection; instead the loss is logged in one line and the
// process ends at once with displayLostExitStatus, running no exit handler.

const int displayLostExitStatus = 3;

// Installs the handler in the X library that SDL loaded; start-up calls it right after SDL is
// initialised. Does nothing when SDL did not load that library.
void installDisplayLossHandler();

#endif

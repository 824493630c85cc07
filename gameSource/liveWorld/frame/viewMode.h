#ifndef TANDREL_GAMESOURCE_LIVEWORLD_FRAME_VIEWMODE_H
#define TANDREL_GAMESOURCE_LIVEWORLD_FRAME_VIEWMODE_H

#include "brassLoom/math/doublePair.h"

// The view mode of a privileged client: the keyboard turns it on and off and asks the server
// to move the view, the server's "VU" confirms it and tells the cell, and the camera looks
// there. The page owns one; the three read and write it through a pointer.
struct ViewModeState {
    bool vogMode = false;
    // The server answered with a view cell since view mode was last turned on.
    bool vogModeActuallyOn = false;
    // The view cell, in the server's cells (view-mode messages are not offset).
    doublePair vogPos = {0, 0};
};

#endif

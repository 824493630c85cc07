#ifndef TANDREL_GAMESOURCE_LIVEWORLD_INTERFACE_SHEETSLIDE_H
#define TANDREL_GAMESOURCE_LIVEWORLD_INTERFACE_SHEETSLIDE_H

#include "brassLoom/math/doublePair.h"

// One frame of a paper sheet or slip sliding toward its target: 4 units a frame (scaled by the
// frame rate factor and truncated), slowing to half the remaining distance within 8 units, at
// least 1 unit, never past the target, and onto the target once within 1 unit.
void slideSheet(doublePair *ioPos, doublePair inTarget, double inFrameRateFactor);

// The sheet is at its target (or hide offset).
bool sheetAt(doublePair inPos, doublePair inTarget);

#endif

#ifndef TANDREL_GAMESOURCE_LIVEWORLD_PATHS_PATHREPAIR_H
#define TANDREL_GAMESOURCE_LIVEWORLD_PATHS_PATHREPAIR_H

#include <memory>

#include "brassLoom/math/GridPos.h"
#include "gameSource/liveWorld/people/LiveObject.h"

// Repairs and measures the paths people walk, and turns the time left of a walk into a speed.
// Main thread only.

// Removes the widest loop of a path in place: among the pairs of indices e < i that hold the
// same cell, the one with the largest i - e (ties to the smaller e); the cells 0 to e stay,
// followed by the cells after i. A path without a repeated cell is left as it is. Runs in time
// linear in the path's length. ioPath may be replaced by a shorter array.
void removeDoubleBacksFromPath(std::unique_ptr<GridPos[]> *ioPath, int *ioLength);

// The widest loop's first and last index, or false when no cell repeats. Linear time.
bool findWidestLoop(const GridPos *inPath, int inLength, int *outFirst, int *outLast);

// Turns a one-cell path into two cells: the cell moved one unit toward currentPos ((1, 0) when
// the person stands exactly on it), each axis of that sum truncated toward zero, then the cell
// itself.
void fixSingleStepPath(LiveObject *ioObj);

// Length in cells of the first inPathLength cells of the path: 1 per straight step, the square
// root of 2 per diagonal one; 0 for fewer than two cells.
double measurePathLength(LiveObject *inObj, int inPathLength);

// Sets currentSpeed (cells per frame), currentGridSpeed (cells per second) and
// timeOfLastSpeedUpdate so that the person walks the rest of its path by moveEtaTime, allowing
// 0.08 seconds per turn still ahead and at least 0.1 seconds in all. The speed is always finite.
void updateMoveSpeed(LiveObject *ioObj);

#endif

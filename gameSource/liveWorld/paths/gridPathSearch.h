#ifndef TANDREL_GAMESOURCE_LIVEWORLD_PATHS_GRIDPATHSEARCH_H
#define TANDREL_GAMESOURCE_LIVEWORLD_PATHS_GRIDPATHSEARCH_H

#include "brassLoom/math/GridPos.h"

// The client's one path search: A* over a small row-major grid of blocked (non-zero) and open
// (zero) bytes, cell (x, y) at index y * inMapW + x. Every step costs 1, diagonal ones too, and
// the estimate is the Manhattan distance to the goal. Among records of equal total the one with
// the smaller estimate is expanded first, then the one that entered (or re-entered) the open list
// earliest; a revisit that does not improve a cell's cost still moves it behind its equals. The
// neighbours of a cell are tried along the larger axis of the start-to-goal distance first, then
// the four diagonals. A diagonal step needs only its target cell to be open. From a blocked start
// cell no step leads into the row above it in y (y - 1).
//
// Each output may be NULL and is then not written.
// - Success (true): *outFullPath gets a new array (free with delete []) of *outFullPathLength
//   cells, start first and goal last, each one step from the next; *outClosest gets the goal.
// - Start equal to goal: true, length 0, path NULL, *outClosest not written.
// - Failure (false): path and length are not written; *outClosest gets the reachable cell with the
//   least Manhattan distance to the goal, the first one found among equals, or the start when no
//   cell lies closer than inMapH + inMapW. A start outside the grid fails at once with the start
//   as the closest cell, as does a grid that is empty, has more than 65,536 cells or sides
//   longer than 2,000 together (refused with a printed line).
// Keeps no state between calls; main thread or any one thread at a time per call.
bool pathFind(int inMapH, int inMapW, const char *inBlockedMap, GridPos inStart, GridPos inGoal,
              int *outFullPathLength, GridPos **outFullPath, GridPos *outClosest);

// A path from inStart through inWaypoint to inGoal: the path to the waypoint joined to the path
// from it, the waypoint once. Fails as the first search when the waypoint cannot be reached
// (the closest cell is the one toward the waypoint); fails with the second search's closest cell
// and *outFullPath set to NULL (length without meaning) when the goal cannot be reached from
// the waypoint. When the waypoint equals the start the result is the second path whole, so every
// path begins at the start; when it equals the goal, the first path alone. On success *outClosest
// keeps what the first search wrote (the waypoint, or nothing when the waypoint is the start).
bool pathFind(int inMapH, int inMapW, const char *inBlockedMap, GridPos inStart,
              GridPos inWaypoint, GridPos inGoal, int *outFullPathLength, GridPos **outFullPath,
              GridPos *outClosest);

#endif

#ifndef TANDREL_GAMESOURCE_LIVEWORLD_PATHS_PERSONPATHS_H
#define TANDREL_GAMESOURCE_LIVEWORLD_PATHS_PERSONPATHS_H

#include "brassLoom/math/GridPos.h"
#include "brassLoom/math/doublePair.h"
#include "brassLoom/util/SimpleVector.h"
#include "gameSource/liveWorld/map/mapWindow.h"
#include "gameSource/liveWorld/people/LiveObject.h"

// The paths the player walks, computed from the map window, and the small cell functions the
// per-frame update and pointer input use. Positions are client world cells. Main thread only.

// Side of the square path grid around a person.
const int pathFindingD = 32;

// What a path is computed from: the map window, the biome numbers no one walks in unless
// riding (from the server), and whether the click is one made on the player's behalf while
// the mouse button is held.
struct PathTerrain {
    const MapWindow *map;
    SimpleVector<int> *badBiomeIndices;
    bool isAutoClick;
};

// True when window cell inMapI (checked; false outside the window) has no floor and a biome in
// the bad list.
bool isBadBiome(const PathTerrain &inTerrain, int inMapI);

// Replaces the path with one from closestPathPos to (xd, yd) over the 32 x 32 grid centred on
// the start, around objects that block walking, wide objects' blocking spans, cells not yet
// received and bad biomes (open to one riding; one standing in a bad biome keeps to that biome;
// a start in or beside bad ground with a bad destination opens them all, except when
// auto-clicking from a start that is not itself bad). With useWaypoint the path goes through
// (waypointX, waypointY); one longer than maxWaypointPathLength is replaced by the path to the
// waypoint, which becomes the destination. Without a path pathToDest is empty and
// closestDestIfPathFailedX/Y offer the nearest reachable cell (the destination itself when the
// person stands on it). Progress along the path is reset either way; on a path the first step's
// direction is in currentMoveDirection and shouldDrawPathMarks tells whether it doubles back.
void computePathToDest(LiveObject *ioObject, const PathTerrain &inTerrain);

// closestPathPos: the server's cell without a path, else the path cell nearest to currentPos
// rounded (the first of equals).
void findClosestPathSpot(LiveObject *ioObject);

// The speed factor of the floor under the first inPathLength cells: the first floor's
// speedMult when every one of them lies in the window on a floor of the same road class, else 1.
double computePathSpeedMod(const LiveObject *inObject, int inPathLength, const MapWindow &inMap);

// Whether the cell one step (inDX, inDY) from world cell inFloorPos continues road inFloor and
// can be walked on.
bool isSameRoad(const MapWindow &inMap, int inFloor, GridPos inFloorPos, int inDX, int inDY);

// Whether window cell (inMapX, inMapY) blocks walking: outside the window, an object that
// blocks walking, or within the blocking span of a wide blocking object of the same row.
bool getCellBlocksWalking(const MapWindow &inMap, int inMapX, int inMapY);

// Cells sharing a side (not diagonal, not the same cell).
bool isGridAdjacent(int inXA, int inYA, int inXB, int inYB);

double distance2(GridPos inA, GridPos inB);
doublePair gridToDouble(GridPos inPos);
GridPos sub(GridPos inA, GridPos inB);
bool equal(GridPos inA, GridPos inB);

// Prints each cell as "(x,y) " and then a line end.
void printPath(const GridPos *inPath, int inLength);

#endif

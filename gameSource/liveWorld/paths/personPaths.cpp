/*
 * Finds walking routes over a 32 by 32 blocked map built around the person, and answers the small
 * questions about cells, roads and floors that go with walking. computePathToDest takes its start
 * from closestPathPos, so findClosestPathSpot has to run before it, while the old path still
 * exists. The search works in grid cells from 0 to 31, and results are shifted back to world cells
 * before they are stored. Window cells are addressed by a single index, row times mMapD plus
 * column, with -1 for a position outside the window.
 */
#include "gameSource/liveWorld/paths/personPaths.h"

#include <math.h>
#include <stdlib.h>
#include <stdio.h>

#include <vector>

#include "brassLoom/game/gameView.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/objectQueries.h"
#include "gameSource/liveWorld/paths/gridPathSearch.h"

namespace {

bool isBadBiomeNumber(SimpleVector<int> &inBad, int inBiome) {
    for (int i = 0; i < inBad.size(); i++) {
        if (inBad.getElementDirect(i) == inBiome) {
            return true;
        }
    }
    return false;
}

// Lets callers pass -1 or a neighbour's index that falls off either end of the window.
bool insideWindow(const MapWindow &inMap, int inMapI) {
    return inMapI >= 0 && inMapI < inMap.numCells();
}

const ObjectRecord *objectAt(const MapWindow &inMap, int inMapI) {
    int id = inMap.mMap[inMapI];
    return id > 0 ? getObject(id) : NULL;
}

// The blocked map of the path grid: 1 blocked, 0 open. Grid cell (x, y) is world cell
// (x - inOffset.x, y - inOffset.y).
struct BadGround {
    bool ignoreBad;
    bool startPointBad;
    int startPointBadBiome;
    bool startAndDestBad;
};

// Works in two passes: the first decides each cell by its own object and biome, the second adds
// the spans of wide objects. A span can cover cells to the right that the first pass has yet to
// visit, so in a single pass those cells would be opened again.
void fillBlockedMap(const PathTerrain &inTerrain, GridPos inOffset, const BadGround &inBad,
                    char *outBlocked) {
    const MapWindow &map = *inTerrain.map;
    // Everything starts blocked, so grid cells that lie outside the window stay closed when the
    // loop below skips them.
    for (int i = 0; i < pathFindingD * pathFindingD; i++) {
        outBlocked[i] = 1;
    }
    for (int y = 0; y < pathFindingD; y++) {
        for (int x = 0; x < pathFindingD; x++) {
            int mapI = map.getMapIndex(x - inOffset.x, y - inOffset.y);
            if (mapI == -1) {
                continue;
            }
            int id = map.mMap[mapI];
            const ObjectRecord *o = objectAt(map, mapI);
            // An empty cell is open, and so is one whose object has no record; a negative id stays
            // blocked.
            bool open = id == 0 || (id > 0 && (o == NULL || !o->blocksWalking));
            if (open && isBadBiome(inTerrain, mapI) && !inBad.ignoreBad) {
                // With neither flag set, each bad cell is closed. From a bad start, only bad cells
                // of another biome are closed, even when the destination is bad too. From a good
                // start beside bad ground to a bad destination, nothing is closed here.
                if (!inBad.startAndDestBad && !inBad.startPointBad) {
                    open = false;
                }
                else if (inBad.startPointBad && inBad.startPointBadBiome != -1 &&
                         map.mMapBiomes[mapI] != inBad.startPointBadBiome) {
                    // One standing in a bad biome keeps to that biome.
                    open = false;
                }
            }
            outBlocked[y * pathFindingD + x] = open ? 0 : 1;
        }
    }
    for (int y = 0; y < pathFindingD; y++) {
        for (int x = 0; x < pathFindingD; x++) {
            int mapI = map.getMapIndex(x - inOffset.x, y - inOffset.y);
            if (mapI == -1) {
                continue;
            }
            const ObjectRecord *o = objectAt(map, mapI);
            if (o == NULL || !o->wide) {
                continue;
            }
            // The span is clipped to the grid's row: an object at x = 30 with radii 1 and 2 covers
            // 29 to 32, and only 29, 30 and 31 are marked.
            for (int bx = x - o->leftBlockingRadius; bx <= x + o->rightBlockingRadius; bx++) {
                if (bx >= 0 && bx < pathFindingD) {
                    outBlocked[y * pathFindingD + bx] = 1;
                }
            }
        }
    }
}

// Counts steps by direction, with a diagonal step counting on both axes. Two steps each way on one
// axis are needed, so a single sidestep back does not count. The path (0,0) (1,0) (2,0) (2,1)
// (1,1) (0,1) has two right and two left, and turns the marks on.
void markDoublingBack(LiveObject *ioObject) {
    int up = 0, down = 0, left = 0, right = 0;
    for (int i = 1; i < ioObject->pathLength; i++) {
        GridPos d = sub(ioObject->pathToDest[i], ioObject->pathToDest[i - 1]);
        up += d.y < 0;
        down += d.y > 0;
        left += d.x < 0;
        right += d.x > 0;
    }
    ioObject->shouldDrawPathMarks = (up > 1 && down > 1) || (left > 1 && right > 1);
}

}  // namespace

// A floor makes the ground walkable whatever its biome, since the floor test comes first.
bool isBadBiome(const PathTerrain &inTerrain, int inMapI) {
    if (!insideWindow(*inTerrain.map, inMapI)) {
        return false;
    }
    return inTerrain.map->mMapFloors[inMapI] == 0 &&
           isBadBiomeNumber(*inTerrain.badBiomeIndices, inTerrain.map->mMapBiomes[inMapI]);
}

void computePathToDest(LiveObject *ioObject, const PathTerrain &inTerrain) {
    const MapWindow &map = *inTerrain.map;
    GridPos start = ioObject->closestPathPos;
    int startInd = map.getMapIndex(start.x, start.y);

    BadGround bad = {false, false, -1, false};
    bool startBiomeBad = false;
    if (startInd != -1) {
        bad.startPointBad = isBadBiome(inTerrain, startInd);
        if (bad.startPointBad) {
            bad.startPointBadBiome = map.mMapBiomes[startInd];
        }
        // Standing next to bad ground counts as a bad start, so that a click on that ground can
        // lead into it. The neighbours are one index away in the row and mMapD away in the column.
        startBiomeBad = bad.startPointBad || isBadBiome(inTerrain, startInd - 1) ||
                        isBadBiome(inTerrain, startInd + 1) ||
                        isBadBiome(inTerrain, startInd - map.mMapD) ||
                        isBadBiome(inTerrain, startInd + map.mMapD);
        // While the button is held, being beside bad ground is not enough to open it.
        if (inTerrain.isAutoClick && !bad.startPointBad) {
            startBiomeBad = false;
        }
    }
    bool destBiomeBad = isBadBiome(inTerrain, map.getMapIndex(ioObject->xd, ioObject->yd));
    bad.startAndDestBad = startBiomeBad && destBiomeBad;
    // Only ids above 0 name objects; a carried baby has a negative id and must not reach the
    // object lookup.
    if (ioObject->holdingID > 0) {
        const ObjectRecord *held = getObject(ioObject->holdingID);
        bad.ignoreBad = held != NULL && held->rideable;
    }

    // The old path goes before the search, so a failed search leaves an empty path and not a stale
    // one. The start was already copied from closestPathPos.
    ioObject->pathToDest.reset();
    ioObject->pathLength = 0;

    // Puts the start at grid cell (16, 16). For a start of (100, -5) the offset is (-84, 21), so
    // world cell (103, -5) becomes grid cell (19, 16).
    GridPos offset = {pathFindingD / 2 - start.x, pathFindingD / 2 - start.y};
    std::vector<char> blocked(pathFindingD * pathFindingD);
    fillBlockedMap(inTerrain, offset, bad, blocked.data());

    GridPos gridStart = {start.x + offset.x, start.y + offset.y};
    GridPos gridDest = {ioObject->xd + offset.x, ioObject->yd + offset.y};
    GridPos gridWaypoint = {ioObject->waypointX + offset.x, ioObject->waypointY + offset.y};
    double startTime = game_getCurrentTime();

    GridPos *path = NULL;
    int length = 0;
    GridPos closest = gridStart;
    bool found;
    if (ioObject->useWaypoint) {
        found = pathFind(pathFindingD, pathFindingD, blocked.data(), gridStart, gridWaypoint,
                         gridDest, &length, &path, &closest);
        // The long path is freed before the second search overwrites the pointer.
        if (found && length > ioObject->maxWaypointPathLength) {
            delete[] path;
            path = NULL;
            length = 0;
            found = pathFind(pathFindingD, pathFindingD, blocked.data(), gridStart, gridWaypoint,
                             &length, &path, &closest);
            // The destination moves to the waypoint even if the second search fails, so the
            // failure branch below works with the new destination.
            ioObject->xd = ioObject->waypointX;
            ioObject->yd = ioObject->waypointY;
            ioObject->destTruncated = false;
        }
    }
    else {
        found = pathFind(pathFindingD, pathFindingD, blocked.data(), gridStart, gridDest, &length,
                         &path, &closest);
    }
    double ms = (game_getCurrentTime() - startTime) * 1000;

    if (found && path != NULL) {
        printf("Path found in %f ms\n", ms);
        // Must undo the offset before anything reads the path, as the rest of the record is in
        // world cells.
        for (int i = 0; i < length; i++) {
            path[i].x -= offset.x;
            path[i].y -= offset.y;
        }
        // The record takes ownership of the array. Path and length are both set before
        // markDoublingBack, which reads them.
        ioObject->pathToDest.reset(path);
        ioObject->pathLength = length;
        markDoublingBack(ioObject);
        // A one-cell path has no first step, so the previous direction is kept.
        if (length > 1) {
            ioObject->currentMoveDirection =
                normalize(sub(gridToDouble(path[1]), gridToDouble(path[0])));
        }
    }
    else {
        printf("Path not found in %f ms\n", ms);
        delete[] path;
        // Success without an array means there is nothing to walk, so the destination itself is
        // the closest cell.
        if (found) {
            ioObject->closestDestIfPathFailedX = ioObject->xd;
            ioObject->closestDestIfPathFailedY = ioObject->yd;
        }
        else {
            ioObject->closestDestIfPathFailedX = closest.x - offset.x;
            ioObject->closestDestIfPathFailedY = closest.y - offset.y;
        }
    }
    ioObject->currentPathStep = 0;
    ioObject->numFramesOnCurrentStep = 0;
    ioObject->onFinalPathStep = false;
}

void findClosestPathSpot(LiveObject *ioObject) {
    if (ioObject->pathToDest == NULL || ioObject->pathLength <= 0) {
        ioObject->closestPathPos = GridPos{ioObject->xServer, ioObject->yServer};
        return;
    }
    // Rounds to the nearest cell, where a cast would cut toward zero: 2.6 gives 3.
    GridPos here = {(int)lrint(ioObject->currentPos.x), (int)lrint(ioObject->currentPos.y)};
    double best = 9999999;
    GridPos result = here;
    for (int i = 0; i < ioObject->pathLength; i++) {
        GridPos p = ioObject->pathToDest[i];
        // Nothing can be nearer than the person's own cell, so the scan ends here.
        if (equal(p, here)) {
            ioObject->closestPathPos = here;
            return;
        }
        double d = distance2(p, here);
        // The strict comparison keeps the earlier of two equally near cells.
        if (d < best) {
            best = d;
            result = p;
        }
    }
    ioObject->closestPathPos = result;
}

// Looks at no more cells than the path holds, even if inPathLength is larger. One cell off the
// road cancels the factor for the whole stretch.
double computePathSpeedMod(const LiveObject *inObject, int inPathLength, const MapWindow &inMap) {
    int n = inPathLength < inObject->pathLength ? inPathLength : inObject->pathLength;
    if (n <= 0 || inObject->pathToDest == NULL) {
        return 1;
    }
    GridPos first = inObject->pathToDest[0];
    int mapI = inMap.getMapIndex(first.x, first.y);
    if (mapI == -1) {
        return 1;
    }
    int floor = inMap.mMapFloors[mapI];
    const ObjectRecord *floorObject = floor > 0 ? getObject(floor) : NULL;
    // A factor of 1 gives the same answer whatever the other cells hold, so the walk over them is
    // skipped.
    if (floorObject == NULL || floorObject->speedMult == 1) {
        return 1;
    }
    for (int i = 1; i < n; i++) {
        GridPos p = inObject->pathToDest[i];
        int cell = inMap.getMapIndex(p.x, p.y);
        if (cell == -1 || inMap.mMapFloors[cell] <= 0 ||
            !sameRoadClass(floor, inMap.mMapFloors[cell])) {
            return 1;
        }
    }
    return floorObject->speedMult;
}

bool isSameRoad(const MapWindow &inMap, int inFloor, GridPos inFloorPos, int inDX, int inDY) {
    int mapI = inMap.getMapIndex(inFloorPos.x + inDX, inFloorPos.y + inDY);
    if (mapI == -1) {
        return false;
    }
    if (!sameRoadClass(inFloor, inMap.mMapFloors[mapI])) {
        return false;
    }
    // Splits the index back into column and row: with mMapD 64, index 130 is column 2, row 2.
    return !getCellBlocksWalking(inMap, mapI % inMap.mMapD, mapI / inMap.mMapD);
}

bool getCellBlocksWalking(const MapWindow &inMap, int inMapX, int inMapY) {
    int d = inMap.mMapD;
    if (inMapX < 0 || inMapX >= d || inMapY < 0 || inMapY >= d) {
        return true;
    }
    const ObjectRecord *o = objectAt(inMap, inMapY * d + inMapX);
    if (o != NULL && o->blocksWalking) {
        return true;
    }
    // A wide object blocks cells away from its own, so the row is searched as far as the largest
    // radius can reach to either side.
    int radius = getMaxWideRadius();
    for (int x = inMapX - radius; x <= inMapX + radius; x++) {
        if (x < 0 || x >= d) {
            continue;
        }
        const ObjectRecord *w = objectAt(inMap, inMapY * d + x);
        // An object at column 10 with radii 1 and 2 blocks columns 9 to 12.
        if (w != NULL && w->wide && w->blocksWalking && x - w->leftBlockingRadius <= inMapX &&
            inMapX <= x + w->rightBlockingRadius) {
            return true;
        }
    }
    return false;
}

bool isGridAdjacent(int inXA, int inYA, int inXB, int inYB) {
    return (abs(inXA - inXB) == 1 && inYA == inYB) || (abs(inYA - inYB) == 1 && inXA == inXB);
}

// Squared distance, enough for comparing and free of a square root: (0,0) to (3,4) gives 25.
// Converting before subtracting keeps distant cells from overflowing int.
double distance2(GridPos inA, GridPos inB) {
    double dx = (double)inA.x - inB.x;
    double dy = (double)inA.y - inB.y;
    return dx * dx + dy * dy;
}

doublePair gridToDouble(GridPos inPos) {
    return doublePair{(double)inPos.x, (double)inPos.y};
}

GridPos sub(GridPos inA, GridPos inB) {
    return GridPos{inA.x - inB.x, inA.y - inB.y};
}

bool equal(GridPos inA, GridPos inB) {
    return inA.x == inB.x && inA.y == inB.y;
}

void printPath(const GridPos *inPath, int inLength) {
    for (int i = 0; i < inLength; i++) {
        printf("(%d,%d) ", inPath[i].x, inPath[i].y);
    }
    printf("\n");
}

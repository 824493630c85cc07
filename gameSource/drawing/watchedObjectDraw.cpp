/*
 * Keeps, for two watched ids, the reported position nearest to an anchor point.
 * startWatchForClosestObjectDraw resets the record, checkDrawPos narrows it report by report, and
 * getClosestObjectDraw reads it. They share static state, so one watch runs at a time; the fixed
 * position and the ignore switch outlast a new watch until they are changed.
 */
#include "gameSource/drawing/watchedObjectDraw.h"

#include <float.h>

#include "gameSource/content/objectQueries.h"

namespace {

int closestObjectDrawID[2] = {-1, -1};
doublePair closestObjectDrawAnchorPos = {0, 0};
double closestObjectDrawDistance[2] = {DBL_MAX, DBL_MAX};
doublePair closestObjectDrawPos[2] = {{0, 0}, {0, 0}};
char useFixedWatchedDrawPos = false;
doublePair fixedWatchedDrawPos = {0, 0};
char ignoreWatchedObjectDrawOn = false;

bool isWatched(int inID) {
    return inID == closestObjectDrawID[0] || inID == closestObjectDrawID[1];
}

}  // namespace

void startWatchForClosestObjectDraw(int *inIDs, doublePair inPos) {
    closestObjectDrawDistance[0] = DBL_MAX;
    closestObjectDrawDistance[1] = DBL_MAX;
    closestObjectDrawAnchorPos = inPos;
    closestObjectDrawID[0] = inIDs[0];
    closestObjectDrawID[1] = inIDs[1];
}

void checkDrawPos(int inObjectID, doublePair inPos) {
    if (ignoreWatchedObjectDrawOn) {
        return;
    }
    // The id itself is tried before its parent, so an object watched under its own id is not
    // counted as its parent.
    if (!isWatched(inObjectID)) {
        inObjectID = getObjectParent(inObjectID);
        if (!isWatched(inObjectID)) {
            return;
        }
    }
    int index = (inObjectID == closestObjectDrawID[1]) ? 1 : 0;
    doublePair pos = useFixedWatchedDrawPos ? fixedWatchedDrawPos : inPos;
    double d = distance(pos, closestObjectDrawAnchorPos);
    // DBL_MAX stands for no report yet, so the first ordinary distance gets in; on a tie the
    // earlier report stays.
    if (d < closestObjectDrawDistance[index]) {
        closestObjectDrawDistance[index] = d;
        closestObjectDrawPos[index] = pos;
    }
}

doublePair getClosestObjectDraw(char *outDrawn, int inIndex) {
    if (inIndex != 0 && inIndex != 1) {
        *outDrawn = false;
        doublePair none = {0, 0};
        return none;
    }
    *outDrawn = (closestObjectDrawDistance[inIndex] < DBL_MAX);
    return closestObjectDrawPos[inIndex];
}

void fixWatchedObjectDrawPos(doublePair inPos) {
    fixedWatchedDrawPos = inPos;
    useFixedWatchedDrawPos = true;
}

void unfixWatchedObjectDrawPos() {
    useFixedWatchedDrawPos = false;
}

void ignoreWatchedObjectDraw(char inIgnore) {
    ignoreWatchedObjectDrawOn = inIgnore;
}

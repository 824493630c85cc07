/*
 * Carries objects across the gap to their destination cell, apart from the map arrays. A slide is
 * added to three parallel lists, shortened once per step, and written into the map window when it
 * ends. The same index must mean the same slide in all three lists, so entries are added and
 * deleted together.
 */
#include "gameSource/liveWorld/map/slidingObjects.h"

void SlidingObjects::addExtraObjectMove(const ExtraMapObject &inObj, GridPos inDestWorldPos,
                                        int inDestObjectID) {
    mMapExtraMovingObjects.push_back(inObj);
    mMapExtraMovingObjectsDestWorldPos.push_back(inDestWorldPos);
    mMapExtraMovingObjectsDestObjectIDs.push_back(inDestObjectID);
}

void SlidingObjects::stepExtraObjectMoves(double inFrameRateFactor, MapWindow *ioMap) {
    int i = 0;
    while (i < size()) {
        ExtraMapObject *o = mMapExtraMovingObjects.getElementFast(i);
        double step = o->moveSpeed * inFrameRateFactor / 60;
        if (length(o->moveOffset) < step) {
            // The next slide has moved into index i, so i stays. With speed 4 and factor 1.5 the
            // step is 0.1 cells, and an offset of 0.05 ends here.
            endExtraObjectMove(i, ioMap);
            continue;
        }
        doublePair toward = mult(normalize(o->moveOffset), -step);
        o->moveOffset = add(o->moveOffset, toward);
        i++;
    }
}

void SlidingObjects::endExtraObjectMove(int inExtraIndex, MapWindow *ioMap) {
    ExtraMapObject *o = mMapExtraMovingObjects.getElement(inExtraIndex);
    if (o == NULL) {
        return;
    }
    o->moveSpeed = 0;
    o->moveOffset = {0, 0};
    if (o->curAnimType != ground) {
        o->lastAnimType = o->curAnimType;
        o->curAnimType = ground;
        o->lastAnimFade = 1;
        // The old count is saved before the reset so that the fading animation continues from its
        // frame.
        o->animationLastFrameCount = o->animationFrameCount;
        o->animationFrameCount = 0;
    }
    GridPos dest = mMapExtraMovingObjectsDestWorldPos.getElementDirect(inExtraIndex);
    int mapI = ioMap->getMapIndex(dest.x, dest.y);
    if (mapI != -1) {
        ioMap->putInMap(mapI, o);
        // This must follow putInMap, which writes the snapshot's own object id into the cell.
        ioMap->mMap[mapI] = mMapExtraMovingObjectsDestObjectIDs.getElementDirect(inExtraIndex);
    }
    // o points into this list, so the entry goes only after its last use.
    mMapExtraMovingObjects.deleteElement(inExtraIndex);
    mMapExtraMovingObjectsDestWorldPos.deleteElement(inExtraIndex);
    mMapExtraMovingObjectsDestObjectIDs.deleteElement(inExtraIndex);
}

void SlidingObjects::clear() {
    mMapExtraMovingObjects.deleteAll();
    mMapExtraMovingObjectsDestWorldPos.deleteAll();
    mMapExtraMovingObjectsDestObjectIDs.deleteAll();
}

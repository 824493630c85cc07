#ifndef TANDREL_GAMESOURCE_LIVEWORLD_MAP_SLIDINGOBJECTS_H
#define TANDREL_GAMESOURCE_LIVEWORLD_MAP_SLIDINGOBJECTS_H

#include "brassLoom/math/GridPos.h"
#include "brassLoom/util/SimpleVector.h"
#include "gameSource/liveWorld/map/mapWindow.h"

// Objects sliding onto a cell whose previous object stays visible until they arrive. They are
// kept by client world cell, apart from the map window, so that re-centring the window leaves
// them where they are. Three parallel lists, one entry per sliding object. Main thread only.
class SlidingObjects {
    public:
        int size() const { return mMapExtraMovingObjects.size(); }

        // Starts a slide: the snapshot (holding the sliding object's id and its offset and
        // speed), the world cell it slides to and the object id that cell holds when it ends.
        void addExtraObjectMove(const ExtraMapObject &inObj, GridPos inDestWorldPos,
                                int inDestObjectID);

        // Moves every sliding object towards its cell by moveSpeed x inFrameRateFactor / 60
        // cells and ends each slide whose remaining offset is shorter than that step.
        void stepExtraObjectMoves(double inFrameRateFactor, MapWindow *ioMap);

        // Ends slide inExtraIndex (0 to size() - 1): the object stops and its moving animation
        // fades back to ground; when its cell is inside the window the cell takes the snapshot
        // and then the recorded destination id. The entry leaves all three lists.
        void endExtraObjectMove(int inExtraIndex, MapWindow *ioMap);

        // Drops every slide.
        void clear();

        SimpleVector<ExtraMapObject> mMapExtraMovingObjects;
        SimpleVector<GridPos> mMapExtraMovingObjectsDestWorldPos;
        SimpleVector<int> mMapExtraMovingObjectsDestObjectIDs;
};

#endif

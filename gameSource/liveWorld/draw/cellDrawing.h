#ifndef TANDREL_GAMESOURCE_LIVEWORLD_DRAW_CELLDRAWING_H
#define TANDREL_GAMESOURCE_LIVEWORLD_DRAW_CELLDRAWING_H

#include "brassLoom/math/GridPos.h"
#include "brassLoom/util/SimpleVector.h"
#include "gameSource/liveWorld/draw/speechText.h"
#include "gameSource/liveWorld/map/mapWindow.h"
#include "gameSource/liveWorld/pageState.h"
#include "gameSource/liveWorld/people/gameObjects.h"

// Drawing of the object in one cell of the map window. Main thread, inside the frame's draw;
// draw-state calls go through drawStateSeam.h.

// The mouse-over highlight as the pointer handling leaves it: the spot under the mouse (a
// window cell) and the fading earlier spots, three parallel lists.
struct CellHighlights {
    int curMouseOverID = 0;
    bool curMouseOverSelf = false;
    GridPos curMouseOverSpot = {-1, -1};
    bool curMouseOverBehind = false;
    float curMouseOverFade = 0;
    const SimpleVector<GridPos> *prevMouseOverSpots = NULL;
    const SimpleVector<bool> *prevMouseOverSpotsBehind = NULL;
    const SimpleVector<float> *prevMouseOverSpotFades = NULL;
};

// The owners of property cells, oldest first, as the ownership messages keep them.
class CellOwnerSource {
    public:
        virtual ~CellOwnerSource() {}
        virtual int numOwnerRecords() const = 0;
        virtual GridPos getOwnerWorldPos(int inIndex) const = 0;
        // NULL or the owner ids of record inIndex.
        virtual const SimpleVector<int> *getOwnerList(int inIndex) const = 0;
};

// The units a cell draw reads and changes.
struct CellDrawContext {
    MapWindow *map;
    // While the map is pulled whole, no clock moves and no animation sound plays.
    bool mapPullMode;
    const CellHighlights *highlights;
    bool showHighlights;
    GameObjects *people;
    // The badge object of an owner by leadership.
    PageState *state;
    // NULL: no owner badges.
    const CellOwnerSource *owners;
    // The drop landing sound and the animation sounds.
    AnimSoundContext animSounds;
};

// Draws cell inMapI (0 to mMapD x mMapD - 1) centred at world pixels (inScreenX, inScreenY):
// a cell not yet received as a small half-transparent black square; an object with its
// animation cross-fade, drop slide and rotation (its landing sound once), slide between cells,
// contents, owner badge and mouse-over glow in three stencil bands. inHighlightOnly draws only
// the glow; inNoTimeEffects moves no clock and plays no animation sound. A drop slide advances
// on every call.
void drawMapCell(const CellDrawContext &inContext, int inMapI, int inScreenX, int inScreenY,
                 char inHighlightOnly, char inNoTimeEffects);

#endif

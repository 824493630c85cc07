#ifndef TANDREL_GAMESOURCE_LIVEWORLD_INPUT_POINTERHITTEST_H
#define TANDREL_GAMESOURCE_LIVEWORLD_INPUT_POINTERHITTEST_H

#include "brassLoom/math/GridPos.h"
#include "brassLoom/util/SimpleVector.h"
#include "gameSource/liveWorld/map/mapWindow.h"
#include "gameSource/liveWorld/people/gameObjects.h"

// What lies under the mouse in the live world: the map window's objects, the people, the
// clothing they wear and the items in containers, tested front to back in the order the frame
// draws them. Positions are world pixels (128 to a cell). Main thread only.

// Filled by checkForPointerHit; start from the default (slot and garment -1, flags clear).
struct PointerHitRecord {
    // World cell of the hit; the clicked cell when nothing was hit.
    int closestCellX = 0;
    int closestCellY = 0;
    // Container slot hit inside an object or a garment, -1 none.
    int hitSlotIndex = -1;
    // The search found something.
    char hit = false;
    char hitSelf = false;
    char hitOtherPerson = false;
    int hitOtherPersonID = -1;
    // 0 hat, 1 tunic, 2 front shoe, 3 back shoe, 4 bottom, 5 backpack; -1 none.
    int hitClothingIndex = -1;
    char hitAnObject = false;
    // The object in the clicked cell itself (at most 127 pixels tall) was hit ...
    char hitOurPlacement = false;
    // ... and a taller object standing in front of it covers part of it.
    char hitOurPlacementBehind = false;
    int hitObjectID = -1;
};

// The outlined ground cells, in window coordinates: the cell under the mouse (-1 none) with
// the fading cells it left, and the drop markers of cells clicked to put something down. The
// hit test and pointer input move them, the view-mode notice sets the cell, the frame fades
// them and the world overlays draw them. A new life starts from CellHighlight().
struct CellHighlight {
    GridPos mCurMouseOverCell = {-1, -1};
    float mCurMouseOverCellFade = 0;
    float mCurMouseOverCellFadeRate = 0;
    GridPos mLastClickCell = {-1, -1};
    SimpleVector<GridPos> mPrevMouseOverCells;
    SimpleVector<float> mPrevMouseOverCellFades;
    SimpleVector<GridPos> mPrevMouseClickCells;
    SimpleVector<float> mPrevMouseClickCellFades;

    // A new life: no cell highlighted or clicked, nothing fading; the fade rate stays.
    void resetForFreshStart() {
        float rate = mCurMouseOverCellFadeRate;
        *this = CellHighlight();
        mCurMouseOverCellFadeRate = rate;
    }
};

// The page state the hit test reads and the highlight it moves. Nothing is owned.
struct PointerHitWorld {
    MapWindow *map;
    GameObjects *people;
    CellHighlight *highlight;
    // A click forced onto the ground: nothing but the cell is looked at.
    bool forceGroundClick = false;
    // X held: people are never hit.
    bool xKeyDown = false;
};

// A distance below this from an object's drawn part is a hit.
const double minDistThatHits = 2;

// Tests the world position (inX, inY) and fills ioRecord; the only page state changed is the
// cell highlight, when the clicked cell lies in the window and the player is standing still.
// A person whose position is not a finite number near the window is never hit.
void checkForPointerHit(const PointerHitWorld &inWorld, PointerHitRecord *ioRecord, float inX,
                        float inY);

#endif

#ifndef TANDREL_GAMESOURCE_LIVEWORLD_FRAME_POINTERSTATE_H
#define TANDREL_GAMESOURCE_LIVEWORLD_FRAME_POINTERSTATE_H

#include "brassLoom/math/GridPos.h"
#include "brassLoom/util/SimpleVector.h"

// What the mouse points at in the live world, as one record each for the units that share it:
// pointer input and the hit test write them, the interface fades them and shows the tip, the
// drawing outlines and glows what they name. The page owns one of each. Main thread only.

// What lies highlighted under the mouse and the fading spots it left.
struct MouseOverState {
    int mLastMouseOverID = 0;
    // An object id; minus a person's id for a person; -99 for the player's own body.
    int mCurMouseOverID = 0;
    int mCurMouseOverBiome = -1;
    bool mCurMouseOverSelf = false;
    bool mCurMouseOverPerson = false;
    // Window cell and world cell.
    GridPos mCurMouseOverSpot = {-1, -1};
    GridPos mCurMouseOverWorld = {0, 0};
    bool mCurMouseOverBehind = false;
    float mCurMouseOverFade = 0;
    float mLastMouseOverFade = 0;
    SimpleVector<GridPos> mPrevMouseOverSpots;
    SimpleVector<float> mPrevMouseOverSpotFades;
    SimpleVector<bool> mPrevMouseOverSpotsBehind;
    // A new life: nothing highlighted, nothing fading.
    void resetForFreshStart() { *this = MouseOverState(); }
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

#endif

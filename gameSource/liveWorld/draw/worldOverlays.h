#ifndef TANDREL_GAMESOURCE_LIVEWORLD_DRAW_WORLDOVERLAYS_H
#define TANDREL_GAMESOURCE_LIVEWORLD_DRAW_WORLDOVERLAYS_H

#include "brassLoom/game/gameGraphics.h"
#include "brassLoom/math/GridPos.h"
#include "brassLoom/math/doublePair.h"
#include "brassLoom/util/SimpleVector.h"
#include "gameSource/content/transitionBank.h"
#include "gameSource/liveWorld/map/mapWindow.h"
#include "gameSource/liveWorld/people/LiveObject.h"

// The small layers that show the player where things are: the outlines of the cell under the
// mouse and of cells recently pointed at or clicked, the marks along the player's path, the
// bobbing arrows at the objects the current hint asks for, and the apocalypse glow. Main
// thread, inside the draw.

// The outlines kept by the pointer handling, in map cells with their fades.
struct MouseOverCells {
    GridPos curMouseOverCell = {-1, -1};
    float curMouseOverCellFade = 0;
    SimpleVector<GridPos> prevMouseOverCells;
    SimpleVector<float> prevMouseOverCellFades;
    SimpleVector<GridPos> prevMouseClickCells;
    SimpleVector<float> prevMouseClickCellFades;
};

// An arrow that lost its target, fading out where it last pointed.
struct FadingHintArrow {
    doublePair pos;
    double bounce;
    float fade;
};

// The two hint arrows: their targets (set by the hint logic, 0 none) and how they bob and fade.
struct HintArrows {
    int currentHintTargetObject[2] = {0, 0};
    int currentHintIndex = 0;
    SimpleVector<TransRecord *> lastHintSortedList;
    double currentHintTargetPointerBounce[2] = {0, 0};
    float currentHintTargetPointerFade[2] = {0, 0};
    doublePair lastHintTargetPos[2] = {{0, 0}, {0, 0}};
    SimpleVector<FadingHintArrow> oldHintArrows;

    // Keeps arrow inIndex fading out at its last position when it shows at all.
    void pushOldHintArrow(int inIndex);
};

struct OverlaySprites {
    SpriteHandle cellFill = NULL;
    SpriteHandle cellBorder = NULL;
    SpriteHandle pathMark = NULL;
    SpriteHandle hintArrow = NULL;
};

// Watches the drawn positions of the hint's targets during the rows (nothing when the player
// already holds what the hinted transition makes). inPlayer may be NULL.
void startHintTargetWatch(LiveObject *inPlayer, HintArrows *inArrows);

// The outlines, when inShowHighlights.
void drawCellHighlights(const MapWindow &inMap, MouseOverCells *inCells,
                        const OverlaySprites &inSprites);

// The marks along the player's path; fades them in while walking. inPlayer may be NULL.
void drawPathMarks(LiveObject *inPlayer, bool inShowHighlights, const OverlaySprites &inSprites,
                   double inFrameRateFactor);

// The live arrows at what the rows drew, then the old ones fading out. While a photo is taken
// both arrows retire and the old ones are neither drawn nor aged.
void drawHintArrows(HintArrows *ioArrows, bool inTakingPhoto, const OverlaySprites &inSprites,
                    double inFrameRateFactor);

// The white glow of an apocalypse, 1280 by 720 units around the view centre.
void drawApocalypseGlow(bool inInProgress, double inDisplayProgress, doublePair inViewCenter);

#endif

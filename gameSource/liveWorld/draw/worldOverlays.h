#ifndef TANDREL_GAMESOURCE_LIVEWORLD_DRAW_WORLDOVERLAYS_H
#define TANDREL_GAMESOURCE_LIVEWORLD_DRAW_WORLDOVERLAYS_H

#include "brassLoom/game/gameGraphics.h"
#include "brassLoom/math/GridPos.h"
#include "brassLoom/math/doublePair.h"
#include "brassLoom/util/SimpleVector.h"
#include "gameSource/content/transitionBank.h"
#include "gameSource/liveWorld/input/pointerHitTest.h"
#include "gameSource/liveWorld/map/mapWindow.h"
#include "gameSource/liveWorld/people/LiveObject.h"

// The small layers that show the player where things are: the outlines of the cell under the
// mouse and of cells recently pointed at or clicked, the marks along the player's path, the
// bobbing arrows at the objects the current hint asks for, and the apocalypse glow. Main
// thread, inside the draw.

// An arrow that lost its target, fading out where it last pointed.
struct OldHintArrow {
    doublePair pos;
    double bounce;
    float fade;
};

// How the two hint arrows bob and fade, and the arrows fading out. What they point at is the
// hint list's (its mCurrentHintTargetObject); this is the renderer's own state. A new life
// starts from HintArrows().
struct HintArrows {
    double currentHintTargetPointerBounce[2] = {0, 0};
    float currentHintTargetPointerFade[2] = {0, 0};
    doublePair lastHintTargetPos[2] = {{0, 0}, {0, 0}};
    SimpleVector<OldHintArrow> oldHintArrows;

    // Keeps arrow inIndex fading out at its last position when it shows at all.
    void pushOldHintArrow(int inIndex);
};

struct OverlaySprites {
    SpriteHandle cellFill = NULL;
    SpriteHandle cellBorder = NULL;
    SpriteHandle pathMark = NULL;
    SpriteHandle hintArrow = NULL;
};

// Watches the drawn positions of the hint's targets inTargets (object ids, 0 none) during the
// rows; nothing when the player already holds what inHinted, the transition the hint shows
// (NULL none), makes. inPlayer may be NULL.
void startHintTargetWatch(LiveObject *inPlayer, const int inTargets[2],
                          const TransRecord *inHinted);

// The outline of the cell under the mouse and the fading outlines of cells pointed at or
// clicked; the caller draws them only while highlights are shown.
void drawCellHighlights(const MapWindow &inMap, CellHighlight *inCells,
                        const OverlaySprites &inSprites);

// The marks along the player's path; fades them in while walking. inPlayer may be NULL.
void drawPathMarks(LiveObject *inPlayer, bool inShowHighlights, const OverlaySprites &inSprites,
                   double inFrameRateFactor);

// The live arrows at where the rows drew the targets inTargets (0 none), then the old ones
// fading out. While a photo is taken both arrows retire and the old ones are neither drawn nor
// aged.
void drawHintArrows(HintArrows *ioArrows, const int inTargets[2], bool inTakingPhoto,
                    const OverlaySprites &inSprites, double inFrameRateFactor);

// The white glow of an apocalypse, 1280 by 720 units around the view centre.
void drawApocalypseGlow(bool inInProgress, double inDisplayProgress, doublePair inViewCenter);

#endif

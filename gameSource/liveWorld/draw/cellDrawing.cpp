/*
 * Draws one cell of the map window: its object with contents and owner badge, and the highlight
 * glow under the mouse. The animation state lives in the map window's per-cell arrays, so drawing
 * also moves it on. drawMapCell settles the position and the highlight first, then runs the
 * clocks, picks the animation and draws in passes through a stencil. A highlight-only call adds
 * the glow alone and leaves the animation clocks as they are.
 */
#include "gameSource/liveWorld/draw/cellDrawing.h"

#include <math.h>

#include "gameSource/appState/gameState.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/objectHeight.h"
#include "gameSource/drawing/animationEntryPoints.h"
#include "gameSource/drawing/drawStateSeam.h"
#include "gameSource/drawing/objectDrawing.h"
#include "gameSource/drawing/watchedObjectDraw.h"

namespace {

// Stencil value and alpha threshold of highlight passes 1 to 5, and the glow strength of the
// odd passes (0 for none).
struct HighlightPass {
    bool add;
    float minAlpha;
    float glow;
};
// Indexed by pass; entry 0 is a filler, as pass 0 is the plain picture. Pass 1 glows over the
// nearly opaque pixels. Pass 2 adds everything above alpha 0.07 and pass 3 takes the opaque part
// out again, leaving a fringe at half strength. Passes 4 and 5 do the same for a fainter fringe
// between 0.01 and 0.07.
const HighlightPass highlightPasses[6] = {
    {false, 0, 0}, {true, 0.99f, 1}, {true, 0.07f, 0}, {false, 0.99f, 0.5f},
    {true, 0.01f, 0}, {false, 0.07f, 0.25f}};

// Runs the cell's animation clocks by one frame and its cross-fade by 0.05 times the rate factor,
// so at a factor of 1 a fade lasts about 20 calls. The counts are frames, turned into time only
// when drawing.
void advanceClocks(MapWindow *ioMap, int inMapI, ObjectRecord *inObj, double inFrf) {
    if (ioMap->mMapCurAnimType[inMapI] == moving) {
        double speed = 1;
        // A multiplier below 1 slows the moving animation; one above 1 leaves it at normal speed.
        if (inObj->speedMult < 1) {
            speed *= inObj->speedMult;
        }
        ioMap->mMapAnimationFrameCount[inMapI] += speed;
        ioMap->mMapAnimationLastFrameCount[inMapI] += speed;
        ioMap->mMapAnimationFrozenRotFrameCount[inMapI] += speed;
        // Cleared on each moving step; the draw that follows reports anew whether it used the
        // frozen rotation.
        ioMap->mMapAnimationFrozenRotFrameCountUsed[inMapI] = false;
    } else {
        ioMap->mMapAnimationFrameCount[inMapI] += 1;
        ioMap->mMapAnimationLastFrameCount[inMapI] += 1;
    }
    if (ioMap->mMapLastAnimFade[inMapI] > 0) {
        ioMap->mMapLastAnimFade[inMapI] -= 0.05 * inFrf;
        if (ioMap->mMapLastAnimFade[inMapI] < 0) {
            ioMap->mMapLastAnimFade[inMapI] = 0;
            // The cell may have started or stopped moving during the fade. If so, a new fade
            // begins here, with the animation shown until now as the one fading out and its clock
            // copied so that it runs on without a jump.
            AnimType newType = ioMap->mMapMoveSpeeds[inMapI] > 0 ? moving : ground;
            if (newType != ioMap->mMapCurAnimType[inMapI]) {
                ioMap->mMapLastAnimType[inMapI] = ioMap->mMapCurAnimType[inMapI];
                ioMap->mMapCurAnimType[inMapI] = newType;
                ioMap->mMapLastAnimFade[inMapI] = 1;
                ioMap->mMapAnimationLastFrameCount[inMapI] =
                    ioMap->mMapAnimationFrameCount[inMapI];
                // Moving resumes from the frozen rotation clock, so a rotation that was held at
                // that angle continues from there instead of snapping.
                if (newType == moving && ioMap->mMapAnimationFrozenRotFrameCountUsed[inMapI]) {
                    ioMap->mMapAnimationFrameCount[inMapI] =
                        ioMap->mMapAnimationFrozenRotFrameCount[inMapI];
                }
            }
        }
    }
}

// One step of the drop slide and its rotation ease; plays the landing sound once.
void advanceDrop(const CellDrawContext &inContext, int inMapI, int inScreenX, int inScreenY,
                 double inFrf) {
    MapWindow *map = inContext.map;
    doublePair *offset = &map->mMapDropOffsets[inMapI];
    // The offset is in cells and the rotation in turns. At a rate factor of 1, a slide of one cell
    // takes 16 steps and a quarter turn takes 8.
    double step = 0.0625 * inFrf;
    double rotStep = 0.03125 * inFrf;
    if (length(*offset) < step) {
        *offset = {0, 0};
    } else {
        *offset = add(*offset, mult(normalize(mult(*offset, -1)), step));
    }
    // Clearing the sound, even when there is no player for it, is what keeps it from sounding
    // again. Integer division gives the whole cell: 300 / 128 is 2.
    if (offset->x == 0 && offset->y == 0 && map->mMapDropSounds[inMapI].numSubSounds > 0) {
        if (inContext.animSounds.sound != NULL) {
            inContext.animSounds.sound->playSoundAtCell(
                map->mMapDropSounds[inMapI], {(double)(inScreenX / 128), (double)(inScreenY / 128)});
        }
        map->mMapDropSounds[inMapI] = blankSoundUsage;
    }
    // Takes the shorter way round. A rotation of 0.75 gives -0.75, which becomes 0.25, so the
    // value climbs to 1, where the difference wraps to 0 and the rotation is set to 0.
    double delta = -map->mMapDropRot[inMapI];
    if (delta > 0.5) {
        delta -= 1;
    } else if (delta < -0.5) {
        delta += 1;
    }
    if (fabs(delta) < rotStep) {
        map->mMapDropRot[inMapI] = 0;
    } else {
        map->mMapDropRot[inMapI] += (delta < 0) ? -rotStep : rotStep;
    }
}

// Whether cell inMapI is highlighted for this call, and how strongly.
bool findHighlight(const CellDrawContext &inContext, int inMapI, char inHighlightOnly,
                   float *outFade) {
    const CellHighlights *h = inContext.highlights;
    bool on = false;
    *outFade = 1;
    if (h == NULL) {
        return false;
    }
    int mapD = inContext.map->mMapD;
    GridPos spot = h->curMouseOverSpot;
    // The spot under the mouse takes precedence over the fading earlier ones. The range test must
    // come before the flattened index is compared: on a map 64 wide, spot (64, 0) would otherwise
    // match cell (0, 1).
    if (h->curMouseOverID > 0 && !h->curMouseOverSelf && spot.x >= 0 && spot.x < mapD &&
        spot.y >= 0 && spot.y < mapD && spot.y * mapD + spot.x == inMapI) {
        // A spot marked as behind lights up only in the highlight-only call; the normal call draws
        // it plain.
        on = h->curMouseOverBehind ? (bool)inHighlightOnly : true;
        *outFade = h->curMouseOverFade;
        return on;
    }
    if (h->prevMouseOverSpots == NULL || h->prevMouseOverSpotsBehind == NULL ||
        h->prevMouseOverSpotFades == NULL) {
        return false;
    }
    // The three lists are read in parallel, so the shortest one sets the limit.
    int n = h->prevMouseOverSpots->size();
    if (h->prevMouseOverSpotsBehind->size() < n) n = h->prevMouseOverSpotsBehind->size();
    if (h->prevMouseOverSpotFades->size() < n) n = h->prevMouseOverSpotFades->size();
    // The loop runs to the end, so when a cell is listed more than once, its last entry decides
    // both the result and the fade.
    for (int i = 0; i < n; i++) {
        GridPos p = const_cast<SimpleVector<GridPos> *>(h->prevMouseOverSpots)->getElementDirect(i);
        if (p.x < 0 || p.x >= mapD || p.y < 0 || p.y >= mapD || p.y * mapD + p.x != inMapI) {
            continue;
        }
        bool behind = const_cast<SimpleVector<bool> *>(h->prevMouseOverSpotsBehind)
                          ->getElementDirect(i);
        on = behind ? (bool)inHighlightOnly : true;
        *outFade = const_cast<SimpleVector<float> *>(h->prevMouseOverSpotFades)->getElementDirect(i);
    }
    return on;
}

// The owner badge of the cell: its object and colour from the first owner of the last record
// at the cell whose owner is known. False without one.
bool findOwnerBadge(const CellDrawContext &inContext, int inMapI, int *outBadgeID,
                    FloatColor *outColor) {
    if (inContext.owners == NULL || inContext.people == NULL || inContext.state == NULL) {
        return false;
    }
    MapWindow *map = inContext.map;
    int x = inMapI % map->mMapD, y = inMapI / map->mMapD;
    // The map offset is the world position of the window's middle cell: with offset 0 and a width
    // of 64, column 40 is world x 8. The wide type keeps the sum from overflowing near the integer
    // limits.
    long long worldX = (long long)map->mMapOffsetX + x - map->mMapD / 2;
    long long worldY = (long long)map->mMapOffsetY + y - map->mMapD / 2;
    bool found = false;
    for (int i = 0; i < inContext.owners->numOwnerRecords(); i++) {
        GridPos p = inContext.owners->getOwnerWorldPos(i);
        const SimpleVector<int> *list = inContext.owners->getOwnerList(i);
        if (p.x != worldX || p.y != worldY || list == NULL || list->size() == 0) {
            continue;
        }
        int ownerID = const_cast<SimpleVector<int> *>(list)->getElementDirect(0);
        LiveObject *owner = inContext.people->getLiveObject(ownerID);
        // An owner who is not among the known people is passed over, and a badge found earlier
        // stays.
        if (owner == NULL) {
            continue;
        }
        *outBadgeID = inContext.state->getBadgeObjectID(owner);
        *outColor = owner->badgeColor;
        found = true;
    }
    // The outputs may have been written even when this is false, so they count only on true.
    return found && *outBadgeID > 0;
}

}  // namespace

void drawMapCell(const CellDrawContext &inContext, int inMapI, int inScreenX, int inScreenY,
                 char inHighlightOnly, char inNoTimeEffects) {
    MapWindow *map = inContext.map;
    if (inMapI < 0 || inMapI >= map->numCells()) {
        return;
    }
    int objectID = map->mMap[inMapI];
    doublePair cellPos = {(double)inScreenX, (double)inScreenY};
    // A value of -1 gets a translucent dark square, while 0 falls through to the next test and
    // draws nothing.
    if (objectID == -1) {
        drawCalls().setDrawColor(0, 0, 0, 0.5);
        drawCalls().drawSquare(cellPos, 14);
        return;
    }
    if (objectID < 1) {
        return;
    }
    ObjectRecord *obj = getObject(objectID, true);
    if (obj == NULL) {
        return;
    }
    double frf = getGameState()->frameRateFactor;
    // Read before the clocks advance, because the sound call below needs both ends of this frame's
    // interval.
    double oldFrameCount = map->mMapAnimationFrameCount[inMapI];
    bool timeEffects = !inContext.mapPullMode && !inHighlightOnly && !inNoTimeEffects;
    doublePair pos = cellPos;
    double rot = 0;
    // From here on, each way out must undo this, and the ignore switch below if it was set.
    fixWatchedObjectDrawPos(pos);

    doublePair *dropOffset = &map->mMapDropOffsets[inMapI];
    if (dropOffset->x != 0 || dropOffset->y != 0) {
        advanceDrop(inContext, inMapI, inScreenX, inScreenY, frf);
        pos = add(pos, mult(*dropOffset, 128));
        // Tested again because the step above may have ended the slide; a landed object is drawn
        // upright.
        if (dropOffset->x != 0 || dropOffset->y != 0) {
            rot = map->mMapDropRot[inMapI];
        }
    }
    bool excluded = false;
    if (map->mMapMoveSpeeds[inMapI] > 0 &&
        (map->mMapMoveOffsets[inMapI].x != 0 || map->mMapMoveOffsets[inMapI].y != 0)) {
        ignoreWatchedObjectDraw(true);
        excluded = true;
        pos = add(pos, mult(map->mMapMoveOffsets[inMapI], 128));
    }

    float highlightFade = 1;
    bool highlight = findHighlight(inContext, inMapI, inHighlightOnly, &highlightFade);
    bool nothingToDraw = false;
    if (!inContext.showHighlights) {
        nothingToDraw = inHighlightOnly;
        highlight = false;
    }
    if (highlight && obj->noHighlight) {
        nothingToDraw = nothingToDraw || inHighlightOnly;
        highlight = false;
    }
    // Only highlight-only calls can end up with nothing to draw, so the early return below never
    // holds up the clocks of a normal call.
    if (inHighlightOnly && !highlight) {
        nothingToDraw = true;
    }
    if (nothingToDraw) {
        if (excluded) {
            ignoreWatchedObjectDraw(false);
        }
        unfixWatchedObjectDrawPos();
        return;
    }

    if (timeEffects) {
        advanceClocks(map, inMapI, obj, frf);
    }
    bool movingNow = map->mMapMoveSpeeds[inMapI] > 0;
    AnimType type = movingNow ? moving : ground;
    AnimType fadeTargetType = type;
    double animFade = 1;
    // Frames become seconds at 60 frames a second: 45 frames at a rate factor of 2 give 1.5.
    double timeVal = map->mMapAnimationFrameCount[inMapI] * frf / 60;
    double frozenRotTime = map->mMapAnimationFrozenRotFrameCount[inMapI] * frf / 60;
    double targetTime = timeVal;
    // During a fade the old animation is drawn on its own clock and blended towards the current
    // one, which uses targetTime.
    if (map->mMapLastAnimFade[inMapI] != 0) {
        animFade = map->mMapLastAnimFade[inMapI];
        type = map->mMapLastAnimType[inMapI];
        fadeTargetType = map->mMapCurAnimType[inMapI];
        timeVal = map->mMapAnimationLastFrameCount[inMapI] * frf / 60;
    }
    // Writes to the map, so the flip stays cleared for later draws too.
    if (obj->noFlip || (obj->permanent && (obj->blocksWalking || obj->drawBehindPlayer ||
                                           obj->anySpritesBehindPlayer))) {
        map->mMapTileFlips[inMapI] = false;
    }
    char flip = map->mMapTileFlips[inMapI];

    if (timeEffects) {
        handleAnimSound(inContext.animSounds, -1, objectID, 0, map->mMapCurAnimType[inMapI],
                        (int)oldFrameCount, (int)map->mMapAnimationFrameCount[inMapI],
                        pos.x / 128, pos.y / 128);
    }

    int badgeID = -1;
    FloatColor badgeColor = {1, 1, 1, 1};
    bool hasBadge = obj->hasBadgePos && findOwnerBadge(inContext, inMapI, &badgeID, &badgeColor);

    SimpleVector<int> *contained = &map->mMapContainedStacks[inMapI];
    SimpleVector<SimpleVector<int>> *subContained = &map->mMapSubContainedStacks[inMapI];
    int numContained = contained->size();
    char usedFlag = map->mMapAnimationFrozenRotFrameCountUsed[inMapI];
    // Without a highlight only pass 0 runs; a normal highlighted call runs 0 to 5, and a
    // highlight-only call skips the plain picture.
    int firstPass = highlight ? (inHighlightOnly ? 1 : 0) : 0;
    int lastPass = highlight ? 5 : 0;
    bool tall = getObjectHeight(objectID) > 192;
    for (int pass = firstPass; pass <= lastPass; pass++) {
        if (highlight && pass > 0) {
            drawCalls().startAddingToStencil(false, highlightPasses[pass].add,
                                             highlightPasses[pass].minAlpha);
        }
        drawCalls().setDrawColor(1, 1, 1, 1);
        // Contents are passed as plain arrays with numContained entries. If the nested stacks are
        // fewer than that, NULL goes instead, so that the draw cannot read past their end.
        if (numContained > 0) {
            // The cell's own arrays serve as the contents: the draw only reads them.
            SimpleVector<int> *subLists =
                subContained->size() >= numContained ? subContained->getElement(0) : NULL;
            drawObjectAnim(objectID, type, timeVal, animFade, fadeTargetType, targetTime,
                           frozenRotTime, &usedFlag, endAnimType, endAnimType, pos, rot, false,
                           flip, -1, 0, false, false, getEmptyClothingSet(), NULL, numContained,
                           contained->getElement(0), subLists);
        } else {
            drawObjectAnim(objectID, 2, type, timeVal, animFade, fadeTargetType, targetTime,
                           frozenRotTime, &usedFlag, endAnimType, endAnimType, pos, rot, false,
                           flip, -1, 0, false, false, getEmptyClothingSet(), NULL, NULL, NULL);
        }
        if (hasBadge) {
            doublePair badgePos = add(pos, obj->badgePos);
            // The badge's own frozen-rotation report is not the cell's.
            char badgeUsed = false;
            setSpriteColorOverride(true, badgeColor);
            drawObjectAnim(badgeID, 2, type, timeVal, animFade, fadeTargetType, targetTime,
                           frozenRotTime, &badgeUsed, endAnimType, endAnimType, badgePos, rot,
                           false, flip, -1, 0, false, false, getEmptyClothingSet(), NULL, NULL,
                           NULL);
            drawObjectAnim(badgeID, 2, ground, timeVal, 0, ground, targetTime, frozenRotTime,
                           &badgeUsed, endAnimType, endAnimType, badgePos, 0, false, false, -1,
                           0, false, false, getEmptyClothingSet(), NULL, NULL, NULL);
            // The override must end here, or the next pass would tint the object itself.
            setSpriteColorOverride(false, badgeColor);
        }
        if (highlight && pass > 0) {
            drawCalls().toggleAdditiveBlend(true);
            // Passes without glow leave their stencil in place for the next pass to cut from. At
            // full fade, pass 3 draws at 0.35 * 0.5 = 0.175.
            if (highlightPasses[pass].glow > 0) {
                doublePair squarePos = pos;
                if (tall) {
                    squarePos.y += 192;
                }
                drawCalls().startDrawingThroughStencil(false);
                drawCalls().setDrawColor(1, 1, 1,
                                         highlightFade * 0.35f * highlightPasses[pass].glow);
                drawCalls().drawSquare(squarePos, 306);
                drawCalls().stopStencil();
            }
            drawCalls().toggleAdditiveBlend(false);
        }
    }
    // Stored for advanceClocks, which reads it when a later fade ends.
    map->mMapAnimationFrozenRotFrameCountUsed[inMapI] = usedFlag;
    if (excluded) {
        ignoreWatchedObjectDraw(false);
    }
    // The cell's position stands for its own draws only: a later draw reports where it is.
    unfixWatchedObjectDrawPos();
}

/*
 * Draws the marks laid over the world and keeps their fades and bobbing from frame to frame. The
 * hint arrows take two steps: startHintTargetWatch names the objects to look for before the rows
 * are drawn, and drawHintArrows afterwards asks where they were drawn, so the order of these calls
 * matters. Path marks keep their fade in the player, arrows keep theirs in HintArrows, and cell
 * outlines just read fades that the caller supplies. Positions are in world units, 128 to a cell.
 */
#include "gameSource/liveWorld/draw/worldOverlays.h"

#include <math.h>

#include "gameSource/content/objectQueries.h"
#include "gameSource/drawing/drawStateSeam.h"
#include "gameSource/drawing/watchedObjectDraw.h"

namespace {

bool inWindow(const MapWindow &inMap, GridPos inCell) {
    return inCell.x >= 0 && inCell.x < inMap.mMapD && inCell.y >= 0 && inCell.y < inMap.mMapD;
}

// Reads mMap without a bounds check, so callers test the cell with inWindow first. An occupied
// cell gets a translucent white fill and a black border; an empty one gets a white border alone.
void drawOutline(const MapWindow &inMap, GridPos inCell, float inFade, bool inBorderOnly,
                 const OverlaySprites &inSprites) {
    int mapI = inCell.y * inMap.mMapD + inCell.x;
    // Window cells count from a corner, while the map offset names the middle. With mMapD 64 and
    // an offset of 10, cell 40 lies at world cell 40 + 10 - 32 = 18, so x is 2304 + 2.
    doublePair pos = {128.0 * (inCell.x + inMap.mMapOffsetX - inMap.mMapD / 2) + 2,
                      128.0 * (inCell.y + inMap.mMapOffsetY - inMap.mMapD / 2)};
    if (inBorderOnly) {
        drawCalls().setDrawColor(1, 1, 1, 0.75f * 0.75f * inFade);
        drawCalls().drawSprite(inSprites.cellBorder, pos, 1, 0, false);
        return;
    }
    bool occupied = inMap.mMap[mapI] > 0;
    float maxFade = occupied ? 0.5f : 0.75f;
    if (occupied) {
        drawCalls().setDrawColor(1, 1, 1, inFade * maxFade);
        drawCalls().drawSprite(inSprites.cellFill, pos, 1, 0, false);
    }
    float border = occupied ? 0 : 1;
    drawCalls().setDrawColor(border, border, border, maxFade * 0.75f * inFade);
    drawCalls().drawSprite(inSprites.cellBorder, pos, 1, 0, false);
}

void drawOutlineList(const MapWindow &inMap, SimpleVector<GridPos> *inCells,
                     SimpleVector<float> *inFades, bool inBorderOnly,
                     const OverlaySprites &inSprites) {
    // Cells and fades are parallel lists; stopping at the shorter one keeps both reads in range.
    for (int i = 0; i < inCells->size() && i < inFades->size(); i++) {
        GridPos c = inCells->getElementDirectFast(i);
        float f = inFades->getElementDirectFast(i);
        if (f > 0 && inWindow(inMap, c)) {
            drawOutline(inMap, c, f, inBorderOnly, inSprites);
        }
    }
}

doublePair cellPos(GridPos inCell) { return {128.0 * inCell.x, 128.0 * inCell.y}; }

// Leaves lastHintTargetPos alone. Call pushOldHintArrow before this, since it copies the bounce
// and fade that are zeroed here.
void resetArrow(HintArrows *ioArrows, int inI) {
    ioArrows->currentHintTargetPointerBounce[inI] = 0;
    ioArrows->currentHintTargetPointerFade[inI] = 0;
}

}  // namespace

void HintArrows::pushOldHintArrow(int inIndex) {
    if (currentHintTargetPointerFade[inIndex] > 0) {
        OldHintArrow a = {lastHintTargetPos[inIndex], currentHintTargetPointerBounce[inIndex],
                      currentHintTargetPointerFade[inIndex]};
        oldHintArrows.push_back(a);
    }
}

void startHintTargetWatch(LiveObject *inPlayer, const int inTargets[2],
                          const TransRecord *inHinted) {
    if (inPlayer == NULL || (inTargets[0] <= 0 && inTargets[1] <= 0)) {
        return;
    }
    int ids[2] = {0, 0};
    int heldID = inPlayer->holdingID > 0 ? getObjectParent(inPlayer->holdingID) : 0;
    bool satisfied = false;
    if (heldID > 0 && inHinted != NULL) {
        const TransRecord &t = *inHinted;
        bool actorSame = t.actor > 0 && getObjectParent(t.actor) == heldID;
        bool targetSame = t.target > 0 && getObjectParent(t.target) == heldID;
        // The hint counts as done when the held object is a product that did not go in on the same
        // side. With actor 5 turning into 7, holding 7 is enough; with 7 as both actor and new
        // actor, holding it proves nothing, as it was needed from the start.
        satisfied = (t.newActor == heldID && !actorSame) ||
                    (t.newTarget == heldID && !targetSame);
    }
    if (!satisfied) {
        for (int i = 0; i < 2; i++) {
            // A target already in hand needs no arrow: targets 30 and 41 while holding 30 leave 0
            // and 41. When both targets are 30, one more is still needed, so both stay.
            if (inTargets[i] != heldID || inTargets[0] == inTargets[1]) {
                ids[i] = inTargets[i];
            }
        }
    }
    // Also reached with both ids 0 when the hint is satisfied, so that this frame's watch asks for
    // nothing.
    startWatchForClosestObjectDraw(ids, mult(inPlayer->currentPos, 128));
}

void drawCellHighlights(const MapWindow &inMap, CellHighlight *inCells,
                        const OverlaySprites &inSprites) {
    if (inCells->mCurMouseOverCellFade > 0 && inWindow(inMap, inCells->mCurMouseOverCell)) {
        drawOutline(inMap, inCells->mCurMouseOverCell, inCells->mCurMouseOverCellFade, false,
                    inSprites);
    }
    drawOutlineList(inMap, &inCells->mPrevMouseOverCells, &inCells->mPrevMouseOverCellFades,
                    false, inSprites);
    drawOutlineList(inMap, &inCells->mPrevMouseClickCells, &inCells->mPrevMouseClickCellFades,
                    true, inSprites);
}

void drawPathMarks(LiveObject *inPlayer, bool inShowHighlights, const OverlaySprites &inSprites,
                   double inFrameRateFactor) {
    if (inPlayer == NULL) {
        return;
    }
    if (inPlayer->currentPos.x == inPlayer->xd && inPlayer->currentPos.y == inPlayer->yd) {
        // Arrival clears the fade, so the marks of the next walk start from invisible again.
        inPlayer->pathMarkFade = 0;
        return;
    }
    if (inPlayer->pathToDest == NULL || inPlayer->pathLength < 2 ||
        !inPlayer->shouldDrawPathMarks || !inShowHighlights) {
        return;
    }
    GridPos *path = inPlayer->pathToDest.get();
    int n = inPlayer->pathLength;
    // Marks weaken over the last two cells of the walk: 128 units from the end gives 0.5, and 256
    // or more gives full strength.
    double endFade =
        distance(mult(inPlayer->currentPos, 128), cellPos(path[n - 1])) / 256;
    if (endFade > 1) {
        endFade = 1;
    }
    doublePair curPos = cellPos(path[0]);
    doublePair curDir = normalize(sub(cellPos(path[1]), curPos));
    int step = 0;
    for (int p = 1; p < n; p++) {
        doublePair target = cellPos(path[p]);
        // Passing within 60 units is enough at cells along the way, which rounds the corners; the
        // last cell is approached to 20.
        double closeDist = (p == n - 1) ? 20 : 60;
        // Each step moves 6 units and turns toward the cell, so the walk to one cell is bounded
        // by its distance; the bound guards against a turn that circles.
        for (int guard = 0; guard < 10000 && distance(curPos, target) > closeDist; guard++) {
            doublePair dir = normalize(sub(target, curPos));
            // A quarter of the wanted direction is blended in at each step for a smooth curve. If
            // the target lies behind, the heading snaps round instead, as blending would swing
            // wide.
            if (dot(dir, curDir) >= 0) {
                curDir = normalize(add(curDir, mult(dir, 0.25)));
            }
            else {
                curDir = dir;
            }
            curPos = add(curPos, mult(curDir, 6));
            // One mark per six steps of 6 units, so 36 units apart. step runs on across cells,
            // which keeps the spacing even at corners.
            if (step % 6 == 0) {
                drawCalls().setDrawColor(0, 0, 0, (float)(inPlayer->pathMarkFade * endFade));
                // Radians become a fraction of a turn: a heading of 0 gives 0.25, and a heading of
                // pi/2 gives 0.
                drawCalls().drawSprite(inSprites.pathMark, curPos, 1,
                                       -angle(curDir) / (2 * M_PI) + 0.25, false);
            }
            step++;
        }
    }
    if (inPlayer->pathMarkFade < 1) {
        inPlayer->pathMarkFade += 0.1 * inFrameRateFactor;
        if (inPlayer->pathMarkFade > 1) {
            inPlayer->pathMarkFade = 1;
        }
    }
}

void drawHintArrows(HintArrows *ioArrows, const int inTargets[2], bool inTakingPhoto,
                    const OverlaySprites &inSprites, double inFrameRateFactor) {
    for (int i = 0; i < 2; i++) {
        char drawn = false;
        doublePair pos = {0, 0};
        if (!inTakingPhoto && inTargets[i] > 0) {
            pos = getClosestObjectDraw(&drawn, i);
        }
        if (!drawn) {
            // Hands the arrow over to the fading list before its state is cleared. On later frames
            // without a target the fade is already 0, so nothing more is pushed.
            ioArrows->pushOldHintArrow(i);
            resetArrow(ioArrows, i);
            ioArrows->lastHintTargetPos[i] = {0, 0};
            continue;
        }
        // Snaps to the cell, so small shifts of the drawn object do not count as a new target. A
        // drawn position of (300, 300) becomes (256, 320).
        pos.x = 128 * lrint(pos.x / 128);
        pos.y = 128 * lrint(pos.y / 128) + 64;
        if (!equal(pos, ioArrows->lastHintTargetPos[i])) {
            ioArrows->pushOldHintArrow(i);
            resetArrow(ioArrows, i);
            ioArrows->lastHintTargetPos[i] = pos;
        }
        // A new arrow starts a quarter cycle ahead of the other one, so two arrows do not bob in
        // step.
        if (ioArrows->currentHintTargetPointerFade[i] == 0) {
            ioArrows->currentHintTargetPointerBounce[i] =
                ioArrows->currentHintTargetPointerBounce[1 - i] + M_PI / 2;
        }
        doublePair drawPos = pos;
        drawPos.y += 16 * cos(ioArrows->currentHintTargetPointerBounce[i]);
        // 0.1 per frame at a factor of 1: full strength after about ten frames, and a whole bob in
        // about 63.
        double rate = 6 * inFrameRateFactor / 60;
        ioArrows->currentHintTargetPointerBounce[i] += rate;
        if (ioArrows->currentHintTargetPointerFade[i] < 1) {
            ioArrows->currentHintTargetPointerFade[i] += (float)rate;
            if (ioArrows->currentHintTargetPointerFade[i] > 1) {
                ioArrows->currentHintTargetPointerFade[i] = 1;
            }
        }
        drawCalls().setDrawColor(1, 1, 1, ioArrows->currentHintTargetPointerFade[i]);
        drawCalls().drawSprite(inSprites.hintArrow, drawPos, 1, 0, false);
    }
    if (inTakingPhoto) {
        return;
    }
    // Twice the live rate, so a full arrow is gone in about five frames.
    double rate = 12 * inFrameRateFactor / 60;
    for (int a = 0; a < ioArrows->oldHintArrows.size(); a++) {
        OldHintArrow *old = ioArrows->oldHintArrows.getElement(a);
        bool liveBack = false;
        for (int i = 0; i < 2; i++) {
            // A live arrow has returned to this spot; dropping the old one avoids drawing two on
            // top of each other.
            if (inTargets[i] > 0 && equal(old->pos, ioArrows->lastHintTargetPos[i])) {
                liveBack = true;
            }
        }
        if (!liveBack) {
            doublePair drawPos = old->pos;
            drawPos.y += 16 * cos(old->bounce);
            old->bounce += rate;
            if (old->fade > 0) {
                old->fade -= (float)rate;
            }
            if (old->fade > 0) {
                drawCalls().setDrawColor(1, 1, 1, old->fade);
                drawCalls().drawSprite(inSprites.hintArrow, drawPos, 1, 0, false);
                continue;
            }
        }
        ioArrows->oldHintArrows.deleteElement(a);
        // The next arrow has moved into slot a, so the index steps back to avoid skipping it.
        a--;
    }
}

void drawApocalypseGlow(bool inInProgress, double inDisplayProgress, doublePair inViewCenter) {
    if (!inInProgress) {
        return;
    }
    drawCalls().toggleAdditiveBlend(true);
    drawCalls().setDrawColor(1, 1, 1, (float)inDisplayProgress);
    drawCalls().drawRect(inViewCenter.x - 640, inViewCenter.y - 360, inViewCenter.x + 640,
                         inViewCenter.y + 360);
    // The blend mode is shared drawing state; left on, it would brighten whatever is drawn next.
    drawCalls().toggleAdditiveBlend(false);
}

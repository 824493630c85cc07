/*
 * Paints the bottom strip in layers: panel and blood stain first, then, if there is a player, the
 * curse mark, food boxes, temperature arrow, mouse-over tips, yum bonus and last meal. Faded
 * earlier marks of the arrow and the meal go down before the current one, which therefore lies on
 * top. Blend modes are shared state: drawFoodBoxes turns multiplicative blending on and leaves it
 * on, and drawArrow turns it off, so the two must run as a pair in that order. The panel itself
 * keeps only the arrow's history between draws; the other fades are read from the player state.
 */
#include "gameSource/liveWorld/interface/statusPanel.h"

#include <math.h>
#include <stdio.h>

#include "brassLoom/game/Font.h"
#include "gameSource/drawing/drawStateSeam.h"
#include "gameSource/liveWorld/draw/statusDrawing.h"

namespace {

// Multiplies the alpha of erased writing, on top of the mark's own fade: a fade of 0.5 is drawn at
// 0.375.
const float erasedExtraFade = 0.75f;
// Boxes past the right edge of the 1280-wide view are not drawn, however large the capacity.
const double visibleHalfWidth = 640;

doublePair at(doublePair inCenter, double inX, double inY) {
    return {inCenter.x + inX, inCenter.y + inY};
}

void sprite(SpriteHandle inSprite, doublePair inPos) {
    if (inSprite != NULL) {
        drawCalls().drawSprite(inSprite, inPos, 1, 0, false);
    }
}

void text(Font *inFont, const char *inText, doublePair inPos, TextAlignment inAlign) {
    if (inFont != NULL) {
        inFont->drawString(inText, inPos, inAlign);
    }
}

}  // namespace

// A heat of 0.5 is the middle at 546; 0 gives 486, 0.25 gives 516 and 1 gives 606. Rounding keeps
// the arrow on whole units. The heat is not clamped, so values outside 0 to 1 go past these ends.
double StatusPanel::arrowX(float inHeat) { return 546 + lrint((inHeat - 0.5) * 120); }

void StatusPanel::drawFoodBoxes(const StatusResources &inRes, LiveObject *p, doublePair inC) {
    const DrawStateCalls &d = drawCalls();
    d.toggleMultiplicativeBlend(true);
    d.setDrawColor(1, 1, 1, 1);
    // Runs to the larger of the two capacities, so the boxes from foodCapacity up to
    // maxFoodCapacity are drawn erased.
    for (int j = 0; j < p->maxFoodCapacity || j < p->foodCapacity; j++) {
        double x = -590 + 30 * j;
        // Boxes stand 30 apart, so number 42 at x = 670 is the last one drawn and number 43 at 700
        // ends the loop.
        if (x > visibleHalfWidth + 30) {
            break;
        }
        doublePair pos = at(inC, x, -334);
        // Twenty drawings repeat along the row: box 23 looks like box 3.
        int s = j % 20;
        if (j < p->foodCapacity) {
            sprite(inRes.mHungerBoxSprites[s], pos);
            // With capacity 10 of 12, store 4 and highest store 11, boxes 0 to 3 are full, 4 to 9
            // hold an erased fill, 10 is an erased box with an erased fill and 11 an erased box
            // alone.
            if (j < p->foodStore) {
                sprite(inRes.mHungerBoxFillSprites[s], pos);
            } else if (j < p->maxFoodStore) {
                sprite(inRes.mHungerBoxFillErasedSprites[s], pos);
            }
        } else {
            sprite(inRes.mHungerBoxErasedSprites[s], pos);
            if (j < p->maxFoodStore) {
                sprite(inRes.mHungerBoxFillErasedSprites[s], pos);
            }
        }
    }
}

void StatusPanel::drawArrow(const StatusResources &inRes, LiveObject *p, doublePair inC) {
    const DrawStateCalls &d = drawCalls();
    // A trace is left only when the heat changes, and -1 means that no arrow has been drawn yet.
    // The older traces fade by 0.01 per change, not per frame, so a trace lasts about a hundred
    // changes and stays as it is while the heat holds still.
    if (mCurrentArrowHeat != -1 && mCurrentArrowHeat != p->heat) {
        for (int i = 0; i < mOldArrows.size(); i++) {
            OldArrow *a = mOldArrows.getElement(i);
            a->fade -= 0.01f;
            if (a->fade < 0) {
                mOldArrows.deleteElement(i);
                // The next trace has moved into this place, so the index steps back to keep it
                // from being skipped.
                i--;
            }
        }
        // Added after the fading loop, so a new trace starts at full strength. It keeps the
        // drawing number it was shown with, and the current arrow goes on to the next of the six.
        OldArrow a = {mCurrentArrowI, mCurrentArrowHeat, 1};
        mOldArrows.push_back(a);
        mCurrentArrowI = (mCurrentArrowI + 1) % 6;
    }
    d.toggleAdditiveTextureColoring(true);
    for (int i = 0; i < mOldArrows.size(); i++) {
        OldArrow a = mOldArrows.getElementDirect(i);
        // The grey gets lighter as the trace fades: a fade of 1 adds nothing to the drawing, 0.25
        // adds 0.75. Nearer to white, a multiplied sprite darkens the paper less.
        float v = 1 - a.fade;
        d.setDrawColor(v, v, v, 1);
        sprite(inRes.mTempArrowErasedSprites[a.i % 6], at(inC, arrowX(a.heat), -319));
    }
    d.toggleAdditiveTextureColoring(false);
    mCurrentArrowHeat = p->heat;
    d.setDrawColor(1, 1, 1, 1);
    sprite(inRes.mTempArrowSprites[mCurrentArrowI], at(inC, arrowX(mCurrentArrowHeat), -319));
    // Ends the blending that drawFoodBoxes began.
    d.toggleMultiplicativeBlend(false);
}

void StatusPanel::draw(const StatusResources &inRes, LiveObject *p, const PlayerState &inFood,
                       MouseOverTips *inTips, const PencilFonts &inFonts, doublePair inC) {
    const DrawStateCalls &d = drawCalls();
    d.setDrawColor(1, 1, 1, 1);
    sprite(inRes.mGuiPanelSprite, at(inC, 0, -296));
    // The stain is for a wound only; someone dying of sickness gets none.
    if (p != NULL && p->dying && !p->sick) {
        d.toggleMultiplicativeBlend(true);
        sprite(inRes.mGuiBloodSprite, at(inC, -32, -328));
        d.toggleMultiplicativeBlend(false);
    }
    // The arrow's history is left untouched here, so it goes on with the next player drawn.
    if (p == NULL) {
        return;
    }
    bool noToken = p->curseTokenCount < 1;
    Font *curseFont = noToken ? inFonts.pencilErased : inFonts.pencil;
    // The curse mark is three letters written over each other, the "X" 6 further right. Without a
    // token it is in the erased font at 0.75, with one in full pencil.
    d.setDrawColor(0, 0, 0, noToken ? erasedExtraFade : 1);
    text(curseFont, "C", at(inC, 621, -316), alignCenter);
    text(curseFont, "+", at(inC, 621, -316), alignCenter);
    text(curseFont, "X", at(inC, 627, -316), alignCenter);
    char buffer[32];
    if (p->excessCursePoints > 0) {
        d.setDrawColor(0, 0, 0, 1);
        snprintf(buffer, sizeof(buffer), "%d", p->excessCursePoints);
        text(inFonts.pencil, buffer, at(inC, 624, -338), alignCenter);
    }

    drawFoodBoxes(inRes, p, inC);
    drawArrow(inRes, p, inC);

    if (inTips != NULL) {
        inTips->drawErased(inFonts.pencilErased, inC);
    }
    if (inFood.mYumBonus > 0) {
        d.setDrawColor(0, 0, 0, 1);
        snprintf(buffer, sizeof(buffer), "+%d", inFood.mYumBonus);
        text(inFonts.pencil, buffer, at(inC, -480, -313), alignLeft);
    }
    // Stops at the shorter of the two lists, so a bonus without a fade is not drawn. The old
    // bonuses share the current one's place.
    for (size_t i = 0; i < inFood.mOldYumBonus.size() && i < inFood.mOldYumBonusFades.size();
         i++) {
        d.setDrawColor(0, 0, 0, erasedExtraFade * inFood.mOldYumBonusFades[i]);
        snprintf(buffer, sizeof(buffer), "+%d", inFood.mOldYumBonus[i]);
        text(inFonts.pencilErased, buffer, at(inC, -480, -313), alignLeft);
    }
    drawLastAte(inRes, inFood, inFonts, inC);
}

void StatusPanel::drawLastAte(const StatusResources &inRes, const PlayerState &inFood,
                              const PencilFonts &inFonts, doublePair inC) {
    const DrawStateCalls &d = drawCalls();
    doublePair words = at(inC, 0, -347);
    size_t numOld = inFood.mOldLastAteStrings.size();
    // The four lists describe the same meals by index, so only meals present in all of them are
    // drawn: three strings with two fades make two meals.
    if (inFood.mOldLastAteFades.size() < numOld) numOld = inFood.mOldLastAteFades.size();
    if (inFood.mOldLastAteFillMax.size() < numOld) numOld = inFood.mOldLastAteFillMax.size();
    if (inFood.mOldLastAteBarFades.size() < numOld) numOld = inFood.mOldLastAteBarFades.size();
    // The lowest fill any earlier meal reached keeps its erased dashes until it fades.
    int smallestFill = 100;
    for (size_t i = 0; i < numOld; i++) {
        // A meal without words still gets its bar.
        if (inFood.mOldLastAteStrings[i] != NULL) {
            d.setDrawColor(0, 0, 0, erasedExtraFade * inFood.mOldLastAteFades[i]);
            text(inFonts.pencilErased, inFood.mOldLastAteStrings[i].get(), words, alignLeft);
        }
        d.toggleMultiplicativeBlend(true);
        d.toggleAdditiveTextureColoring(true);
        // Fades towards white as the old arrows do.
        float grey = 1 - inFood.mOldLastAteBarFades[i];
        d.setDrawColor(grey, grey, grey, 1);
        int fill = inFood.mOldLastAteFillMax[i];
        drawHungerMaxFillLine(inC, words, fill, inRes.mHungerBarErasedSprites,
                              inRes.mHungerDashErasedSprites, false, true);
        d.toggleAdditiveTextureColoring(false);
        d.toggleMultiplicativeBlend(false);
        if (fill < smallestFill) {
            smallestFill = fill;
        }
    }
    if (smallestFill <= 99) {
        d.setDrawColor(1, 1, 1, 1);
        d.toggleMultiplicativeBlend(true);
        drawHungerMaxFillLine(inC, words, smallestFill, inRes.mHungerBarErasedSprites,
                              inRes.mHungerDashErasedSprites, true, false);
        d.toggleMultiplicativeBlend(false);
    }
    if (inFood.mCurrentLastAteString != NULL) {
        d.setDrawColor(0, 0, 0, 1);
        text(inFonts.pencil, inFood.mCurrentLastAteString.get(), words, alignLeft);
        d.setDrawColor(1, 1, 1, 1);
        d.toggleMultiplicativeBlend(true);
        drawHungerMaxFillLine(inC, words, inFood.mCurrentLastAteFillMax, inRes.mHungerBarSprites,
                              inRes.mHungerDashSprites, false, false);
        d.toggleMultiplicativeBlend(false);
    }
}

/*
 * Draws parts of a status panel and debug graphs through the shared drawCalls() seam, along with a
 * few number and bounds helpers. Most functions keep nothing between calls; the graphs work on
 * sample lists the caller owns, filled by addToGraph and scaled afresh at each draw. The home slip
 * is the exception: its HomeSlipState carries arrows, hints and old distance texts from one call
 * to the next, and drawHomeSlip updates each part just before drawing it. The draw colour is
 * shared state that many of these functions leave changed, so a caller should set its own
 * afterwards.
 */
#include "gameSource/liveWorld/draw/statusDrawing.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "brassLoom/game/osServices.h"
#include "brassLoom/util/stringUtils.h"
#include "commonSource/fractalNoise.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/drawing/drawStateSeam.h"

// Entry m colours timeMeasureAverage[m], so the order must match the one in which callers fill the
// samples. The extern declaration in the header gives this const array external linkage.
const FloatColor timeMeasureGraphColors[3] = {
    {1, 1, 0, 1}, {0, 1, 0, 1}, {1, 0, 0, 1}};

namespace {

const double graphHeight = 40;

// Leaves the draw colour at half-transparent black, so callers set the bar colour after this call.
// The width comes from historyGraphLength, not from the number of samples, so a short history gets
// the full ground.
void drawGraphGround(doublePair inPos) {
    drawCalls().setDrawColor(0, 0, 0, 0.5);
    drawCalls().drawRect(inPos.x - 2, inPos.y - 2, inPos.x + historyGraphLength + 2,
                         inPos.y + graphHeight + 2);
}

void drawText(Font *inFont, const char *inText, doublePair inPos, TextAlignment inAlign) {
    drawCalls().drawString(inFont, inText, inPos, inAlign);
}

}  // namespace

void drawHungerMaxFillLine(doublePair inViewCenter, doublePair inAteWordsPos, int inMaxFill,
                           const SpriteHandle *inBarSprites, const SpriteHandle *inDashSprites,
                           char inSkipBar, char inSkipDashes) {
    // The maximum comes from the food message: a negative one would index before the strip.
    if (inMaxFill < 0) {
        return;
    }
    // Each food unit is 30 pixels wide: a maximum of 10 puts the bar at view centre x - 302 and
    // picks sprite 10 % 6 = 4.
    doublePair barPos = {inViewCenter.x - 602 + 30.0 * inMaxFill, inViewCenter.y - 344};
    if (!inSkipBar) {
        drawCalls().drawSprite(inBarSprites[inMaxFill % 6], barPos, 1.0, 0, false);
    }
    if (inSkipDashes) {
        return;
    }
    doublePair dashPos = {inAteWordsPos.x - 5, inAteWordsPos.y - 6};
    int numDashes = 0;
    // Dashes run leftwards from the words, 15 pixels apart, and stop once within 9 pixels of the
    // bar. Words already left of that point get no dash from this loop.
    while (dashPos.x > barPos.x + 9) {
        drawCalls().drawSprite(inDashSprites[numDashes % 6], dashPos, 1.0, 0, false);
        dashPos.x -= 15;
        numDashes++;
        // After each run of six dashes the next step is 12 pixels instead of 15.
        if (numDashes % 6 == 0) {
            dashPos.x += 3;
        }
    }
    // The closing dash sits at a fixed 6 pixels right of the bar, wherever the loop stopped, so
    // the line meets the bar at any length.
    dashPos.x = barPos.x + 6;
    drawCalls().drawSprite(inDashSprites[numDashes % 6], dashPos, 1.0, 0, false);
}

void drawLine(SpriteHandle inSegmentSprite, doublePair inStart, doublePair inEnd,
              FloatColor inColor) {
    doublePair delta = sub(inEnd, inStart);
    // A zero vector has no direction to normalize.
    if (length(delta) == 0) {
        return;
    }
    doublePair d = normalize(delta);
    // The perpendicular, 2 pixels long, is applied to both sides. From (0,0) to (10,0) it is
    // (0,2), giving corners (0,-2), (10,-2), (10,2) and (0,2).
    doublePair p = mult({-d.y, d.x}, 2);
    doublePair corners[4] = {sub(inStart, p), sub(inEnd, p), add(inEnd, p), add(inStart, p)};
    FloatColor colors[4] = {inColor, inColor, inColor, inColor};
    drawCalls().drawSpriteCorners(inSegmentSprite, corners, colors);
}

// The upper bound comes before the lower one in the parameter list.
double getBoundedRandom(int inX, int inY, double inUpper, double inLower) {
    return inLower + (inUpper - inLower) * getXYRandom(inX, inY);
}

char isInBounds(int inX, int inY, int inMapD) {
    return inX >= 0 && inX < inMapD && inY >= 0 && inY < inMapD;
}

void drawFixedShadowString(const char *inString, doublePair inPos) {
    Font *font = getGameState()->numbersFontFixed;
    // Read before black replaces it, since the caller's colour is needed for the second pass and
    // is left in force afterwards.
    FloatColor color = drawCalls().getDrawColor();
    drawCalls().setDrawColor(0, 0, 0, 1);
    drawText(font, inString, inPos, alignLeft);
    drawCalls().setDrawColor(color.r, color.g, color.b, color.a);
    drawText(font, inString, {inPos.x + 2, inPos.y - 2}, alignLeft);
}

void drawFixedShadowStringWhite(const char *inString, doublePair inPos) {
    drawCalls().setDrawColor(1, 1, 1, 1);
    drawFixedShadowString(inString, inPos);
}

// Dropping from the front keeps index 0 the oldest sample, which drawGraph places at the left
// edge.
void addToGraph(SimpleVector<double> *inHistory, double inValue) {
    inHistory->push_back(inValue);
    while (inHistory->size() > historyGraphLength) {
        inHistory->deleteElement(0);
    }
}

void addToGraph(SimpleVector<TimeMeasureRecord> *inHistory, double *inValue) {
    TimeMeasureRecord r;
    r.total = 0;
    for (int m = 0; m < 3; m++) {
        r.timeMeasureAverage[m] = inValue[m];
        r.total += inValue[m];
    }
    inHistory->push_back(r);
    while (inHistory->size() > historyGraphLength) {
        inHistory->deleteElement(0);
    }
}

// Scales against the largest sample now in the list, so bars change height when a peak arrives or
// drops out. Samples 5 and 20 give bars of 10 and 40 pixels.
void drawGraph(SimpleVector<double> *inHistory, doublePair inPos, FloatColor inColor) {
    double max = 0;
    for (int i = 0; i < inHistory->size(); i++) {
        double v = inHistory->getElementDirect(i);
        if (v > max) {
            max = v;
        }
    }
    drawGraphGround(inPos);
    // Nothing to scale the bars by (and nothing but zeros to show).
    if (!(max > 0)) {
        return;
    }
    drawCalls().setDrawColor(inColor.r, inColor.g, inColor.b, 0.75);
    for (int i = 0; i < inHistory->size(); i++) {
        double h = inHistory->getElementDirect(i) / max * graphHeight;
        drawCalls().drawRect(inPos.x + i, inPos.y, inPos.x + i + 1, inPos.y + h);
    }
}

void drawGraph(SimpleVector<TimeMeasureRecord> *inHistory, doublePair inPos,
               FloatColor *inColor) {
    (void)inColor;
    double max = 0;
    for (int i = 0; i < inHistory->size(); i++) {
        double v = inHistory->getElement(i)->total;
        if (v > max) {
            max = v;
        }
    }
    drawGraphGround(inPos);
    if (!(max > 0)) {
        return;
    }
    for (int i = 0; i < inHistory->size(); i++) {
        TimeMeasureRecord *r = inHistory->getElement(i);
        // Bars overlap from the base line, so the tallest is drawn first and the shorter ones over
        // it. Measures 2, 3 and 5 with a maximum of 10 reach 40 pixels in red, then 20 in green,
        // then 8 in yellow.
        for (int m = 2; m >= 0; m--) {
            double sum = 0;
            for (int k = 0; k <= m; k++) {
                sum += r->timeMeasureAverage[k];
            }
            FloatColor c = timeMeasureGraphColors[m];
            drawCalls().setDrawColor(c.r, c.g, c.b, 0.75);
            drawCalls().drawRect(inPos.x + i, inPos.y, inPos.x + i + 1,
                                 inPos.y + sum / max * graphHeight);
        }
    }
}

// Collects the digits lowest first, then writes them backwards with a comma wherever a multiple of
// three digits remains. -1234567 becomes "-1,234,567" and returns 10. The longest result,
// "-2,147,483,648", fills 15 bytes with its NUL.
int stringFormatIntGrouped(char *dst, int num) {
    // In unsigned arithmetic the magnitude of INT_MIN is representable.
    unsigned int magnitude = num < 0 ? 0u - (unsigned int)num : (unsigned int)num;
    char digits[12];
    int numDigits = 0;
    // The body runs at least once, so 0 yields "0" rather than an empty text.
    do {
        digits[numDigits++] = (char)('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    int out = 0;
    if (num < 0) {
        dst[out++] = '-';
    }
    for (int i = numDigits - 1; i >= 0; i--) {
        dst[out++] = digits[i];
        if (i > 0 && i % 3 == 0) {
            dst[out++] = ',';
        }
    }
    dst[out] = '\0';
    return out;
}

char isSick(LiveObject *inPlayer) {
    if (inPlayer->holdingID <= 0) {
        return false;
    }
    ObjectRecord *o = getObject(inPlayer->holdingID, true);
    // The leading space is part of the match: "homesick" does not count.
    return o != NULL && o->permanent && o->description != NULL &&
           strstr(o->description, " sick") != NULL;
}

// The trail's texts are owned here; rememberDistance frees only those that fade out.
HomeSlipState::~HomeSlipState() {
    previousDistStrings.deallocateStringElements();
}

namespace {

// Fading advances by changes of direction, not by frames: while the same arrow stays solid, or no
// arrow was solid, nothing fades. The arrow just left keeps fade 1 and the others lose 1/16, so an
// erased arrow is gone after 16 further changes. Expects inDir to be -1 or 0 to 7.
void updateArrowStates(HomeArrow *ioArrows, int inDir) {
    if (inDir == -1 || !ioArrows[inDir].solid) {
        int wasSolid = -1;
        for (int i = 0; i < 8; i++) {
            if (ioArrows[i].solid) {
                wasSolid = i;
            }
            ioArrows[i].solid = false;
        }
        if (wasSolid != -1) {
            for (int i = 0; i < 8; i++) {
                if (i != wasSolid) {
                    ioArrows[i].fade -= 0.0625f;
                    if (ioArrows[i].fade < 0) {
                        ioArrows[i].fade = 0;
                    }
                }
            }
        }
    }
    if (inDir != -1) {
        ioArrows[inDir].solid = true;
        ioArrows[inDir].fade = 1;
    }
}

// Expects updateArrowStates to have run with the same inDir, because the solid arrow is skipped
// among the erasures and drawn last. Both blend modes are off again on return.
void drawArrows(doublePair inArrowPos, const HomeSlipSprites &inSprites, HomeArrow *inArrows,
                int inDir) {
    drawCalls().toggleMultiplicativeBlend(true);
    drawCalls().toggleAdditiveTextureColoring(true);
    for (int i = 0; i < 8; i++) {
        if (!inArrows[i].solid) {
            // Fade 1 gives black, which adds nothing to the texture; fade 0 gives white, which
            // under multiplicative blending leaves the slip unchanged.
            float v = 1 - inArrows[i].fade;
            drawCalls().setDrawColor(v, v, v, 1);
            drawCalls().drawSprite(inSprites.erasedArrows[i], inArrowPos, 1.0, 0, false);
        }
    }
    drawCalls().toggleAdditiveTextureColoring(false);
    if (inDir != -1) {
        drawCalls().setDrawColor(1, 1, 1, 1);
        drawCalls().drawSprite(inSprites.arrows[inDir], inArrowPos, 1.0, 0, false);
    }
    drawCalls().toggleMultiplicativeBlend(false);
}

// The distance text above 1000 cells into outText; false at 1000 or less.
bool formatHomeDistance(double inDistance, char *outText, int inSize) {
    // Written as a negation so that NaN is refused too.
    if (!(inDistance > 1000)) {
        return false;
    }
    // One decimal is kept below ten of a unit: 1500 gives "1.5K", 12345 gives "12K" and 2500000
    // gives "2.5M". Such coarse texts stay the same over many steps, which keeps the trail short.
    double k = inDistance / 1000;
    double m = inDistance / 1000000;
    if (k < 10) {
        snprintf(outText, inSize, "%.1fK", k);
    } else if (k < 1000) {
        snprintf(outText, inSize, "%.0fK", k);
    } else if (m < 10) {
        snprintf(outText, inSize, "%.1fM", m);
    } else if (m < 1000) {
        snprintf(outText, inSize, "%.0fM", m);
    } else {
        snprintf(outText, inSize, "%.1fG", inDistance / 1000000000);
    }
    return true;
}

// Leaves the current text last in the list with fade 1, which drawHomeSlip relies on to leave it
// out of the trail. The two lists run in parallel, so each insertion or removal is made in both.
void rememberDistance(HomeSlipState *ioState, const char *inText) {
    SimpleVector<char *> &strings = ioState->previousDistStrings;
    SimpleVector<float> &fades = ioState->previousDistFades;
    for (int i = 0; i < strings.size(); i++) {
        // A text already in the list moves to the end, and its string is reused. The others do not
        // fade then, so redrawing an unchanged distance each frame costs the trail nothing.
        if (strcmp(strings.getElementDirect(i), inText) == 0) {
            char *s = strings.getElementDirect(i);
            strings.deleteElement(i);
            fades.deleteElement(i);
            strings.push_back(s);
            fades.push_back(1);
            return;
        }
    }
    // Only a text new to the list ages the others: fades go from 1 to about 0.8, 0.6 and 0.4, then
    // down in steps of about 0.1.
    for (int i = 0; i < fades.size(); i++) {
        float *f = fades.getElement(i);
        *f -= (*f > 0.5f) ? 0.2f : 0.1f;
        if (*f <= 0) {
            delete [] strings.getElementDirect(i);
            strings.deleteElement(i);
            fades.deleteElement(i);
            // The next element has moved into this index and must be looked at as well.
            i--;
        }
    }
    strings.push_back(stringDuplicate(inText));
    fades.push_back(1);
}

}  // namespace

void drawHomeSlip(doublePair inSlipPos, int inIndex, const HomeSlipSprites &inSprites,
                  HomeSlipState *ioState, const HomeSlipDirection *inDirection) {
    drawCalls().setDrawColor(1, 1, 1, 1);
    drawCalls().drawSprite(inSprites.slip, inSlipPos, 1.0, 0, false);
    doublePair arrowPos = {inSlipPos.x, inSlipPos.y + 35};
    if (inDirection == NULL) {
        return;
    }
    int dir = inDirection->dir;
    // Must come before the arrow functions, which use the direction as an array index.
    if (dir < 0 || dir > 7) {
        dir = -1;
    }
    updateArrowStates(ioState->arrows, dir);
    drawArrows(arrowPos, inSprites, ioState->arrows, dir);

    GameState *g = getGameState();
    doublePair distPos = {arrowPos.x, arrowPos.y - 47};
    // Hints stay at this spot while distPos moves down below them to make room for the distance.
    doublePair hintPos = distPos;
    drawCalls().setDrawColor(0, 0, 0, 1);
    if (inIndex == 1) {
        drawText(g->handwritingFont, "BELL", {distPos.x, distPos.y + 20}, alignCenter);
    }
    if (inDirection->temp) {
        distPos.y -= 20;
        if (inDirection->tempPerson) {
            const char *key = inDirection->tempPersonKey != NULL ? inDirection->tempPersonKey : "";
            ioState->personHintEverDrawn = true;
            // Only the pointer is kept, and later calls translate it again, so the key's string
            // must outlive the slip state.
            ioState->personHintEverDrawnKey = key;
            drawText(g->pencilFont, translate(key), hintPos, alignCenter);
            if (ioState->mapHintEverDrawn) {
                drawText(g->pencilErasedFont, translate("map"), hintPos, alignCenter);
            }
        } else {
            ioState->mapHintEverDrawn = true;
            drawText(g->pencilFont, translate("map"), hintPos, alignCenter);
            if (ioState->personHintEverDrawn) {
                drawText(g->pencilErasedFont, translate(ioState->personHintEverDrawnKey),
                         hintPos, alignCenter);
            }
        }
    } else {
        if (ioState->mapHintEverDrawn) {
            distPos.y -= 20;
            drawText(g->pencilErasedFont, translate("map"), hintPos, alignCenter);
        }
        if (ioState->personHintEverDrawn) {
            distPos.y -= 20;
            drawText(g->pencilErasedFont, translate(ioState->personHintEverDrawnKey), hintPos,
                     alignCenter);
        }
    }

    char distText[64];
    bool written = formatHomeDistance(inDirection->tileDistance, distText, sizeof(distText));
    if (written) {
        drawCalls().setDrawColor(0, 0, 0, 1);
        drawText(g->pencilFont, distText, distPos, alignCenter);
        rememberDistance(ioState, distText);
    }
    // When a distance was written it is the last entry and already drawn in pencil, so it is left
    // out. At 1000 cells or less the whole list is trail, and it stays as it is without fading.
    int numTrail = ioState->previousDistStrings.size() - (written ? 1 : 0);
    for (int i = 0; i < numTrail; i++) {
        drawCalls().setDrawColor(0, 0, 0, 0.75f * ioState->previousDistFades.getElementDirect(i));
        drawText(g->pencilErasedFont, ioState->previousDistStrings.getElementDirect(i), distPos,
                 alignCenter);
    }
}

/*
 * Routes drawing calls through one table of function pointers held at file scope. Callers fetch
 * the table with drawCalls and call through its entries, which reach the engine directly or
 * through thin wrappers. To intercept some calls, take getRealDrawStateCalls, replace those
 * entries and install the result; the untouched entries keep drawing.
 */
#include "gameSource/drawing/drawStateSeam.h"

#include <stddef.h>

#include "brassLoom/game/Font.h"
#include "brassLoom/game/drawUtils.h"

namespace {

void realSetDrawColor(float inR, float inG, float inB, float inA) {
    setDrawColor(inR, inG, inB, inA);
}

void realDrawSprite(SpriteHandle inSprite, doublePair inCenter, double inZoom,
                    double inRotation, bool inFlipH) {
    drawSprite(inSprite, inCenter, inZoom, inRotation, inFlipH);
}

void realDrawSquare(doublePair inCenter, double inRadius) {
    drawSquare(inCenter, inRadius);
}

FloatColor realGetDrawColor() {
    return getDrawColor();
}

void realDrawRect(double inStartX, double inStartY, double inEndX, double inEndY) {
    drawRect(inStartX, inStartY, inEndX, inEndY);
}

void realDrawSpriteCorners(SpriteHandle inSprite, doublePair inCornerPos[4],
                           FloatColor inCornerColors[4]) {
    drawSprite(inSprite, inCornerPos, inCornerColors);
}

// A null font draws nothing and returns the starting x, so text placed after it continues from the
// same spot.
double realDrawString(Font *inFont, const char *inString, doublePair inPos,
                      TextAlignment inAlign) {
    if (inFont == NULL) {
        return inPos.x;
    }
    return inFont->drawString(inString, inPos, inAlign);
}

DrawStateCalls makeReal() {
    // The struct starts uninitialised, so a field added to DrawStateCalls must be assigned here
    // too, or its pointer is indeterminate.
    DrawStateCalls c;
    c.setDrawColor = realSetDrawColor;
    c.setDrawFade = setDrawFade;
    c.getTotalGlobalFade = getTotalGlobalFade;
    c.toggleMultiplicativeBlend = toggleMultiplicativeBlend;
    c.toggleAdditiveTextureColoring = toggleAdditiveTextureColoring;
    c.toggleAdditiveBlend = toggleAdditiveBlend;
    c.drawSprite = realDrawSprite;
    c.startAddingToStencil = startAddingToStencil;
    c.startDrawingThroughStencil = startDrawingThroughStencil;
    c.stopStencil = stopStencil;
    c.drawSquare = realDrawSquare;
    c.getDrawColor = realGetDrawColor;
    c.drawRect = realDrawRect;
    c.drawSpriteCorners = realDrawSpriteCorners;
    c.drawString = realDrawString;
    return c;
}

DrawStateCalls current = makeReal();

}  // namespace

// The reference is to the live table, so one kept across setDrawStateCalls sees the new entries.
const DrawStateCalls &drawCalls() {
    return current;
}

DrawStateCalls getRealDrawStateCalls() {
    return makeReal();
}

void setDrawStateCalls(const DrawStateCalls *inCalls) {
    // Copying lets the caller's struct go out of scope afterwards. Entries are not checked or
    // filled in, so a table must be complete.
    current = (inCalls != NULL) ? *inCalls : makeReal();
}

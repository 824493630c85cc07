#ifndef TANDREL_GAMESOURCE_DRAWSTATESEAM_H
#define TANDREL_GAMESOURCE_DRAWSTATESEAM_H

#include "brassLoom/game/FontMetrics.h"
#include "brassLoom/game/gameGraphics.h"
#include "brassLoom/math/doublePair.h"

class Font;

// The draw-state and sprite calls of the object drawing pass through this table, so that a
// test or a benchmark can watch what would be drawn (or count it without rasterising) while
// the drawing code stays the one the game runs. Every entry starts as the real function of
// gameGraphics.h / drawUtils.h. Main thread only.
typedef struct DrawStateCalls {
    void (*setDrawColor)(float inR, float inG, float inB, float inA);
    void (*setDrawFade)(float inA);
    float (*getTotalGlobalFade)();
    void (*toggleMultiplicativeBlend)(bool inOn);
    void (*toggleAdditiveTextureColoring)(bool inOn);
    void (*toggleAdditiveBlend)(bool inOn);
    void (*drawSprite)(SpriteHandle inSprite, doublePair inCenter, double inZoom,
                       double inRotation, bool inFlipH);
    void (*startAddingToStencil)(bool inDrawColorToo, bool inAdd, float inMinAlpha);
    void (*startDrawingThroughStencil)(bool inInvertStencil);
    void (*stopStencil)();
    void (*drawSquare)(doublePair inCenter, double inRadius);
    FloatColor (*getDrawColor)();
    void (*drawRect)(double inStartX, double inStartY, double inEndX, double inEndY);
    // The sprite stretched over four corners (bottom-left, bottom-right, top-right, top-left
    // of the image), a colour per corner.
    void (*drawSpriteCorners)(SpriteHandle inSprite, doublePair inCornerPos[4],
                              FloatColor inCornerColors[4]);
    // One line of text in the current colour; returns the end x (Font::drawString).
    double (*drawString)(Font *inFont, const char *inString, doublePair inPos,
                         TextAlignment inAlign);
} DrawStateCalls;

// The table in force; never NULL.
const DrawStateCalls &drawCalls();

// The table of the real functions.
DrawStateCalls getRealDrawStateCalls();

// Puts a copy of the table in force; NULL puts the real functions back.
void setDrawStateCalls(const DrawStateCalls *inCalls);

#endif

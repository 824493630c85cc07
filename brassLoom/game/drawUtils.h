#ifndef BRASSLOOM_GAME_DRAWUTILS_H
#define BRASSLOOM_GAME_DRAWUTILS_H

// Rectangles, squares and circles in world units, drawn untextured in the current draw colour
// (gameGraphics.h).

#include "brassLoom/graphics/Color.h"
#include "brassLoom/math/doublePair.h"

// Prepares the circle's points; call once before drawCircle.
void initDrawUtils();
void freeDrawUtils();

// One quad with corners (start x, start y), (start x, end y), (end x, end y), (end x, start y).
void drawRect(double inStartX, double inStartY, double inEndX, double inEndY);

// The rectangle reaching the radii from the centre on each side.
void drawRect(doublePair inCenter, double inHorizontalRadius, double inVerticalRadius);
void drawSquare(doublePair inCenter, double inRadius);

// A fan of 16 triangles around the centre.
void drawCircle(doublePair inCenter, double inRadius);

// The same with the centre in one colour and the rim in another, blended between.
void drawCircle(doublePair inCenter, double inRadius, Color inCenterColor, Color inOuterColor);

#endif

/*
 * Builds vertex arrays on the stack for rectangles and circles and hands them to the drawing
 * layer. Circles scale and shift one shared table of unit points that initDrawUtils fills; before
 * that the table is all zeros, and a circle collapses onto its centre.
 */
#include "brassLoom/game/drawUtils.h"

#include "brassLoom/game/gameGraphics.h"

#include <math.h>

namespace {

// A fan of 16 triangles takes 16 + 2 vertices. The 16 in initDrawUtils and both drawCircle
// functions must change together with this.
const int numCircleVerts = 18;

// The fan's centre, then 17 points on the unit circle (the last equals the first).
double unitCircleVerts[numCircleVerts * 2];

void circleVerts(doublePair inCenter, double inRadius, double *outVerts) {
    for (int i = 0; i < numCircleVerts; i++) {
        outVerts[i * 2] = unitCircleVerts[i * 2] * inRadius + inCenter.x;
        outVerts[i * 2 + 1] = unitCircleVerts[i * 2 + 1] * inRadius + inCenter.y;
    }
}

}  // namespace

void initDrawUtils() {
    unitCircleVerts[0] = 0;
    unitCircleVerts[1] = 0;
    // k = 16 repeats the angle of k = 0 to close the rim. k = 4 is a quarter turn, (0, 1), stored
    // at 10 and 11.
    for (int k = 0; k <= 16; k++) {
        double a = 2 * M_PI * k / 16;
        unitCircleVerts[(k + 1) * 2] = cos(a);
        unitCircleVerts[(k + 1) * 2 + 1] = sin(a);
    }
}

void freeDrawUtils() {
}

void drawRect(double inStartX, double inStartY, double inEndX, double inEndY) {
    double v[8] = {inStartX, inStartY, inStartX, inEndY, inEndX, inEndY, inEndX, inStartY};
    drawQuads(1, v);
}

void drawRect(doublePair inCenter, double inHorizontalRadius, double inVerticalRadius) {
    drawRect(inCenter.x - inHorizontalRadius, inCenter.y - inVerticalRadius,
             inCenter.x + inHorizontalRadius, inCenter.y + inVerticalRadius);
}

void drawSquare(doublePair inCenter, double inRadius) {
    drawRect(inCenter, inRadius, inRadius);
}

void drawCircle(doublePair inCenter, double inRadius) {
    double v[numCircleVerts * 2];
    circleVerts(inCenter, inRadius, v);
    drawTriangles(16, v, false, true);
}

void drawCircle(doublePair inCenter, double inRadius, Color inCenterColor, Color inOuterColor) {
    double v[numCircleVerts * 2];
    circleVerts(inCenter, inRadius, v);
    float colors[numCircleVerts * 4];
    for (int i = 0; i < numCircleVerts; i++) {
        // Vertex 0 is the fan's centre; the others lie on the rim.
        const Color &c = (i == 0) ? inCenterColor : inOuterColor;
        colors[i * 4] = c.r;
        colors[i * 4 + 1] = c.g;
        colors[i * 4 + 2] = c.b;
        colors[i * 4 + 3] = c.a;
    }
    drawTrianglesColor(16, v, colors, false, true);
}

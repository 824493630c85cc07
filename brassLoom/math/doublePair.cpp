/*
 * Computes lengths, directions and rotations of 2-D vectors; forceLength and distance build on
 * normalize, length and the inline arithmetic of the header.
 */
#include "brassLoom/math/doublePair.h"

#include <math.h>

// (3, 4) has length 5 and gives (0.6, 0.8). The zero test keeps the division from producing NaN.
doublePair normalize(doublePair inP) {
    double len = length(inP);
    if (len == 0) {
        doublePair up = {0, 1};
        return up;
    }
    doublePair result = {inP.x / len, inP.y / len};
    return result;
}

doublePair forceLength(doublePair inP, double inLength) {
    return mult(normalize(inP), inLength);
}

double length(doublePair inP) {
    return sqrt(inP.x * inP.x + inP.y * inP.y);
}

double distance(doublePair inA, doublePair inB) {
    return length(sub(inA, inB));
}

double angle(doublePair inP) {
    double a = atan2(inP.y, inP.x);
    // atan2 answers in -pi to pi; (0, -1) gives -pi/2, which becomes 3 pi/2.
    if (a < 0) {
        a += 2 * M_PI;
    }
    return a;
}

doublePair rotate(doublePair inP, double inAngle) {
    double c = cos(inAngle);
    double s = sin(inAngle);
    doublePair result = {inP.x * c - inP.y * s, inP.x * s + inP.y * c};
    return result;
}

double dot(doublePair inA, doublePair inB) {
    return inA.x * inB.x + inA.y * inB.y;
}

bool equal(doublePair inA, doublePair inB) {
    return inA.x == inB.x && inA.y == inB.y;
}

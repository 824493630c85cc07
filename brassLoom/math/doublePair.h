#ifndef TANDREL_BRASSLOOM_MATH_DOUBLEPAIR_H
#define TANDREL_BRASSLOOM_MATH_DOUBLEPAIR_H

// A 2-D point or vector.
typedef struct doublePair {
    double x;
    double y;
} doublePair;

// The four arithmetic operations are defined here so that they inline: the animation code calls
// them for every sprite of every person in every frame.

// (p.x + v, p.y + v).
inline doublePair add(doublePair inP, double inV) {
    doublePair result = {inP.x + inV, inP.y + inV};
    return result;
}

inline doublePair add(doublePair inA, doublePair inB) {
    doublePair result = {inA.x + inB.x, inA.y + inB.y};
    return result;
}

inline doublePair sub(doublePair inA, doublePair inB) {
    doublePair result = {inA.x - inB.x, inA.y - inB.y};
    return result;
}

inline doublePair mult(doublePair inP, double inScale) {
    doublePair result = {inP.x * inScale, inP.y * inScale};
    return result;
}

// inP divided by its length; the zero vector gives (0, 1).
doublePair normalize(doublePair inP);

// normalize(inP) scaled to inLength (the zero vector gives (0, inLength)).
doublePair forceLength(doublePair inP, double inLength);

double length(doublePair inP);
double distance(doublePair inA, doublePair inB);

// The direction in radians, in [0, 2 pi).
double angle(doublePair inP);

// Rotated counter-clockwise by a positive angle in radians.
doublePair rotate(doublePair inP, double inAngle);

double dot(doublePair inA, doublePair inB);

// Exact comparison of both components (so NaN is never equal).
bool equal(doublePair inA, doublePair inB);

#endif

#include "commonSource/fractalNoise.h"

#include <float.h>
#include <math.h>

// Values computed with extra precision would differ from the server's.
#if !defined(FLT_EVAL_METHOD) || FLT_EVAL_METHOD != 0
#error "fractal noise needs plain double evaluation (FLT_EVAL_METHOD 0)"
#endif

const double oneOverIntMax = 1.0 / 4294967295.0;

namespace {

uint32_t xxSeedA = 0;
uint32_t xxSeedB = 0;

// Primes of the xxHash mixing steps.
const uint32_t kPrime1 = 0x165667B1u;
const uint32_t kPrime2 = 0xC2B2AE3Du;
const uint32_t kPrime3 = 0x85EBCA77u;

const double kTwoTo32 = 4294967296.0;

// A whole-numbered double as a lattice index modulo 2^32. Casting a double outside the int
// range straight to an integer is undefined, so those take the exact remainder first.
uint32_t latticeIndex(double inWhole) {
    if (inWhole >= -2147483648.0 && inWhole <= 2147483647.0) {
        return (uint32_t)(int32_t)inWhole;
    }
    double rest = fmod(inWhole, kTwoTo32);
    if (rest < 0) {
        rest += kTwoTo32;
    }
    return (uint32_t)rest;
}

}  // namespace

void setXYRandomSeed(uint32_t inSeedA, uint32_t inSeedB) {
    xxSeedA = inSeedA;
    xxSeedB = inSeedB;
}

void getXYRandomSeed(uint32_t *outSeedA, uint32_t *outSeedB) {
    *outSeedA = xxSeedA;
    *outSeedB = xxSeedB;
}

uint32_t xxTweakedHash2D(uint32_t inX, uint32_t inY) {
    uint32_t h = inX + xxSeedA + kPrime1;
    h = h + inY * kPrime2;
    h = h * kPrime3;
    h = h ^ (h >> 13);
    h = h + xxSeedB;
    h = h * kPrime2;
    h = h ^ (h >> 16);
    return h;
}

double getXYRandom(int inX, int inY) {
    return xxTweakedHash2D((uint32_t)inX, (uint32_t)inY) * oneOverIntMax;
}

double getXYRandomBN(double inX, double inY) {
    if (!isfinite(inX)) {
        inX = 0;
    }
    if (!isfinite(inY)) {
        inY = 0;
    }
    double floorX = floor(inX);
    double floorY = floor(inY);
    uint32_t fx = latticeIndex(floorX);
    uint32_t fy = latticeIndex(floorY);

    double a1 = xxTweakedHash2D(fx, fy);
    double a2 = xxTweakedHash2D(fx + 1, fy);
    double b1 = xxTweakedHash2D(fx, fy + 1);
    double b2 = xxTweakedHash2D(fx + 1, fy + 1);

    // Inside the int range floorX is exactly the integer corner, so this is x minus the corner.
    double dx = inX - floorX;
    double dy = inY - floorY;

    return dy * (dx * b2 + (1 - dx) * b1) + (1 - dy) * (dx * a2 + (1 - dx) * a1);
}

double getXYFractal(int inX, int inY, double inRoughness, double inScale) {
    double x = inX;
    double y = inY;
    double r = inRoughness;
    double q = 1 - r;

    double n32 = getXYRandomBN(x / (inScale * 32), y / (inScale * 32));
    double n16 = getXYRandomBN(x / (inScale * 16), y / (inScale * 16));
    double n8 = getXYRandomBN(x / (inScale * 8), y / (inScale * 8));
    double n4 = getXYRandomBN(x / (inScale * 4), y / (inScale * 4));
    double n2 = getXYRandomBN(x / (inScale * 2), y / (inScale * 2));
    double n1 = getXYRandomBN(x / (inScale * 1), y / (inScale * 1));

    return oneOverIntMax *
           (q * n32 + r * (q * n16 + r * (q * n8 + r * (q * n4 + r * (q * n2 + r * n1)))));
}

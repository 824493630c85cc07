#include "brassLoom/util/random/RandomSource32.h"

RandomSource32::RandomSource32() {
    MAX = 4294967295u;
    invMAX = (float)(1.0 / 4294967295.0);
    invDMAX = 1.0 / 4294967295.0;
    mInvMAXPlusOne = 1.0 / 4294967296.0;
}

float RandomSource32::getRandomFloat() {
    return (float)genRand32() * invMAX;
}

double RandomSource32::getRandomDouble() {
    return (double)genRand32() * invDMAX;
}

unsigned int RandomSource32::getRandomInt() {
    return genRand32();
}

unsigned int RandomSource32::getIntMax() {
    return MAX;
}

int RandomSource32::getRandomBoundedInt(int inRangeStart, int inRangeEnd) {
    // Range arithmetic in double and 64 bits so that the widest int ranges do not overflow;
    // for every other range the values are the same as in int.
    double rangeSize = (double)inRangeEnd + 1.0 - (double)inRangeStart;
    double scaled = (double)genRand32() * mInvMAXPlusOne;
    return (int)((long long)inRangeStart + (long long)(rangeSize * scaled));
}

double RandomSource32::getRandomBoundedDouble(double inRangeStart, double inRangeEnd) {
    return inRangeStart + (inRangeEnd - inRangeStart) * getRandomDouble();
}

bool RandomSource32::getRandomBoolean() {
    return getRandomFloat() < 0.5;
}

/*
 * Steps a single state word that is also the output, so seeding a new source with the last output
 * continues the same sequence.
 */
#include "brassLoom/util/random/CustomRandomSource.h"

#include <stdint.h>
#include <time.h>

CustomRandomSource::CustomRandomSource() : mState((unsigned int)time(NULL)), mSavedState(0) {
    saveState();
}

CustomRandomSource::CustomRandomSource(unsigned int inSeed) : mState(inSeed), mSavedState(0) {
    saveState();
}

unsigned int CustomRandomSource::genRand32() {
    // The fixed 32-bit type makes the products below wrap modulo 2 to the power 32.
    uint32_t s = mState;
    uint32_t t1 = ((s * 0xFEA09B9Du + 1u) ^ s) * 0x9C129511u + 1u;
    uint32_t t2 = (((s * 0x2512CFB8u + 1u) ^ s) * 0xB89C8895u + 1u) >> 11;
    uint32_t t3 = (((s * 0x6BF962C1u + 1u) ^ s) * 0x4BF962C1u + 1u) >> 22;
    mState = t1 ^ t2 ^ t3;
    return mState;
}

void CustomRandomSource::saveState() {
    mSavedState = mState;
}

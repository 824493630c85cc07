/*
 * Mixes four state words by subtraction, xor, addition and rotation, and returns the last one; the
 * same seed gives the same sequence.
 */
#include "brassLoom/util/random/JenkinsRandomSource.h"

#include <math.h>
#include <stdint.h>

#include "brassLoom/system/Time.h"

namespace {

inline uint32_t rotateLeft(uint32_t inX, int inBits) {
    return (inX << inBits) | (inX >> (32 - inBits));
}

}  // namespace

JenkinsRandomSource::JenkinsRandomSource() {
    // fmod keeps the value below 4294967295, so the cast stays in range.
    reseed((unsigned int)fmod(Time::timeSec(), 4294967295.0));
}

JenkinsRandomSource::JenkinsRandomSource(unsigned int inSeed) {
    reseed(inSeed);
}

unsigned int JenkinsRandomSource::genRand32() {
    uint32_t e = mA - rotateLeft(mB, 27);
    mA = mB ^ rotateLeft(mC, 17);
    mB = mC + mD;
    mC = mD + e;
    mD = e + mA;
    return mD;
}

void JenkinsRandomSource::reseed(unsigned int inSeed) {
    mA = 0xF1EA5EEDu;
    mB = mC = mD = inSeed;
    // Twenty discarded outputs spread the seed through all four words.
    for (int i = 0; i < 20; i++) {
        genRand32();
    }
}

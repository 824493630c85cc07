/*
 * Holds, copies and shortens stereo blocks whose two arrays belong to the object. The arrays are
 * either allocated here or handed over by the caller, and the destructor frees them with delete []
 * in both cases.
 */
#include "brassLoom/sound/filters/SoundSamples.h"

#include <string.h>

SoundSamples::SoundSamples(unsigned long inSampleCount)
    : mSampleCount(inSampleCount),
      mLeftChannel(new float[inSampleCount]()),
      mRightChannel(new float[inSampleCount]()) {
}

SoundSamples::SoundSamples(unsigned long inSampleCount, float *inLeftChannel,
                           float *inRightChannel)
    : mSampleCount(inSampleCount), mLeftChannel(inLeftChannel), mRightChannel(inRightChannel) {
}

SoundSamples::SoundSamples(SoundSamples *inSamplesToCopy) {
    copyFrom(inSamplesToCopy, inSamplesToCopy->mSampleCount);
}

SoundSamples::SoundSamples(SoundSamples *inSamplesToCopy, unsigned long inNumToCopy) {
    // Asking for 100 samples of a 60-sample block copies 60.
    unsigned long count = inSamplesToCopy->mSampleCount;
    if (inNumToCopy < count) {
        count = inNumToCopy;
    }
    copyFrom(inSamplesToCopy, count);
}

SoundSamples::~SoundSamples() {
    delete [] mLeftChannel;
    delete [] mRightChannel;
}

// Meant for constructors only: it sets both pointers without freeing earlier arrays, so calling it
// on a filled object would leak them.
void SoundSamples::copyFrom(SoundSamples *inSource, unsigned long inCount) {
    mSampleCount = inCount;
    mLeftChannel = new float[inCount];
    mRightChannel = new float[inCount];
    memcpy(mLeftChannel, inSource->mLeftChannel, sizeof(float) * inCount);
    memcpy(mRightChannel, inSource->mRightChannel, sizeof(float) * inCount);
}

void SoundSamples::trim(unsigned long inNumSamplesToDrop) {
    // Without this limit the unsigned subtraction below would wrap round to a huge count.
    if (inNumSamplesToDrop > mSampleCount) {
        inNumSamplesToDrop = mSampleCount;
    }
    unsigned long newCount = mSampleCount - inNumSamplesToDrop;
    float *left = new float[newCount];
    float *right = new float[newCount];
    // The copy must come before the old arrays are deleted. Dropping 4 of 10 samples keeps samples
    // 4 to 9.
    memcpy(left, &mLeftChannel[inNumSamplesToDrop], sizeof(float) * newCount);
    memcpy(right, &mRightChannel[inNumSamplesToDrop], sizeof(float) * newCount);
    delete [] mLeftChannel;
    delete [] mRightChannel;
    mLeftChannel = left;
    mRightChannel = right;
    mSampleCount = newCount;
}

/*
 * Adds echoes to a stereo stream; the delay line, its position and the two low-pass histories
 * persist between calls, so echoes carry over from one block into the next.
 */
#include "brassLoom/sound/filters/ReverbSoundFilter.h"

ReverbSoundFilter::ReverbSoundFilter(unsigned long inDelayInSamples, double inGain,
                                     int inSampleRate)
    : mDelayBuffer(new SoundSamples(inDelayInSamples)),
      mGain(inGain),
      mDelayBufferPosition(0),
      mLowPassStateL(initLowPass(500.0, inSampleRate, 0.7)),
      mLowPassStateR(initLowPass(500.0, inSampleRate, 0.7)) {
}

ReverbSoundFilter::~ReverbSoundFilter() {
    delete mDelayBuffer;
}

SoundSamples *ReverbSoundFilter::filterSamples(SoundSamples *inSamples) {
    SoundSamples *out = new SoundSamples(inSamples);

    for (unsigned long i = 0; i < out->mSampleCount; i++) {
        // This slot was written one full line earlier, so it is read before it is overwritten:
        // with a delay of 3, sample 0 returns at sample 3.
        unsigned long p = mDelayBufferPosition;

        out->mLeftChannel[i] += mDelayBuffer->mLeftChannel[p];
        out->mRightChannel[i] += mDelayBuffer->mRightChannel[p];

        // Storing the output, not the input, makes echoes repeat, filtered and scaled again each
        // time round.
        mDelayBuffer->mLeftChannel[p] =
            (float)(coeffFilter(out->mLeftChannel[i], &mLowPassStateL) * mGain);
        mDelayBuffer->mRightChannel[p] =
            (float)(coeffFilter(out->mRightChannel[i], &mLowPassStateR) * mGain);

        mDelayBufferPosition++;
        if (mDelayBufferPosition >= mDelayBuffer->mSampleCount) {
            mDelayBufferPosition = 0;
        }
    }
    return out;
}

#ifndef TANDREL_BRASSLOOM_SOUND_FILTERS_SOUNDSAMPLES_H
#define TANDREL_BRASSLOOM_SOUND_FILTERS_SOUNDSAMPLES_H

// A block of stereo float samples; owns both channels.
class SoundSamples {
    public:
        // Zeroed channels of inSampleCount samples.
        explicit SoundSamples(unsigned long inSampleCount);

        // Takes over both arrays (made with new [], inSampleCount samples each).
        SoundSamples(unsigned long inSampleCount, float *inLeftChannel, float *inRightChannel);

        // A deep copy.
        explicit SoundSamples(SoundSamples *inSamplesToCopy);

        // A copy of the first min(count, inNumToCopy) samples.
        SoundSamples(SoundSamples *inSamplesToCopy, unsigned long inNumToCopy);

        ~SoundSamples();

        // Drops that many samples from the front (all of them when there are fewer).
        void trim(unsigned long inNumSamplesToDrop);

        unsigned long mSampleCount;
        float *mLeftChannel;
        float *mRightChannel;

    private:
        void copyFrom(SoundSamples *inSource, unsigned long inCount);

        SoundSamples(const SoundSamples &) = delete;
        SoundSamples &operator=(const SoundSamples &) = delete;
};

#endif

#ifndef TANDREL_BRASSLOOM_SOUND_FILTERS_REVERBSOUNDFILTER_H
#define TANDREL_BRASSLOOM_SOUND_FILTERS_REVERBSOUNDFILTER_H

#include "brassLoom/sound/filters/SoundFilter.h"
#include "brassLoom/sound/filters/coefficientFilters.h"

// A delay-line reverb: each output sample gets the delay line's value added, and the output,
// low-passed at 500 Hz and scaled by the gain, is fed back into the line.
class ReverbSoundFilter : public SoundFilter {
    public:
        // inDelayInSamples must be at least 1.
        ReverbSoundFilter(unsigned long inDelayInSamples, double inGain, int inSampleRate);

        SoundSamples *filterSamples(SoundSamples *inSamples) override;

        ~ReverbSoundFilter() override;

    private:
        SoundSamples *mDelayBuffer;
        double mGain;
        unsigned long mDelayBufferPosition;
        CoeffFilterState mLowPassStateL;
        CoeffFilterState mLowPassStateR;

        ReverbSoundFilter(const ReverbSoundFilter &) = delete;
        ReverbSoundFilter &operator=(const ReverbSoundFilter &) = delete;
};

#endif

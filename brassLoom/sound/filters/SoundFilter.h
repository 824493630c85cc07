#ifndef TANDREL_BRASSLOOM_SOUND_FILTERS_SOUNDFILTER_H
#define TANDREL_BRASSLOOM_SOUND_FILTERS_SOUNDFILTER_H

#include "brassLoom/sound/filters/SoundSamples.h"

// A stateful transformation of stereo blocks; consecutive blocks continue one stream.
class SoundFilter {
    public:
        // A new block (freed by the caller) made from inSamples, which the caller keeps.
        virtual SoundSamples *filterSamples(SoundSamples *inSamples) = 0;

        virtual ~SoundFilter() {}
};

#endif

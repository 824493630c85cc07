#ifndef TANDREL_BRASSLOOM_SOUND_AUDIONOCLIP_H
#define TANDREL_BRASSLOOM_SOUND_AUDIONOCLIP_H

// A peak limiter for stereo blocks: it lowers the gain within the sample in which a peak
// would pass maxVolume, holds the lowered gain while peaks keep coming, and once holdTime
// quiet samples have passed lets it rise back to 1 in a straight line over decayTime samples.
struct NoClip {
    // Samples for which a lowered gain is held before it rises again.
    int holdTime;
    // Samples over which the gain rises from its lowest value back to 1.
    int decayTime;
    // Samples counted since the gain was last lowered or checked.
    int currentHoldTime;
    // The gain now applied; 1 means untouched.
    double gain;
    // The largest absolute sample value let through.
    double maxVolume;
    // The per-sample rise of the gain, set whenever the gain is lowered.
    double gainDecayPerSample;
};

// A fresh limiter state: gain 1, nothing held.
NoClip resetAudioNoClip(double inMaxVolume, int inHoldTimeInSamples, int inDecayTimeInSamples);

// Limits the block in place and updates the state. Allocates nothing (fit for the audio
// thread).
void audioNoClip(NoClip *inC, double *inSamplesL, double *inSamplesR, int inNumSamples);

#endif

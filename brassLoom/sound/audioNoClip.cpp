/*
 * Caps stereo peaks with one gain shared by both channels, so the balance between left and right
 * is kept; the state made by resetAudioNoClip carries the gain and hold count from one block to
 * the next.
 */
#include "brassLoom/sound/audioNoClip.h"

#include <math.h>

NoClip resetAudioNoClip(double inMaxVolume, int inHoldTimeInSamples,
                        int inDecayTimeInSamples) {
    NoClip c;
    c.holdTime = inHoldTimeInSamples;
    c.decayTime = inDecayTimeInSamples;
    c.currentHoldTime = 0;
    c.gain = 1.0;
    c.maxVolume = inMaxVolume;
    c.gainDecayPerSample = 0;
    return c;
}

void audioNoClip(NoClip *inC, double *inSamplesL, double *inSamplesR, int inNumSamples) {
    for (int i = 0; i < inNumSamples; i++) {
        double peak = fmax(fabs(inSamplesL[i]), fabs(inSamplesR[i]));

        if (inC->gain == 1.0 && peak <= inC->maxVolume) {
            continue;
        }

        // Tests the gain as it would be after one more step, so a rise cannot push this sample
        // over maxVolume; failing the test restarts the hold.
        if (inC->gain != 1.0 &&
            (inC->gain + inC->gainDecayPerSample) * peak <= inC->maxVolume) {
            inC->currentHoldTime++;
            if (inC->currentHoldTime > inC->holdTime) {
                inC->gain += inC->gainDecayPerSample;
                if (inC->gain > 1.0) {
                    inC->gain = 1.0;
                }
            }
        }
        else {
            inC->currentHoldTime = 0;
            if (inC->gain * peak > inC->maxVolume) {
                inC->gain = inC->maxVolume / peak;
                // With maxVolume 0.8 and decayTime 100, a peak of 1.6 gives gain 0.5 and a step of
                // 0.005.
                inC->gainDecayPerSample = (1.0 - inC->gain) / inC->decayTime;
            }
        }

        inSamplesL[i] *= inC->gain;
        inSamplesR[i] *= inC->gain;
    }
}

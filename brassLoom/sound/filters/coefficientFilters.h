#ifndef TANDREL_BRASSLOOM_SOUND_FILTERS_COEFFICIENTFILTERS_H
#define TANDREL_BRASSLOOM_SOUND_FILTERS_COEFFICIENTFILTERS_H

// Two-pole, two-zero filters with their history.
struct CoeffFilterState {
    double a1, a2, a3, b1, b2;
    double lastIn[2];
    double lastOut[2];
};

// The next output sample; shifts the history.
double coeffFilter(double inSample, CoeffFilterState *s);

// Zeroes the history (keeps the coefficients).
void resetCoeffFilter(CoeffFilterState *s);

// Ready filters with zeroed history. inRez is the resonance (about 0.1 to 1.4; 1.41 is flat).
CoeffFilterState initLowPass(double inCutoffFreq, int inSampleRate, double inRez);
CoeffFilterState initHighPass(double inCutoffFreq, int inSampleRate, double inRez);

#endif

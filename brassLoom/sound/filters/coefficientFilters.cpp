/*
 * Derives filter coefficients from cutoff, rate and resonance and applies them one sample at a
 * time; the history belongs to one signal, so each channel needs its own state.
 */
#include "brassLoom/sound/filters/coefficientFilters.h"

#include <math.h>

double coeffFilter(double inSample, CoeffFilterState *s) {
    double out = s->a1 * inSample + s->a2 * s->lastIn[0] + s->a3 * s->lastIn[1] -
                 s->b1 * s->lastOut[0] - s->b2 * s->lastOut[1];
    // The older values move first, or the previous sample would be lost.
    s->lastIn[1] = s->lastIn[0];
    s->lastIn[0] = inSample;
    s->lastOut[1] = s->lastOut[0];
    s->lastOut[0] = out;
    return out;
}

void resetCoeffFilter(CoeffFilterState *s) {
    s->lastIn[0] = s->lastIn[1] = 0;
    s->lastOut[0] = s->lastOut[1] = 0;
}

CoeffFilterState initLowPass(double inCutoffFreq, int inSampleRate, double inRez) {
    CoeffFilterState s;
    // The cutoff must lie above 0 and below half the rate. At a quarter of the rate t is 1, and
    // inRez 1 then gives a1 = 1/3, a2 = 2/3, b1 = 0 and b2 = 1/3.
    double t = 1.0 / tan(M_PI * inCutoffFreq / inSampleRate);
    s.a1 = 1.0 / (1.0 + inRez * t + t * t);
    s.a2 = 2.0 * s.a1;
    s.a3 = s.a1;
    s.b1 = 2.0 * (1.0 - t * t) * s.a1;
    s.b2 = (1.0 - inRez * t + t * t) * s.a1;
    resetCoeffFilter(&s);
    return s;
}

CoeffFilterState initHighPass(double inCutoffFreq, int inSampleRate, double inRez) {
    CoeffFilterState s;
    // Here the tangent is not inverted, and a1 + a2 + a3 is 0, so a constant input fades to
    // nothing.
    double t = tan(M_PI * inCutoffFreq / inSampleRate);
    s.a1 = 1.0 / (1.0 + inRez * t + t * t);
    s.a2 = -2.0 * s.a1;
    s.a3 = s.a1;
    s.b1 = 2.0 * (t * t - 1.0) * s.a1;
    s.b2 = (1.0 - inRez * t + t * t) * s.a1;
    resetCoeffFilter(&s);
    return s;
}

/*
 * Runs real transforms through FFTW and converts between its n/2 + 1 complex bins and the packed
 * layout of n doubles. Both functions fetch the plans for their length from one cache, copy the
 * input into the buffers those plans were made on, execute, and copy the result out. Calls of the
 * same length share these buffers, so they must not overlap.
 */
#include "brassLoom/sound/fft.h"

#include <fftw3.h>
#include <string.h>

#include "brassLoom/util/SimpleVector.h"

namespace {

// The two plans of one size with the buffers they were made on.
struct FFTPlans {
    int length;
    double *real;
    fftw_complex *spectrum;
    fftw_plan forward;
    fftw_plan inverse;
};

// Looks plans up by length in a linear search and owns them, with their buffers, until the program
// ends.
class PlanCache {
    public:
        ~PlanCache() {
            for (int i = 0; i < mPlans.size(); i++) {
                FFTPlans *p = mPlans.getElementDirect(i);
                fftw_destroy_plan(p->forward);
                fftw_destroy_plan(p->inverse);
                fftw_free(p->real);
                fftw_free(p->spectrum);
                delete p;
            }
            // Must come after the plans are destroyed, since FFTW leaves existing plans undefined
            // after a cleanup.
            fftw_cleanup();
        }

        FFTPlans *get(int inLength) {
            for (int i = 0; i < mPlans.size(); i++) {
                FFTPlans *p = mPlans.getElementDirect(i);
                if (p->length == inLength) {
                    return p;
                }
            }
            FFTPlans *p = new FFTPlans;
            p->length = inLength;
            p->real = (double *)fftw_malloc(sizeof(double) * inLength);
            // The upper bins of a real signal's spectrum mirror the lower ones, so FFTW gives only
            // bins 0 to n/2: 5 bins for n = 8.
            p->spectrum = (fftw_complex *)fftw_malloc(sizeof(fftw_complex) * (inLength / 2 + 1));
            // Estimated plans: made quickly and the same on every run.
            p->forward = fftw_plan_dft_r2c_1d(inLength, p->real, p->spectrum, FFTW_ESTIMATE);
            p->inverse = fftw_plan_dft_c2r_1d(inLength, p->spectrum, p->real, FFTW_ESTIMATE);
            mPlans.push_back(p);
            return p;
        }

    private:
        SimpleVector<FFTPlans *> mPlans;
};

PlanCache planCache;

}

void realFFT(int inLength, double *inRealInput, double *outFFTValues) {
    FFTPlans *p = planCache.get(inLength);
    int half = inLength / 2;

    memcpy(p->real, inRealInput, sizeof(double) * inLength);
    fftw_execute(p->forward);

    outFFTValues[0] = p->spectrum[0][0];
    // Bins 0 and n/2 have no imaginary part for real input, which frees element 1 for the n/2
    // term. For n = 8, elements 2 to 7 then hold bins 1 to 3.
    outFFTValues[1] = p->spectrum[half][0];
    for (int k = 1; k < half; k++) {
        outFFTValues[2 * k] = p->spectrum[k][0];
        outFFTValues[2 * k + 1] = p->spectrum[k][1];
    }
}

void realInverseFFT(int inLength, double *inFFTValues, double *outRealOutput) {
    FFTPlans *p = planCache.get(inLength);
    int half = inLength / 2;

    // The inverse plan may overwrite its spectrum buffer, so every bin is written again for each
    // call.
    p->spectrum[0][0] = inFFTValues[0];
    p->spectrum[0][1] = 0;
    p->spectrum[half][0] = inFFTValues[1];
    p->spectrum[half][1] = 0;
    for (int k = 1; k < half; k++) {
        p->spectrum[k][0] = inFFTValues[2 * k];
        p->spectrum[k][1] = inFFTValues[2 * k + 1];
    }
    fftw_execute(p->inverse);

    // The unscaled inverse gives inLength times the input.
    double scale = 1.0 / inLength;
    for (int i = 0; i < inLength; i++) {
        outRealOutput[i] = p->real[i] * scale;
    }
}

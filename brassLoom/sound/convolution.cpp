/*
 * Convolves long signals by multiplying spectra instead of samples. startMultiConvolution
 * transforms the response once, multiConvolve can then be called with it for one signal after
 * another, and endMultiConvolution frees it; convolve runs these three steps for a single use. The
 * window size is read from a module variable only while a response is prepared; from then on the
 * response carries its own.
 */
#include "brassLoom/sound/convolution.h"

#include <string.h>

#include "brassLoom/sound/fft.h"

namespace {

int defaultWindowSize = 65536;

const int oneShotWindowSize = 65536;

// Rounds up so that a partly filled last window counts: with 65536 samples per window, 65536
// samples give 1 window, 65537 give 2 and 0 give none.
int windowsFor(int inLength, int inWindowSize) {
    return (inLength + inWindowSize - 1) / inWindowSize;
}

// The packed spectrum of one window of inSignal, zero-padded to 2W, into outSpectrum.
// inPadded is a scratch array of 2W doubles.
void windowSpectrum(double *inSignal, int inLength, int inWindow, int inWindowSize,
                    double *inPadded, double *outSpectrum) {
    // A 2W-point transform wraps around at 2W. Two windows of W samples convolve to 2W - 1 values,
    // so the zeroed upper half keeps the tail from folding back onto the start.
    memset(inPadded, 0, sizeof(double) * 2 * inWindowSize);
    int start = inWindow * inWindowSize;
    int count = inLength - start;
    if (count > inWindowSize) {
        count = inWindowSize;
    }
    memcpy(inPadded, &inSignal[start], sizeof(double) * count);
    realFFT(2 * inWindowSize, inPadded, outSpectrum);
}

// outProduct = inA x inB in the packed layout (2W doubles each).
void multiplySpectra(const double *inA, const double *inB, int inWindowSize,
                     double *outProduct) {
    // Elements 0 and 1 are two separate real bins, not the parts of one complex number, so each is
    // multiplied by itself and the complex loop starts at bin 1.
    outProduct[0] = inA[0] * inB[0];
    outProduct[1] = inA[1] * inB[1];
    for (int k = 1; k < inWindowSize; k++) {
        double ar = inA[2 * k], ai = inA[2 * k + 1];
        double br = inB[2 * k], bi = inB[2 * k + 1];
        outProduct[2 * k] = ar * br - ai * bi;
        outProduct[2 * k + 1] = ar * bi + br * ai;
    }
}

}

MultiConvolution startMultiConvolution(double *inB, int inLengthB) {
    MultiConvolution m;
    m.savedWindowSize = defaultWindowSize;
    m.savedNumSamplesB = inLengthB;
    m.savedNumWindowsB = windowsFor(inLengthB, m.savedWindowSize);
    m.savedFFTBufferB = new double *[m.savedNumWindowsB];

    double *padded = new double[2 * m.savedWindowSize];
    for (int b = 0; b < m.savedNumWindowsB; b++) {
        m.savedFFTBufferB[b] = new double[2 * m.savedWindowSize];
        windowSpectrum(inB, inLengthB, b, m.savedWindowSize, padded, m.savedFFTBufferB[b]);
    }
    delete [] padded;
    return m;
}

void multiConvolve(MultiConvolution inMulti, double *inA, int inLengthA, double *inDest) {
    int w = inMulti.savedWindowSize;
    int windowsA = windowsFor(inLengthA, w);
    int windowsB = inMulti.savedNumWindowsB;
    int destLength = inLengthA + inMulti.savedNumSamplesB;
    // The last window pair starts at (windowsA + windowsB - 2) * W and is 2W long, so it ends
    // exactly here. inDest may be shorter than that, which is why the sums are made in a work
    // array.
    int workLength = (windowsA + windowsB) * w;

    double *work = new double[workLength];
    // Starting from the present contents of inDest is what makes the result add to them when work
    // is copied back.
    memcpy(work, inDest, sizeof(double) * destLength);
    memset(&work[destLength], 0, sizeof(double) * (workLength - destLength));

    double *padded = new double[2 * w];
    double *spectrumA = new double[2 * w];
    double *product = new double[2 * w];
    double *block = new double[2 * w];

    for (int a = 0; a < windowsA; a++) {
        windowSpectrum(inA, inLengthA, a, w, padded, spectrumA);

        for (int b = 0; b < windowsB; b++) {
            multiplySpectra(spectrumA, inMulti.savedFFTBufferB[b], w, product);
            realInverseFFT(2 * w, product, block);

            // Window a begins at a * W and window b at b * W, so their product belongs at (a + b)
            // * W; neighbouring blocks overlap by W samples and are summed.
            double *target = &work[w * (a + b)];
            for (int i = 0; i < 2 * w; i++) {
                target[i] += block[i];
            }
        }
    }

    memcpy(inDest, work, sizeof(double) * destLength);

    delete [] padded;
    delete [] spectrumA;
    delete [] product;
    delete [] block;
    delete [] work;
}

void endMultiConvolution(MultiConvolution *inMulti) {
    // The -1 set below marks a response that is already freed, so a second call does not delete
    // the arrays twice.
    if (inMulti->savedNumWindowsB == -1) {
        return;
    }
    for (int b = 0; b < inMulti->savedNumWindowsB; b++) {
        delete [] inMulti->savedFFTBufferB[b];
    }
    delete [] inMulti->savedFFTBufferB;
    inMulti->savedFFTBufferB = NULL;
    inMulti->savedNumWindowsB = -1;
    inMulti->savedNumSamplesB = -1;
}

void convolve(double *inA, int inLengthA, double *inB, int inLengthB, double *inDest) {
    int savedWindowSize = defaultWindowSize;
    defaultWindowSize = oneShotWindowSize;

    MultiConvolution m = startMultiConvolution(inB, inLengthB);
    multiConvolve(m, inA, inLengthA, inDest);
    endMultiConvolution(&m);

    defaultWindowSize = savedWindowSize;
}

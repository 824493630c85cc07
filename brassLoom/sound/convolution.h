#ifndef TANDREL_BRASSLOOM_SOUND_CONVOLUTION_H
#define TANDREL_BRASSLOOM_SOUND_CONVOLUTION_H

// Block FFT convolution: an impulse response is cut into windows of W samples whose spectra
// are computed once, and every signal convolved with it is cut alike and summed by
// overlap-add over window pairs (2W-point transforms). Main thread only (see fft.h).

// A prepared impulse response.
struct MultiConvolution {
    // Windows the response was cut into; -1 when empty.
    int savedNumWindowsB;
    // The response's length in samples; -1 when empty.
    int savedNumSamplesB;
    // One packed spectrum (fft.h) of 2 x savedWindowSize doubles per window.
    double **savedFFTBufferB;
    // The window size W used when it was made.
    int savedWindowSize;
};

// Prepares the response inB with the module's window size (65536 samples). The caller keeps
// inB; the result is freed with endMultiConvolution.
MultiConvolution startMultiConvolution(double *inB, int inLengthB);

// Convolves inA with the prepared response and ADDS the result into inDest, which holds
// inLengthA + savedNumSamplesB doubles.
void multiConvolve(MultiConvolution inMulti, double *inA, int inLengthA, double *inDest);

// Frees the spectra and sets both counts to -1; does nothing when already empty.
void endMultiConvolution(MultiConvolution *inMulti);

// One-shot convolution with a window of 65536 samples: adds inA convolved with inB into
// inDest (inLengthA + inLengthB doubles). It sets the module's window size for its duration,
// so it must not run beside another convolution.
void convolve(double *inA, int inLengthA, double *inB, int inLengthB, double *inDest);

#endif

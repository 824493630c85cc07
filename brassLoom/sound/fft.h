#ifndef TANDREL_BRASSLOOM_SOUND_FFT_H
#define TANDREL_BRASSLOOM_SOUND_FFT_H

// Real FFTs in the packed layout every stored spectrum uses: for n real values (n a power of
// two, at least 2), element 0 holds the DC term, element 1 the term at n/2, and elements 2k
// and 2k+1 the real and imaginary parts of bin k for 0 < k < n/2.
//
// The transform for each size is planned once, on first use, and kept for the run. Planning
// is not thread-safe, so both functions belong to one thread (the main thread, during
// loading).

// Writes the packed spectrum of the inLength values into outFFTValues (inLength doubles).
void realFFT(int inLength, double *inRealInput, double *outFFTValues);

// Turns a packed spectrum of inLength doubles back into inLength real values, scaled so that
// realInverseFFT undoes realFFT.
void realInverseFFT(int inLength, double *inFFTValues, double *outRealOutput);

#endif

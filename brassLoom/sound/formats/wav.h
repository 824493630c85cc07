#ifndef TANDREL_BRASSLOOM_SOUND_FORMATS_WAV_H
#define TANDREL_BRASSLOOM_SOUND_FORMATS_WAV_H

#include <stdint.h>

// The canonical WAV layout of a microphone recording: a 44-byte header (RIFF, "fmt " and
// "data" chunks at fixed offsets, every field little-endian) followed by 16-bit signed
// little-endian samples.

const int wavHeaderLength = 44;

// A new buffer with the header for mono 16-bit PCM at inSampleRate followed by the samples;
// *outLength gets its size. The caller frees it with delete []. NULL (with a printed line and
// *outLength 0) when a count or the rate is not above 0 (no samples is allowed), or when the
// data does not fit the header's 32-bit sizes.
unsigned char *makeMono16WAVData(const int16_t *inSamples, int inNumSamples, int inSampleRate,
                                 int *outLength);

// The samples of a mono 16-bit PCM file in that layout: the values from byte 44 to the end of
// the buffer (an odd last byte is ignored), as a new array freed by the caller with delete [];
// *outNumSamples gets their count and *outSampleRate the rate at byte 24. The format tag at
// byte 20 must be 1, the channel count at byte 22 1 and the bits per sample at byte 34 16, and
// the buffer must be longer than the header; otherwise NULL, with the reason and inFileName
// logged as an error and printed. Never reads past inLength.
int16_t *readMono16WAVData(const unsigned char *inData, int inLength, const char *inFileName,
                           int *outNumSamples, int *outSampleRate);

#endif

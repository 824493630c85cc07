#ifndef TANDREL_BRASSLOOM_SOUND_FORMATS_AIFF_H
#define TANDREL_BRASSLOOM_SOUND_FORMATS_AIFF_H

#include <stdint.h>

// The one fixed AIFF layout the client reads and writes: a 54-byte header (FORM, COMM and
// SSND chunks at fixed offsets, every field big-endian) followed by 16-bit signed big-endian
// samples, channels interleaved.

// Length of the header getAIFFHeader writes.
const int aiffHeaderLength = 54;

// A new array with the 54-byte header; *outHeaderLength gets 54. The caller frees it with
// delete [].
// The data size (channels x frames x bits / 8) is computed in 64 bits. Returns NULL (with a
// printed line and *outHeaderLength 0) when a count is negative, when the chunk sizes do not
// fit their 32-bit fields, or when the rate does not fit its 16-bit field (above 65535 Hz).
unsigned char *getAIFFHeader(int inNumChannels, int inSampleSizeInBits,
                             int inSampleRateInHertz, int inNumSampleFrames,
                             int *outHeaderLength);

// The samples of a mono 16-bit file in that layout, as a new array (freed by the caller with
// delete []); *outNumSamples gets their count and *outSampleRate, unless NULL, the rate.
// Returns NULL with a printed reason when the buffer is too short for the header or for the
// frames it announces, or when the file is not mono or not 16-bit. Never reads past
// inNumBytes.
int16_t *readMono16AIFFData(unsigned char *inData, int inNumBytes, int *outNumSamples,
                            int *outSampleRate);

#endif

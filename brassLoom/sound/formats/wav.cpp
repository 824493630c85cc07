/*
 * Converts between mono 16-bit samples and a WAV file held in memory, without touching the disk.
 * makeMono16WAVData fills in the header field by field and appends the samples; readMono16WAVData
 * checks format, channels and sample size at the same offsets before it copies samples out. Both
 * return a new array that the caller must free with delete [], or NULL after reporting the reason,
 * with the output counts left at 0.
 */
#include "brassLoom/sound/formats/wav.h"

#include <stdio.h>
#include <string.h>

#include "brassLoom/util/log/AppLog.h"

namespace {

// RIFF's size counts everything after its own 8 bytes.
const int64_t riffOverhead = wavHeaderLength - 8;
// Chunk sizes in WAV are unsigned 32-bit values.
const int64_t maxChunkSize = 0xFFFFFFFF;

// Writes bytes one by one, so the result does not depend on the byte order of the machine: 0x1234
// becomes 0x34 0x12.
void putLittleEndian16(unsigned char *outBytes, uint16_t inValue) {
    outBytes[0] = (unsigned char)(inValue & 0xFF);
    outBytes[1] = (unsigned char)(inValue >> 8);
}

void putLittleEndian32(unsigned char *outBytes, uint32_t inValue) {
    for (int i = 0; i < 4; i++) {
        outBytes[i] = (unsigned char)((inValue >> (8 * i)) & 0xFF);
    }
}

uint16_t readLittleEndian16(const unsigned char *inBytes) {
    return (uint16_t)(inBytes[0] | inBytes[1] << 8);
}

// The counterpart of putLittleEndian32; the casts keep a last byte of 0x80 or more from being
// shifted into a sign bit.
uint32_t readLittleEndian32(const unsigned char *inBytes) {
    return (uint32_t)inBytes[0] | (uint32_t)inBytes[1] << 8 | (uint32_t)inBytes[2] << 16 |
           (uint32_t)inBytes[3] << 24;
}

// inReason ends with ": "; the file name and a line end follow it.
void logRefusal(const char *inReason, const char *inFileName) {
    AppLog::printOutNextMessage();
    AppLog::errorF("%s%s\n", inReason, inFileName);
}

}  // namespace

unsigned char *makeMono16WAVData(const int16_t *inSamples, int inNumSamples, int inSampleRate,
                                 int *outLength) {
    *outLength = 0;
    // Zero samples are accepted and give a header with no data after it.
    if (inNumSamples < 0 || inSampleRate <= 0) {
        printf("WAV data refused: %d samples at %d Hz\n", inNumSamples, inSampleRate);
        return NULL;
    }
    int64_t dataSize = (int64_t)inNumSamples * 2;
    // The first limit is there because the total length is returned as an int.
    if (dataSize + wavHeaderLength > 0x7FFFFFFF || dataSize + riffOverhead > maxChunkSize) {
        printf("WAV data refused: %lld bytes of samples do not fit\n", (long long)dataSize);
        return NULL;
    }
    int length = (int)(dataSize + wavHeaderLength);
    unsigned char *data = new unsigned char[length];
    memcpy(data, "RIFF", 4);
    putLittleEndian32(data + 4, (uint32_t)(dataSize + riffOverhead));
    memcpy(data + 8, "WAVEfmt ", 8);
    // The fmt chunk holds 16 bytes, from offset 20 to 35, so the data chunk begins at 36.
    putLittleEndian32(data + 16, 16);
    putLittleEndian16(data + 20, 1);  // PCM
    putLittleEndian16(data + 22, 1);  // mono
    putLittleEndian32(data + 24, (uint32_t)inSampleRate);
    // The cast comes before the doubling, so that even the largest int rate fits; 22050 Hz gives
    // 44100 bytes per second.
    putLittleEndian32(data + 28, (uint32_t)inSampleRate * 2);  // bytes per second
    putLittleEndian16(data + 32, 2);  // bytes per frame
    putLittleEndian16(data + 34, 16);
    memcpy(data + 36, "data", 4);
    putLittleEndian32(data + 40, (uint32_t)dataSize);
    for (int i = 0; i < inNumSamples; i++) {
        // The cast to unsigned keeps the bit pattern of negative samples: -2 is 0xFFFE and is
        // stored as 0xFE 0xFF.
        putLittleEndian16(data + wavHeaderLength + 2 * i, (uint16_t)inSamples[i]);
    }
    *outLength = length;
    return data;
}

int16_t *readMono16WAVData(const unsigned char *inData, int inLength, const char *inFileName,
                           int *outNumSamples, int *outSampleRate) {
    *outNumSamples = 0;
    *outSampleRate = 0;
    // This test comes first because the field reads below rely on a whole header being present.
    if (inLength <= wavHeaderLength) {
        logRefusal("Sound file too small to contain a WAV header: ", inFileName);
        return NULL;
    }
    if (readLittleEndian16(inData + 20) != 1) {
        logRefusal("Sound file not in PCM format: ", inFileName);
        return NULL;
    }
    if (readLittleEndian16(inData + 22) != 1) {
        logRefusal("Sound file not  in mono: ", inFileName);
        return NULL;
    }
    if (readLittleEndian16(inData + 34) != 16) {
        logRefusal("Sound file not 16-bit: ", inFileName);
        return NULL;
    }
    // The count comes from the buffer's length, not from the size in the data chunk. An odd last
    // byte is dropped: 5 bytes after the header give 2 samples.
    int numSamples = (inLength - wavHeaderLength) / 2;
    int16_t *samples = new int16_t[numSamples];
    for (int i = 0; i < numSamples; i++) {
        samples[i] = (int16_t)readLittleEndian16(inData + wavHeaderLength + 2 * i);
    }
    *outNumSamples = numSamples;
    *outSampleRate = (int)readLittleEndian32(inData + 24);
    return samples;
}

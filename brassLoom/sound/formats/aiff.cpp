/*
 * Writes the header of an AIFF file and reads mono 16-bit samples back from the same layout.
 * getAIFFHeader checks its arguments before it writes the chunks in order to a memory stream, and
 * leaves the samples to the caller. readMono16AIFFData works by fixed byte offsets, so a change in
 * the order or size of the header fields must be made in both functions.
 */
#include "brassLoom/sound/formats/aiff.h"

#include <stdio.h>

#include "brassLoom/util/StringBufferOutputStream.h"

namespace {

// The largest value a chunk size field holds (AIFF sizes are signed 32-bit).
const int64_t maxChunkSize = 0x7FFFFFFF;

// FORM's size counts everything after its own 8 bytes.
const int64_t formOverhead = 46;
// SSND's size counts its offset and block-size fields as well.
const int64_t ssndOverhead = 8;

// Each byte is widened to unsigned before the shift; as a plain int, a first byte of 0x80 or more
// would be shifted into the sign bit.
uint32_t readBigEndian32(const unsigned char *inBytes) {
    return (uint32_t)inBytes[0] << 24 | (uint32_t)inBytes[1] << 16 |
           (uint32_t)inBytes[2] << 8 | (uint32_t)inBytes[3];
}

}

unsigned char *getAIFFHeader(int inNumChannels, int inSampleSizeInBits,
                             int inSampleRateInHertz, int inNumSampleFrames,
                             int *outHeaderLength) {
    *outHeaderLength = 0;

    if (inNumChannels < 0 || inSampleSizeInBits < 0 || inNumSampleFrames < 0) {
        printf("AIFF header refused: negative channel count, sample size or frame count\n");
        return NULL;
    }
    if (inSampleRateInHertz < 0 || inSampleRateInHertz > 65535) {
        printf("AIFF header refused: sample rate %d Hz does not fit the header\n",
               inSampleRateInHertz);
        return NULL;
    }

    // One channel of 22050 frames at 16 bits gives 44100 bytes, hence a FORM size of 44146 and an
    // SSND size of 44108.
    int64_t soundSizeInBytes =
        (int64_t)inNumChannels * inNumSampleFrames * inSampleSizeInBits / 8;

    // FORM has the larger overhead of the two, so this one test covers the SSND size as well.
    if (soundSizeInBytes + formOverhead > maxChunkSize) {
        printf("AIFF header refused: %lld bytes of sound data do not fit the header\n",
               (long long)soundSizeInBytes);
        return NULL;
    }

    StringBufferOutputStream headerStream;

    headerStream.writeString("FORM");
    headerStream.writeLong((long)(soundSizeInBytes + formOverhead));
    headerStream.writeString("AIFF");

    headerStream.writeString("COMM");
    // COMM's contents: 2 bytes of channels, 4 of frames, 2 of sample size and 10 of rate.
    headerStream.writeLong(18);
    headerStream.writeShort((short)inNumChannels);
    headerStream.writeLong(inNumSampleFrames);
    headerStream.writeShort((short)inSampleSizeInBits);

    // An 80-bit extended value with exponent 0x400E and the rate as the top 16 bits of the
    // mantissa: exact for 32768 to 65535 Hz, unnormalised (but read alike) below.
    unsigned char rateBytes[10] = {0x40, 0x0E,
                                   (unsigned char)(inSampleRateInHertz >> 8 & 0xFF),
                                   (unsigned char)(inSampleRateInHertz & 0xFF),
                                   0, 0, 0, 0, 0, 0};
    headerStream.write(rateBytes, 10);

    headerStream.writeString("SSND");
    headerStream.writeLong((long)(soundSizeInBytes + ssndOverhead));
    // The offset and block-size fields of SSND; an offset of 0 means that the samples follow
    // directly.
    headerStream.writeLong(0);
    headerStream.writeLong(0);

    return headerStream.getBytes(outHeaderLength);
}

int16_t *readMono16AIFFData(unsigned char *inData, int inNumBytes, int *outNumSamples,
                            int *outSampleRate) {
    // The fields read before the full length check end at byte 31. On refusal *outNumSamples is
    // not written, so callers must test the returned pointer first.
    if (inNumBytes <= 33) {
        printf("AIFF not long enough for header\n");
        return NULL;
    }
    if (inData[20] != 0 || inData[21] != 1) {
        printf("AIFF not mono\n");
        return NULL;
    }
    if (inData[26] != 0 || inData[27] != 16) {
        printf("AIFF not 16-bit\n");
        return NULL;
    }

    uint32_t numFrames = readBigEndian32(&inData[22]);

    // Takes the two mantissa bytes that getAIFFHeader fills: 44100 Hz is stored as 0xAC 0x44, and
    // 172 * 256 + 68 is 44100 again.
    if (outSampleRate != NULL) {
        *outSampleRate = inData[30] * 256 + inData[31];
    }

    // Computed in 64 bits because twice a large frame count would wrap in 32. Passing this test
    // also bounds numFrames by half of inNumBytes, so it fits an int.
    if ((uint64_t)inNumBytes < (uint64_t)aiffHeaderLength + 2 * (uint64_t)numFrames) {
        printf("AIFF not long enough for inData\n");
        return NULL;
    }

    int16_t *samples = new int16_t[numFrames];
    const unsigned char *sampleBytes = &inData[aiffHeaderLength];

    for (uint32_t i = 0; i < numFrames; i++) {
        // The high byte comes first, and the final cast restores the sign: 0xFF 0xFE becomes
        // 0xFFFE, which is -2.
        samples[i] = (int16_t)((uint16_t)sampleBytes[2 * i] << 8 | sampleBytes[2 * i + 1]);
    }

    *outNumSamples = (int)numFrames;
    return samples;
}

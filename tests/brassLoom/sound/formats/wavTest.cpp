/*
 * Checks that mono 16-bit WAV data is written byte for byte as expected, reads back to the same
 * samples and rate, and is refused when the format, size, count or rate is unsuitable. Two helpers
 * carry the tests: one turns samples into file bytes, the other turns file bytes back into
 * samples. Both free the buffers they receive, so the tests handle vectors alone.
 */
#include "brassLoom/sound/formats/wav.h"

#include <string.h>

#include <vector>

#include <gtest/gtest.h>

namespace {

std::vector<unsigned char> wavBytes(const std::vector<int16_t> &inSamples, int inRate) {
    int length = -1;
    unsigned char *bytes = makeMono16WAVData(inSamples.data(), (int)inSamples.size(), inRate,
                                             &length);
    std::vector<unsigned char> result;
    if (bytes != nullptr) {
        result.assign(bytes, bytes + length);
        delete [] bytes;
    }
    return result;
}

// The samples read back, or {-1} for a refusal (with its outputs checked to be empty).
std::vector<int16_t> readBack(const std::vector<unsigned char> &inBytes, int *outRate) {
    // These start at -1 so that the zero expected after a refusal must have been written by the
    // reader.
    int numSamples = -1;
    // An exact-size copy, so that a read past the end is caught.
    unsigned char *copy = new unsigned char[inBytes.size()];
    if (!inBytes.empty()) {
        memcpy(copy, inBytes.data(), inBytes.size());
    }
    int16_t *samples = readMono16WAVData(copy, (int)inBytes.size(), "test.wav", &numSamples,
                                         outRate);
    // Freed before the samples are looked at, so the result must not point into the input.
    delete [] copy;
    if (samples == nullptr) {
        EXPECT_EQ(numSamples, 0);
        EXPECT_EQ(*outRate, 0);
        // A file holding the single sample -1 would look the same, so tests should not use one.
        return {-1};
    }
    std::vector<int16_t> result(samples, samples + numSamples);
    delete [] samples;
    return result;
}

}  // namespace

TEST(WAVData, WritesTheCanonicalHeaderAndLittleEndianSamples) {
    // Two samples take 4 bytes, so the RIFF size is 36 + 4 = 40. The byte rate is 22050 * 2 =
    // 44100, or 0xAC44, low byte first.
    const unsigned char expected[48] = {
        'R', 'I', 'F', 'F', 40, 0, 0, 0, 'W', 'A', 'V', 'E',
        'f', 'm', 't', ' ', 16, 0, 0, 0,
        1, 0,                 // PCM
        1, 0,                 // mono
        0x22, 0x56, 0, 0,     // 22050 Hz
        0x44, 0xAC, 0, 0,     // bytes per second
        2, 0, 16, 0,          // bytes per frame, bits
        'd', 'a', 't', 'a', 4, 0, 0, 0,
        0x34, 0x12, 0xFF, 0x80};
    std::vector<unsigned char> bytes = wavBytes({0x1234, (int16_t)0x80FF}, 22050);
    EXPECT_EQ(bytes, std::vector<unsigned char>(expected, expected + 48));
}

TEST(WAVData, SamplesRoundTripAndAnOddLastByteIsIgnored) {
    std::vector<int16_t> samples = {0, 1, -1, 32767, -32768, 1000};
    std::vector<unsigned char> bytes = wavBytes(samples, 8000);
    int rate = 0;
    EXPECT_EQ(readBack(bytes, &rate), samples);
    EXPECT_EQ(rate, 8000);
    bytes.push_back(0x7F);
    EXPECT_EQ(readBack(bytes, &rate), samples);
}

TEST(WAVData, RefusesWhatIsNotMono16BitPCM) {
    struct Case {
        const char *what;
        int offset;
        unsigned char value;
    };
    const Case cases[] = {
        {"float format tag", 20, 3},
        {"stereo", 22, 2},
        {"8-bit", 34, 8},
    };
    std::vector<unsigned char> good = wavBytes({5, 6}, 8000);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // One byte of a good file changes per case, so the refusal can come from that field alone.
        std::vector<unsigned char> bytes = good;
        bytes[c.offset] = c.value;
        int rate = -1;
        EXPECT_EQ(readBack(bytes, &rate), std::vector<int16_t>{-1});
    }
    // A header alone, or less, is too small.
    for (int length : {0, 1, 43, 44}) {
        SCOPED_TRACE(length);
        int rate = -1;
        std::vector<unsigned char> bytes(good.begin(), good.begin() + length);
        EXPECT_EQ(readBack(bytes, &rate), std::vector<int16_t>{-1});
    }
}

TEST(WAVData, MakerRefusesCountsAndRatesItCannotWrite) {
    int length = -1;
    int16_t one = 1;
    EXPECT_EQ(makeMono16WAVData(&one, -1, 8000, &length), nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(makeMono16WAVData(&one, 1, 0, &length), nullptr);
    // 0x40000000 samples need 0x80000000 bytes, one more than an int holds. The refusal has to
    // come before the samples are read, since there is one here.
    EXPECT_EQ(makeMono16WAVData(&one, 0x40000000, 8000, &length), nullptr);
    // No samples at all is a header alone.
    EXPECT_EQ(wavBytes({}, 8000).size(), 44u);
}

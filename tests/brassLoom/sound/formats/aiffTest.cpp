/*
 * Exercises the AIFF header writer and the mono 16-bit reader, both against fixed bytes and
 * against each other. The writer yields a 54-byte header without samples, so the reader tests
 * append or pad the sample bytes themselves. Refusals are checked through the null result and the
 * text printed to stdout, which is captured around the call. The buffers that both functions
 * return belong to the caller, who frees them with delete [].
 */
#include "brassLoom/sound/formats/aiff.h"

#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Copies the header into a vector and frees the original; a refused header comes back as an empty
// vector.
std::vector<unsigned char> header(int inChannels, int inBits, int inRate, int inFrames) {
    int length = -1;
    unsigned char *bytes = getAIFFHeader(inChannels, inBits, inRate, inFrames, &length);
    std::vector<unsigned char> result;
    if (bytes != nullptr) {
        result.assign(bytes, bytes + length);
        delete [] bytes;
    }
    return result;
}

uint32_t bigEndian32(const std::vector<unsigned char> &inBytes, int inOffset) {
    return (uint32_t)inBytes[inOffset] << 24 | (uint32_t)inBytes[inOffset + 1] << 16 |
           (uint32_t)inBytes[inOffset + 2] << 8 | inBytes[inOffset + 3];
}

}

TEST(AIFFHeader, WritesTheFixedLayout) {
    // With 10 mono 16-bit frames there are 20 sample bytes: the FORM size is 20 + 46 = 66 and the
    // SSND size 20 + 8 = 28. The rate 44100 is 0xAC44, seen in the third and fourth bytes of its
    // ten-byte field.
    const unsigned char expected[54] = {
        'F', 'O', 'R', 'M', 0, 0, 0, 66, 'A', 'I', 'F', 'F',
        'C', 'O', 'M', 'M', 0, 0, 0, 18,
        0, 1,                      // channels
        0, 0, 0, 10,               // frames
        0, 16,                     // bits
        0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0,
        'S', 'S', 'N', 'D', 0, 0, 0, 28,
        0, 0, 0, 0, 0, 0, 0, 0};
    std::vector<unsigned char> bytes = header(1, 16, 44100, 10);
    ASSERT_EQ(bytes.size(), 54u);
    EXPECT_EQ(bytes, std::vector<unsigned char>(expected, expected + 54));
}

TEST(AIFFHeader, ComputesSizesInSixtyFourBitsAndRefusesWhatDoesNotFit) {
    // The largest mono 16-bit file whose FORM size still fits a signed 32-bit field.
    int largestFrames = (0x7FFFFFFF - 46) / 2;
    // largestFrames is 1073741800, which gives a FORM size of 2147483646. One more frame makes it
    // 2147483648, just past 0x7FFFFFFF, as the first refused case below checks.
    std::vector<unsigned char> largest = header(1, 16, 22050, largestFrames);
    ASSERT_EQ(largest.size(), 54u);
    EXPECT_EQ(bigEndian32(largest, 4), 2u * largestFrames + 46);
    EXPECT_EQ(bigEndian32(largest, 42), 2u * largestFrames + 8);

    struct Case { const char *name; int channels, bits, rate, frames; };
    // In the second case 600000000 frames of 4 bytes are 2400000000 bytes, which turns negative in
    // a signed 32-bit int, so a size check done in that width could let it through.
    const Case refused[] = {
        {"one frame too many", 1, 16, 22050, largestFrames + 1},
        {"product wraps in 32 bits", 2, 16, 22050, 600000000},
        {"rate above 16 bits", 2, 16, 65536, 10},
        {"negative frames", 1, 16, 22050, -1},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        int length = -1;
        unsigned char *bytes = getAIFFHeader(c.channels, c.bits, c.rate, c.frames, &length);
        std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(bytes, nullptr);
        EXPECT_EQ(length, 0);
        EXPECT_NE(printed.find("AIFF header refused"), std::string::npos) << printed;
        delete [] bytes;
    }

    // The highest rate accepted, one below the refused 65536.
    EXPECT_EQ(header(2, 16, 65535, 10).size(), 54u);
}

TEST(AIFFReader, ReadsBackWhatTheWriterWrote) {
    const int16_t samples[] = {0, 1, -1, 32767, -32768, 0x1234, -300};
    const int count = sizeof(samples) / sizeof(samples[0]);

    std::vector<unsigned char> file = header(1, 16, 22050, count);
    // AIFF samples are big-endian, so the high byte goes first. The cast to uint16_t keeps the
    // sign out of the shift: -300 is 0xFED4 and is stored as FE, D4.
    for (int16_t s : samples) {
        file.push_back((unsigned char)((uint16_t)s >> 8));
        file.push_back((unsigned char)((uint16_t)s & 0xFF));
    }

    int numSamples = -1, rate = -1;
    int16_t *read = readMono16AIFFData(file.data(), (int)file.size(), &numSamples, &rate);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(numSamples, count);
    EXPECT_EQ(rate, 22050);
    EXPECT_EQ(std::vector<int16_t>(read, read + numSamples),
              std::vector<int16_t>(samples, samples + count));
    delete [] read;

    // The rate is optional.
    read = readMono16AIFFData(file.data(), (int)file.size(), &numSamples, nullptr);
    ASSERT_NE(read, nullptr);
    delete [] read;
}

TEST(AIFFReader, RefusesBadInputWithItsReason) {
    struct Case {
        const char *name;
        int channels, bits;
        uint32_t frames;
        int length;
        const char *message;   // nullptr: accepted
    };
    // Samples start at byte 54, so 34 to 53 bytes pass the first length check and still fail the
    // second. The two huge counts double to 2 and 0 in 32 bits, which would seem to fit the 6 and
    // 0 bytes present; the reader must compare without that wrap.
    const Case cases[] = {
        {"33 bytes", 1, 16, 0, 33, "AIFF not long enough for header\n"},
        {"34 bytes, no frames", 1, 16, 0, 34, "AIFF not long enough for inData\n"},
        {"53 bytes, no frames", 1, 16, 0, 53, "AIFF not long enough for inData\n"},
        {"stereo", 2, 16, 1, 60, "AIFF not mono\n"},
        {"8-bit", 1, 8, 1, 60, "AIFF not 16-bit\n"},
        {"one byte short", 1, 16, 3, 59, "AIFF not long enough for inData\n"},
        {"top bit of the frame count set", 1, 16, 0x80000001u, 60,
         "AIFF not long enough for inData\n"},
        {"frame count whose bytes wrap 32 bits", 1, 16, 0x80000000u, 54,
         "AIFF not long enough for inData\n"},
        {"empty", 1, 16, 0, 54, nullptr},
        {"exact length", 1, 16, 3, 60, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> file = header(c.channels, c.bits, 22050, 0);
        // Bytes 22 to 25 hold the big-endian frame count. Patching them allows counts that do not
        // match the data, including ones too large for the writer's int parameter.
        file[22] = (unsigned char)(c.frames >> 24);
        file[23] = (unsigned char)(c.frames >> 16);
        file[24] = (unsigned char)(c.frames >> 8);
        file[25] = (unsigned char)c.frames;
        file.resize(c.length, 7);

        // An exact-size heap copy, so that a read past its end is caught.
        unsigned char *exact = new unsigned char[c.length];
        memcpy(exact, file.data(), c.length);

        testing::internal::CaptureStdout();
        int numSamples = -1;
        int16_t *read = readMono16AIFFData(exact, c.length, &numSamples, nullptr);
        std::string printed = testing::internal::GetCapturedStdout();
        delete [] exact;

        if (c.message == nullptr) {
            // A file with zero frames is valid too: the result is non-null with a count of 0,
            // which sets it apart from a refusal.
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(numSamples, (int)c.frames);
            EXPECT_EQ(printed, "");
        }
        else {
            EXPECT_EQ(read, nullptr);
            EXPECT_EQ(printed, c.message);
        }
        delete [] read;
    }
}

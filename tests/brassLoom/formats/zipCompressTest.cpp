/*
 * Compresses sample data and unpacks it again, both with the matching function and with zlib
 * itself. The caller must give zipDecompress the exact unpacked length, so the other tests pass
 * wrong lengths, damaged or cut data and expect null. They also capture standard output, because
 * the printed message tells a short result from other failures.
 */
#include "brassLoom/formats/zipCompress.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Copies the packed bytes out by the length that zipCompress reports, then frees its array.
std::vector<unsigned char> compressed(const std::vector<unsigned char> &inData) {
    int length = -1;
    unsigned char *packed = zipCompress(inData.data(), (int)inData.size(), &length);
    EXPECT_NE(packed, nullptr);
    std::vector<unsigned char> result(packed, packed + length);
    delete[] packed;
    return result;
}

std::vector<unsigned char> sampleData(int inLength) {
    // The fixed seed gives the same data on each run.
    std::mt19937 generator(7);
    std::vector<unsigned char> data(inLength);
    for (int i = 0; i < inLength; i++) {
        // Half text-like, half noise: compressible but not trivially.
        data[i] = (i % 2) ? (unsigned char)('a' + i % 13) : (unsigned char)generator();
    }
    return data;
}

}  // namespace

TEST(Zip, RoundTripsAndWritesTheZlibFormat) {
    const int lengths[] = {0, 1, 100, 70000};
    for (int length : lengths) {
        SCOPED_TRACE(length);
        std::vector<unsigned char> data = sampleData(length);
        std::vector<unsigned char> packed = compressed(data);

        unsigned char *unpacked = zipDecompress(packed.data(), (int)packed.size(), length);
        ASSERT_NE(unpacked, nullptr);
        EXPECT_EQ(std::vector<unsigned char>(unpacked, unpacked + length), data);
        delete[] unpacked;

        // Readable by a plain zlib inflate.
        std::vector<unsigned char> viaZlib(length + 1);
        // uncompress reads this as the room in the buffer and replaces it with the number of bytes
        // written. The extra byte in the buffer gives even the empty case some storage.
        uLongf viaZlibLength = (uLongf)viaZlib.size();
        ASSERT_EQ(uncompress(viaZlib.data(), &viaZlibLength, packed.data(), packed.size()), Z_OK);
        EXPECT_EQ(viaZlibLength, (uLongf)length);
    }
}

TEST(Zip, WrongExpectedLengthsAndDamagedDataFail) {
    std::vector<unsigned char> data = sampleData(1000);
    std::vector<unsigned char> packed = compressed(data);

    // The capture must start before the call and ends when the text is fetched, so each call needs
    // its own pair.
    testing::internal::CaptureStdout();
    // The data unpacks without error but yields 1000 bytes, one short of the 1001 asked for, hence
    // the separate message.
    EXPECT_EQ(zipDecompress(packed.data(), (int)packed.size(), 1001), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "zipDecompress expecting 1001 result bytes, got 1000\n");

    // Output that would not fit the expected length.
    testing::internal::CaptureStdout();
    EXPECT_EQ(zipDecompress(packed.data(), (int)packed.size(), 999), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "zipDecompress failed\n");

    std::vector<unsigned char> damaged = packed;
    damaged[damaged.size() / 2] ^= 0xFF;
    // The last byte belongs to the checksum that ends a zlib stream.
    damaged[damaged.size() - 1] ^= 0xFF;
    testing::internal::CaptureStdout();
    EXPECT_EQ(zipDecompress(damaged.data(), (int)damaged.size(), 1000), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "zipDecompress failed\n");

    testing::internal::CaptureStdout();
    // Half of the stream breaks off before its end marker.
    EXPECT_EQ(zipDecompress(packed.data(), (int)packed.size() / 2, 1000), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "zipDecompress failed\n");
}

// Lengths read from cache files or the network must not turn into huge or negative allocations.
TEST(Zip, NegativeAndOversizedLengthsFailWithoutAllocating) {
    std::vector<unsigned char> packed = compressed(sampleData(10));
    struct Case { int compressedLength; int expectedLength; };
    // The first four pair a good compressed length with a bad expected one, and the last two do
    // the reverse. Writing -2147483647 - 1 gives the smallest int without an overflowing literal.
    const Case cases[] = {
        {(int)packed.size(), -1},
        {(int)packed.size(), -2147483647 - 1},
        {(int)packed.size(), (1 << 30) + 1},
        {(int)packed.size(), 2147483647},
        {-1, 10},
        {(1 << 30) + 1, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.compressedLength << " " << c.expectedLength);
        testing::internal::CaptureStdout();
        // The buffer holds only the few packed bytes, so a huge compressed length must be refused
        // before anything is read.
        EXPECT_EQ(zipDecompress(packed.data(), c.compressedLength, c.expectedLength), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "zipDecompress failed\n");
    }
}

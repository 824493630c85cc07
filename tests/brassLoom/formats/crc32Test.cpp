/*
 * Checks CRC-32 against the standard check value, zero for empty input, and zlib's result on
 * random buffers.
 */
#include "brassLoom/formats/crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

TEST(Crc32, CheckValueAndEmptyInput) {
    EXPECT_EQ(crc32((const unsigned char *)"123456789", 9), 0xCBF43926u);
    EXPECT_EQ(crc32((const unsigned char *)"", 0), 0u);
}

TEST(Crc32, AgreesWithZlibOnRandomBuffers) {
    std::mt19937 generator(12345);
    const int lengths[] = {1, 3, 7, 8, 9, 64, 255, 1000, 65536};
    for (int length : lengths) {
        SCOPED_TRACE(length);
        std::vector<unsigned char> data(length);
        for (unsigned char &b : data) {
            b = (unsigned char)generator();
        }
        // Both functions are called crc32; the three arguments starting with 0L select zlib's.
        uLong reference = ::crc32(0L, data.data(), (uInt)length);
        EXPECT_EQ(crc32(data.data(), length), (uint32_t)reference);
    }
}

/*
 * Fills two buffers from the random source and checks that they differ and that the first lacks no
 * byte value.
 */
#include "brassLoom/crypto/cryptoRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

TEST(CryptoRandom, FillsLargeBuffersWithBytesThatDifferBetweenCalls) {
    std::vector<unsigned char> a(100000, 0), b(100000, 0);
    ASSERT_TRUE(getCryptoRandomBytes(a.data(), (int)a.size()));
    ASSERT_TRUE(getCryptoRandomBytes(b.data(), (int)b.size()));
    EXPECT_NE(a, b);
    // Every byte value turns up in 100000 random bytes.
    std::vector<bool> seen(256, false);
    for (unsigned char c : a) {
        seen[c] = true;
    }
    // One given value stays absent with probability (255/256)^100000, about e^-391.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 256);
}

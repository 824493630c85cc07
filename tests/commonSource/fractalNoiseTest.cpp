/*
 * Pins down seeded 2D noise bit for bit: a hash of two 32-bit coordinates, the random value scaled
 * from it, a bilinear blend of hashes and a fractal value. The seeds are global state, so
 * setXYRandomSeed must run before the calls it should affect, and the fixture zeroes them around
 * each test. Some tests replay expected results from the vectors header; the others check
 * relations between the functions, wrapping at 2^32, and ranges for extreme input.
 */
#include "commonSource/fractalNoise.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <limits>
#include <string>

#include "tests/commonSource/fractalNoiseVectors.h"

namespace {

// Exact comparison that also shows both values as hexadecimal floats.
std::string hexOf(double inValue) {
    char buffer[64];
    snprintf(buffer, sizeof(buffer), "%a", inValue);
    return buffer;
}

// Comparing bits is stricter than ==: 0.0 and -0.0 differ, while a NaN matches itself if the bits
// agree. The memcpy avoids reading a double through an integer pointer, which would break the
// aliasing rules.
uint64_t bitsOf(double inValue) {
    uint64_t bits;
    memcpy(&bits, &inValue, sizeof(bits));
    return bits;
}

// A failing check evaluates both arguments a second time for the message, so they must give the
// same result when repeated.
#define EXPECT_SAME_DOUBLE(expected, actual) \
    EXPECT_EQ(bitsOf(expected), bitsOf(actual)) << hexOf(expected) << " vs " << hexOf(actual)

// Every test starts from the start-up seeds and leaves them so.
class FractalNoise : public ::testing::Test {
    protected:
        void SetUp() override { setXYRandomSeed(0, 0); }
        void TearDown() override { setXYRandomSeed(0, 0); }
};

TEST_F(FractalNoise, StartsWithZeroSeedsAndKnownHashes) {
    // Starting at 1 shows that the zeros were written by getXYRandomSeed.
    uint32_t a = 1, b = 1;
    getXYRandomSeed(&a, &b);
    EXPECT_EQ(a, 0u);
    EXPECT_EQ(b, 0u);

    EXPECT_EQ(xxTweakedHash2D(0, 0), 0x655F6832u);
    EXPECT_EQ(xxTweakedHash2D(1, 0), 0x37E5315Au);
    EXPECT_EQ(xxTweakedHash2D(0, 1), 0x4F00E951u);
    EXPECT_EQ(xxTweakedHash2D((uint32_t)-1, (uint32_t)-1), 0x49620048u);
    // 0x655F6832 is 1700751410, and divided by 4294967295 that is about 0.395987.
    EXPECT_NEAR(getXYRandom(0, 0), 0.395987, 1e-6);
    EXPECT_SAME_DOUBLE(2.3283064370807974e-10, oneOverIntMax);
}

TEST_F(FractalNoise, HashAndRandomMatchReferenceVectors) {
    for (const NoiseHashVector &v : kNoiseHashVectors) {
        SCOPED_TRACE(testing::Message() << "seeds " << v.seedA << "," << v.seedB << " at "
                                        << v.x << "," << v.y);
        setXYRandomSeed(v.seedA, v.seedB);
        EXPECT_EQ(xxTweakedHash2D((uint32_t)v.x, (uint32_t)v.y), v.hash);
        EXPECT_SAME_DOUBLE(v.random, getXYRandom(v.x, v.y));
    }
}

TEST_F(FractalNoise, RandomReachesBothEndsOfTheRange) {
    bool sawOne = false, sawZero = false;
    for (const NoiseHashVector &v : kNoiseHashVectors) {
        setXYRandomSeed(v.seedA, v.seedB);
        double value = getXYRandom(v.x, v.y);
        EXPECT_GE(value, 0.0);
        EXPECT_LE(value, 1.0);
        EXPECT_EQ(value == 1.0, v.hash == 0xFFFFFFFFu);
        // Without these flags the test would still pass if the table lost its hashes at either end
        // of the range.
        sawOne |= v.hash == 0xFFFFFFFFu;
        sawZero |= v.hash == 0u;
    }
    EXPECT_TRUE(sawOne);
    EXPECT_TRUE(sawZero);
}

TEST_F(FractalNoise, BilinearMatchesReferenceVectors) {
    for (const NoiseBilinearVector &v : kNoiseBilinearVectors) {
        SCOPED_TRACE(testing::Message() << "seeds " << v.seedA << "," << v.seedB << " at "
                                        << hexOf(v.x) << "," << hexOf(v.y));
        setXYRandomSeed(v.seedA, v.seedB);
        EXPECT_SAME_DOUBLE(v.value, getXYRandomBN(v.x, v.y));
    }
}

TEST_F(FractalNoise, FractalMatchesReferenceVectors) {
    for (const NoiseFractalVector &v : kNoiseFractalVectors) {
        SCOPED_TRACE(testing::Message() << "seeds " << v.seedA << "," << v.seedB << " at "
                                        << v.x << "," << v.y << " r " << v.roughness << " s "
                                        << v.scale);
        setXYRandomSeed(v.seedA, v.seedB);
        EXPECT_SAME_DOUBLE(v.value, getXYFractal(v.x, v.y, v.roughness, v.scale));
    }
}

TEST_F(FractalNoise, BilinearAtIntegerPointsIsTheCornerHash) {
    // The last point pairs the largest int with the smallest. Whole coordinates have no fraction,
    // so one corner carries the full weight, and the result keeps the hash's scale, up to
    // 4294967295.
    const int points[][2] = {{0, 0}, {3, -7}, {-1, -1}, {100000, 2}, {2147483647, -2147483647 - 1}};
    setXYRandomSeed(0x2468ACE0u, 0x13579BDFu);
    for (const auto &p : points) {
        SCOPED_TRACE(testing::Message() << p[0] << "," << p[1]);
        EXPECT_SAME_DOUBLE((double)xxTweakedHash2D((uint32_t)p[0], (uint32_t)p[1]),
                           getXYRandomBN(p[0], p[1]));
    }
}

TEST_F(FractalNoise, FractalWithoutRoughnessIsTheCoarsestOctave) {
    const struct { int x, y; double scale; } cases[] = {
        {0, 0, 0.5}, {37, -91, 0.5}, {5000, 12, 1.0}, {-3, 77, 3.25}};
    setXYRandomSeed(711, 0);
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " s " << c.scale);
        // For 37, -91 at scale 0.5 the divisor is 16, so the lattice is sampled at 2.3125,
        // -5.6875. oneOverIntMax then brings the blend into 0 to 1.
        double expected = getXYRandomBN(c.x / (c.scale * 32), c.y / (c.scale * 32)) * oneOverIntMax;
        EXPECT_SAME_DOUBLE(expected, getXYFractal(c.x, c.y, 0, c.scale));
    }
}

TEST_F(FractalNoise, EitherSeedChangesTheValues) {
    const uint32_t seeds[][2] = {{0, 0}, {1, 0}, {0, 1}};
    double values[3][8];
    for (int s = 0; s < 3; s++) {
        setXYRandomSeed(seeds[s][0], seeds[s][1]);
        for (int i = 0; i < 8; i++) {
            // Point 0 is the origin, so the seeds must matter even where both coordinates are
            // zero.
            values[s][i] = getXYFractal(i * 13, -i * 7, 0.5, 0.25);
        }
    }
    for (int i = 0; i < 8; i++) {
        SCOPED_TRACE(i);
        EXPECT_NE(values[0][i], values[1][i]);
        EXPECT_NE(values[0][i], values[2][i]);
        EXPECT_NE(values[1][i], values[2][i]);
    }
}

// The lattice repeats every 2^32 cells, so coordinates past the int range are well defined
// (and must not be undefined behaviour: this runs under the undefined-behaviour sanitizer).
TEST_F(FractalNoise, CoordinatesBeyondTheIntRangeWrapAround) {
    const double twoTo32 = 4294967296.0;
    // Halves and quarters stay exact after a shift of 1024 * 2^32 = 2^42, so the results can match
    // bit for bit. The cell around 2147483647.5 has a corner on each side of the int limit.
    const double points[][2] = {{0.5, 0.25}, {-3.75, 9.0}, {2147483647.5, -2147483648.5}};
    setXYRandomSeed(99, 17);
    for (const auto &p : points) {
        SCOPED_TRACE(testing::Message() << p[0] << "," << p[1]);
        double here = getXYRandomBN(p[0], p[1]);
        EXPECT_SAME_DOUBLE(here, getXYRandomBN(p[0] + twoTo32, p[1] - twoTo32));
        EXPECT_SAME_DOUBLE(here, getXYRandomBN(p[0] - 4 * twoTo32, p[1] + 1024 * twoTo32));
    }
    // Whole numbers far outside the int range: the corner is the value modulo 2^32.
    EXPECT_SAME_DOUBLE((double)xxTweakedHash2D(5, 0xFFFFFFFFu),
                       getXYRandomBN(ldexp(1.0, 52) + 5, -ldexp(1.0, 52) - 1));
    // Doubles near 2^80 step by 2^28, so adding 2^30 is exact. Both 2^80 and 2^90 are multiples of
    // 2^32, which leaves 2^30 and 0.
    EXPECT_SAME_DOUBLE((double)xxTweakedHash2D(1u << 30, 0),
                       getXYRandomBN(ldexp(1.0, 80) + ldexp(1.0, 30), -ldexp(1.0, 90)));
}

TEST_F(FractalNoise, ExtremeInputsStayFiniteAndInRange) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double coordinates[] = {0.0, -0.0, 1e300, -1e300, 2147483648.0, -2147483649.0,
                                  4294967295.999, 5e-324, inf, -inf, nan};
    setXYRandomSeed(0xFFFFFFFFu, 0xFFFFFFFFu);
    for (double x : coordinates) {
        for (double y : coordinates) {
            SCOPED_TRACE(testing::Message() << hexOf(x) << "," << hexOf(y));
            double value = getXYRandomBN(x, y);
            // NaN fails both comparisons, so the range check also shows that the result is a
            // number.
            EXPECT_GE(value, 0.0);
            EXPECT_LE(value, 4294967295.0);
        }
    }
    // Non-finite coordinates read as 0.
    EXPECT_SAME_DOUBLE(getXYRandomBN(0, 0), getXYRandomBN(nan, inf));

    const int ints[] = {0, 1, -1, 2147483647, -2147483647 - 1};
    const double scales[] = {0.0, -0.5, 1e-300, 1e300, inf, nan};
    const double roughness[] = {0.0, 0.5, 1.0};
    for (int x : ints) {
        for (double s : scales) {
            for (double r : roughness) {
                SCOPED_TRACE(testing::Message() << x << " s " << hexOf(s) << " r " << r);
                // ~x equals -x - 1 and fits even for the smallest int, where -x would overflow:
                // -2147483648 gives 2147483647.
                double value = getXYFractal(x, ~x, r, s);
                EXPECT_GE(value, 0.0);
                EXPECT_LE(value, 1.0);
            }
        }
    }
}

}  // namespace

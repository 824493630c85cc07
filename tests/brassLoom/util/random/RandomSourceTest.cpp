/*
 * Tests two seeded random generators and the draws that their common base class derives from raw
 * 32-bit values. Both generators are compared with stored reference sequences, so a change in
 * their output for a given seed is noticed. A stub that returns one fixed raw value then takes the
 * derived draws to the ends of their ranges.
 */
#include "brassLoom/util/random/CustomRandomSource.h"
#include "brassLoom/util/random/JenkinsRandomSource.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "randomReferenceSequences.h"

namespace {

// Hands out fixed raw values, to reach the edges of every draw.
class FixedRandomSource : public RandomSource32 {
    public:
        explicit FixedRandomSource(unsigned int inValue) : mValue(inValue) {}
        unsigned int genRand32() override {
            mDraws++;
            return mValue;
        }
        unsigned int mValue;
        // Counts raw values handed out, so a test can tell how many the draws used up.
        int mDraws = 0;
};

template <class Generator>
void expectReferenceDraws(const RandomReference &inReference) {
    SCOPED_TRACE(testing::Message() << "seed " << inReference.seed);
    // Each kind of draw has its own generator from the same seed; sharing one would let the kinds
    // use up each other's raw values.
    Generator raw(inReference.seed), doubles(inReference.seed), floats(inReference.seed),
        bounded(inReference.seed);
    for (int i = 0; i < kReferenceCount; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(raw.getRandomInt(), inReference.raw[i]);
        // Compared exactly, without a tolerance: even a change in rounding counts as a difference.
        EXPECT_EQ(doubles.getRandomDouble(), inReference.doubles[i]);
        EXPECT_EQ(floats.getRandomFloat(), inReference.floats[i]);
        EXPECT_EQ(bounded.getRandomBoundedInt(-3, 17), inReference.boundedInts[i]);
    }
}

}  // namespace

TEST(RandomSource, CustomSourceRepeatsTheReferenceSequences) {
    for (const RandomReference &reference : kCustomReferences) {
        expectReferenceDraws<CustomRandomSource>(reference);
    }
    CustomRandomSource zero(0);
    EXPECT_EQ(zero.genRand32(), 0x9C0587ACu);
}

TEST(RandomSource, JenkinsSourceRepeatsTheReferenceSequences) {
    for (const RandomReference &reference : kJenkinsReferences) {
        expectReferenceDraws<JenkinsRandomSource>(reference);
    }
    JenkinsRandomSource zero(0);
    EXPECT_EQ(zero.genRand32(), 0x1A9B6C07u);
}

TEST(RandomSource, JenkinsReseedRestartsTheSequence) {
    JenkinsRandomSource source(0xDEADBEEFu);
    source.genRand32();
    source.genRand32();
    source.reseed(1);
    // The two draws before the reseed must leave no trace: the next value is the first of the
    // reference sequence for seed 1.
    EXPECT_EQ(source.genRand32(), kJenkinsReferences[1].raw[0]);
}

TEST(RandomSource, ClockSeededSourcesDrawFromTheFullRange) {
    CustomRandomSource custom;
    JenkinsRandomSource jenkins;
    EXPECT_EQ(custom.getIntMax(), 0xFFFFFFFFu);
    EXPECT_EQ(jenkins.getIntMax(), 0xFFFFFFFFu);
    for (int i = 0; i < 100; i++) {
        // The seed is not known here, so only the range of the values can be checked.
        double d = jenkins.getRandomBoundedDouble(2.0, 3.0);
        EXPECT_GE(d, 2.0);
        EXPECT_LE(d, 3.0);
    }
}

// Raw 0 and 0xFFFFFFFF: the unit draws reach both ends exactly, bounded ints never pass the end.
TEST(RandomSource, EdgeRawValues) {
    FixedRandomSource low(0);
    EXPECT_EQ(low.getRandomFloat(), 0.0f);
    EXPECT_EQ(low.getRandomDouble(), 0.0);
    EXPECT_EQ(low.getRandomBoundedInt(0, 9), 0);
    EXPECT_EQ(low.getRandomBoundedInt(-5, 5), -5);
    EXPECT_EQ(low.getRandomBoundedDouble(-2.0, 4.0), -2.0);
    EXPECT_TRUE(low.getRandomBoolean());

    FixedRandomSource high(0xFFFFFFFFu);
    EXPECT_EQ(high.getRandomFloat(), 1.0f);
    EXPECT_EQ(high.getRandomDouble(), 1.0);
    EXPECT_EQ(high.getRandomInt(), 0xFFFFFFFFu);
    EXPECT_EQ(high.getRandomBoundedInt(0, 9), 9);
    EXPECT_EQ(high.getRandomBoundedInt(5, 5), 5);
    // This range holds 2^32 values, more than an int can count, so its width must not be computed
    // as an int.
    EXPECT_EQ(high.getRandomBoundedInt(-2147483647 - 1, 2147483647), 2147483647);
    EXPECT_EQ(high.getRandomBoundedDouble(-2.0, 4.0), 4.0);
    EXPECT_FALSE(high.getRandomBoolean());

    FixedRandomSource lowWide(0);
    EXPECT_EQ(lowWide.getRandomBoundedInt(-2147483647 - 1, 2147483647), -2147483647 - 1);

    // Just below one half as a float, and just at it.
    FixedRandomSource belowHalf(0x7FFFFF7Fu);
    EXPECT_TRUE(belowHalf.getRandomBoolean());
    FixedRandomSource atHalf(0x80000000u);
    EXPECT_FALSE(atHalf.getRandomBoolean());

    // Every draw takes exactly one raw value, even the bounded draw from 5 to 5, whose result is
    // fixed beforehand.
    EXPECT_EQ(low.mDraws, 6);
    EXPECT_EQ(high.mDraws, 8);
}

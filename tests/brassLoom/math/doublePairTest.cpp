/*
 * Checks the free functions on doublePair: arithmetic, lengths, angles, rotation and equality.
 * Most pairs are compared within a small tolerance, while equality itself is tested exactly.
 */
#include "brassLoom/math/doublePair.h"

#include <gtest/gtest.h>

#include <math.h>

namespace {

doublePair pair(double inX, double inY) {
    doublePair p = {inX, inY};
    return p;
}

void expectPair(doublePair inActual, double inX, double inY) {
    EXPECT_NEAR(inActual.x, inX, 1e-12);
    EXPECT_NEAR(inActual.y, inY, 1e-12);
}

}  // namespace

TEST(DoublePair, Arithmetic) {
    expectPair(add(pair(1, 2), 0.5), 1.5, 2.5);
    expectPair(add(pair(1, 2), pair(3, -4)), 4, -2);
    expectPair(sub(pair(1, 2), pair(3, -4)), -2, 6);
    expectPair(mult(pair(1, -2), 3), 3, -6);
    EXPECT_EQ(dot(pair(1, 2), pair(3, -4)), -5.0);
    EXPECT_EQ(length(pair(3, 4)), 5.0);
    // The differences are 3 and 4, so the distance is exactly 5.
    EXPECT_EQ(distance(pair(1, 1), pair(4, 5)), 5.0);
}

TEST(DoublePair, NormalizeAndForceLengthTreatZeroAsUp) {
    expectPair(normalize(pair(3, 4)), 0.6, 0.8);
    // A zero pair has no direction to keep, so (0, 1) stands in for it instead of a division by
    // zero.
    expectPair(normalize(pair(0, 0)), 0, 1);
    expectPair(forceLength(pair(0, 0), 2.5), 0, 2.5);
    expectPair(forceLength(pair(-3, 0), 2), -2, 0);
}

TEST(DoublePair, AngleIsInZeroToTwoPiAndRotateIsCounterClockwise) {
    // Angles below the X axis are not negative: (0, -1) gives 3 * pi / 2 and not -pi / 2.
    struct Case { double x, y, angle; };
    const Case cases[] = {
        {1, 0, 0}, {0, 1, M_PI / 2}, {-1, 0, M_PI}, {0, -1, 3 * M_PI / 2}, {1, -1, 7 * M_PI / 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_NEAR(angle(pair(c.x, c.y)), c.angle, 1e-12);
    }
    expectPair(rotate(pair(1, 0), M_PI / 2), 0, 1);
    expectPair(rotate(pair(0, 2), M_PI / 2), -2, 0);
}

TEST(DoublePair, EqualIsExact) {
    EXPECT_TRUE(equal(pair(0.1, 2), pair(0.1, 2)));
    // nextafter gives the closest double above 2, so even the smallest difference counts.
    EXPECT_FALSE(equal(pair(0.1, 2), pair(0.1, nextafter(2.0, 3.0))));
    // NaN does not equal itself, so a pair holding it is unequal even to an identical pair.
    EXPECT_FALSE(equal(pair(NAN, NAN), pair(NAN, NAN)));
}

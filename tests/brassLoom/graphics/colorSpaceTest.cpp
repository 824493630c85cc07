/*
 * Checks the conversions between RGB and HSL, with hue, saturation and lightness all on a 0 to 1
 * scale, and the helper that turns a hue position into one channel value. Fixed tables pin down
 * the corner cases, and random colours then go through rgbToHSL and back through hslToRGB.
 */
#include "brassLoom/graphics/colorSpace.h"

#include <gtest/gtest.h>

#include <random>

TEST(ColorSpace, RgbToHslOfPrimariesTiesAndGreys) {
    struct Case { double r, g, b; double h, s, l; };
    const Case cases[] = {
        {1, 0, 0,       0.0,     1, 0.5},
        {0, 1, 0,       1.0 / 3, 1, 0.5},
        {0, 0, 1,       2.0 / 3, 1, 0.5},
        {1, 0, 1,       5.0 / 6, 1, 0.5},   // negative hue wrapped
        {1, 1, 0,       1.0 / 6, 1, 0.5},   // red wins the tie
        {0, 1, 1,       0.5,     1, 0.5},   // green before blue
        {0.3, 0.3, 0.3, 0,       0, 0.3},
        {1, 1, 1,       0,       0, 1},
        {0, 0, 0,       0,       0, 0},
        {0.8, 0.6, 0.2, 1.0 / 9, 0.6, 0.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << " " << c.g << " " << c.b);
        double h, s, l;
        rgbToHSL(c.r, c.g, c.b, &h, &s, &l);
        EXPECT_NEAR(h, c.h, 1e-12);
        EXPECT_NEAR(s, c.s, 1e-12);
        EXPECT_NEAR(l, c.l, 1e-12);
    }
}


// The position counts sixths of a turn: up from p to q over 0..1, flat at q to 3, down to p at 4,
// then flat. Inputs one turn outside are shifted by 6, so 8 acts as 2 and -2 as 4.
TEST(ColorSpace, HueToRgbWrapsOnce) {
    const double p = 0.2, q = 0.9;
    struct Case { double t; double expected; };
    const Case cases[] = {
        {0, p}, {0.5, 0.55}, {1, q}, {2, q}, {3.5, 0.55}, {4, p}, {5.9, p},
        {6, p}, {-2, p}, {8, q}, {-0.5, p},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(hueToRGB(p, q, c.t), c.expected, 1e-12);
    }
}


TEST(ColorSpace, HslToRgbAndRoundTrips) {
    double r, g, b;
    // Without saturation the hue is ignored and the lightness is passed through exactly.
    hslToRGB(0.7, 0, 0.25, &r, &g, &b);
    EXPECT_EQ(r, 0.25);
    EXPECT_EQ(g, 0.25);
    EXPECT_EQ(b, 0.25);

    hslToRGB(0, 1, 0.5, &r, &g, &b);
    EXPECT_DOUBLE_EQ(r, 1);
    EXPECT_DOUBLE_EQ(g, 0);
    EXPECT_DOUBLE_EQ(b, 0);

    double r1, g1, b1;
    // A hue of 1 is a full turn and must equal hue 0.
    hslToRGB(1.0, 1, 0.5, &r1, &g1, &b1);
    EXPECT_DOUBLE_EQ(r1, r);
    EXPECT_DOUBLE_EQ(g1, g);
    EXPECT_DOUBLE_EQ(b1, b);

    std::mt19937 rng(7);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 5000; i++) {
        double inR = unit(rng), inG = unit(rng), inB = unit(rng);
        if (i % 10 == 0) {
            inG = inR;  // ties for the maximum or minimum
        }
        double h, s, l;
        rgbToHSL(inR, inG, inB, &h, &s, &l);
        ASSERT_GE(h, 0);
        // A hue of exactly 1 is not allowed out of rgbToHSL, though hslToRGB accepts it.
        ASSERT_LT(h, 1);
        hslToRGB(h, s, l, &r, &g, &b);
        ASSERT_NEAR(r, inR, 1e-9) << inR << " " << inG << " " << inB;
        ASSERT_NEAR(g, inG, 1e-9) << inR << " " << inG << " " << inB;
        ASSERT_NEAR(b, inB, 1e-9) << inR << " " << inG << " " << inB;
    }
}

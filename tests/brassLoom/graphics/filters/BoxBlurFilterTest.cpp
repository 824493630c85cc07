/*
 * Checks a blur that works in place on a channel of doubles against a slow direct sum, and pins
 * hand-worked values for it and for a second blur. The direct sum builds its result in a new
 * vector, so it must run before the filter overwrites the input. The pixel values come from small
 * formulas, so a failure repeats on the next run.
 */
#include "brassLoom/graphics/filters/BoxBlurFilter.h"

#include <gtest/gtest.h>

#include <vector>

#include "brassLoom/graphics/filters/FastBlurFilter.h"

namespace {

// The mean of the box around each pixel, summed directly.
std::vector<double> bruteForceBlur(const std::vector<double> &inValues, int inWidth,
                                   int inHeight, int inRadius) {
    std::vector<double> result(inValues.size());
    for (int y = 0; y < inHeight; y++) {
        for (int x = 0; x < inWidth; x++) {
            double sum = 0;
            int count = 0;
            for (int by = y - inRadius; by <= y + inRadius; by++) {
                for (int bx = x - inRadius; bx <= x + inRadius; bx++) {
                    // Positions outside the image are neither summed nor counted, so the divisor
                    // shrinks at the edges: with radius 1 a corner of a 7 x 3 image averages 4
                    // pixels, not 9. The centre pixel is inside, so count is at least 1.
                    if (bx >= 0 && bx < inWidth && by >= 0 && by < inHeight) {
                        sum += inValues[by * inWidth + bx];
                        count++;
                    }
                }
            }
            result[y * inWidth + x] = sum / count;
        }
    }
    return result;
}

}


TEST(BoxBlurFilter, MatchesABruteForceBoxMeanCutAtTheEdges) {
    struct Case {
        int width, height, radius;
    };
    // Radius 0 must give the input back, and radius 10 on 4 x 4 makes each box cover all 16
    // pixels.
    const Case cases[] = { {1, 1, 1}, {1, 5, 1}, {5, 1, 2}, {7, 3, 1}, {6, 6, 0},
                           {9, 8, 2}, {4, 4, 10} };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " r" << c.radius);
        std::vector<double> values(c.width * c.height);
        for (size_t i = 0; i < values.size(); i++) {
            values[i] = (double)((i * 37 + 11) % 17) / 16.0;
        }
        std::vector<double> expected = bruteForceBlur(values, c.width, c.height, c.radius);
        BoxBlurFilter blur(c.radius);
        blur.apply(values.data(), c.width, c.height);
        for (size_t i = 0; i < values.size(); i++) {
            EXPECT_NEAR(values[i], expected[i], 1e-12) << i;
        }
    }
}


TEST(BoxBlurFilter, OneFilterOverImagesOfSeveralSizesGivesWhatFreshFiltersGive) {
    BoxBlurFilter reused(2);
    // 9 x 8 returns after the smaller 7 x 3, so state kept from one size must not affect the next.
    const int sizes[][2] = { {9, 8}, {7, 3}, {9, 8}, {13, 21} };
    for (const auto &size : sizes) {
        SCOPED_TRACE(testing::Message() << size[0] << "x" << size[1]);
        std::vector<double> a(size[0] * size[1]);
        for (size_t i = 0; i < a.size(); i++) {
            a[i] = (double)((i * 29 + 5) % 13) / 12.0;
        }
        std::vector<double> b = a;
        reused.apply(a.data(), size[0], size[1]);
        BoxBlurFilter(2).apply(b.data(), size[0], size[1]);
        EXPECT_EQ(a, b);
    }
}


TEST(BoxBlurFilter, OnAOnePixelWideColumnAveragesTwoAtTheEndsAndThreeInside) {
    std::vector<double> column = { 0.0, 0.3, 0.6, 0.9 };
    BoxBlurFilter(1).apply(column.data(), 1, 4);
    EXPECT_DOUBLE_EQ(column[0], 0.15);
    EXPECT_DOUBLE_EQ(column[1], 0.3);
    EXPECT_DOUBLE_EQ(column[2], 0.6);
    EXPECT_DOUBLE_EQ(column[3], 0.75);
}


TEST(FastBlurFilter, AveragesTheInteriorFromTheOriginalAndKeepsTheBorder) {
    // A 4 x 3 channel with one bright pixel inside.
    std::vector<double> values(12, 0.0);
    values[1 * 4 + 1] = 0.9;
    values[0] = 0.5;
    FastBlurFilter().apply(values.data(), 4, 3);
    EXPECT_EQ(values[0], 0.5);
    EXPECT_EQ(values[1], 0.0);
    // The 3 x 3 box around (1, 1) holds 0.9 and the corner's 0.5. The box around (2, 1) starts at
    // column 1 and misses the corner; it must read the original 0.9, not the value just blurred.
    EXPECT_DOUBLE_EQ(values[1 * 4 + 1], (0.9 + 0.5) * 0.1111111111111111);
    EXPECT_DOUBLE_EQ(values[1 * 4 + 2], 0.9 * 0.1111111111111111);
    EXPECT_EQ(values[1 * 4 + 3], 0.0);
}

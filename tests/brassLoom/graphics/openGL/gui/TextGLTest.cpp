#include "brassLoom/graphics/openGL/gui/TextGL.h"

#include <gtest/gtest.h>

#include "brassLoom/graphics/Image.h"
#include "tests/support/GLTestWindow.h"

TEST(TextGLTest, PowersOfTwo) {
    struct Case {
        int size, expected;
    };
    const Case cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 4}, {96, 128}, {128, 128}, {129, 256}};
    for (const Case &c : cases) {
        EXPECT_EQ(nextPowerOfTwo(c.size), c.expected) << c.size;
    }
}

TEST(TextGLTest, GlyphImageIsEnlargedAndMeasured) {
    GLTestWindow window(64, 64);
    ASSERT_TRUE(window.isOpen()) << window.error();

    Image square(96, 96, 3, true);
    TextGL fixed(&square, false, false, 0.1, 0.4);
    EXPECT_DOUBLE_EQ(fixed.getImageFractionUsedX(), 0.75);
    EXPECT_DOUBLE_EQ(fixed.getImageFractionUsedY(), 0.75);
    EXPECT_DOUBLE_EQ(fixed.getHeightWidthRatio(), 1.0);
    // Without alpha every character is one cell plus spacing; the space has its own width.
    EXPECT_DOUBLE_EQ(fixed.getStartWidthFraction('a'), -0.1);
    EXPECT_DOUBLE_EQ(fixed.getEndWidthFraction('a'), 1.1);
    EXPECT_DOUBLE_EQ(fixed.getEndWidthFraction(' '), 0.4);
    EXPECT_DOUBLE_EQ(fixed.measureTextWidth("a a"), 1.2 + 0.4 + 1.2);

    // With alpha the ink of each 10 x 10 cell is measured: "A" (column 1, row 4) has ink in
    // columns 12 to 15 and rows 43 to 49.
    Image sheet(160, 160, 1, true);
    double *ink = sheet.getChannel(0);
    for (int y = 43; y <= 49; y++) {
        for (int x = 12; x <= 15; x++) {
            ink[y * 160 + x] = 1;
        }
    }
    TextGL proportional(&sheet, true, false, 0.05, 0.3);
    EXPECT_DOUBLE_EQ(proportional.getImageFractionUsedX(), 160 / 256.0);
    EXPECT_NEAR(proportional.getStartWidthFraction('A'), 0.2 - 0.05, 1e-12);
    EXPECT_NEAR(proportional.getEndWidthFraction('A'), 0.5 + 0.05, 1e-12);
    EXPECT_NEAR(proportional.getHeightFraction('A'), 0.7, 1e-12);
    // An empty cell is a space.
    EXPECT_DOUBLE_EQ(proportional.getStartWidthFraction('B'), 0);
    EXPECT_DOUBLE_EQ(proportional.getEndWidthFraction('B'), 0.3);
    EXPECT_DOUBLE_EQ(proportional.getHeightFraction('B'), 0);
}

TEST(TextGLTest, DrawsOpaqueInkInTheFontColor) {
    GLTestWindow window(64, 64);
    ASSERT_TRUE(window.isOpen()) << window.error();
    // Cell "A" fully inked, everything else empty.
    Image sheet(160, 160, 1, true);
    double *ink = sheet.getChannel(0);
    for (int y = 40; y < 50; y++) {
        for (int x = 10; x < 20; x++) {
            ink[y * 160 + x] = 1;
        }
    }
    TextGL text(&sheet, true, true, 0, 1);
    text.setFontColor(Color(1, 0, 0, 1));
    window.clear(0, 0, 0, 1);
    text.drawText("AB", -20, -10, 40, 20);
    // "A" covers x -20..0, "B" is empty.
    GLTestWindow::Pixel a = window.readWorldPixel(-10, 0);
    GLTestWindow::Pixel b = window.readWorldPixel(10, 0);
    EXPECT_EQ(a.r, 255);
    EXPECT_EQ(a.g, 0);
    EXPECT_EQ(b.r, 0);
}

#include "brassLoom/game/Font.h"

#include "brassLoom/graphics/openGL/SingleTextureGL.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/TempDir.h"
#include "tests/support/TgaTestBytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A 24-bit glyph sheet of 32 x 64 cells whose grey level is the glyph's alpha.
struct GreySheet {
    static const int cellW = 32, cellH = 64;
    std::vector<unsigned char> rgb = std::vector<unsigned char>(cellW * 16 * cellH * 16 * 3, 0);

    GreySheet &paint(unsigned char inC, int x0, int x1, int y0, int y1, unsigned char inGrey) {
        for (int y = y0; y <= y1; y++) {
            for (int x = x0; x <= x1; x++) {
                size_t p = ((size_t)((inC / 16) * cellH + y) * cellW * 16 + (inC % 16) * cellW + x);
                rgb[p * 3] = rgb[p * 3 + 1] = rgb[p * 3 + 2] = inGrey;
            }
        }
        return *this;
    }
    std::string tga() const { return tgaTestBytes(cellW * 16, cellH * 16, 3, rgb); }
};

class FontTest : public ::testing::Test {
    protected:
        void SetUp() override {
            ASSERT_TRUE(mWindow.isOpen()) << mWindow.error();
            mWindow.clear(0, 0, 0, 1);
            GreySheet sheet;
            sheet.paint('A', 5, 20, 30, 50, 255);
            sheet.paint('A', 21, 22, 30, 50, 100);  // faint fringe: not ink
            sheet.paint(200, 0, 7, 30, 50, 255);
            sheet.paint(233, 2, 9, 20, 50, 200);
            ASSERT_TRUE(mDir.write("graphics/sheet.tga", sheet.tga()));
        }
        void TearDown() override {
            EXPECT_EQ(SingleTextureGL::getNumLoadedTextures(), 0);
        }
        bool inked(double inX, double inY) {
            return mWindow.readWorldPixel(inX, inY).r > 128;
        }

        GLTestWindow mWindow{128, 128};
        TempDir mDir;
};

}  // namespace

TEST_F(FontTest, LoadsGlyphSpritesAndMetricsFromTheSheet) {
    ScopedChdir chdir(mDir.path());
    Font *f = new Font("sheet.tga", 0, 12, false, 16);
    EXPECT_EQ(SingleTextureGL::getNumLoadedTextures(), 3);
    EXPECT_NE(f->getGlyphSprite('A'), nullptr);
    EXPECT_NE(f->getGlyphSprite(200), nullptr);
    EXPECT_NE(f->getGlyphSprite(233), nullptr);
    EXPECT_EQ(f->getGlyphSprite('B'), nullptr);
    EXPECT_EQ(f->getMetrics()->getCellWidth(), 32);
    EXPECT_EQ(f->getMetrics()->getLeftEdgeOffset('A'), 5);
    EXPECT_EQ(f->getMetrics()->getCharWidth('A'), 16);
    EXPECT_EQ(f->getMetrics()->getCharWidth(233), 8);
    EXPECT_DOUBLE_EQ(f->getFontHeight(), 32);
    delete f;
}

TEST_F(FontTest, DrawnInkStartsOnTheRunningXAndMatchesTheMeasure) {
    ScopedChdir chdir(mDir.path());
    Font f("sheet.tga", 0, 12, false, 16);
    setDrawColor(1, 1, 1, 1);
    // Row 40 of the cells: raised by a quarter cell, the cell's centre row 32 is at y = 16.
    double y = 16 - (40 - 32) - 0.5;
    const char *text = "A\xC8 \xE9";
    double end = f.drawString(text, {0, 0}, alignLeft);
    EXPECT_DOUBLE_EQ(end, f.measureString(text) + 16);

    struct Span { double from, to; };
    const Span ink[] = {{0, 16}, {16, 24}, {36, 44}};
    for (const Span &s : ink) {
        SCOPED_TRACE(s.from);
        EXPECT_TRUE(inked(s.from + 0.5, y));
        EXPECT_TRUE(inked(s.to - 0.5, y));
    }
    // Edge expansion of the glyph sprite copies A's opaque left column one pixel outward.
    EXPECT_FALSE(inked(-1.5, y));
    EXPECT_FALSE(inked(24.5, y));  // the space
    EXPECT_FALSE(inked(35.5, y));
    EXPECT_FALSE(inked(44.5, y));

    // Right-aligned at x = 50 the text ends there.
    mWindow.clear(0, 0, 0, 1);
    f.drawString(text, {50, 0}, alignRight);
    EXPECT_TRUE(inked(49.5, y));
    EXPECT_FALSE(inked(50.5, y));
    EXPECT_TRUE(inked(50 - f.measureString(text) + 0.5, y));

    mWindow.clear(0, 0, 0, 1);
    // Positioned at the running x = -40: the cell is centred there, its ink (columns 0..7,
    // row 40) starts half a cell to the left, and no accent raise applies.
    EXPECT_DOUBLE_EQ(f.drawCharacter(200, {-40, 0}), 8);
    EXPECT_TRUE(inked(-56 + 0.5, -8.5));
    EXPECT_TRUE(inked(-48 - 0.5, -8.5));
    EXPECT_FALSE(inked(-56 - 0.5, -8.5));
    EXPECT_FALSE(inked(-48 + 0.5, -8.5));
}

TEST_F(FontTest, MissingSheetDrawsNothingAndMeasuresZero) {
    ScopedChdir chdir(mDir.path());
    Font f("missing.tga", 0, 12, false, 16);
    EXPECT_EQ(SingleTextureGL::getNumLoadedTextures(), 0);
    EXPECT_DOUBLE_EQ(f.measureString("AAA"), 0);
    EXPECT_DOUBLE_EQ(f.getFontHeight(), 0);
    setDrawColor(1, 1, 1, 1);
    f.drawString("AAA", {0, 0}, alignCenter);
    EXPECT_FALSE(inked(0.5, 0.5));
}

TEST_F(FontTest, SecondSheetDrawsWithTheFirstSheetsSpacing) {
    ScopedChdir chdir(mDir.path());
    GreySheet wide;
    wide.paint('A', 0, 31, 30, 50, 255);
    ASSERT_TRUE(mDir.write("graphics/wide.tga", wide.tga()));
    Font first("sheet.tga", 2, 12, false, 16);
    Font second("wide.tga", 0, 3, true, 16);
    second.copySpacing(&first);
    EXPECT_DOUBLE_EQ(second.measureString("AA"), first.measureString("AA"));
    EXPECT_DOUBLE_EQ(second.getCharSpacing(), 2);
}

TEST_F(FontTest, ProjectGlyphSheetCoversLatin1) {
    ScopedChdir chdir(sourcePath("data"));
    Font f("font_32_64.tga", 4, 16, false, 16);
    EXPECT_EQ(f.getMetrics()->getCellWidth(), 32);
    EXPECT_EQ(f.getMetrics()->getCellHeight(), 64);
    const unsigned char present[] = {'A', 'g', 'W', '0', '?', 0xC9, 0xE9, 0xDF, 0xFF};
    for (unsigned char c : present) {
        SCOPED_TRACE(c);
        EXPECT_NE(f.getGlyphSprite(c), nullptr);
        EXPECT_GT(f.getMetrics()->getCharWidth(c), 0);
        EXPECT_LT(f.getMetrics()->getCharWidth(c), 32);
    }
    EXPECT_EQ(f.getGlyphSprite(' '), nullptr);
    EXPECT_EQ(f.getGlyphSprite('\n'), nullptr);
    EXPECT_LT(f.measureString("i"), f.measureString("W"));
    EXPECT_DOUBLE_EQ(f.measureString("Caf\xE9"), f.drawString("Caf\xE9", {0, 0}, alignLeft) - 16);
}

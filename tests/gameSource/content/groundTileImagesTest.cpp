/*
 * Checks the two functions that cut a ground cell out of a sheet, without files or a window.
 * Colour is checked with a sheet that encodes each pixel's own position, which columnAt and rowAt
 * decode from a finished tile. Alpha is checked at points the noise cannot change, then against a
 * recomputed noisy circle. The noise seeds are global state, so the tests set them where needed
 * and check that building a tile leaves them alone.
 */
#include "gameSource/content/groundTileImages.h"

#include <gtest/gtest.h>

#include <math.h>

#include <memory>

#include "brassLoom/graphics/Image.h"
#include "commonSource/fractalNoise.h"

namespace {

// A sheet whose red and green channels name the pixel's column and row (in 255ths), so any
// copied pixel shows where it came from. Its alpha is 0.5 everywhere.
std::unique_ptr<Image> coordinateSheet(int inWidth, int inHeight) {
    std::unique_ptr<Image> sheet(new Image(inWidth, inHeight, 4, true));
    for (int y = 0; y < inHeight; y++) {
        for (int x = 0; x < inWidth; x++) {
            int p = y * inWidth + x;
            sheet->getChannel(0)[p] = (x % 256) / 255.0;
            sheet->getChannel(1)[p] = (y % 256) / 255.0;
            // Blue holds what does not fit in a byte: bit 0 for the column and bit 1 for the row.
            // At (300, 200) red is 44, green 200 and blue 1, which decodes to 44 + 256 = 300 and
            // 200. This works for sheets up to 512 pixels a side; beyond that the column would
            // spill into the row's bit.
            sheet->getChannel(2)[p] = (x / 256 + 2 * (y / 256)) / 255.0;
            sheet->getChannel(3)[p] = 0.5;
        }
    }
    return sheet;
}

// Undoes the encoding of coordinateSheet. Rounding after the multiplication by 255 recovers the
// whole number from its fraction.
int columnAt(Image *inImage, int inX, int inY) {
    int p = inY * inImage->getWidth() + inX;
    return (int)lround(inImage->getChannel(0)[p] * 255) +
           256 * ((int)lround(inImage->getChannel(2)[p] * 255) % 2);
}

int rowAt(Image *inImage, int inX, int inY) {
    int p = inY * inImage->getWidth() + inX;
    return (int)lround(inImage->getChannel(1)[p] * 255) +
           256 * ((int)lround(inImage->getChannel(2)[p] * 255) / 2);
}

// For ragged tiles only, as the row length is the fixed ragged size and not the image's width.
double alphaAt(Image *inTile, int inX, int inY) {
    return inTile->getChannel(3)[inY * raggedGroundTileSize + inX];
}

TEST(GroundTileImages, SquareTileIsTheCellWithAllChannels) {
    std::unique_ptr<Image> sheet = coordinateSheet(256, 384);
    std::unique_ptr<Image> tile(makeSquareGroundTile(sheet.get(), 1, 2));
    ASSERT_EQ(tile->getWidth(), 128);
    ASSERT_EQ(tile->getHeight(), 128);
    ASSERT_EQ(tile->getNumChannels(), 4);
    // The four corners catch an offset that is wrong by one pixel; the last point lies inside and
    // has different coordinates, so swapped axes would show.
    const int points[][2] = {{0, 0}, {127, 0}, {0, 127}, {127, 127}, {50, 70}};
    for (const auto &p : points) {
        SCOPED_TRACE(testing::Message() << p[0] << "," << p[1]);
        EXPECT_EQ(columnAt(tile.get(), p[0], p[1]), 128 + p[0]);
        EXPECT_EQ(rowAt(tile.get(), p[0], p[1]), 256 + p[1]);
        // The square tile keeps the sheet's alpha, whereas a ragged tile gets an alpha of its own.
        EXPECT_EQ(tile->getChannel(3)[p[1] * 128 + p[0]], 0.5);
    }
}

TEST(GroundTileImages, RaggedTileColourWrapsAroundTheSheet) {
    std::unique_ptr<Image> sheet = coordinateSheet(384, 256);
    struct Case { int cellX, cellY, i, j, column, row; };
    // The cell begins 64 pixels into the tile, so the expected column is cellX * 128 + i - 64,
    // wrapped at the sheet's width, and likewise for rows. In the last case that is 128 + 100 - 64
    // = 164 and 10 - 64 = -54, which wraps at 256 to 202.
    const Case cases[] = {
        // Cell (0, 0) takes its left and top margins from the right and bottom edges.
        {0, 0, 0, 0, 320, 192},
        {0, 0, 63, 63, 383, 255},
        {0, 0, 64, 64, 0, 0},
        {0, 0, 255, 255, 191, 191},
        // The last cell takes its right and bottom margins from the left and top edges.
        {2, 1, 255, 255, 63, 63},
        {2, 1, 191, 191, 383, 255},
        {2, 1, 0, 0, 192, 64},
        {1, 0, 100, 10, 164, 202},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << c.cellX << "," << c.cellY << " pixel "
                                        << c.i << "," << c.j);
        std::unique_ptr<Image> tile(makeRaggedGroundTile(sheet.get(), c.cellX, c.cellY, 12));
        EXPECT_EQ(columnAt(tile.get(), c.i, c.j), c.column);
        EXPECT_EQ(rowAt(tile.get(), c.i, c.j), c.row);
    }
}

// Points whose alpha the shape fixes whatever the noise does.
TEST(GroundTileImages, RaggedAlphaAtFixedPoints) {
    std::unique_ptr<Image> sheet = coordinateSheet(256, 256);
    struct Case { int radius, i, j; double alpha; };
    // Distances are taken from the tile's middle at (128, 128). Pixel (128, 40) is 88 away and so
    // inside every possible circle; (128, 5) is 123 away and outside them all. Pixel (193, 128) is
    // only 65 away, yet clear, because the cut on the right and bottom overrides the circle. For
    // radius 12, the box around 204 spans 192 to 216, of which 192 to 204 are solid: 13 of 25
    // columns. At the corner (204, 204) both axes count, giving 13 * 13 of 625.
    const Case cases[] = {
        // Without blur: the cell and one pixel more, cut at 193.
        {0, 64, 64, 1}, {0, 192, 192, 1}, {0, 192, 64, 1}, {0, 128, 128, 1},
        {0, 193, 128, 0}, {0, 128, 193, 0}, {0, 255, 255, 0},
        // Inside the smallest circle (radius 91) and outside the largest (121.6).
        {0, 128, 40, 1}, {0, 40, 128, 1}, {0, 128, 5, 0}, {0, 5, 128, 0}, {0, 0, 0, 0},
        // Radius 12: solid from 52 to 204, then blurred over 25 x 25 boxes.
        {12, 128, 128, 1}, {12, 52, 128, 1}, {12, 128, 52, 1},
        {12, 204, 128, 13.0 / 25}, {12, 128, 204, 13.0 / 25}, {12, 216, 128, 1.0 / 25},
        {12, 217, 128, 0}, {12, 230, 230, 0}, {12, 0, 0, 0},
        {12, 204, 204, 13.0 * 13 / 625},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "radius " << c.radius << " pixel " << c.i << ","
                                        << c.j);
        std::unique_ptr<Image> tile(makeRaggedGroundTile(sheet.get(), 1, 1, c.radius));
        // A blurred alpha is an average computed in floating point, so it is compared with a small
        // tolerance.
        EXPECT_NEAR(alphaAt(tile.get(), c.i, c.j), c.alpha, 1e-9);
    }
}

// Without blur the margins are exactly the noisy circle of the cell's own seed.
TEST(GroundTileImages, UnblurredMarginFollowsTheCellsNoise) {
    std::unique_ptr<Image> sheet = coordinateSheet(512, 384);
    // The first and the last cell of a sheet with 4 x 3 cells; their seeds are 0 and 237 * 2 + 3 =
    // 477.
    const int cells[][2] = {{0, 0}, {3, 2}};
    for (const auto &cell : cells) {
        SCOPED_TRACE(testing::Message() << "cell " << cell[0] << "," << cell[1]);
        std::unique_ptr<Image> tile(makeRaggedGroundTile(sheet.get(), cell[0], cell[1], 0));
        // Building the tile leaves the global seeds as they were, so the cell's own seed must be
        // set here before the noise is sampled.
        setXYRandomSeed(237 * cell[1] + cell[0], 0);
        int wiggled = 0, mismatches = 0;
        // From 193 on everything is cut, and the cell itself is solid whatever the circle says, so
        // only the left and top margins are compared.
        for (int j = 0; j < 193; j++) {
            for (int i = 0; i < 193; i++) {
                if (i >= 64 && j >= 64) {
                    continue;
                }
                double r = sqrt((i - 128.0) * (i - 128.0) + (j - 128.0) * (j - 128.0));
                // The edge lies between 91 and 128 * 0.95 = 121.6 for noise from 0 to 1; noise of
                // 0.5 puts it at 106.3.
                double edge = 91 + getXYFractal(i, j, 0, 0.5) * (128 * 0.95 - 91);
                double expected = r > edge ? 0 : 1;
                // Counts the pixels in the band where the noise decides. Without a good number of
                // them, the comparison would pass even if the noise were ignored.
                if (r > 91 && r <= 121.6) {
                    wiggled++;
                }
                if (alphaAt(tile.get(), i, j) != expected) {
                    mismatches++;
                }
            }
        }
        setXYRandomSeed(0, 0);
        EXPECT_GT(wiggled, 1000);
        EXPECT_EQ(mismatches, 0);
    }
}

TEST(GroundTileImages, RaggedTileIsRepeatableAndLeavesTheSeeds) {
    std::unique_ptr<Image> sheet = coordinateSheet(256, 256);
    setXYRandomSeed(5, 7);
    std::unique_ptr<Image> first(makeRaggedGroundTile(sheet.get(), 1, 0, 12));
    uint32_t a = 0, b = 0;
    getXYRandomSeed(&a, &b);
    EXPECT_EQ(a, 5u);
    EXPECT_EQ(b, 7u);

    // The second tile is built under other global seeds than the first, so equal pixels show that
    // the result depends on the cell and not on the caller's seeds.
    setXYRandomSeed(0, 0);
    std::unique_ptr<Image> second(makeRaggedGroundTile(sheet.get(), 1, 0, 12));
    for (int c = 0; c < 4; c++) {
        for (int p = 0; p < raggedGroundTileSize * raggedGroundTileSize; p++) {
            ASSERT_EQ(first->getChannel(c)[p], second->getChannel(c)[p]) << c << " " << p;
        }
    }
    // Another cell has another edge.
    std::unique_ptr<Image> other(makeRaggedGroundTile(sheet.get(), 0, 1, 12));
    int differing = 0;
    for (int p = 0; p < raggedGroundTileSize * raggedGroundTileSize; p++) {
        // Only alpha is compared, because the colours differ anyway for two different cells.
        differing += first->getChannel(3)[p] != other->getChannel(3)[p];
    }
    EXPECT_GT(differing, 100);
}

}  // namespace

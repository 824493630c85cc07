/*
 * Checks the arithmetic that places a sprite on screen, without opening a window or a GL context.
 * findColoredRadii measures how far the coloured pixels reach from the image centre on the four
 * sides, as fractions of the image size. Those radii go into a SpriteShape, and
 * computeSpriteGeometry turns the shape plus position, zoom, rotation and flip into four corners
 * with texture coordinates. Drawing y grows upward while image rows and texture y grow downward,
 * so expected values often change sign between the two. The tests share no state beyond the small
 * helpers at the top.
 */
#include "brassLoom/game/platforms/openGL/SpriteGL.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// A 64 x 64 image whose coloured pixels fill columns 16..47 and rows 8..55.
bool paddedPixel(int inX, int inY) {
    return inX >= 16 && inX <= 47 && inY >= 8 && inY <= 55;
}

// Gives a one-frame shape with the anchor at the image centre. Radii of 0.5 reach from the centre
// to the image edges, so nothing is cropped. Tests then change just the fields they are about.
SpriteShape fullShape(int inWidth, int inHeight) {
    SpriteShape s;
    s.baseScaleX = inWidth;
    s.baseScaleY = inHeight;
    s.radii = {0.5, 0.5, 0.5, 0.5};
    s.centerOffset = {0, 0};
    s.flipHorizontal = false;
    s.numFrames = 1;
    s.numPages = 1;
    s.currentPage = 0;
    return s;
}

// Reads exactly four values, one for each quad corner. Together with maxOf it gives the bounding
// box, which lets a test ignore which corner ended up where after a flip or rotation.
double minOf(const double *inV) {
    double m = inV[0];
    for (int i = 1; i < 4; i++) m = inV[i] < m ? inV[i] : m;
    return m;
}

double maxOf(const double *inV) {
    double m = inV[0];
    for (int i = 1; i < 4; i++) m = inV[i] > m ? inV[i] : m;
    return m;
}

}  // namespace

TEST(SpriteGeometry, CroppedSpriteDrawsItsColoredBoxWithMatchingTextureRegion) {
    SpriteShape s = fullShape(64, 64);
    // Left is 0.5 - 16/64 = 0.25 and top is 0.5 - 8/64 = 0.375. Right and bottom count from the
    // far edge of the last coloured pixel: (47 + 1)/64 - 0.5 = 0.25 and (55 + 1)/64 - 0.5 = 0.375.
    s.radii = findColoredRadii(64, 64, paddedPixel);
    EXPECT_DOUBLE_EQ(s.radii.left, 0.25);
    EXPECT_DOUBLE_EQ(s.radii.right, 0.25);
    EXPECT_DOUBLE_EQ(s.radii.top, 0.375);
    EXPECT_DOUBLE_EQ(s.radii.bottom, 0.375);

    SpriteGeometry g = computeSpriteGeometry(s, {0, 0}, 1.0, 0, false, 0);
    // Strip order: bottom-left, bottom-right, top-left, top-right.
    const double x[4] = {-16, 16, -16, 16}, y[4] = {-24, -24, 24, 24};
    // Texture positions are 0.5 plus or minus the radius. The bottom corners come first in the
    // strip, so they take the larger texture y, 0.5 + 0.375 = 0.875.
    const double tx[4] = {0.25, 0.75, 0.25, 0.75}, ty[4] = {0.875, 0.875, 0.125, 0.125};
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(g.x[i], x[i]);
        EXPECT_DOUBLE_EQ(g.y[i], y[i]);
        EXPECT_DOUBLE_EQ(g.texX[i], tx[i]);
        EXPECT_DOUBLE_EQ(g.texY[i], ty[i]);
    }
    EXPECT_DOUBLE_EQ(g.area, 32 * 48);
}

TEST(SpriteGeometry, UncroppedSpriteDrawsWholeImage) {
    SpriteGeometry g = computeSpriteGeometry(fullShape(64, 64), {100, -50}, 1.0, 0, false, 0);
    // Half of 64 is 32, so x spans 100 - 32 to 100 + 32 and y spans -50 - 32 to -50 + 32.
    EXPECT_DOUBLE_EQ(minOf(g.x), 68);
    EXPECT_DOUBLE_EQ(maxOf(g.x), 132);
    EXPECT_DOUBLE_EQ(minOf(g.y), -82);
    EXPECT_DOUBLE_EQ(maxOf(g.y), -18);
    EXPECT_DOUBLE_EQ(minOf(g.texX), 0);
    EXPECT_DOUBLE_EQ(maxOf(g.texX), 1);
    EXPECT_DOUBLE_EQ(g.texY[0], 1);  // bottom corners take the image's bottom row
    EXPECT_DOUBLE_EQ(g.texY[2], 0);
}

// The offset names the anchor's place relative to the image centre, so the centre moves the
// opposite way in x: an offset of 10 puts it at -10. In y the offset counts downward in the image,
// so 6 puts the centre at +6.
TEST(SpriteGeometry, CenterOffsetZoomAndFlipMoveTheImageCentre) {
    struct Case {
        const char *name;
        doublePair offset;
        double zoom;
        bool spriteFlip, drawFlip;
        double centreX, centreY;
        double leftTexAtLeftCorner;  // texture x of the corner drawn at the quad's left
    };
    const Case cases[] = {
        {"offset right",             {10, 0}, 1, false, false, -10, 0, 0},
        {"offset right, flipped",    {10, 0}, 1, false, true,   10, 0, 1},
        {"sprite flip cancels draw", {10, 0}, 1, true,  true,  -10, 0, 0},
        {"offset down in image",     {0, 6},  1, false, false,   0, 6, 0},
        {"zoom scales offset",       {10, 6}, 2, false, false, -20, 12, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SpriteShape s = fullShape(20, 30);
        s.centerOffset = c.offset;
        s.flipHorizontal = c.spriteFlip;
        SpriteGeometry g = computeSpriteGeometry(s, {0, 0}, c.zoom, 0, c.drawFlip, 0);
        EXPECT_DOUBLE_EQ((minOf(g.x) + maxOf(g.x)) / 2, c.centreX);
        EXPECT_DOUBLE_EQ((minOf(g.y) + maxOf(g.y)) / 2, c.centreY);
        EXPECT_DOUBLE_EQ(maxOf(g.x) - minOf(g.x), 20 * c.zoom);
        // The lower edge is corners 0 and 1. Picking whichever lies further left keeps the check
        // valid whether a flip swaps the corner positions or the texture coordinates.
        int leftCorner = (g.x[0] < g.x[1]) ? 0 : 1;
        EXPECT_DOUBLE_EQ(g.texX[leftCorner], c.leftTexAtLeftCorner);
    }
}

TEST(SpriteGeometry, RotationTurnsClockwiseInFullTurnsAboutTheAnchor) {
    // A 40 x 10 bar with its anchor at its left end's centre.
    SpriteShape s = fullShape(40, 10);
    // The anchor lies 20 left of the centre, so the unrotated bar runs from x = 0 to 40 and swings
    // around its left end.
    s.centerOffset = {-20, 0};
    struct Case {
        double turns;
        double minX, maxX, minY, maxY;
    };
    const Case cases[] = {
        {0.0,  0, 40, -5, 5},
        {0.25, -5, 5, -40, 0},  // a quarter clockwise: the bar points down
        {0.5,  -40, 0, -5, 5},
        {-0.25, -5, 5, 0, 40},
        {1.0,  0, 40, -5, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.turns);
        SpriteGeometry g = computeSpriteGeometry(s, {0, 0}, 1.0, c.turns, false, 0);
        // Rotated corners carry small rounding errors, for instance where a quarter turn should
        // give exactly 0, hence a tolerance instead of equality.
        EXPECT_NEAR(minOf(g.x), c.minX, 1e-9);
        EXPECT_NEAR(maxOf(g.x), c.maxX, 1e-9);
        EXPECT_NEAR(minOf(g.y), c.minY, 1e-9);
        EXPECT_NEAR(maxOf(g.y), c.maxY, 1e-9);
    }
}

// With a width of 4, a last coloured column of 1 gives a right radius of 2/4 - 0.5 = 0. An empty
// frame gives -0.5 on all four sides, so opposite sides add up to a negative extent instead of a
// zero one.
TEST(ColoredRadii, SidesWithoutTransparentMarginReachTheEdge) {
    struct Case {
        const char *name;
        std::vector<const char *> rows;
        ColoredRadii expected;
    };
    const Case cases[] = {
        {"touches left and top", {"##..", "##..", "....", "...."}, {0.5, 0.0, 0.5, 0.0}},
        {"touches right and bottom", {"....", "....", "..##", "..##"}, {0.0, 0.5, 0.0, 0.5}},
        {"single pixel", {"....", ".#..", "....", "...."}, {0.25, 0.0, 0.25, 0.0}},
        {"fully transparent", {"....", "....", "....", "...."}, {-0.5, -0.5, -0.5, -0.5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ColoredRadii r = findColoredRadii(4, 4, [&](int inX, int inY) {
            // Rows are stored top first, so y picks the string and x the character in it.
            return c.rows[inY][inX] == '#';
        });
        EXPECT_DOUBLE_EQ(r.left, c.expected.left);
        EXPECT_DOUBLE_EQ(r.right, c.expected.right);
        EXPECT_DOUBLE_EQ(r.top, c.expected.top);
        EXPECT_DOUBLE_EQ(r.bottom, c.expected.bottom);
    }
}

// Against the box found by looking at every pixel, on random scattered pixels.
TEST(ColoredRadii, EqualTheBoxOfEveryColouredPixelOnRandomFrames) {
    // The fixed seed makes a failing round number repeatable.
    std::mt19937 random(3);
    for (int round = 0; round < 300; round++) {
        int w = 1 + (int)(random() % 10), h = 1 + (int)(random() % 10);
        std::vector<char> colored((size_t)w * h);
        // Densities run from 0 to 29 percent, so sparse and completely empty frames turn up as
        // well as fuller ones.
        int density = (int)(random() % 30);
        for (char &c : colored) {
            c = (int)(random() % 100) < density;
        }
        auto isColored = [&](int inX, int inY) { return colored[(size_t)inY * w + inX] != 0; };
        // These starting values also serve the empty frame: minX = w gives 0.5 - 1 = -0.5 and maxX
        // = -1 gives 0 - 0.5 = -0.5, the same result as the fully transparent case above.
        int minX = w, maxX = -1, minY = h, maxY = -1;
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                if (isColored(x, y)) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
            }
        }
        ColoredRadii expected = {0.5, 0.5, 0.5, 0.5};
        if (minX > 0) expected.left = 0.5 - (double)minX / w;
        if (maxX < w - 1) expected.right = (double)(maxX + 1) / w - 0.5;
        if (minY > 0) expected.top = 0.5 - (double)minY / h;
        if (maxY < h - 1) expected.bottom = (double)(maxY + 1) / h - 0.5;
        ColoredRadii r = findColoredRadii(w, h, isColored);
        SCOPED_TRACE(round);
        // Exact comparison, so findColoredRadii has to round just as the expressions above do;
        // rearranging its formula can break this test.
        EXPECT_EQ(r.left, expected.left);
        EXPECT_EQ(r.right, expected.right);
        EXPECT_EQ(r.top, expected.top);
        EXPECT_EQ(r.bottom, expected.bottom);
    }
}

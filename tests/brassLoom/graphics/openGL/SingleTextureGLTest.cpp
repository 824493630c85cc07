/*
 * Tests the copying of sprite edges into their transparent margin, and a texture class that keeps
 * its own copy of the pixels. The edge copying needs no window and is checked with small drawn
 * pictures and against a plain reference on random images. The texture tests open a window, draw
 * textured squares and read pixels back. They also count live textures, so each texture has to be
 * deleted before the fixture is torn down.
 */
#include "brassLoom/graphics/openGL/SingleTextureGL.h"

#include "tests/support/GLTestWindow.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// A picture drawn as letters: '.' transparent, '#' opaque red, '+' half-transparent red.
struct Picture {
    int w, h;
    // Declared after w and h because its size is computed from them; members are initialised in
    // the order of declaration.
    std::vector<unsigned char> rgba;

    explicit Picture(const std::vector<std::string> &inRows)
            : w((int)inRows[0].size()), h((int)inRows.size()), rgba((size_t)w * h * 4, 0) {
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                unsigned char *p = &rgba[((size_t)y * w + x) * 4];
                char c = inRows[y][x];
                // Each pixel's green holds its column and blue its row, to show where a copy
                // came from.
                p[0] = (c == '.') ? 0 : 255;
                // Steps of 10 fit in a byte for up to 26 columns, and sources() prints one digit
                // per axis for up to 10. The pictures here are at most 5 wide.
                p[1] = (unsigned char)(x * 10);
                p[2] = (unsigned char)(y * 10);
                p[3] = (c == '#') ? 255 : (c == '+') ? 128 : 0;
            }
        }
    }

    // Each pixel as ".." for transparent or "xy", the position the pixel was painted at
    // (from its green and blue), so that copies show where they came from.
    std::vector<std::string> sources() const {
        std::vector<std::string> out;
        for (int y = 0; y < h; y++) {
            std::string row;
            for (int x = 0; x < w; x++) {
                const unsigned char *p = &rgba[((size_t)y * w + x) * 4];
                if (p[3] == 0) {
                    row += " ..";
                } else {
                    row += " " + std::to_string(p[1] / 10) + std::to_string(p[2] / 10);
                }
            }
            out.push_back(row);
        }
        return out;
    }
};

std::vector<unsigned char> solid(int inW, int inH, unsigned char inR, unsigned char inG,
                                 unsigned char inB) {
    // The fill value 255 also serves as the alpha, which the loop leaves alone.
    std::vector<unsigned char> b((size_t)inW * inH * 4, 255);
    for (size_t p = 0; p < b.size(); p += 4) {
        b[p] = inR;
        b[p + 1] = inG;
        b[p + 2] = inB;
    }
    return b;
}

// Draws the bound texture onto a world square, untinted.
void drawTexturedSquare(double inX, double inY, double inSize) {
    // White keeps the texture's own colours, because the current colour is multiplied into the
    // texture in the default mode. Below, the vertical coordinate is flipped: the first row of the
    // image lands at inY + inSize.
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1); glVertex2d(inX, inY);
    glTexCoord2f(1, 1); glVertex2d(inX + inSize, inY);
    glTexCoord2f(1, 0); glVertex2d(inX + inSize, inY + inSize);
    glTexCoord2f(0, 0); glVertex2d(inX, inY + inSize);
    glEnd();
}

}  // namespace

TEST(TextureEdgeExpansion, CopiesOpaqueEdgesIntoTheTransparentMargin) {
    struct Case {
        const char *name;
        std::vector<std::string> rows;
        std::vector<std::string> expected;
    };
    // In the first case row 0 is a copy of row 1, and columns 0 and 4 copy columns 1 and 3. The
    // corners stay clear, because the row copy finds transparent pixels there and the column copy
    // stops at the box. The third case has a box whose left and right column are the same, which
    // counts as no box.
    const Case cases[] = {
        {"opaque box with margin",
         {".....", ".###.", ".###.", "....."},
         {" .. 11 21 31 ..",
          " 11 11 21 31 31",
          " 12 12 22 32 32",
          " .. 12 22 32 .."}},
        {"touches the border: unchanged",
         {"###..", "###..", "....."},
         {" 00 10 20 .. ..", " 01 11 21 .. ..", " .. .. .. .. .."}},
        {"one column wide: unchanged",
         {"...", ".#.", ".#.", "..."},
         {" .. .. ..", " .. 11 ..", " .. 12 ..", " .. .. .."}},
        {"half-transparent edges are not copied",
         {".....", ".+++.", ".+#+.", ".+++.", "....."},
         {" .. .. .. .. ..",
          " .. 11 21 31 ..",
          " .. 12 22 32 ..",
          " .. 13 23 33 ..",
          " .. .. .. .. .."}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Picture p(c.rows);
        // Works in place on the picture's bytes, so sources() reads the changed pixels.
        expandTextureEdges(p.rgba.data(), p.w, p.h);
        EXPECT_EQ(p.sources(), c.expected);
    }
}

// The edge expansion as it reads, with the box found pixel by pixel over the whole image.
void referenceExpand(std::vector<unsigned char> &ioRGBA, unsigned int inW, unsigned int inH) {
    // Without this check a width or height of 0 would wrap around in the subtractions of 1 below.
    if (inW < 3 || inH < 3) {
        return;
    }
    auto alpha = [&](unsigned int inX, unsigned int inY) {
        return ioRGBA[((size_t)inY * inW + inX) * 4 + 3];
    };
    // The limits start inverted, so the first visible pixel sets all four. Any alpha above 0
    // counts here, while the edge tests below ask for 255.
    unsigned int minX = inW, maxX = 0, minY = inH, maxY = 0;
    bool any = false;
    for (unsigned int y = 0; y < inH; y++) {
        for (unsigned int x = 0; x < inW; x++) {
            if (alpha(x, y) != 0) {
                any = true;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    // The box must be at least 2 x 2 and keep one free pixel on all sides. That makes minX - 1 and
    // maxX + 1 valid columns, and likewise for the rows, with no wrap-around of the unsigned
    // values.
    if (!any || !(minX < maxX && minY < maxY && minX > 0 && minY > 0 && maxX < inW - 1 &&
                  maxY < inH - 1)) {
        return;
    }
    auto copyPixel = [&](unsigned int inFromX, unsigned int inFromY, unsigned int inToX,
                         unsigned int inToY) {
        memcpy(&ioRGBA[((size_t)inToY * inW + inToX) * 4],
               &ioRGBA[((size_t)inFromY * inW + inFromX) * 4], 4);
    };
    auto rowOpaque = [&](unsigned int inY) {
        for (unsigned int x = 0; x < inW; x++) {
            if (alpha(x, inY) == 255) return true;
        }
        return false;
    };
    auto columnOpaque = [&](unsigned int inX) {
        for (unsigned int y = minY; y <= maxY; y++) {
            if (alpha(inX, y) == 255) return true;
        }
        return false;
    };
    // Rows are copied before columns. The other way round, the row copy would pick up the pixel
    // just written beside the box and fill the corners too.
    if (rowOpaque(minY)) {
        for (unsigned int x = 0; x < inW; x++) copyPixel(x, minY, x, minY - 1);
    }
    if (rowOpaque(maxY)) {
        for (unsigned int x = 0; x < inW; x++) copyPixel(x, maxY, x, maxY + 1);
    }
    if (columnOpaque(minX)) {
        // Limited to the box's own rows, so the corners are left as the row copy made them.
        for (unsigned int y = minY; y <= maxY; y++) copyPixel(minX, y, minX - 1, y);
    }
    if (columnOpaque(maxX)) {
        for (unsigned int y = minY; y <= maxY; y++) copyPixel(maxX, y, maxX + 1, y);
    }
}

TEST(ExpandTextureEdges, EqualsTheWholeImageScanOnRandomSprites) {
    // A fixed seed makes the same 400 sprites in each run, so the round number in a failure
    // message is enough to find the sprite again.
    std::mt19937 random(5);
    for (int round = 0; round < 400; round++) {
        unsigned int w = 1 + random() % 12, h = 1 + random() % 12;
        std::vector<unsigned char> rgba((size_t)w * h * 4, 0);
        // A random box of random pixels, opaque, half or clear, somewhere in the image.
        unsigned int x0 = random() % w, y0 = random() % h;
        // x1 lies between x0 and w - 1, so the box may be a single pixel or touch the border.
        // Those are the cases in which the image must stay unchanged.
        unsigned int x1 = x0 + random() % (w - x0), y1 = y0 + random() % (h - y0);
        for (unsigned int y = y0; y <= y1; y++) {
            for (unsigned int x = x0; x <= x1; x++) {
                unsigned char *p = &rgba[((size_t)y * w + x) * 4];
                for (int c = 0; c < 3; c++) p[c] = (unsigned char)random();
                int kind = random() % 3;
                // The partial alphas run from 1 to 254: visible, so they widen the box, but not
                // opaque enough to have an edge copied.
                p[3] = kind == 0 ? 255 : kind == 1 ? 0 : (unsigned char)(1 + random() % 254);
            }
        }
        std::vector<unsigned char> expected = rgba;
        referenceExpand(expected, w, h);
        expandTextureEdges(rgba.data(), w, h);
        // All bytes are compared, including the colours under fully transparent pixels.
        ASSERT_EQ(rgba, expected) << w << "x" << h << " round " << round;
    }
}

class TextureTest : public ::testing::Test {
    protected:
        void SetUp() override {
            ASSERT_TRUE(mWindow.isOpen()) << mWindow.error();
            mWindow.clear(0, 0, 0, 1);
        }
        void TearDown() override {
            // Runs while the window, a member of the fixture, still exists. Textures declared in a
            // test body are already destroyed by now, so a count other than 0 means that one was
            // leaked.
            SingleTextureGL::disableTexturing();
            EXPECT_EQ(SingleTextureGL::getNumLoadedTextures(), 0);
        }
        GLTestWindow mWindow{64, 64};
};

TEST_F(TextureTest, ReplacingMipmappedDataRebuildsEverySmallerLevel) {
    std::vector<unsigned char> redBytes = solid(32, 32, 255, 0, 0);
    SingleTextureGL t(redBytes.data(), 32, 32, false, true);
    t.enable();
    // This filter blends between the smaller levels, so the small square shows their contents. It
    // is set after enable because it applies to the texture that is bound.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    drawTexturedSquare(-30, -30, 4);  // minified: drawn from a small level
    GLTestWindow::Pixel before = mWindow.readWorldPixel(-28, -28);
    EXPECT_EQ(before.r, 255);

    std::vector<unsigned char> greenBytes = solid(32, 32, 0, 255, 0);
    t.replaceTextureData(greenBytes.data(), false, 32, 32);
    t.enable();
    mWindow.clear(0, 0, 0, 1);
    drawTexturedSquare(-30, -30, 4);
    drawTexturedSquare(0, 0, 32);  // magnified: level 0
    GLTestWindow::Pixel small = mWindow.readWorldPixel(-28, -28);
    GLTestWindow::Pixel large = mWindow.readWorldPixel(16, 16);
    // If only level 0 had been replaced, the large square would be green while the small one still
    // showed red.
    EXPECT_EQ(small.r, 0);
    EXPECT_EQ(small.g, 255);
    EXPECT_EQ(large.g, 255);

    // A new size and kind replace the copy as well.
    std::vector<unsigned char> alpha(8 * 4, 255);
    t.replaceTextureData(alpha.data(), true, 8, 4);
    EXPECT_TRUE(t.isAlphaOnly());
    EXPECT_EQ(t.getWidth(), 8u);
    EXPECT_EQ(t.getHeight(), 4u);
}

TEST_F(TextureTest, ContextChangeReloadsEveryTextureFromItsCopy) {
    std::vector<unsigned char> blueBytes = solid(4, 4, 0, 0, 255);
    std::vector<unsigned char> alpha(4 * 4, 255);
    SingleTextureGL *rgba = new SingleTextureGL(blueBytes.data(), 4, 4);
    SingleTextureGL *alphaOnly = new SingleTextureGL(true, alpha.data(), 4, 4, true, true);
    // The source is zeroed, so the blue read back at the end can only come from the texture's own
    // copy.
    blueBytes.assign(blueBytes.size(), 0);  // the texture keeps its own copy
    EXPECT_EQ(SingleTextureGL::getNumLoadedTextures(), 2);

    // The new context has to exist before contextChanged, which uploads the kept copies into it
    // again.
    ASSERT_TRUE(mWindow.recreateContext()) << mWindow.error();
    unsigned int generation = SingleTextureGL::getContextGeneration();
    testing::internal::CaptureStdout();
    SingleTextureGL::contextChanged();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Reloading 2 textures due to OpenGL context change\n");
    EXPECT_EQ(SingleTextureGL::getContextGeneration(), generation + 1);
    EXPECT_EQ(glIsTexture(rgba->getTextureID()), GL_TRUE);
    EXPECT_TRUE(alphaOnly->isAlphaOnly());
    EXPECT_TRUE(alphaOnly->hasMipMaps());

    rgba->enable();
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    // Plain nearest filtering reads level 0 alone, and this texture was made without the mipmap
    // flag.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    mWindow.clear(0, 0, 0, 1);
    drawTexturedSquare(-8, -8, 16);
    GLTestWindow::Pixel p = mWindow.readWorldPixel(0, 0);
    EXPECT_EQ(p.b, 255);
    EXPECT_EQ(p.r, 0);

    // Deleted by hand, so the count can be checked here after the reload has given the textures
    // new storage.
    delete rgba;
    delete alphaOnly;
    EXPECT_EQ(SingleTextureGL::getNumLoadedTextures(), 0);
}

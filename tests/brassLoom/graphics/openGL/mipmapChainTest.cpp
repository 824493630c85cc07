/*
 * Compares a mipmap builder with GLU's gluBuild2DMipmaps by uploading the same pixels through both
 * and reading all levels back from OpenGL. The rounding of side lengths is tested apart from that
 * and needs no window. Both uploads go through one helper, so texture setup and readback are
 * identical and a difference can come only from the builders.
 */
#include "brassLoom/graphics/openGL/mipmapChain.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/GLTestWindow.h"

namespace {

// Every level of the bound texture as the GL holds it, in the texture's own format.
std::vector<std::vector<unsigned char>> levelsOfBoundTexture(GLenum inFormat) {
    std::vector<std::vector<unsigned char>> levels;
    int components = inFormat == GL_ALPHA ? 1 : 4;
    // The default alignment of 4 would pad rows: an alpha level 3 pixels wide would take 4 bytes
    // per row and overrun a buffer sized for tight rows.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The first level without a size ends the loop; 20 is just an upper bound.
    for (int level = 0; level < 20; level++) {
        GLint w = 0, h = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
        if (w <= 0 || h <= 0) {
            break;
        }
        // Two extra bytes in front carry the level's width and height, so levels of equal area but
        // different shape, such as 2 by 8 and 4 by 4, do not compare equal. They hold the low
        // eight bits, so 256 is stored as 0.
        std::vector<unsigned char> bytes((size_t)w * h * components + 2);
        bytes[0] = (unsigned char)w;
        bytes[1] = (unsigned char)h;
        glGetTexImage(GL_TEXTURE_2D, level, inFormat, GL_UNSIGNED_BYTE, bytes.data() + 2);
        levels.push_back(bytes);
    }
    return levels;
}

std::vector<std::vector<unsigned char>> uploaded(bool inOurs, GLenum inFormat, int inW,
                                                 int inH,
                                                 const std::vector<unsigned char> &inPixels) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Source rows are tightly packed as well, so alpha images of odd width would be read skewed
    // with the default alignment.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (inOurs) {
        EXPECT_EQ(uploadMipmapChain(inFormat, (unsigned)inW, (unsigned)inH, inPixels.data()),
                  (GLenum)GL_NO_ERROR);
    } else {
        EXPECT_EQ(gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, inW, inH, inFormat,
                                    GL_UNSIGNED_BYTE, inPixels.data()),
                  0);
    }
    // Must come before the delete, which unbinds the texture being read.
    std::vector<std::vector<unsigned char>> levels = levelsOfBoundTexture(inFormat);
    glDeleteTextures(1, &texture);
    return levels;
}

}  // namespace

// The second highest bit decides: 5 is binary 101 and falls to 4, while 6 is 110 and rises to 8.
// Likewise 383 falls to 256 and 384 rises to 512. Zero stays 0.
TEST(MipmapChain, BaseSidesArePowersOfTwoRoundedUpOnlyFromTwoTopBits) {
    struct Case { unsigned int side, base; };
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 4}, {5, 4}, {6, 8}, {7, 8},
                          {8, 8}, {11, 8}, {12, 16}, {95, 64}, {96, 128}, {255, 256},
                          {256, 256}, {383, 256}, {384, 512}};
    for (const Case &c : cases) {
        EXPECT_EQ(mipmapBaseSide(c.side), c.base) << c.side;
    }
}

// The library itself is the reference: every level of every size the sprites come in, byte
// for byte, for RGBA and alpha-only pixels.
TEST(MipmapChain, EveryLevelEqualsTheLibrarysOwnBuilder) {
    GLTestWindow window(32, 32);
    ASSERT_TRUE(window.isOpen()) << window.error();
    // A fixed seed gives the same sizes and pixels on each run, so a failure can be repeated.
    std::mt19937 random(11);
    std::vector<std::pair<int, int>> sizes;
    for (int w = 1; w <= 20; w++) {
        for (int h = 1; h <= 20; h++) {
            sizes.push_back({w, h});
        }
    }
    for (int i = 0; i < 150; i++) {
        sizes.push_back({1 + (int)(random() % 300), 1 + (int)(random() % 300)});
    }
    // Edge shapes: a one pixel wide strip, and sides just below and at the point where rounding
    // switches from 256 to 512.
    sizes.push_back({1, 257});
    sizes.push_back({383, 2});
    sizes.push_back({384, 384});
    for (GLenum format : {(GLenum)GL_RGBA, (GLenum)GL_ALPHA}) {
        for (auto size : sizes) {
            int components = format == GL_ALPHA ? 1 : 4;
            std::vector<unsigned char> pixels((size_t)size.first * size.second * components);
            // Smooth areas and hard edges, as drawn sprites have, and noise.
            int kind = (int)(random() % 3);
            // Kind 0 is noise. Kind 1 has runs of three full and four empty pixels, with equal
            // components within a pixel. Kind 2 climbs about 7 per byte and wraps at 256, so byte
            // 35 is 259 - 256 = 3.
            for (size_t p = 0; p < pixels.size(); p++) {
                pixels[p] = kind == 0   ? (unsigned char)random()
                            : kind == 1 ? (unsigned char)((p / components) % 7 < 3 ? 255 : 0)
                                        : (unsigned char)(p * 37 / 5);
            }
            SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second) +
                         (format == GL_ALPHA ? " alpha" : " rgba"));
            std::vector<std::vector<unsigned char>> ours =
                uploaded(true, format, size.first, size.second, pixels);
            std::vector<std::vector<unsigned char>> library =
                uploaded(false, format, size.first, size.second, pixels);
            // Stops on a differing level count, since the loop below indexes both lists with one
            // counter.
            ASSERT_EQ(ours.size(), library.size());
            for (size_t level = 0; level < ours.size(); level++) {
                ASSERT_TRUE(ours[level] == library[level]) << "level " << level;
            }
        }
    }
}

// The sprite bank decodes its images and makes their textures on worker threads; what it hands
// the GL must be, byte for byte and level for level, what a sprite made at once on the main
// thread from the same file holds, and the bank must end cleanly in the middle of its images.

#include "gameSource/content/spriteBank.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "brassLoom/game/platforms/openGL/SpriteGL.h"
#include "brassLoom/graphics/RawRGBAImage.h"
#include "brassLoom/graphics/tgaFiles.h"
#include "brassLoom/io/file/File.h"
#include "gameSource/content/binFolderCache.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/TempDir.h"
#include "tests/support/TgaTestBytes.h"

namespace {

// More images than the workers take in one round, so that batches queue, wait and finish out
// of order.
const int kNumSprites = 700;

// Every level of the sprite's texture as the GL holds it, each led by its size.
std::vector<std::vector<unsigned char>> textureLevels(SpriteHandle inSprite) {
    std::vector<std::vector<unsigned char>> levels;
    glBindTexture(GL_TEXTURE_2D, ((SpriteGL *)inSprite)->getTexture()->getTextureID());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (int level = 0; level < 20; level++) {
        GLint w = 0, h = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
        if (w <= 0 || h <= 0) {
            break;
        }
        std::vector<unsigned char> bytes((size_t)w * h * 4 + 8);
        memcpy(bytes.data(), &w, 4);
        memcpy(bytes.data() + 4, &h, 4);
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data() + 8);
        levels.push_back(bytes);
    }
    // Whatever the bank's next upload binds, the cached binding must not claim this one.
    SingleTextureGL::disableTexturing();
    return levels;
}

// Pictures as sprites come: transparent margins round an opaque or half-transparent shape
// (so that edges expand and boxes crop), sides that are and are not powers of two (so that
// level 0 is scaled), and a few that fill the frame.
std::string randomTGA(std::mt19937 *ioRandom, int *outW, int *outH) {
    int w = 1 + (int)((*ioRandom)() % 90);
    int h = 1 + (int)((*ioRandom)() % 90);
    std::vector<unsigned char> rgba((size_t)w * h * 4, 0);
    int margin = (int)((*ioRandom)() % 4);
    for (int y = margin; y < h - margin; y++) {
        for (int x = margin; x < w - margin; x++) {
            unsigned char *p = &rgba[((size_t)y * w + x) * 4];
            p[0] = (unsigned char)(*ioRandom)();
            p[1] = (unsigned char)(x * 7);
            p[2] = (unsigned char)(y * 5);
            p[3] = (*ioRandom)() % 3 == 0 ? (unsigned char)(*ioRandom)() : 255;
        }
    }
    *outW = w;
    *outH = h;
    return tgaTestBytes(w, h, 4, rgba);
}

void setTextureOptions(bool inOn) {
    toggleMipMapGeneration(inOn);
    toggleTransparentCropping(inOn);
}

class SpriteBankTexturesTest : public ::testing::Test {
    protected:
        TempDir dir;
        ScopedChdir chdir{dir.path()};
        GLTestWindow window{64, 64};
        std::vector<std::string> images;

        void SetUp() override {
            ASSERT_TRUE(window.isOpen()) << window.error();
            std::mt19937 random(5);
            for (int id = 1; id <= kNumSprites; id++) {
                int w = 0, h = 0;
                images.push_back(randomTGA(&random, &w, &h));
                dir.write("sprites/" + std::to_string(id) + ".tga", images.back());
                dir.write("sprites/" + std::to_string(id) + ".txt", "Thing 0 1 -1");
            }
        }
        void TearDown() override {
            freeSpriteBank();
            setTextureOptions(false);
        }
};

void loadBank() {
    char rebuilding = false;
    initSpriteBankStart(&rebuilding);
    while (initSpriteBankStep() < 1.0f) {
    }
    initSpriteBankFinish();
}

TEST_F(SpriteBankTexturesTest, EveryTextureEqualsTheSpriteMadeAtOnceFromItsFile) {
    for (bool options : {true, false}) {
        setTextureOptions(options);
        for (const char *load : {"rebuilding the caches", "from the caches"}) {
            SCOPED_TRACE(std::string(load) + (options ? ", mipmaps and cropping" : ", plain"));
            loadBank();
            int loaded = 0, total = 0;
            countLoadedSprites(&loaded, &total);
            ASSERT_EQ(loaded, kNumSprites);
            for (int id = 1; id <= kNumSprites; id++) {
                std::string &file = images[id - 1];
                RawRGBAImage *raw =
                    readTGAFileRawFromBuffer((unsigned char *)&file[0], (int)file.size());
                ASSERT_NE(raw, nullptr);
                SpriteRecord *expected = makeDefaultSpriteRecord(id);
                setSpriteImageGeometry(expected, raw->mRGBABytes, (int)raw->mWidth,
                                       (int)raw->mHeight);
                SpriteHandle atOnce = fillSprite(raw);
                delete raw;
                SpriteRecord *r = getSpriteRecord(id);
                ASSERT_NE(r, nullptr);
                ASSERT_NE(r->sprite, nullptr) << id;
                EXPECT_EQ(std::vector<char>(r->hitMap, r->hitMap + r->w * r->h),
                          std::vector<char>(expected->hitMap,
                                            expected->hitMap + expected->w * expected->h))
                    << id;
                EXPECT_EQ(r->centerXOffset, expected->centerXOffset) << id;
                EXPECT_EQ(r->visibleH, expected->visibleH) << id;
                SpriteShape shape = ((SpriteGL *)r->sprite)->getShape();
                SpriteShape shapeAtOnce = ((SpriteGL *)atOnce)->getShape();
                EXPECT_EQ(shape.radii.left, shapeAtOnce.radii.left) << id;
                EXPECT_EQ(shape.radii.right, shapeAtOnce.radii.right) << id;
                EXPECT_EQ(shape.radii.top, shapeAtOnce.radii.top) << id;
                EXPECT_EQ(shape.radii.bottom, shapeAtOnce.radii.bottom) << id;
                EXPECT_EQ(shape.centerOffset.x, 1) << id;
                EXPECT_EQ(shape.centerOffset.y, -1) << id;
                EXPECT_TRUE(textureLevels(r->sprite) == textureLevels(atOnce)) << id;
                freeSprite(atOnce);
                freeSpriteRecord(expected);
            }
            freeSpriteBank();
        }
    }
}

// Freed with images still on the workers (the game closed during loading), rebuilding the
// caches and reading them: nothing is left behind, and the next load still finds every image.
TEST_F(SpriteBankTexturesTest, FreedInTheMiddleOfItsImagesThenLoadedWhole) {
    loadBank();
    freeSpriteBank();
    for (int pass = 0; pass < 2; pass++) {
        SCOPED_TRACE(pass == 0 ? "from the caches" : "rebuilding the caches");
        char rebuilding = false;
        initSpriteBankStart(&rebuilding);
        EXPECT_EQ(rebuilding, pass == 1);
        // Past the metadata and a few images into the binary cache.
        for (int i = 0; i < kNumSprites + 5; i++) {
            initSpriteBankStep();
        }
        freeSpriteBank();
        // Only closes the caches the start opened; the second pass finds the binary cache cut
        // short by this one.
        initSpriteBankFinish();
        if (pass == 0) {
            File folder(NULL, "sprites");
            clearAllBinCacheFiles(&folder);
        }
    }
    loadBank();
    int loaded = 0, total = 0;
    countLoadedSprites(&loaded, &total);
    EXPECT_EQ(loaded, kNumSprites);
}

}  // namespace

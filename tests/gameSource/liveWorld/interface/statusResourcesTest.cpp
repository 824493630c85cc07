#include "gameSource/liveWorld/interface/statusResources.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "brassLoom/graphics/RawRGBAImage.h"
#include "brassLoom/graphics/tgaFiles.h"
#include "brassLoom/io/file/File.h"

#include "tests/support/GLTestWindow.h"
#include "tests/support/TempDir.h"
#include "tests/support/TgaTestBytes.h"

namespace {

class StatusResourcesTest : public ::testing::Test {
    protected:
        TempDir mDir;
        ScopedChdir mChdir{mDir.path()};
        GLTestWindow mWindow{64, 64};

        // A strip of inWidth x inHeight pixels, column x coloured x.
        void strip(const char *inName, int inWidth, int inHeight) {
            std::vector<unsigned char> pixels;
            for (int y = 0; y < inHeight; y++) {
                for (int x = 0; x < inWidth; x++) {
                    pixels.insert(pixels.end(), {(unsigned char)x, 0, 0, 255});
                }
            }
            ASSERT_TRUE(mDir.write(std::string("graphics/") + inName,
                                   tgaTestBytes(inWidth, inHeight, 4, pixels)));
        }
};

}  // namespace

TEST_F(StatusResourcesTest, StripPartsHaveTheRoundedDownWidthOnPowersOfTwo) {
    ASSERT_TRUE(mWindow.isOpen()) << mWindow.error();
    // 43 columns in 4 parts: 10 each, the last 3 columns dropped.
    strip("parts.tga", 43, 5);
    SpriteHandle parts[4] = {};
    splitAndExpandSprites("parts.tga", 4, parts);
    for (SpriteHandle p : parts) {
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(getSpriteWidth(p), 16);
        EXPECT_EQ(getSpriteHeight(p), 8);
        freeSprite(p);
    }
    // Exactly a power of two stays.
    strip("eight.tga", 64, 8);
    SpriteHandle eight[8] = {};
    splitAndExpandSprites("eight.tga", 8, eight);
    EXPECT_EQ(getSpriteWidth(eight[7]), 8);
    for (SpriteHandle p : eight) {
        freeSprite(p);
    }
}

TEST_F(StatusResourcesTest, MissingFilesLeaveHandlesEmpty) {
    ASSERT_TRUE(mWindow.isOpen()) << mWindow.error();
    SpriteHandle untouched[2] = {NULL, NULL};
    splitAndExpandSprites("missing.tga", 2, untouched);
    EXPECT_EQ(untouched[0], nullptr);
    strip("hungerBoxes.tga", 40, 4);
    StatusResources r;
    r.load();
    EXPECT_EQ(r.mGuiPanelSprite, nullptr);
    EXPECT_EQ(r.mTempArrowSprites[0], nullptr);
    EXPECT_NE(r.mHungerBoxSprites[19], nullptr);
    EXPECT_EQ(r.mHungerSound, nullptr);
    r.free();
    EXPECT_EQ(r.mHungerBoxSprites[19], nullptr);
}

TEST_F(StatusResourcesTest, TheProjectsOwnCuesLoad) {
    ASSERT_TRUE(mWindow.isOpen()) << mWindow.error();
    ASSERT_EQ(symlink(sourcePath("data/otherSounds").c_str(), "otherSounds"), 0);
    StatusResources r;
    r.load();
    EXPECT_NE(r.mHungerSound, nullptr);
    EXPECT_NE(r.mTutorialSound, nullptr);
    EXPECT_NE(r.mCurseSound, nullptr);
}

namespace {

RawRGBAImage *shippedGraphic(const std::string &inName) {
    std::string path = sourcePath("data/graphics/" + inName);
    File file(NULL, path.c_str());
    return readTGAFileRaw(&file);
}

}  // namespace

// The panel multiplies these onto what lies beneath, and multiplying takes no notice of
// opacity: a clear pixel that is not white darkens the world under it (every food box would
// show as a filled black square).
TEST(ShippedStatusGraphics, MultipliedStripsAreWhiteWhereClear) {
    for (const char *name :
         {"hungerBoxes.tga", "hungerBoxFills.tga", "hungerBoxesErased.tga",
          "hungerBoxFillsErased.tga", "tempArrows.tga", "tempArrowsErased.tga",
          "hungerBars.tga", "hungerBarsErased.tga", "hungerDashes.tga",
          "hungerDashesErased.tga"}) {
        std::unique_ptr<RawRGBAImage> image(shippedGraphic(name));
        ASSERT_NE(image, nullptr) << name;
        ASSERT_EQ(image->mNumChannels, 4u) << name;
        int darkClear = 0;
        int inked = 0;
        for (uint32_t i = 0; i < image->mWidth * image->mHeight; i++) {
            const unsigned char *p = image->mRGBABytes + 4 * i;
            darkClear += p[3] == 0 && (p[0] < 255 || p[1] < 255 || p[2] < 255);
            inked += p[0] < 240;
        }
        EXPECT_EQ(darkClear, 0) << name;
        EXPECT_GT(inked, 0) << name;
    }
}

// The overlays are multiplied in with 0.15 added to every channel and then added at a quarter:
// light enough to leave the ground its light, and large enough that the nine blocks of two by
// two tiles around the view centre cover a 1280 x 720 view.
TEST(ShippedStatusGraphics, GroundOverlaysAreLightAndCoverTheView) {
    for (int t = 0; t < 4; t++) {
        std::string name = "ground_t" + std::to_string(t) + ".tga";
        std::unique_ptr<RawRGBAImage> image(shippedGraphic(name));
        ASSERT_NE(image, nullptr) << name;
        EXPECT_GE(6 * image->mWidth, 1280u + 2 * image->mWidth) << name;
        EXPECT_GE(6 * image->mHeight, 720u + 2 * image->mHeight) << name;
        double darkest = 1;
        for (uint32_t i = 0; i < image->mWidth * image->mHeight; i++) {
            const unsigned char *p = image->mRGBABytes + image->mNumChannels * i;
            for (int c = 0; c < 3; c++) {
                darkest = std::min(darkest, p[c] / 255.0);
            }
        }
        EXPECT_GT(darkest + 0.15, 0.75) << name;
    }
}

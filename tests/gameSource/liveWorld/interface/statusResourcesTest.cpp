#include "gameSource/liveWorld/interface/statusResources.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <vector>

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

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

namespace {

// A point of a graphic as an offset from its centre, y up, and whether paper lies there.
struct PaperPoint {
    int x;
    int y;
    bool paper;
};

bool isPaperAt(const RawRGBAImage &inImage, int inX, int inY) {
    int column = (int)inImage.mWidth / 2 + inX;
    int row = (int)inImage.mHeight / 2 - inY - 1;
    if (column < 0 || row < 0 || column >= (int)inImage.mWidth || row >= (int)inImage.mHeight) {
        return false;
    }
    const unsigned char *p = inImage.mRGBABytes + 4 * ((size_t)row * inImage.mWidth + column);
    return p[3] == 255 && p[0] > 200 && p[1] > 200 && p[2] > 150;
}

bool isPowerOfTwo(uint32_t inValue) {
    return inValue != 0 && (inValue & (inValue - 1)) == 0;
}

}  // namespace

// What the page writes on the panel, the sheets and the slips lands on their paper, at the
// offsets it writes at; the panel leaves room above its paper for the slips rising behind it.
// The loader uploads pictures as they are, so each stays a power of two on both sides.
TEST(ShippedStatusGraphics, WritingLandsOnThePaper) {
    struct Case {
        const char *name;
        std::vector<PaperPoint> points;
    };
    const Case cases[] = {
        // Drawn at (0, -296): food boxes from (-590, -334), the temperature scale round
        // (546, -319), curse marks at (627, -316), yum (-480, -313), tip (0, -313), last ate
        // (0, -347) to the right; the band's top is clear.
        {"guiPanel.tga",
         {{-600, -46, true}, {-10, -30, true}, {480, -23, true}, {612, -23, true},
          {630, -42, true}, {-480, -12, true}, {0, -10, true}, {300, -58, true},
          {-630, -56, true}, {630, -56, true}, {0, 20, false}, {-558, 40, false}}},
        // Writing hangs 12 below where it is drawn. Hint lines from (-280, 30) down 21 apart,
        // signs 5 left of them; three tutorial lines 32 apart from (-289, -8) up once turned;
        // a craving from (-298, 26) once mirrored; the far edge off the view.
        {"hintSheet1.tga",
         {{-300, -24, true}, {-280, 32, true}, {120, -24, true}, {-289, 78, true},
          {200, 78, true}, {-298, 14, true}, {500, -120, true}, {-400, 0, false}}},
        {"hintSheet4.tga", {{-300, -24, true}, {-289, 78, true}, {500, -120, true}}},
        // Writing 345 wide from (-160, 79), the key hint up to (187, 101), the paper rising.
        {"notePaper.tga",
         {{-165, 80, true}, {190, 67, true}, {187, 103, true}, {-160, -120, true}}},
        {"yumSlip1.tga", {{-20, 13, true}, {20, -3, true}}},
        {"homeSlip.tga", {{0, 51, true}, {0, -26, true}}},
    };
    for (const Case &c : cases) {
        std::unique_ptr<RawRGBAImage> image(shippedGraphic(c.name));
        ASSERT_NE(image, nullptr) << c.name;
        ASSERT_EQ(image->mNumChannels, 4u) << c.name;
        EXPECT_TRUE(isPowerOfTwo(image->mWidth) && isPowerOfTwo(image->mHeight)) << c.name;
        for (const PaperPoint &p : c.points) {
            EXPECT_EQ(isPaperAt(*image, p.x, p.y), p.paper)
                << c.name << " at (" << p.x << ", " << p.y << ")";
        }
    }
}

// The home slip draws arrow i for the home direction i: 0 north (up on the screen), then
// counter-clockwise, so 2 points west and 6 east. The arrow's head is its heavier end.
TEST(ShippedStatusGraphics, HomeArrowsPointTheWayTheirIndexCounts) {
    const int expected[8][2] = {{0, -1}, {-1, -1}, {-1, 0}, {-1, 1},
                                {0, 1},  {1, 1},   {1, 0},  {1, -1}};
    std::unique_ptr<RawRGBAImage> image(shippedGraphic("homeArrows.tga"));
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->mNumChannels, 4u);
    ASSERT_EQ(image->mWidth, 8 * image->mHeight);
    int size = (int)image->mHeight;
    for (int i = 0; i < 8; i++) {
        SCOPED_TRACE(i);
        double sumX = 0, sumY = 0, weight = 0;
        for (int y = 0; y < size; y++) {
            for (int x = 0; x < size; x++) {
                const unsigned char *p = image->mRGBABytes + 4 * (y * image->mWidth + i * size + x);
                sumX += p[3] * (x - (size - 1) / 2.0);
                sumY += p[3] * (y - (size - 1) / 2.0);
                weight += p[3];
            }
        }
        ASSERT_GT(weight, 0);
        double cx = sumX / weight, cy = sumY / weight;
        const double off = 0.5;
        EXPECT_EQ(cx > off ? 1 : (cx < -off ? -1 : 0), expected[i][0]) << cx;
        EXPECT_EQ(cy > off ? 1 : (cy < -off ? -1 : 0), expected[i][1]) << cy;
    }
}

/*
 * Runs screen shots against a small GL window of known colours and checks the written files, their
 * numbers and the pixels read back. A shot is requested first and taken at the end of the frame,
 * so the tests draw, request, and then call endFrame. Numbering, frame parity and blending are
 * global state, which makes the order of the blocks in the long test part of what it checks. The
 * second test reads screen regions straight into images, without files.
 */
#include "brassLoom/graphics/openGL/screenShot.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <sys/stat.h>

#include <string>

#include "brassLoom/graphics/tgaFiles.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/TempDir.h"

namespace {

const int WIDE = 32;
const int HIGH = 16;

bool exists(const std::string &inPath) {
    struct stat s;
    return stat(inPath.c_str(), &s) == 0;
}

// One frame as the frame callback runs it: the shot when one is due, then the frame's end.
void endFrame() {
    // The shot has to be taken before the frame is finished, since finishing moves on to the next
    // frame number.
    if (isScreenShotDue()) {
        takeScreenShot(WIDE, HIGH, 60);
    }
    finishScreenShotFrame();
}

// Red, green and blue bytes of a pixel of a written shot.
std::string shotPixel(const char *inName, int inIndex) {
    Image *image = readTGAFileBase(inName);
    // A missing or unreadable file becomes a text that matches no expected colour, so the
    // comparison fails instead of crashing on a null image.
    if (image == NULL) {
        return "unreadable";
    }
    std::string rgb;
    for (int c = 0; c < 3; c++) {
        // Channels are fractions from 0 to 1; adding 0.5 before the cast rounds to the nearest
        // byte, so a tiny error cannot turn 191 into 190.
        rgb += std::to_string((int)(image->getChannel(c)[inIndex] * 255 + 0.5)) + " ";
    }
    delete image;
    return rgb;
}

void clearHalves(GLTestWindow &inWindow, float inTopR, float inTopG, float inTopB) {
    inWindow.clear(0, 0, 1, 1);
    glEnable(GL_SCISSOR_TEST);
    // OpenGL counts y from the bottom, so starting at HIGH / 2 limits the second clear to the
    // upper half. The scissor test is switched off afterwards, or later clears would miss the
    // lower half.
    glScissor(0, HIGH / 2, WIDE, HIGH / 2);
    glClearColor(inTopR, inTopG, inTopB, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

}


// The numbering is state of the whole run, so this one test walks a run through its shots.
TEST(ScreenShot, NumbersShotsAcrossPrefixesAndBlendsFramePairs) {
    TempDir dir;
    // Shots go to a relative screenShots folder, so the working directory has to be the temporary
    // one.
    ScopedChdir chdir(dir.path());
    // The highest number for "screen" is 7, so the first shot must be 8. The 12 belongs to another
    // prefix and the notes file has no number; neither may affect it.
    ASSERT_TRUE(dir.write("screenShots/screen00007.tga", "x"));
    ASSERT_TRUE(dir.write("screenShots/frame00012.tga", "x"));
    ASSERT_TRUE(dir.write("screenShots/screenNotes.txt", "x"));
    GLTestWindow window(WIDE, HIGH);
    ASSERT_TRUE(window.isOpen()) << window.error();

    {
        SCOPED_TRACE("the first shot continues after the highest number of its prefix");
        clearHalves(window, 1, 0, 0);
        saveScreenShot("screen");
        EXPECT_TRUE(isScreenShotDue());
        endFrame();
        EXPECT_FALSE(isScreenShotDue());
        // Row 0 of the file is the window's top row.
        EXPECT_EQ(shotPixel("screenShots/screen00008.tga", 0), "255 0 0 ");
        EXPECT_EQ(shotPixel("screenShots/screen00008.tga", WIDE * HIGH - 1), "0 0 255 ");
    }
    {
        SCOPED_TRACE("all-frames output continues the same count");
        // The count now goes on from 8 without looking at the folder again: the next files are 9
        // and 10, although frame00012 already exists.
        startOutputAllFrames();
        testing::internal::CaptureStdout();
        endFrame();
        endFrame();
        std::string printed = testing::internal::GetCapturedStdout();
        // At 60 frames per second, frame 1 is at 1 / 60 = 0.0167 seconds, printed as 0.02.
        EXPECT_NE(printed.find("Output Frame 0 (0.00 sec)\nOutput Frame 1 (0.02 sec)\n"),
                  std::string::npos) << printed;
        EXPECT_TRUE(isScreenShotDue());
        stopOutputAllFrames();
        EXPECT_FALSE(isScreenShotDue());
        EXPECT_TRUE(exists(dir.file("screenShots/frame00009.tga")));
        EXPECT_TRUE(exists(dir.file("screenShots/frame00010.tga")));
    }
    {
        SCOPED_TRACE("a shot handed to an image writes no file but uses up a number");
        Image *dest = NULL;
        // The pointer is filled when the frame ends, not by this call, and the image then belongs
        // to the caller. It uses number 11, so the next file is 12.
        saveScreenShot("screen", &dest);
        endFrame();
        ASSERT_NE(dest, nullptr);
        EXPECT_EQ(dest->getWidth(), WIDE);
        EXPECT_NEAR(dest->getChannel(0)[0], 1.0, 1e-6);
        delete dest;
        EXPECT_FALSE(exists(dir.file("screenShots/screen00011.tga")));
        saveScreenShot("screen");
        endFrame();
        EXPECT_TRUE(exists(dir.file("screenShots/screen00012.tga")));
    }
    {
        SCOPED_TRACE("frame pairs: the even frame is held, the odd one blended and written");
        setBlendOutputFramePairs(true, 0.25f);
        // Pairs start on an even frame, so an odd one is finished first to line up.
        if (getFrameNumber() % 2 == 1) {
            finishScreenShotFrame();
        }
        // A manual shot on an even frame is written as it is.
        window.clear(0, 1, 0, 1);
        saveScreenShot("screen");
        endFrame();
        EXPECT_EQ(shotPixel("screenShots/screen00013.tga", 0), "0 255 0 ");
        // Ends the odd frame after the manual shot, so that the output below starts on an even one
        // again.
        finishScreenShotFrame();

        startOutputAllFrames();
        window.clear(0, 0, 1, 1);
        endFrame();
        EXPECT_FALSE(exists(dir.file("screenShots/frame00014.tga")));
        window.clear(1, 0, 0, 1);
        // Reads the window in the middle of a pair: the blue channel is 0, so the held blue frame
        // does not leak into a direct read.
        Image *manual = getScreenRegionRaw(0, 0, 1, 1);
        ASSERT_NE(manual, nullptr);
        EXPECT_NEAR(manual->getChannel(2)[0], 0.0, 1e-6);
        delete manual;
        endFrame();
        stopOutputAllFrames();
        // The held blue frame weighs 0.25 and the red one 0.75: 255 * 0.75 = 191.25 and 255 * 0.25
        // = 63.75, both cut down to 191 and 63. Two frames give one file and use one number.
        EXPECT_EQ(shotPixel("screenShots/frame00014.tga", 0), "191 0 63 ");
        EXPECT_FALSE(exists(dir.file("screenShots/frame00015.tga")));
        setBlendOutputFramePairs(false, 0.0f);
    }

    // Each free call reports whether there was something to release, so a repeated call returns
    // false.
    EXPECT_TRUE(freeScreenShotPrefix());
    EXPECT_FALSE(freeScreenShotPrefix());
    EXPECT_TRUE(freeHeldOutputFrame());
    EXPECT_FALSE(freeHeldOutputFrame());
}


TEST(ScreenShot, ReadsRegionsWithTheTopRowFirstInPixelsAndWorldUnits) {
    GLTestWindow window(WIDE, HIGH);
    ASSERT_TRUE(window.isOpen()) << window.error();
    clearHalves(window, 0, 1, 0);

    // Two pixels wide, straddling the middle: the top row is green, the bottom blue.
    Image *raw = getScreenRegionRaw(4, HIGH / 2 - 1, 2, 2);
    ASSERT_NE(raw, nullptr);
    ASSERT_EQ(raw->getNumChannels(), 3);
    ASSERT_EQ(raw->getHeight(), 2);
    // With two pixels per row, index 0 is in the top row and index 2 starts the bottom one.
    EXPECT_NEAR(raw->getChannel(1)[0], 1.0, 1e-6);
    EXPECT_NEAR(raw->getChannel(2)[2], 1.0, 1e-6);
    EXPECT_NEAR(raw->getChannel(1)[2], 0.0, 1e-6);
    delete raw;

    // The world view puts (0, 0) at the window's centre with y upwards.
    Image *world = getScreenRegion(-WIDE / 2.0, 0, WIDE, HIGH / 2.0);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->getWidth(), WIDE);
    EXPECT_EQ(world->getHeight(), HIGH / 2);
    for (int p = 0; p < WIDE * HIGH / 2; p++) {
        ASSERT_NEAR(world->getChannel(1)[p], 1.0, 1e-6) << p;
    }
    delete world;

    // A region of zero width yields null rather than an empty image.
    EXPECT_EQ(getScreenRegionRaw(0, 0, 0, 4), nullptr);
}

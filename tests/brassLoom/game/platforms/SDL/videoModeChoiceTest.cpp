/*
 * Checks how a window size and fullscreen state are picked from a request, the desktop size and a
 * list of display modes. The helpers build a request against a fixed 1920x1080 desktop and pass it
 * on with a mode list. The cases cover displays that take any size, the fallback order for listed
 * modes, forced sizes and an empty list.
 */
#include "brassLoom/game/platforms/SDL/videoModeChoice.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The empty braces zero the other fields, so borderless is off unless a test sets it. The
// desktop's aspect code is 177, which the listed modes are matched against.
VideoModeRequest request(int inW, int inH, bool inFullScreen, bool inKeepNative = false,
                         bool inForced = false) {
    VideoModeRequest r = {};
    r.requestedW = inW;
    r.requestedH = inH;
    r.desktopW = 1920;
    r.desktopH = 1080;
    r.fullScreen = inFullScreen;
    r.keepNativeResolution = inKeepNative;
    r.forceDimensions = inForced;
    return r;
}

// Passes false for the any-size flag, so the mode list decides.
VideoModeChoice choose(const VideoModeRequest &inRequest,
                       const std::vector<VideoModeSize> &inModes) {
    return chooseVideoMode(inRequest, false, inModes.data(), (int)inModes.size());
}

}  // namespace

// The code is 100 * w / h cut to a whole number: 192000 / 1080 is 177.8 and gives 177. A height of
// zero gives 0 and must not divide.
TEST(VideoModeChoice, AspectCodeIsIntegerArithmetic) {
    EXPECT_EQ(computeAspectRatio(1920, 1080), 177);
    EXPECT_EQ(computeAspectRatio(1280, 720), 177);
    EXPECT_EQ(computeAspectRatio(1600, 1200), 133);
    EXPECT_EQ(computeAspectRatio(10, 0), 0);
}

TEST(VideoModeChoice, AnySizeTakesTheRequestOrTheDesktop) {
    VideoModeChoice c = chooseVideoMode(request(800, 600, false), true, NULL, 0);
    EXPECT_TRUE(c.found);
    EXPECT_EQ(c.w, 800);
    EXPECT_EQ(c.h, 600);

    c = chooseVideoMode(request(800, 600, true, true), true, NULL, 0);
    EXPECT_EQ(c.w, 1920);
    EXPECT_EQ(c.h, 1080);
    EXPECT_TRUE(c.fullScreen);

    // The height adjustment is added to the desktop height: 1080 + 3.
    VideoModeRequest borderless = request(800, 600, true, true);
    borderless.borderless = true;
    borderless.borderlessHeightAdjust = 3;
    c = chooseVideoMode(borderless, true, NULL, 0);
    EXPECT_EQ(c.h, 1083);
}

TEST(VideoModeChoice, ListedModesFallBackInThreeSteps) {
    struct Case {
        const char *name;
        std::vector<VideoModeSize> modes;
        int w, h;
        int expectedW, expectedH;
    };
    // Modes with the desktop's aspect that are large enough come first, then large enough ones of
    // another aspect, then the closest of all. For 1100x600, both 1000x700 and 1200x500 are too
    // small on one side and 100 off on each, so list order decides.
    const Case cases[] = {
        {"exact match with the desktop's aspect", {{1280, 720}, {1920, 1080}}, 1280, 720, 1280,
         720},
        {"exact size of another aspect is passed over",
         {{1024, 768}, {1600, 900}, {1280, 960}}, 1024, 768, 1600, 900},
        {"closest large enough with the aspect", {{2560, 1440}, {1366, 768}, {1920, 1080}},
         1300, 700, 1366, 768},
        {"first of equal distance wins", {{1000, 700}, {1200, 500}}, 1100, 600, 1000, 700},
        {"large enough off the aspect", {{800, 600}, {1600, 1200}, {2048, 1536}}, 1280, 720,
         1600, 1200},
        {"nothing large enough: closest of all", {{640, 480}, {1024, 768}, {800, 600}}, 1280,
         720, 1024, 768},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VideoModeChoice choice = choose(request(c.w, c.h, true), c.modes);
        EXPECT_TRUE(choice.found);
        EXPECT_EQ(choice.w, c.expectedW);
        EXPECT_EQ(choice.h, c.expectedH);
        EXPECT_TRUE(choice.fullScreen);
    }
}

TEST(VideoModeChoice, KeepingNativeResolutionAsksForTheDesktopSize) {
    VideoModeChoice c = choose(request(800, 600, true, true), {{1280, 720}, {1920, 1080}});
    EXPECT_EQ(c.w, 1920);
    EXPECT_EQ(c.h, 1080);
}

TEST(VideoModeChoice, ForcedFullscreenSizeFallsBackToAWindow) {
    // The forced size outranks the native one. As 1000x700 is not listed, the size is kept and
    // fullscreen is given up.
    VideoModeChoice c = choose(request(1000, 700, true, true, true), {{1920, 1080}});
    EXPECT_TRUE(c.found);
    EXPECT_FALSE(c.fullScreen);
    EXPECT_EQ(c.w, 1000);
    EXPECT_EQ(c.h, 700);

    c = choose(request(1920, 1080, true, false, true), {{1280, 720}, {1920, 1080}});
    EXPECT_TRUE(c.fullScreen);
    EXPECT_EQ(c.w, 1920);
}

// Callers have to look at found before they use the size.
TEST(VideoModeChoice, NoModesIsNotFound) {
    EXPECT_FALSE(choose(request(800, 600, true), {}).found);
}

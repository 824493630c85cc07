/*
 * Checks the rules that turn window, display and keyboard state into decisions, with desktop
 * sizes, measured rates and key presses passed in as plain values, so no window has to be opened.
 * Most tests walk a table whose rows hold inputs and expected results, and SCOPED_TRACE puts the
 * row's name or key into any failure. The refresh-rate rules form a chain: a measured rate is
 * matched to the closest possible one, and that pair then decides between vsync and sleeping. The
 * view, letterbox and image-size tests repeat common aspect ratios, so their figures can be
 * compared.
 */
#include "brassLoom/game/platforms/SDL/shellRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brassLoom/graphics/Image.h"
#include "brassLoom/util/stringUtils.h"

namespace {

struct Size {
    int w, h;
};

bool operator==(const Size &a, const Size &b) {
    return a.w == b.w && a.h == b.h;
}

// gtest finds this operator through the namespace of Size and prints 1280x720 in failures instead
// of raw bytes.
std::ostream &operator<<(std::ostream &out, const Size &s) {
    return out << s.w << "x" << s.h;
}

}  // namespace

// On a 1080-high desktop the largest window is 907 high, and the width follows the request's
// aspect: 907 x 4/3 gives 1209. It can therefore also shrink a request that fits, as 1700x956
// becomes 1613x907. With whole-number scaling the game size is multiplied instead: 3 x 320x240 is
// 960x720, while a factor of 4 would be 960 high, above that 907. Without the largest-window
// setting, only requests exceeding the desktop change: 1600x1200 on a 600-high desktop is halved
// to 800x600.
TEST(WindowSizeNegotiation, FitsTheRequestToTheDesktop) {
    struct Case {
        const char *name;
        bool fullScreen, largest, nonInteger;
        Size game, desktop, requested, expected;
    };
    const Case cases[] = {
        {"fullscreen keeps the request", true, true, true,
         {1280, 720}, {2560, 1440}, {640, 480}, {640, 480}},
        {"largest window, 640x480 on 1920x1080", false, true, true,
         {1280, 720}, {1920, 1080}, {640, 480}, {1209, 907}},
        {"largest window narrower than requested", false, true, true,
         {1280, 720}, {1920, 1080}, {1700, 956}, {1613, 907}},
        {"largest window would grow less than 25%", false, true, true,
         {1280, 720}, {1400, 1080}, {1200, 675}, {1200, 675}},
        {"largest window at equal width keeps the request", false, true, true,
         {1280, 720}, {1280, 2000}, {1280, 720}, {1280, 720}},
        {"largest window, whole-number blow-up", false, true, false,
         {320, 240}, {1920, 1080}, {640, 480}, {960, 720}},
        {"whole-number blow-up never below 1", false, true, false,
         {1280, 720}, {1280, 720}, {640, 480}, {1280, 720}},
        {"requested fits the desktop", false, false, true,
         {1280, 720}, {1920, 1080}, {1280, 720}, {1280, 720}},
        {"too wide, scaled to the desktop width", false, false, true,
         {1280, 720}, {1280, 1024}, {2560, 1440}, {1280, 720}},
        {"too high, scaled to the desktop height", false, false, true,
         {1280, 720}, {1920, 600}, {1600, 1200}, {800, 600}},
        {"too large without non-integer scaling: divided", false, false, false,
         {320, 240}, {1280, 720}, {2560, 1440}, {1280, 720}},
        {"unknown desktop leaves the request", false, true, true,
         {1280, 720}, {0, 0}, {640, 480}, {640, 480}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WindowSizeRequest r;
        r.fullScreen = c.fullScreen;
        r.largestWindow = c.largest;
        r.nonIntegerScaling = c.nonInteger;
        r.gameWidth = c.game.w;
        r.gameHeight = c.game.h;
        r.desktopWidth = c.desktop.w;
        r.desktopHeight = c.desktop.h;
        // The size is passed by pointer and overwritten, so each row works on its own copy of the
        // request.
        Size s = c.requested;
        negotiateWindowSize(r, &s.w, &s.h);
        EXPECT_EQ(s, c.expected);
    }
}

// The two settings count only as a pair. If either is missing, zero or negative, both sides keep
// the 640x480 already stored, so a width from the settings never meets a default height.
TEST(WindowSizeNegotiation, RequestedSizeNeedsBothSettingsAboveZero) {
    struct Case {
        const char *name;
        bool wFound;
        int w;
        bool hFound;
        int h;
        Size expected;
    };
    const Case cases[] = {
        {"both found", true, 1280, true, 720, {1280, 720}},
        {"only width found", true, 1280, false, 0, {640, 480}},
        {"only height found", false, 0, true, 720, {640, 480}},
        {"zero width", true, 0, true, 720, {640, 480}},
        {"negative height", true, 1280, true, -5, {640, 480}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Size s = {640, 480};
        applyRequestedWindowSize(c.wFound, c.w, c.hFound, c.h, &s.w, &s.h);
        EXPECT_EQ(s, c.expected);
    }
}

TEST(WindowSizeNegotiation, GameImageFollowsTheWindow) {
    // Without non-integer scaling a small window grows to the game image.
    int w = 640, h = 480, gameW = 1280;
    fitGameImageToWindow(false, &w, &h, &gameW, 720);
    EXPECT_EQ(Size({w, h}), Size({1280, 720}));
    EXPECT_EQ(gameW, 1280);

    // With it, a window wider than 16:9 widens the image instead.
    w = 2560;
    h = 1080;
    gameW = 1280;
    // The image keeps its height of 720 and takes the window's aspect: 720 x 2560 / 1080 is
    // 1706.67, which is cut to 1706. The window itself stays as it was.
    fitGameImageToWindow(true, &w, &h, &gameW, 720);
    EXPECT_EQ(Size({w, h}), Size({2560, 1080}));
    EXPECT_EQ(gameW, 1706);

    // A narrower window leaves the image.
    w = 1024;
    // 1024x768 is narrower than 16:9, and the image width is never reduced to match it.
    h = 768;
    gameW = 1280;
    fitGameImageToWindow(true, &w, &h, &gameW, 720);
    EXPECT_EQ(gameW, 1280);
}

// The rate is halved once per step, so 2 steps turn 60 into 15. Seven steps would give 60 / 128,
// which is 0 in integers and is raised to 1. The very large counts must also give 1, although
// shifting an int that far is undefined. A missing or negative setting leaves 60.
TEST(FrameRateSettings, HalfFrameRateDividesAndClamps) {
    struct Case {
        bool found;
        int halvings;
        int expected;
    };
    const Case cases[] = {
        {false, 3, 60}, {true, 0, 60}, {true, -2, 60}, {true, 1, 30},
        {true, 2, 15},  {true, 7, 1},  {true, 31, 1},  {true, 2000000000, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.halvings));
        EXPECT_EQ(applyHalfFrameRate(60, c.found, c.halvings), c.expected);
    }
}

// The leading digits of a token are enough, so "60hz" gives 60. When no token yields a number
// above zero, the list falls back to 60, 120 and 144, so callers never get an empty one.
TEST(FrameRateSettings, PossibleRatesKeepNumericTokensAboveZero) {
    struct Case {
        std::vector<const char *> tokens;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {{"75", "90"}, {75, 90}},
        {{"abc", "60hz", "x"}, {60}},
        {{"abc", "def"}, {60, 120, 144}},
        {{}, {60, 120, 144}},
        {{"0", "-30"}, {60, 120, 144}},
    };
    for (const Case &c : cases) {
        SimpleVector<char *> tokens;
        std::string trace;
        for (const char *t : c.tokens) {
            // Heap copies are needed because the vector's strings are freed at the end of the row;
            // the parser has to leave them to the caller.
            tokens.push_back(stringDuplicate(t));
            trace += std::string(t) + " ";
        }
        SCOPED_TRACE(trace);
        SimpleVector<int> rates;
        parsePossibleFrameRates(&tokens, &rates);
        std::vector<int> got;
        for (int i = 0; i < rates.size(); i++) {
            got.push_back(rates.getElementDirect(i));
        }
        EXPECT_EQ(got, c.expected);
        tokens.deallocateStringElements();
    }
}

// With non-integer scaling the zoom stays 1 and the image is the largest one of the game's aspect:
// at 1024 wide it is 1024 x 720 / 1280 = 576 high. With whole-number zoom, 1000x500 holds 320x240
// twice, so the game width becomes 1000 / 2 = 500 and the image 480 high. The zoom never falls
// below 1, even if the image then exceeds the screen, as 240 does on a height of 100.
TEST(ImageSize, ZoomAndLetterboxedImage) {
    struct Case {
        const char *name;
        bool nonInteger;
        Size screen, game;
        int zoom, gameWidth;
        Size image;
    };
    const Case cases[] = {
        {"same aspect", true, {1280, 720}, {1280, 720}, 1, 1280, {1280, 720}},
        {"4:3 window", true, {1024, 768}, {1280, 720}, 1, 1280, {1024, 576}},
        {"21:9 window", true, {2560, 1080}, {1280, 720}, 1, 1280, {1920, 1080}},
        {"whole-number zoom", false, {1000, 500}, {320, 240}, 2, 500, {1000, 480}},
        {"window lower than the game", false, {640, 100}, {320, 240}, 1, 640, {640, 240}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ImageSize s = computeImageSize(c.nonInteger, c.screen.w, c.screen.h, c.game.w, c.game.h);
        EXPECT_EQ(s.pixelZoomFactor, c.zoom);
        EXPECT_EQ(s.gameWidth, c.gameWidth);
        EXPECT_EQ(Size({s.imageWidth, s.imageHeight}), c.image);
    }
}

// The cursor has one bit per pixel, 32 x 32 / 8 = 128 bytes for each array, with the leftmost
// pixel in the highest bit. The mask marks opaque pixels and the data marks those that are also
// black. Only red and alpha are written here, so white and grey are told from black by red alone.
TEST(LargePointer, OpaquePixelsSetMaskAndBlackOnesData) {
    Image image(32, 32, 4, true);
    double *r = image.getChannel(0);
    double *a = image.getChannel(3);
    // Row 0: pixel 0 opaque black, pixel 1 opaque white, pixel 2 half transparent black,
    // pixel 9 opaque grey.
    a[0] = 1;
    r[0] = 0;
    a[1] = 1;
    r[1] = 1;
    a[2] = 0.5;
    r[2] = 0;
    a[9] = 1;
    r[9] = 0.5;
    // Last pixel of the last row, opaque black.
    a[32 * 32 - 1] = 1;
    r[32 * 32 - 1] = 0;

    unsigned char data[128], mask[128];
    ASSERT_TRUE(makeCursorBits(&image, data, mask));
    // Pixels 0 and 1 are opaque, giving binary 11000000; pixel 2 with alpha 0.5 is left out. Only
    // pixel 0 is black, hence 0x80 in the data.
    EXPECT_EQ(mask[0], 0xC0);
    EXPECT_EQ(data[0], 0x80);
    // Pixel 9 is the second bit of byte 1. Grey counts as opaque but not as black, so its data bit
    // stays clear.
    EXPECT_EQ(mask[1], 0x40);
    EXPECT_EQ(data[1], 0x00);
    EXPECT_EQ(mask[127], 0x01);
    EXPECT_EQ(data[127], 0x01);
    for (int i = 2; i < 127; i++) {
        EXPECT_EQ(mask[i], 0) << i;
        EXPECT_EQ(data[i], 0) << i;
    }
}

// Both checks are needed: one image has the right size but no alpha channel, the other has four
// channels but only 16 rows.
TEST(LargePointer, RefusesOtherShapes) {
    unsigned char data[128], mask[128];
    Image threeChannels(32, 32, 3, true);
    Image wrongSize(32, 16, 4, true);
    EXPECT_FALSE(makeCursorBits(&threeChannels, data, mask));
    EXPECT_FALSE(makeCursorBits(&wrongSize, data, mask));
}

TEST(RefreshRate, ClosestRateAndMeasuringLength) {
    SimpleVector<int> rates;
    rates.push_back(60);
    rates.push_back(120);
    rates.push_back(144);
    EXPECT_EQ(closestPossibleFrameRate(&rates, 59.7), 60);
    EXPECT_EQ(closestPossibleFrameRate(&rates, 143.2), 144);
    EXPECT_EQ(closestPossibleFrameRate(&rates, 400), 144);
    // Ties go to the first.
    EXPECT_EQ(closestPossibleFrameRate(&rates, 90), 60);

    // The longer measurement needs both conditions: the first argument at 11 rather than 5, and a
    // rate far above the closest possible one. 150 is near enough to 144 to stay at one second.
    EXPECT_EQ(frameRateMeasuringSeconds(5, 400, 144), 1.0);
    EXPECT_EQ(frameRateMeasuringSeconds(11, 400, 144), 3.0);
    EXPECT_EQ(frameRateMeasuringSeconds(11, 150, 144), 1.0);
}

// A measured rate within 5% above the closest one counts as vsync: 144 x 1.05 is 151.2, so 151
// still passes and the target becomes 144. At 400 the display is evidently not holding frames
// back, so the target stays 60 and sleeping does the pacing. A target of 30 below the full rate of
// 60 must sleep even with vsync, as the display would otherwise run it at double speed.
TEST(RefreshRate, DecisionBetweenVsyncAndSleeping) {
    struct Case {
        const char *name;
        double rate;
        int closest, target;
        int expectedTarget;
        bool sleep, vsync;
    };
    const Case cases[] = {
        {"144 Hz display with vsync", 143.9, 144, 60, 144, false, true},
        {"60 Hz display with vsync", 60.2, 60, 60, 60, false, true},
        {"no vsync", 400, 144, 60, 60, true, false},
        {"just under the 5% margin", 151, 144, 60, 144, false, true},
        {"halved frame rate always sleeps", 60, 60, 30, 30, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FrameRateDecision d = decideFrameRate(c.rate, c.closest, c.target, 60);
        EXPECT_EQ(d.targetFrameRate, c.expectedTarget);
        EXPECT_EQ(d.useFrameSleep, c.sleep);
        EXPECT_EQ(d.countingOnVsync, c.vsync);
    }
}

// The view size covers the window's width, and the same scale applies to both axes. At 1280x720
// with a view of 1280 around (100, -50), the left edge is 100 - 640 = -540 and the top edge is -50
// + 360 = 310.
TEST(ViewMappingTest, ScreenToWorldAndBackAtCommonAspects) {
    struct Case {
        const char *name;
        int w, h;
        float viewSize;
    };
    // The view width the game sets: 1280, widened to 720 x width / height past 16:9.
    const Case cases[] = {
        {"4:3", 1024, 768, 1280},
        {"16:9", 1280, 720, 1280},
        {"21:9", 2560, 1080, 720.0f * 2560 / 1080},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ViewMapping m = {true, c.w, c.h, c.viewSize, 100, -50};
        // The window's centre is the view's centre, its left edge half a view to the left.
        float x, y;
        mapScreenToWorld(m, c.w / 2, c.h / 2, &x, &y);
        EXPECT_FLOAT_EQ(x, 100);
        EXPECT_FLOAT_EQ(y, -50);
        mapScreenToWorld(m, 0, c.h / 2, &x, &y);
        EXPECT_FLOAT_EQ(x, 100 - c.viewSize / 2);
        // y grows upwards, scaled by the width like x.
        mapScreenToWorld(m, c.w / 2, 0, &x, &y);
        EXPECT_NEAR(y, -50 + c.viewSize * (c.h / 2) / (float)c.w, 1e-3);

        // Includes the edges and positions that give uneven fractions, because a tiny float error
        // on the way back must not move the result to the neighbouring pixel.
        for (int px : {0, 1, c.w / 3, c.w - 1}) {
            for (int py : {0, 7, c.h / 2 + 1, c.h - 1}) {
                float wx, wy;
                mapScreenToWorld(m, px, py, &wx, &wy);
                int bx, by;
                mapWorldToScreen(m, wx, wy, &bx, &by);
                EXPECT_EQ(bx, px);
                EXPECT_EQ(by, py);
            }
        }
    }
}

// With the first field false, the view size and centre are ignored. Going back to the screen drops
// the fraction, so 12.7 becomes 12 and not 13.
TEST(ViewMappingTest, WithoutWorldCoordinatesNumbersAreCopied) {
    ViewMapping m = {false, 1280, 720, 1280, 5, 5};
    float x, y;
    mapScreenToWorld(m, 12, 34, &x, &y);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 34);
    int sx, sy;
    mapWorldToScreen(m, 12.7f, 34.2f, &sx, &sy);
    EXPECT_EQ(sx, 12);
    EXPECT_EQ(sy, 34);
}

// The visible area is fitted into the window and centred. At 1024x768 it is 1024 x 720 / 1280 =
// 576 high, which leaves (768 - 576) / 2 = 96 above and below, and the second bar starts at 96 +
// 576 = 672. A 1680x720 view has exactly the aspect of 2520x1080, so no bars remain.
TEST(Letterbox, ViewportAndBarsAtCommonAspects) {
    struct Case {
        const char *name;
        int w, h;
        float visW, visH;
        PixelRect viewport;
        int numBars;
        PixelRect first, second;
    };
    const Case cases[] = {
        {"16:9", 1280, 720, 1280, 720, {0, 0, 1280, 720}, 0, {}, {}},
        {"4:3: bars above and below", 1024, 768, 1280, 720, {0, 96, 1024, 576}, 2,
         {0, 0, 1024, 96}, {0, 672, 1024, 96}},
        {"21:9 with a widened view", 2520, 1080, 1680, 720, {0, 0, 2520, 1080}, 0, {}, {}},
        {"21:9 with a 16:9 view: bars beside", 2560, 1080, 1280, 720, {320, 0, 1920, 1080}, 2,
         {0, 0, 320, 1080}, {2240, 0, 320, 1080}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PixelRect v = computeLetterboxViewport(c.w, c.h, c.visW, c.visH);
        EXPECT_EQ(v.x, c.viewport.x);
        EXPECT_EQ(v.y, c.viewport.y);
        EXPECT_EQ(v.width, c.viewport.width);
        EXPECT_EQ(v.height, c.viewport.height);
        PixelRect bars[2];
        ASSERT_EQ(computeLetterboxBars(c.w, c.h, c.visW, c.visH, bars), c.numBars);
        // The rectangles are compared only when bars were reported; with a count of 0 the array's
        // contents mean nothing.
        if (c.numBars == 2) {
            const PixelRect *want[2] = {&c.first, &c.second};
            for (int i = 0; i < 2; i++) {
                EXPECT_EQ(bars[i].x, want[i]->x);
                EXPECT_EQ(bars[i].y, want[i]->y);
                EXPECT_EQ(bars[i].width, want[i]->width);
                EXPECT_EQ(bars[i].height, want[i]->height);
            }
        }
    }
}

namespace {

KeyPressContext plainContext() {
    // Clears every field, so each test switches on just the state it is about.
    KeyPressContext c = {};
    c.targetFrameRate = 60;
    return c;
}

}  // namespace

// In each row a key either ends the process or reaches the game, never both; Escape can toggle the
// pause and still be passed on. The order of the rules matters: the same '%' is a game key while
// running, quits while paused, and is a game key again if quitting is blocked.
TEST(KeyPress, QuitPauseAndGameInOrder) {
    struct Case {
        const char *name;
        KeyPressContext context;
        unsigned char key;
        bool exit, togglePause, toGame;
    };
    KeyPressContext plain = plainContext();
    // The contexts are copied from one another with one field changed at each step, so differing
    // outcomes can be traced to that field.
    KeyPressContext paused = plain;
    paused.paused = true;
    KeyPressContext pausedBlocked = paused;
    pausedBlocked.quittingBlocked = true;
    KeyPressContext terminal = plain;
    terminal.terminalState = true;
    KeyPressContext hard = plain;
    hard.hardToQuitMode = true;
    // Builds on the hard-to-quit context: Escape quits there only if '#' was the key pressed just
    // before.
    KeyPressContext hardAfterHash = hard;
    hardAfterHash.lastKeyPressed = '#';
    KeyPressContext warning = plain;
    warning.vsyncWarningShown = true;
    const Case cases[] = {
        {"= goes to the game (the game takes the shot)", plain, '=', false, false, true},
        {"Escape pauses and still reaches the game", plain, 27, false, true, true},
        {"% while not paused is a game key", plain, '%', false, false, true},
        {"% while paused quits", paused, '%', true, false, false},
        {"% while paused with quitting blocked", pausedBlocked, '%', false, false, true},
        {"Escape while paused unpauses", paused, 27, false, true, true},
        {"any key ends a terminal state", terminal, 'a', true, false, false},
        {"hard to quit: Escape does not pause", hard, 27, false, false, true},
        {"hard to quit: # then Escape quits", hardAfterHash, 27, true, false, false},
        {"vsync warning: Escape quits", warning, 27, true, false, false},
        {"vsync warning: other keys go on", warning, 'q', false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KeyPressOutcome o = decideKeyPress(c.context, c.key);
        EXPECT_EQ(o.exitProcess, c.exit);
        EXPECT_EQ(o.togglePause, c.togglePause);
        EXPECT_EQ(o.passToGame, c.toGame);
    }
}

TEST(KeyPress, VsyncAnswerAltTabAndSpeedKeys) {
    KeyPressContext warning = plainContext();
    warning.vsyncWarningShown = true;
    EXPECT_TRUE(decideKeyPress(warning, 'y').acceptVsyncWarning);
    EXPECT_TRUE(decideKeyPress(warning, 'Y').acceptVsyncWarning);
    // Without the warning on screen, 'y' is an ordinary key and must not accept anything.
    EXPECT_FALSE(decideKeyPress(plainContext(), 'y').acceptVsyncWarning);

    KeyPressContext playback = plainContext();
    playback.playingBack = true;
    playback.commandKeyDown = true;
    // Key 9 is Tab. The pause needs a playback as well as the command key, which is why the same
    // press yields nothing once playingBack is cleared.
    EXPECT_TRUE(decideKeyPress(playback, 9).pauseForAltTab);
    playback.playingBack = false;
    EXPECT_FALSE(decideKeyPress(playback, 9).pauseForAltTab);

    struct Case {
        unsigned char key;
        unsigned int rate;
        int sleep;
    };
    const Case cases[] = {
        {'^', 2, 1}, {'&', 30, 1}, {'(', 120, 1}, {')', 240, 1}, {'-', 480, 1}, {'*', 60, 1},
    };
    KeyPressContext speed = plainContext();
    speed.speedControlKeys = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(1, (char)c.key));
        KeyPressOutcome o = decideKeyPress(speed, c.key);
        EXPECT_EQ(o.newMaxFrameRate, c.rate);
        EXPECT_EQ(o.frameSleep, c.sleep);
        // Without the speed control setting the same key must leave the frame rate alone, which is
        // reported as 0.
        EXPECT_EQ(decideKeyPress(plainContext(), c.key).newMaxFrameRate, 0u);
    }
    speed.countingOnVsync = true;
    // '*' goes back to the normal rate. If vsync is already pacing the frames, sleeping as well is
    // not wanted, so the value is 0 rather than the 1 in the table.
    EXPECT_EQ(decideKeyPress(speed, '*').frameSleep, 0);
}

// The stored decision is used only if the vsync answer is present and the rate is above zero; -1
// stands for a missing value. A stored 144 with vsync gives a sleep of 0, and 60 without vsync
// gives 1. During playback the measurement is still skipped, but the stored rate is not taken and
// sleeping is forced, because frames must follow the recording's rate and not the display's. A
// sleep of -1 means that nothing was decided.
TEST(FrameRateSettings, StoredDecisionSkipsMeasurementButPlaybackKeepsItsRate) {
    struct Case {
        const char *name;
        int rate, vsync;
        bool playingBack;
        bool skip, useStored;
        int sleep;
    };
    const Case cases[] = {
        {"nothing stored", -1, -1, false, false, false, -1},
        {"only the rate stored", 144, -1, false, false, false, -1},
        {"144 with vsync: no sleep", 144, 1, false, true, true, 0},
        {"60 without vsync: sleep", 60, 0, false, true, true, 1},
        {"playback keeps the recording's rate", 144, 1, true, true, false, 1},
        {"a rate of 0 is ignored", 0, 1, false, false, false, -1},
        {"a negative rate is ignored", -5, 0, false, false, false, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RememberedFrameRate r = decideRememberedFrameRate(c.rate, c.vsync, c.playingBack);
        EXPECT_EQ(r.skipMeasurement, c.skip);
        EXPECT_EQ(r.useStoredRate, c.useStored);
        EXPECT_EQ(r.frameSleep, c.sleep);
    }
}

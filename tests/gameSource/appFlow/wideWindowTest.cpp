#include <SDL.h>
#include <gtest/gtest.h>
#include <GL/gl.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "brassLoom/game/gameHooks.h"
#include "brassLoom/game/platforms/SDL/GameSceneHandler.h"
#include "brassLoom/game/platforms/SDL/gameViewState.h"
#include "brassLoom/game/platforms/SDL/shellState.h"
#include "brassLoom/game/platforms/SDL/shellWindow.h"
#include "brassLoom/graphics/Image.h"
#include "brassLoom/graphics/openGL/ScreenGL.h"
#include "brassLoom/graphics/tgaFiles.h"
#include "brassLoom/io/file/File.h"
#include "gameSource/appFlow/gameState.h"
#include "tests/support/DrawCallRecorder.h"
#include "tests/support/TempDir.h"

namespace {

// The shell's window and frame callback with the game's view and text hooks behind them, as
// the client opens them: the view geometry from initDrawString, the shell's first frame
// ("loading" in the centre, the letterbox bars) and a screenshot taken with "=".
class WindowShape : public ::testing::Test {
    protected:
        TempDir mDir;
        ScopedChdir mChdir{mDir.path()};
        bool mGraphicsLinked =
            symlink((std::string(TANDREL_SOURCE_DIR) + "/data/graphics").c_str(), "graphics") ==
            0;
        GameSceneHandler *mHandler = nullptr;
        int mWidth = 0, mHeight = 0;

        void TearDown() override {
            freeDrawString();
            delete mHandler;
            delete screen;
            screen = NULL;
            getGameState()->gameInitialized = false;
        }

        void open(int inWidth, int inHeight) {
            ASSERT_TRUE(mGraphicsLinked);
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
            screen = new ScreenGL(inWidth, inHeight, false, true, 60, false, "data",
                                  "test_saltabc", "test");
            ShellState *s = getShellState();
            s->screenWidth = mWidth = screen->getWidth();
            s->screenHeight = mHeight = screen->getHeight();
            ASSERT_EQ(mWidth, inWidth);
            ASSERT_EQ(mHeight, inHeight);
            s->measureFrameRate = false;
            mHandler = new GameSceneHandler(screen);
            initDrawString(inWidth, inHeight);
        }

        // The first frame over a grey window, with the corner text of a running game drawn
        // first (as the playback overlay is); the shot the "=" key takes at its end.
        std::unique_ptr<Image> firstFrameShot() {
            glClearColor(0.5f, 0.5f, 0.5f, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            getGameState()->gameInitialized = true;
            drawString("CORNER\nTEXT", false);
            getGameState()->gameInitialized = false;
            mHandler->keyPressed('=', 0, 0);
            mHandler->drawScene();
            for (const auto &entry : std::filesystem::directory_iterator("screenShots")) {
                File file(NULL, entry.path().string().c_str());
                return std::unique_ptr<Image>(readTGAFile(&file));
            }
            return nullptr;
        }

        // Channel values of the pixel at column inX, row inY counted from the top.
        double red(Image &inShot, int inX, int inY) {
            return inShot.getChannel(0)[inY * inShot.getWidth() + inX];
        }
        bool isBlack(Image &inShot, int inX, int inY) {
            return red(inShot, inX, inY) < 0.05;
        }
        bool isGrey(Image &inShot, int inX, int inY) {
            double r = red(inShot, inX, inY);
            return r > 0.45 && r < 0.55;
        }
        // Any near-white pixel in the rectangle of columns and rows (text).
        bool anyBright(Image &inShot, int inX0, int inX1, int inY0, int inY1) {
            for (int y = inY0; y < inY1; y++) {
                for (int x = inX0; x < inX1; x++) {
                    if (red(inShot, x, y) > 0.8) {
                        return true;
                    }
                }
            }
            return false;
        }

        // Where text lines were drawn, in world units.
        static std::vector<doublePair> textPlaces(const DrawCallRecorder &inRecorder) {
            std::vector<doublePair> places;
            for (const DrawCallRecorder::Draw &d : inRecorder.draws()) {
                if (d.kind == DrawCallRecorder::textDraw) {
                    places.push_back(d.pos);
                }
            }
            return places;
        }
};

}  // namespace

// A window wider than 16:9 (the shape of 2560 x 1080, at half size) keeps the picture 1280 x
// 720 and shows black bars at its sides: the view is wider, the letterbox is not.
TEST_F(WindowShape, WiderThanSixteenByNineShowsSideBars) {
    open(1280, 540);
    GameState *g = getGameState();
    EXPECT_NEAR(g->viewWidth, 1706.67, 0.01);
    EXPECT_DOUBLE_EQ(g->visibleViewWidth, 1280);
    EXPECT_DOUBLE_EQ(g->viewHeightFraction, 540 / 1280.0);

    DrawCallRecorder recorder(true);
    std::unique_ptr<Image> shot = firstFrameShot();
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->getWidth(), 1280);
    ASSERT_EQ(shot->getHeight(), 540);
    // The picture is 960 pixels wide (540 x 16 / 9), centred; 160 on each side are bars.
    for (int y : {5, 270, 535}) {
        SCOPED_TRACE(y);
        for (int x : {0, 80, 158, 1121, 1200, 1279}) {
            EXPECT_TRUE(isBlack(*shot, x, y)) << x;
        }
        EXPECT_TRUE(isGrey(*shot, 162, y));
        EXPECT_TRUE(isGrey(*shot, 1117, y));
    }
    // "loading" is in the middle; the corner text inside the picture's top-left corner.
    EXPECT_TRUE(anyBright(*shot, 560, 720, 250, 290));
    EXPECT_TRUE(anyBright(*shot, 160, 400, 0, 60));

    // The corner text starts 20 in and 32 down from the picture's corner, its next line 32
    // lower; the centred text's first line is at the centre.
    std::vector<doublePair> places = textPlaces(recorder);
    ASSERT_EQ(places.size(), 3u);
    EXPECT_DOUBLE_EQ(places[0].x, -620);
    EXPECT_DOUBLE_EQ(places[0].y, 328);
    EXPECT_DOUBLE_EQ(places[1].y, 296);
    EXPECT_DOUBLE_EQ(places[2].x, 0);
    EXPECT_DOUBLE_EQ(places[2].y, 0);
}

// A 4:3 window is letterboxed above and below; the corner text stays inside the picture,
// where width x height / width would put it above the picture's top.
TEST_F(WindowShape, FourByThreeIsLetterboxedAndItsCornerTextShows) {
    open(960, 720);
    GameState *g = getGameState();
    EXPECT_DOUBLE_EQ(g->viewWidth, 1280);
    EXPECT_DOUBLE_EQ(g->visibleViewWidth, 1280);

    DrawCallRecorder recorder(true);
    std::unique_ptr<Image> shot = firstFrameShot();
    ASSERT_NE(shot, nullptr);
    // The picture is 540 pixels high (960 x 9 / 16), centred; 90 above and below are bars.
    for (int x : {0, 480, 959}) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(isBlack(*shot, x, 0));
        EXPECT_TRUE(isBlack(*shot, x, 88));
        EXPECT_TRUE(isBlack(*shot, x, 719));
        EXPECT_TRUE(isBlack(*shot, x, 631));
    }
    EXPECT_TRUE(isGrey(*shot, 480, 92));
    EXPECT_TRUE(anyBright(*shot, 0, 240, 90, 150));
    std::vector<doublePair> places = textPlaces(recorder);
    ASSERT_GE(places.size(), 1u);
    EXPECT_DOUBLE_EQ(places[0].x, -620);
    EXPECT_DOUBLE_EQ(places[0].y, 328);
}

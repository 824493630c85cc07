#include "brassLoom/game/platforms/SDL/GameSceneHandler.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "brassLoom/game/gameHooks.h"
#include "brassLoom/game/gameView.h"
#include "brassLoom/game/platforms/SDL/gameViewState.h"
#include "brassLoom/game/platforms/SDL/shellState.h"
#include "brassLoom/game/platforms/SDL/shellWindow.h"
#include "brassLoom/graphics/openGL/ScreenGL.h"
#include "brassLoom/graphics/openGL/screenShot.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/appFlow/loadingPhases.h"
#include "tests/support/TempDir.h"

namespace {

// The frame callback on a real window, with the game's hooks in their present form behind it.
class GameSceneHandlerTest : public ::testing::Test {
    protected:
        void SetUp() override {
            mChdir = new ScopedChdir(mDir.path());
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
            screen = new ScreenGL(640, 360, false, true, 60, false, "data", "test_saltabc",
                                  "test");
            ShellState *s = getShellState();
            s->screenWidth = screen->getWidth();
            s->screenHeight = screen->getHeight();
            s->measureFrameRate = false;
            mHandler = new GameSceneHandler(screen);
            setViewCenterPosition(0, 0);
            setViewSize(1280);
        }

        void TearDown() override {
            delete mHandler;
            delete screen;
            screen = NULL;
            // SDL stays up until the process ends: shutting it down unloads the window-system
            // libraries, and leaks inside them could no longer be matched by the suppressions.
            delete mChdir;
        }

        TempDir mDir;
        ScopedChdir *mChdir = nullptr;
        GameSceneHandler *mHandler = nullptr;
};

}  // namespace

TEST_F(GameSceneHandlerTest, RegistersItselfAsTheShellsHandler) {
    EXPECT_EQ(getShellState()->sceneHandler, mHandler);
    EXPECT_TRUE(mHandler->isFocused());
    EXPECT_FALSE(isPaused());
}

TEST_F(GameSceneHandlerTest, ScreenshotKeyThenPauseThenResume) {
    ASSERT_TRUE(screen->getWidth() > 0);
    // "=" reaches the game, which asks for a shot at the end of the frame.
    mHandler->keyPressed('=', 0, 0);
    EXPECT_TRUE(isScreenShotDue());
    finishScreenShotFrame();

    mHandler->keyPressed(27, 0, 0);
    EXPECT_TRUE(isPaused());
    // While paused "=" still takes a shot, other keys do not unpause, Return does.
    mHandler->keyPressed('=', 0, 0);
    EXPECT_TRUE(isScreenShotDue());
    finishScreenShotFrame();
    mHandler->keyPressed('x', 0, 0);
    EXPECT_TRUE(isPaused());
    mHandler->keyPressed(13, 0, 0);
    EXPECT_FALSE(isPaused());
    // Escape toggles.
    mHandler->keyPressed(27, 0, 0);
    mHandler->keyPressed(27, 0, 0);
    EXPECT_FALSE(isPaused());
}

TEST_F(GameSceneHandlerTest, PercentOnThePauseScreenQuits) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    mHandler->keyPressed('%', 0, 0);
    EXPECT_FALSE(isPaused());
    mHandler->keyPressed(27, 0, 0);
    blockQuitting(true);
    mHandler->keyPressed('%', 0, 0);
    EXPECT_TRUE(isPaused());
    blockQuitting(false);
    EXPECT_EXIT(mHandler->keyPressed('%', 0, 0), ::testing::ExitedWithCode(0), "");
}

TEST_F(GameSceneHandlerTest, MouseReachesTheGameInWorldUnits) {
    // 640 x 360 window, view 1280 wide centred on 0: one pixel is two world units, y up.
    mHandler->mouseMoved(480, 90);
    EXPECT_FLOAT_EQ(getGameState()->lastPointerX, 320);
    EXPECT_FLOAT_EQ(getGameState()->lastPointerY, 180);
    int x, y;
    getLastMouseScreenPos(&x, &y);
    EXPECT_EQ(x, 480);
    EXPECT_EQ(y, 90);

    // Nothing reaches the game while it is paused.
    pauseGame();
    mHandler->mouseMoved(0, 0);
    EXPECT_FLOAT_EQ(getGameState()->lastPointerX, 320);
    pauseGame();
    mHandler->mouseDragged(0, 0);
    EXPECT_FLOAT_EQ(getGameState()->lastPointerX, -640);
    EXPECT_FLOAT_EQ(getGameState()->lastPointerY, 360);
}

TEST_F(GameSceneHandlerTest, MovesUpToTheWarpTargetAreDroppedButClicksAreNot) {
    GameViewState *v = getGameViewState();
    v->ignoreNextMouseEvent = true;
    v->xCoordToIgnore = 100;
    v->yCoordToIgnore = 50;
    mHandler->mouseMoved(10, 10);
    EXPECT_TRUE(v->ignoreNextMouseEvent);
    mHandler->mousePressed(20, 30);
    EXPECT_EQ(v->lastMouseDownX, 20);
    EXPECT_TRUE(v->mouseDown);
    // The move at the target clears the state and is itself dropped.
    mHandler->mouseMoved(100, 50);
    EXPECT_FALSE(v->ignoreNextMouseEvent);
    EXPECT_EQ(v->lastMouseX, 20);
    mHandler->mouseMoved(101, 50);
    EXPECT_EQ(v->lastMouseX, 101);
    mHandler->mouseReleased(101, 50);
    EXPECT_FALSE(v->mouseDown);
    EXPECT_EQ(v->mouseDownSteps, 0);
}

TEST_F(GameSceneHandlerTest, ModifierKeysAreTrackedForPlayback) {
    GameViewState *v = getGameViewState();
    mHandler->specialKeyPressed(keyLeftShift, 0, 0);
    mHandler->specialKeyPressed(keyRightAlt, 0, 0);
    EXPECT_TRUE(v->lShiftDown);
    EXPECT_TRUE(v->rAltDown);
    EXPECT_FALSE(v->rShiftDown);
    mHandler->specialKeyReleased(keyLeftShift, 0, 0);
    EXPECT_FALSE(v->lShiftDown);
    EXPECT_TRUE(v->rAltDown);
}

TEST_F(GameSceneHandlerTest, LoadingFrameThenInitialisationThenGameFrames) {
    // The shell makes the text font before any frame; the game loads no content here.
    static const LoadingPlan noBanks = {NULL, 0, NULL, NULL};
    setLoadingPlan(&noBanks);
    initDrawString(640, 360);
    GameViewState *v = getGameViewState();
    mHandler->drawScene();
    EXPECT_TRUE(v->loadingMessageShown);
    EXPECT_FALSE(v->frameDrawerInited);
    mHandler->drawScene();
    EXPECT_TRUE(v->frameDrawerInited);
    EXPECT_TRUE(getGameState()->gameInitialized);
    mHandler->drawScene();
    mHandler->drawScene();
    EXPECT_FALSE(isPaused());
    freeFrameDrawer();
    freeDrawString();
    setLoadingPlan(NULL);
}

TEST_F(GameSceneHandlerTest, FailedLoadingShowsItsMessageAndAnyKeyQuits) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    mHandler->drawScene();
    loadingFailed("first");
    loadingFailed("content is missing");
    EXPECT_STREQ(getGameViewState()->loadingFailedMessage, "content is missing");
    mHandler->drawScene();
    EXPECT_FALSE(getGameViewState()->frameDrawerInited);
    EXPECT_EXIT(mHandler->keyPressed('a', 0, 0), ::testing::ExitedWithCode(0), "");
}

TEST_F(GameSceneHandlerTest, WriteFailedModeNeverStartsTheGameAndAnyKeyQuits) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    getShellState()->writeFailed = true;
    for (int i = 0; i < 3; i++) {
        mHandler->drawScene();
    }
    EXPECT_FALSE(getGameViewState()->loadingMessageShown);
    EXPECT_FALSE(getGameViewState()->frameDrawerInited);
    EXPECT_EXIT(mHandler->specialKeyPressed(keyF1, 0, 0), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(mHandler->keyPressed('a', 0, 0), ::testing::ExitedWithCode(0), "");
    getShellState()->writeFailed = false;
}

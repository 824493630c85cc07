/*
 * Drives the window's frames from measurement through loading to play, and passes input on to the
 * game. drawScene picks one stage per frame from flags in the shared ShellState and GameViewState:
 * failure message, refresh-rate measurement, loading text, game initialisation, game frame. Mouse
 * events go to the game in world units, while their window pixels are kept for the emulated arrow
 * and the playback markers. Key presses are judged by decideKeyPress from a snapshot of the state,
 * and keyPressed then applies the outcome. fireRedraw slows the loop during a long pause and marks
 * frame-rate batches that pausing or loading has spoilt.
 */
#include "brassLoom/game/platforms/SDL/GameSceneHandler.h"

#include <GL/gl.h>
#include <stdio.h>
#include <stdlib.h>

#include "brassLoom/game/gameGraphics.h"
#include "brassLoom/game/gameHooks.h"
#include "brassLoom/game/gameView.h"
#include "brassLoom/game/osServices.h"
#include "brassLoom/game/platforms/SDL/audioDevice.h"
#include "brassLoom/game/platforms/SDL/gameViewState.h"
#include "brassLoom/game/platforms/SDL/shellRules.h"
#include "brassLoom/game/platforms/SDL/shellState.h"
#include "brassLoom/graphics/openGL/ScreenGL.h"
#include "brassLoom/graphics/openGL/screenShot.h"
#include "brassLoom/system/Thread.h"
#include "brassLoom/util/SettingsManager.h"
#include "brassLoom/util/log/AppLog.h"
#include "brassLoom/util/stringUtils.h"

namespace {

// Frames shown with the measuring text before the clock starts; they do not count towards the
// measured rate.
const int numFramesToSkipBeforeMeasure = 30;

ShellState *shell() {
    return getShellState();
}

GameViewState *view() {
    return getGameViewState();
}

void drawCentered(const char *inText) {
    drawString(inText, true);
}

// One quad of the given half size around a point, in the current projection.
void drawSquareAround(double inX, double inY, double inHalfSize) {
    double v[8] = {inX - inHalfSize, inY - inHalfSize, inX - inHalfSize, inY + inHalfSize,
                   inX + inHalfSize, inY + inHalfSize, inX + inHalfSize, inY - inHalfSize};
    drawQuads(1, v);
}

void drawRectangle(const PixelRect &inRect) {
    double x0 = inRect.x, y0 = inRect.y;
    double x1 = inRect.x + inRect.width, y1 = inRect.y + inRect.height;
    double v[8] = {x0, y0, x0, y1, x1, y1, x1, y0};
    drawQuads(1, v);
}

// The arrow's shapes as (a, b) pairs: point (P.x + a * s, P.y - b * s).
const double arrowWhiteTriangles[] = {
    0, 0, 0, 0.8918, 0.6306, 0.6306,
    0, 0, 0, 1, 0.2229, 0.7994,
    0.4077, 0.7229, 0.7071, 0.7071, 0, 0};
const double arrowWhiteQuad[] = {0.2076, 0.7625, 0.376, 1.169, 0.5607, 1.0924, 0.3924, 0.6859};
// The black shapes lie inside the combined outline of the white ones, so drawing them second
// leaves a white rim.
const double arrowBlackTriangles[] = {
    0.04, 0.0966, 0.04, 0.814, 0.5473, 0.6038,
    0.04, 0.0966, 0.04, 0.9102, 0.2382, 0.7319,
    0.3491, 0.6859, 0.6153, 0.6719, 0.04, 0.0966};
const double arrowBlackQuad[] = {0.2229, 0.6949, 0.3976, 1.1167, 0.5086, 1.0708, 0.3338, 0.649};

// Both arrays hold 2 * inNumPoints numbers. b is subtracted because world y runs upwards and the
// arrow hangs below its tip at (0, 0). With the tip at (100, 50) and scale 25, the pair (0.2076,
// 0.7625) lands at (105.19, 30.94).
void placeArrowPoints(const double *inPairs, int inNumPoints, double inX, double inY,
                      double inScale, double *outVertices) {
    for (int i = 0; i < inNumPoints; i++) {
        outVertices[2 * i] = inX + inPairs[2 * i] * inScale;
        outVertices[2 * i + 1] = inY - inPairs[2 * i + 1] * inScale;
    }
}

// Hands the position, in world units, to one of the game's pointer hooks and remembers it.
void passPointer(int inX, int inY, void (*inHook)(float, float)) {
    float x, y;
    screenToWorld(inX, inY, &x, &y);
    // The hook runs before the position is stored, so during the call lastMouseX and lastMouseY
    // still hold the previous event's pixels.
    inHook(x, y);
    GameViewState *v = view();
    v->lastMouseX = inX;
    v->lastMouseY = inY;
}

// A move or drag; the one event that echoes a pointer warp is dropped.
void passPointerMotion(int inX, int inY, void (*inHook)(float, float)) {
    GameViewState *v = view();
    // While the flag is set every motion is dropped, not just the echo. An event at exactly the
    // stored pixel clears the flag and is itself dropped; the next one gets through.
    if (v->ignoreNextMouseEvent) {
        if (inX == v->xCoordToIgnore && inY == v->yCoordToIgnore) {
            v->ignoreNextMouseEvent = false;
        }
        return;
    }
    passPointer(inX, inY, inHook);
}

// A press or release: the button's state and where it last went down start over.
void passPointerButton(int inX, int inY, void (*inHook)(float, float), bool inDown) {
    // Buttons skip the warp check in passPointerMotion, so a click still reaches the game while an
    // echo is awaited.
    passPointer(inX, inY, inHook);
    GameViewState *v = view();
    v->mouseDown = inDown;
    // Restarts the growing square that drawMouseMarkers draws around the click.
    v->mouseDownSteps = 0;
    v->lastMouseDownX = inX;
    v->lastMouseDownY = inY;
}

}  // namespace

void saveFrameRateSettings() {
    SettingsManager::setSetting("targetFrameRate", shell()->targetFrameRate);
    SettingsManager::setSetting("countingOnVsync", shell()->countingOnVsync ? 1 : 0);
}

// Both batch flags start true so that the first batch, which includes start-up, does not replace
// the target rate held in mLastFrameRate. A batch start time of -1 means that no batch has begun.
GameSceneHandler::GameSceneHandler(ScreenGL *inScreen)
        : mScreen(inScreen), mPaused(false), mPausedDuringFrameBatch(true),
          mLoadingDuringFrameBatch(true), mPausedSleepTime(0), mBlockQuitting(false),
          mLastFrameRate(getShellState()->targetFrameRate),
          mStartTimeSeconds(Time::timeSec()), mPrintFrameRate(true), mNumFrames(0),
          mFrameBatchSize(100), mFrameBatchStartTimeSeconds(-1),
          mBackgroundColor(0, 0, 0, 1) {
    glClearColor(mBackgroundColor.r, mBackgroundColor.g, mBackgroundColor.b,
                 mBackgroundColor.a);
    shell()->sceneHandler = this;
    mScreen->addSceneHandler(this);
    mScreen->addRedrawListener(this);
    // The audio side keeps the address of mPaused, so it has to be withdrawn before this object
    // goes away; the destructor does that first.
    setAudioPauseFlag(&mPaused);
}

GameSceneHandler::~GameSceneHandler() {
    setAudioPauseFlag(NULL);
    mScreen->removeMouseHandler(this);
    mScreen->removeKeyboardHandler(this);
    mScreen->removeSceneHandler(this);
    mScreen->removeRedrawListener(this);
    // Another handler may have taken the place since; its pointer is left alone.
    if (shell()->sceneHandler == this) {
        shell()->sceneHandler = NULL;
    }
    // The message is an owned copy, or NULL, which delete [] accepts. Clearing the pointer keeps
    // it from being freed twice.
    delete [] view()->loadingFailedMessage;
    view()->loadingFailedMessage = NULL;
}

void GameSceneHandler::initFromFiles() {}

void GameSceneHandler::actionPerformed(GUIComponent *inTarget) {
    (void)inTarget;
}

bool GameSceneHandler::isFocused() {
    return true;
}

// Prints a rate after each batch of mFrameBatchSize frames and keeps it in mLastFrameRate when the
// batch is usable. 100 frames in 2 seconds give 50 frames per second. The first call just notes
// the start time.
void GameSceneHandler::countFrame() {
    mNumFrames++;
    if (!mPrintFrameRate) {
        return;
    }
    if (mFrameBatchStartTimeSeconds < 0) {
        mFrameBatchStartTimeSeconds = game_getCurrentTime();
        return;
    }
    if (mNumFrames % mFrameBatchSize != 0) {
        return;
    }
    double now = game_getCurrentTime();
    double elapsed = now - mFrameBatchStartTimeSeconds;
    mFrameBatchStartTimeSeconds = now;
    // A clock that has not advanced gives no rate, and dividing by it would be meaningless. The
    // next batch already starts from the new time.
    if (elapsed <= 0) {
        return;
    }
    double rate = mFrameBatchSize / elapsed;
    printf("Frame rate = %f frames/second\n", rate);
    // A batch touched by a pause or by loading is printed but not kept. Its flags are cleared for
    // the next batch, and fireRedraw raises them again if the pause or the loading goes on.
    if (!mPausedDuringFrameBatch && !mLoadingDuringFrameBatch) {
        mLastFrameRate = rate;
    } else {
        mPausedDuringFrameBatch = false;
        mLoadingDuringFrameBatch = false;
    }
}

void GameSceneHandler::drawScene() {
    countFrame();
    redoDrawMatrix();
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);

    // Checked before every other stage: after a failed write the game is neither initialised nor
    // drawn, and the message stays up.
    if (shell()->writeFailed) {
        drawCentered(translate("writeFailed"));
        frameEnd();
        return;
    }
    // Playback skips the measurement. A frame held by the measurement returns without frameEnd, so
    // it gets no letterbox bars and no screenshot.
    if (!mScreen->isPlayingBack() && shell()->measureFrameRate) {
        if (measureFrameRateStep()) {
            return;
        }
    }
    GameViewState *v = view();
    // The loading text gets a frame of its own, so that it can reach the window before
    // initFrameDrawer holds up the following frame.
    if (!v->loadingMessageShown) {
        drawCentered(translate("loading"));
        v->loadingMessageShown = true;
    } else if (v->loadingFailedFlag) {
        drawCentered(v->loadingFailedMessage != NULL ? v->loadingFailedMessage : "");
    } else if (!v->frameDrawerInited) {
        drawCentered(translate("loading"));
        initFrameDrawer(shell()->pixelZoomFactor * shell()->gameWidth,
                        shell()->pixelZoomFactor * shell()->gameHeight,
                        shell()->targetFrameRate, mScreen->getCustomRecordedGameData(),
                        mScreen->isPlayingBack());
        // Must wait until the frame drawer is initialised; from the next frame on, drawGameFrame
        // takes over.
        chooseCursor();
        v->frameDrawerInited = true;
        postUpdate();
    } else {
        drawGameFrame();
    }
    frameEnd();
}

// Moves through skipping, timing and deciding, one step per frame. The path that ends the
// measurement returns true as well, so loading begins with the next frame, when measureFrameRate
// is off.
bool GameSceneHandler::measureFrameRateStep() {
    GameViewState *v = view();
    if (!v->measureRecorded) {
        // With the per-frame sleep on, the sleep would be measured instead of the display. Once
        // the result is recorded this is left alone, so the choice made by decideMeasuredFrameRate
        // stands while the warning is shown.
        mScreen->useFrameSleep(false);
    }
    if (v->numFramesSkippedBeforeMeasure < numFramesToSkipBeforeMeasure) {
        v->numFramesSkippedBeforeMeasure++;
        drawCentered(translate("measuringFPS"));
        return true;
    }
    if (!v->startMeasureTimeRecorded) {
        v->startMeasureTime = Time::getCurrentTime();
        v->startMeasureTimeRecorded = true;
        drawCentered(translate("measuringFPS"));
        return true;
    }
    if (!v->measureRecorded) {
        v->numFramesMeasured++;
        double elapsed = Time::getCurrentTime() - v->startMeasureTime;
        // 120 frames in 2 seconds give 60. With no time elapsed the rate is 0, which avoids a
        // division by zero.
        double rate = elapsed > 0 ? v->numFramesMeasured / elapsed : 0;
        int closest = closestPossibleFrameRate(&shell()->possibleFrameRates, rate);
        // Worked out anew each frame from the rate so far, so the length of the measurement can
        // change while it runs.
        v->secondsToMeasure = frameRateMeasuringSeconds(v->numFramesMeasured, rate, closest);
        if (elapsed <= v->secondsToMeasure) {
            char *text = autoSprintf("%s\n%0.2f\nFPS", translate("measuringFPS"), rate);
            drawCentered(text);
            delete [] text;
            return true;
        }
        decideMeasuredFrameRate(rate, closest);
        v->measureRecorded = true;
    }
    // With vsync in effect the result is saved and recording or playback starts at once. Otherwise
    // the warning below is redrawn each frame until keyPressed accepts it and takes the same three
    // steps.
    if (shell()->countingOnVsync) {
        saveFrameRateSettings();
        mScreen->startRecordingOrPlayback();
        shell()->measureFrameRate = false;
        return true;
    }
    char *warning = autoSprintf("%s\n%s\n\n%s\n\n\n%s", translate("vsyncWarning"),
                                translate("vsyncWarning2"), translate("vsyncWarning3"),
                                translate("vsyncContinueMessage"));
    drawCentered(warning);
    delete [] warning;
    return true;
}

void GameSceneHandler::decideMeasuredFrameRate(double inRate, int inClosestRate) {
    ShellState *s = shell();
    if (s->targetFrameRate == s->idealTargetFrameRate) {
        AppLog::infoF("Measured frame rate = %f fps\n", inRate);
        AppLog::infoF("Closest possible frame rate = %d fps\n", inClosestRate);
    }
    FrameRateDecision d = decideFrameRate(inRate, inClosestRate, s->targetFrameRate,
                                          s->idealTargetFrameRate);
    // The log depends on the target rate from before the decision, so it has to come ahead of the
    // assignments below. A target that differs from the ideal one means the half frame rate is
    // set.
    if (s->targetFrameRate == s->idealTargetFrameRate) {
        if (d.countingOnVsync) {
            AppLog::infoF("Vsync seems to be enforcing an allowed frame rate of %d fps.\n",
                          inClosestRate);
        } else {
            AppLog::infoF("Vsync to enforce closested frame rate of %d fps doesn't seem to "
                          "be in effect.\n",
                          inClosestRate);
            AppLog::infoF("Will sleep each frame to enforce desired frame rate of %d fps\n",
                          s->idealTargetFrameRate);
        }
    } else {
        AppLog::infoF("User has halfFrameRate set, so we're going to manually sleep to "
                      "enforce a target frame rate of %d fps.\n",
                      s->targetFrameRate);
    }
    s->targetFrameRate = d.targetFrameRate;
    s->countingOnVsync = d.countingOnVsync;
    mScreen->useFrameSleep(d.useFrameSleep);
    mScreen->setFullFrameRate((unsigned int)s->targetFrameRate);
}

void GameSceneHandler::drawGameFrame() {
    ShellState *s = shell();
    // Minimising sets the pause but restoring the window does not lift it here; the player has to
    // unpause.
    if (s->pauseOnMinimize != 0 && mScreen->isMinimized()) {
        mPaused = true;
    }
    drawFrame(!mPaused);
    // True for cursorDrawn and cursorBoth. The arrow is drawn after the game's frame so that it
    // lies on top, and before the markers, which replace the world projection with a pixel one.
    if (view()->cursorMode > 0) {
        drawEmulatedArrow();
    }
    runRecordedAudioFrame(s->targetFrameRate);
    if (mScreen->isPlayingBack() && mScreen->shouldShowPlaybackDisplay()) {
        char *text = autoSprintf("%s %.1f\n%s\n%s", translate("playbackTag"),
                                 mScreen->getPlaybackDoneFraction() * 100,
                                 translate("playbackToggleMessage"),
                                 translate("playbackEndMessage"));
        drawString(text, false);
        delete [] text;
        if (showMouseDuringPlayback()) {
            drawMouseMarkers();
        }
    }
}

void GameSceneHandler::frameEnd() {
    GameViewState *v = view();
    // -1 in either size means that no letterbox is set. The bars are drawn before the screenshot
    // is taken, so they appear in it.
    if (v->visibleWidth != -1 && v->visibleHeight != -1) {
        drawLetterboxBars();
    }
    if (isScreenShotDue()) {
        takeScreenShot(shell()->screenWidth, shell()->screenHeight, shell()->targetFrameRate);
    }
    finishScreenShotFrame();
}

void GameSceneHandler::chooseCursor() {
    ShellState *s = shell();
    int mode = SettingsManager::getIntSetting("cursorMode", -1);
    // No mode has been stored yet. The default cursor setup is changed just for desktops more than
    // twice as wide as high.
    if (mode < 0) {
        // The cast matters: 2560 x 1080 gives 2.37 and counts as wide, where integer division
        // would give 2 and miss it. 1920 x 1080 gives 1.78 and does not count.
        bool wideDesktop = s->desktopHeight > 0 &&
                           s->desktopWidth / (double)s->desktopHeight > 2.0;
        if (wideDesktop) {
            setCursorMode(cursorDrawn);
            double scale = 1;
            if (SettingsManager::getIntSetting("forceBigPointer", 0) != 0 ||
                s->screenWidth > 1920 || s->screenHeight > 1080) {
                scale = 2;
            }
            setEmulatedCursorScale(scale);
        }
        return;
    }
    setCursorMode(mode);
    double scale = SettingsManager::getDoubleSetting("emulatedCursorScale", -1.0);
    // A missing setting reads as -1, so it and any stored scale below 1 leave the current scale as
    // it is.
    if (scale >= 1) {
        setEmulatedCursorScale(scale);
    }
}

void GameSceneHandler::drawEmulatedArrow() {
    GameViewState *v = view();
    float x, y;
    // Converted from pixels on every frame, so the arrow stays under the pointer when the view
    // moves and the mouse does not.
    screenToWorld(v->lastMouseX, v->lastMouseY, &x, &y);
    double s = 25 * v->emulatedCursorScale;
    double triangles[18];
    double quad[8];
    setDrawColor(1, 1, 1, 1);
    placeArrowPoints(arrowWhiteTriangles, 9, x, y, s, triangles);
    drawTriangles(3, triangles);
    placeArrowPoints(arrowWhiteQuad, 4, x, y, s, quad);
    drawQuads(1, quad);
    setDrawColor(0, 0, 0, 1);
    placeArrowPoints(arrowBlackTriangles, 9, x, y, s, triangles);
    drawTriangles(3, triangles);
    placeArrowPoints(arrowBlackQuad, 4, x, y, s, quad);
    drawQuads(1, quad);
}

void GameSceneHandler::drawMouseMarkers() {
    GameViewState *v = view();
    // The stored mouse positions are window pixels, so the markers are drawn in pixels too.
    setPixelProjection();
    v->mouseDownSteps++;
    if (v->mouseDown) {
        // Sampled while the button is held, so that after the release the colours below can still
        // tell which button it was.
        v->mouseRightDown = isLastMouseButtonRight();
        if (v->mouseRightDown) {
            setDrawColor(1, 0, 1, 0.5);
        } else {
            setDrawColor(1, 0, 0, 0.5);
        }
    } else {
        setDrawColor(1, 1, 1, 0.5);
    }
    drawSquareAround(v->lastMouseX, v->lastMouseY, 5);

    // A third of a second in frames: 20 at 60 frames per second, 10 at 30. A target below 3 gives
    // 0, and the check below then skips the division by it.
    int duration = 20 * shell()->targetFrameRate / 60;
    if (v->mouseDownSteps < duration) {
        // The square grows as it fades: at step 5 of 20, p is 0.25, alpha 0.75 and the half size
        // 6.25 pixels. A press shows red for left and magenta for right, a release green for left
        // and yellow for right.
        double p = v->mouseDownSteps / (double)duration;
        float alpha = (float)(1 - p);
        if (v->mouseDown) {
            if (v->mouseRightDown) {
                setDrawColor(1, 0, 1, alpha);
            } else {
                setDrawColor(1, 0, 0, alpha);
            }
        } else if (v->mouseRightDown) {
            setDrawColor(1, 1, 0, alpha);
        } else {
            setDrawColor(0, 1, 0, alpha);
        }
        drawSquareAround(v->lastMouseDownX, v->lastMouseDownY, 25 * p);
        drawSquareAround(v->lastMouseDownX, v->lastMouseDownY, 2);
    }
    setDrawColor(0, 0, 0, 0.5);
    drawSquareAround(v->lastMouseX, v->lastMouseY, 2);
}

void GameSceneHandler::drawLetterboxBars() {
    GameViewState *v = view();
    PixelRect bars[2];
    int numBars = computeLetterboxBars(shell()->screenWidth, shell()->screenHeight,
                                       v->visibleWidth, v->visibleHeight, bars);
    // Leaves the projection untouched when the visible area needs no bars.
    if (numBars == 0) {
        return;
    }
    setPixelProjection();
    setDrawColor(0, 0, 0, 1);
    for (int i = 0; i < numBars; i++) {
        drawRectangle(bars[i]);
    }
}

void GameSceneHandler::mouseMoved(int inX, int inY) {
    passPointerMotion(inX, inY, pointerMove);
}

void GameSceneHandler::mouseDragged(int inX, int inY) {
    passPointerMotion(inX, inY, pointerDrag);
}

void GameSceneHandler::mousePressed(int inX, int inY) {
    passPointerButton(inX, inY, pointerDown, true);
}

void GameSceneHandler::mouseReleased(int inX, int inY) {
    passPointerButton(inX, inY, pointerUp, false);
}

void GameSceneHandler::keyPressed(unsigned char inKey, int inX, int inY) {
    (void)inX;
    (void)inY;
    ShellState *s = shell();
    GameViewState *v = view();
    KeyPressContext c;
    c.terminalState = s->writeFailed || v->loadingFailedFlag;
    // The measurement has its result but is still switched on, which is the state in which
    // measureFrameRateStep shows the warning.
    c.vsyncWarningShown = s->measureFrameRate && v->measureRecorded;
    c.paused = mPaused;
    c.quittingBlocked = mBlockQuitting;
    c.playingBack = mScreen->isPlayingBack();
    c.commandKeyDown = isCommandKeyDown();
    c.speedControlKeys = s->enableSpeedControlKeys;
    c.hardToQuitMode = s->hardToQuitMode;
    c.lastKeyPressed = v->lastKeyPressed;
    c.targetFrameRate = s->targetFrameRate;
    c.countingOnVsync = s->countingOnVsync;
    KeyPressOutcome o = decideKeyPress(c, inKey);
    // Exits before the game hears of the key.
    if (o.exitProcess) {
        exit(0);
    }
    if (o.acceptVsyncWarning) {
        saveFrameRateSettings();
        mScreen->startRecordingOrPlayback();
        s->measureFrameRate = false;
    }
    // Any key press restarts the idle count, so a paused loop that fireRedraw has slowed runs at
    // full rate again.
    mPausedSleepTime = 0;
    if (o.pauseForAltTab) {
        printf("Caught alt-tab during playback, pausing\n");
        mPaused = true;
    }
    // 0 means no change here; for frameSleep below, a negative value means no change, 1 switches
    // the sleep on and 0 switches it off.
    if (o.newMaxFrameRate != 0) {
        mScreen->setMaxFrameRate(o.newMaxFrameRate);
    }
    if (o.frameSleep >= 0) {
        mScreen->useFrameSleep(o.frameSleep == 1);
    }
    if (o.togglePause) {
        mPaused = !mPaused;
    }
    // Stored after decideKeyPress has run, so the decision sees the key before this one.
    if (s->hardToQuitMode) {
        v->lastKeyPressed = inKey;
    }
    keyDown(inKey);
}

void GameSceneHandler::specialKeyPressed(int inKey, int inX, int inY) {
    (void)inX;
    (void)inY;
    GameViewState *v = view();
    if (shell()->writeFailed || v->loadingFailedFlag) {
        exit(0);
    }
    // Indexed by key code, so the order has to match the eight consecutive codes from
    // keyRightShift to keyLeftMeta. specialKeyReleased holds the same table, and the two must
    // change together.
    bool *flags[8] = {&v->rShiftDown, &v->lShiftDown, &v->rCtrlDown, &v->lCtrlDown,
                      &v->rAltDown,   &v->lAltDown,   &v->rMetaDown, &v->lMetaDown};
    if (inKey >= keyRightShift && inKey <= keyLeftMeta) {
        *flags[inKey - keyRightShift] = true;
    }
    specialKeyDown(inKey);
}

void GameSceneHandler::keyReleased(unsigned char inKey, int inX, int inY) {
    (void)inX;
    (void)inY;
    keyUp(inKey);
}

void GameSceneHandler::specialKeyReleased(int inKey, int inX, int inY) {
    (void)inX;
    (void)inY;
    GameViewState *v = view();
    bool *flags[8] = {&v->rShiftDown, &v->lShiftDown, &v->rCtrlDown, &v->lCtrlDown,
                      &v->rAltDown,   &v->lAltDown,   &v->rMetaDown, &v->lMetaDown};
    if (inKey >= keyRightShift && inKey <= keyLeftMeta) {
        *flags[inKey - keyRightShift] = false;
    }
    specialKeyUp(inKey);
}

void GameSceneHandler::fireRedraw() {
    if (!view()->loadingDone) {
        mLoadingDuringFrameBatch = true;
    }
    if (!mPaused) {
        return;
    }
    mPausedDuringFrameBatch = true;
    // Starts sleeping after about five seconds of pause: at a target of 60 the count has to pass
    // 300. From then on each redraw waits half a second, which leaves at most two frames per
    // second.
    if (mPausedSleepTime > 5 * (unsigned int)shell()->targetFrameRate) {
        Thread::staticSleep(500);
    }
    mPausedSleepTime++;
}

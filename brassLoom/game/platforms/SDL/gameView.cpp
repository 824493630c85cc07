/*
 * Implements the game's calls for view, mouse, pause, recording and loading on top of two shared
 * records, the view state and the shell state. Setters for the view centre and size store their
 * value and rebuild the OpenGL projection at once, while mouse conversions build a fresh mapping
 * from both records on each call. Calls about pausing and recording go to the scene handler or the
 * screen. Either may still be NULL early in the run, so these calls then do nothing or return a
 * default.
 */
#include "brassLoom/game/gameView.h"

#include <GL/gl.h>
#include <SDL.h>

#include "brassLoom/game/platforms/SDL/GameSceneHandler.h"
#include "brassLoom/game/platforms/SDL/gameViewState.h"
#include "brassLoom/game/platforms/SDL/shellState.h"
#include "brassLoom/game/platforms/SDL/shellWindow.h"
#include "brassLoom/graphics/openGL/ScreenGL.h"
#include "brassLoom/util/SettingsManager.h"
#include "brassLoom/util/stringUtils.h"

namespace {

// A view size of 2 around centre 0 shows the world from -1 to 1. The cursor values are fixed
// defaults here and are not read back from the settings that setCursorMode and
// setEmulatedCursorScale write.
GameViewState *makeInitialViewState() {
    GameViewState *v = new GameViewState();
    v->viewCenterX = 0;
    v->viewCenterY = 0;
    v->viewSize = 2;
    v->visibleWidth = -1;
    v->visibleHeight = -1;
    v->mouseWorldCoordinates = true;
    v->cursorMode = cursorSystem;
    v->emulatedCursorScale = 1.0;
    v->lastMouseX = 0;
    v->lastMouseY = 0;
    v->lastMouseDownX = 0;
    v->lastMouseDownY = 0;
    v->mouseDown = false;
    v->mouseRightDown = false;
    v->mouseDownSteps = 1000;
    v->ignoreNextMouseEvent = false;
    v->xCoordToIgnore = 0;
    v->yCoordToIgnore = 0;
    v->lastKeyPressed = 0;
    v->rShiftDown = v->lShiftDown = v->rCtrlDown = v->lCtrlDown = false;
    v->rAltDown = v->lAltDown = v->rMetaDown = v->lMetaDown = false;
    v->loadingDone = false;
    v->loadingFailedFlag = false;
    v->loadingFailedMessage = NULL;
    v->loadingMessageShown = false;
    v->frameDrawerInited = false;
    v->numFramesSkippedBeforeMeasure = 0;
    v->startMeasureTimeRecorded = false;
    v->startMeasureTime = 0;
    v->numFramesMeasured = 0;
    v->secondsToMeasure = 1.0;
    v->measureRecorded = false;
    return v;
}

// Looked up anew on each call and possibly NULL, so callers test it before use.
GameSceneHandler *handler() {
    return getShellState()->sceneHandler;
}

// Both early returns come before ignoreNextMouseEvent is set, so a warp that does not happen
// leaves no mark behind that could swallow a real mouse event.
void warpMouseToScreenPos(int inX, int inY) {
    GameViewState *v = getGameViewState();
    if (inX == v->lastMouseX && inY == v->lastMouseY) {
        return;
    }
    if ((SDL_GetAppState() & SDL_APPINPUTFOCUS) == 0) {
        return;
    }
    // The mark has to be in place before SDL_WarpMouse, because the warp itself produces a motion
    // event at these coordinates.
    if (v->frameDrawerInited) {
        v->ignoreNextMouseEvent = true;
        v->xCoordToIgnore = inX;
        v->yCoordToIgnore = inY;
    }
    SDL_WarpMouse((Uint16)inX, (Uint16)inY);
}

}  // namespace

// Never freed: read by the frame callback until the process ends.
GameViewState *getGameViewState() {
    static GameViewState *state = makeInitialViewState();
    return state;
}

// A copy taken at the time of the call: later changes to the view or the window size do not reach
// it, so it should not be kept across frames.
ViewMapping currentViewMapping() {
    GameViewState *v = getGameViewState();
    ShellState *s = getShellState();
    ViewMapping m;
    m.worldCoordinates = v->mouseWorldCoordinates;
    m.screenWidth = s->screenWidth;
    m.screenHeight = s->screenHeight;
    m.viewSize = v->viewSize;
    m.viewCenterX = v->viewCenterX;
    m.viewCenterY = v->viewCenterY;
    return m;
}

// Needs a current OpenGL context and leaves GL_MODELVIEW selected for the drawing that follows.
// The visible height alone decides whether the letterbox sizes the projection. For a visible area
// of 1280 by 720 the half sizes are 640 and 360, and the view size is not used.
void redoDrawMatrix() {
    GameViewState *v = getGameViewState();
    ShellState *s = getShellState();
    double halfWidth = v->viewSize / 2;
    double halfHeight = v->viewSize / 2;
    bool letterbox = v->visibleHeight > 0;
    if (letterbox) {
        halfWidth = v->visibleWidth / 2;
        halfHeight = v->visibleHeight / 2;
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(v->viewCenterX - halfWidth, v->viewCenterX + halfWidth,
            v->viewCenterY - halfHeight, v->viewCenterY + halfHeight, -1, 1);
    // The letterbox viewport also needs a positive width. Without a letterbox and before there is
    // a screen, the viewport stays as it was.
    if (letterbox && v->visibleWidth > 0) {
        PixelRect r = computeLetterboxViewport(s->screenWidth, s->screenHeight,
                                               v->visibleWidth, v->visibleHeight);
        glViewport(r.x, r.y, r.width, r.height);
    } else if (screen != NULL) {
        // The window's own viewport: a square of the image's larger side, centred.
        int w = screen->getImageWidth();
        int h = screen->getImageHeight();
        int side = w > h ? w : h;
        // A 1280 by 720 image and window give a viewport of 1280 by 1280 at (0, -280). The square
        // view keeps equal scales on both axes, and its top and bottom fall outside the window.
        glViewport((s->screenWidth - side) / 2, (s->screenHeight - side) / 2, side, side);
    }
    glMatrixMode(GL_MODELVIEW);
}

// Replaces the projection and viewport of the view, so redoDrawMatrix has to run before anything
// is drawn in world coordinates again.
void setPixelProjection() {
    ShellState *s = getShellState();
    int side = s->screenWidth > s->screenHeight ? s->screenWidth : s->screenHeight;
    int extraX = (side - s->screenWidth) / 2;
    int extraY = (side - s->screenHeight) / 2;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom and top are swapped so that y grows downwards from the window's top edge. At 1280 by
    // 720 the range runs from -280 at the top of the square to 1000 at its bottom, which puts 0
    // and 720 on the window's edges.
    glOrtho(-extraX, side - extraX, side - extraY, -extraY, -1, 1);
    glViewport(-extraX, -extraY, side, side);
    glMatrixMode(GL_MODELVIEW);
}

void setViewCenterPosition(float inX, float inY) {
    getGameViewState()->viewCenterX = inX;
    getGameViewState()->viewCenterY = inY;
    redoDrawMatrix();
}

doublePair getViewCenterPosition() {
    doublePair p = {getGameViewState()->viewCenterX, getGameViewState()->viewCenterY};
    return p;
}

void setViewSize(float inSize) {
    getGameViewState()->viewSize = inSize;
    redoDrawMatrix();
}

// Stores the size without rebuilding the projection. It takes effect at the next redoDrawMatrix,
// for example through setViewSize. A height of 0 or less turns the letterbox off.
void setLetterbox(float inVisibleWidth, float inVisibleHeight) {
    getGameViewState()->visibleWidth = inVisibleWidth;
    getGameViewState()->visibleHeight = inVisibleHeight;
}

void screenToWorld(int inX, int inY, float *outX, float *outY) {
    mapScreenToWorld(currentViewMapping(), inX, inY, outX, outY);
}

void worldToScreen(float inX, float inY, int *outX, int *outY) {
    mapWorldToScreen(currentViewMapping(), inX, inY, outX, outY);
}

void getLastMouseScreenPos(int *outX, int *outY) {
    *outX = getGameViewState()->lastMouseX;
    *outY = getGameViewState()->lastMouseY;
}

void setMouseReportingMode(bool inWorldCoordinates) {
    getGameViewState()->mouseWorldCoordinates = inWorldCoordinates;
}

void setCursorVisible(bool inIsVisible) {
    SDL_ShowCursor(inIsVisible ? SDL_ENABLE : SDL_DISABLE);
}

void setCursorMode(int inMode) {
    SettingsManager::setSetting("cursorMode", inMode);
    getGameViewState()->cursorMode = inMode;
    // The system cursor is hidden only in the mode where the cursor is drawn; the other modes show
    // it.
    setCursorVisible(inMode != cursorDrawn);
}

int getCursorMode() {
    return getGameViewState()->cursorMode;
}

void setEmulatedCursorScale(double inScale) {
    SettingsManager::setDoubleSetting("emulatedCursorScale", inScale);
    getGameViewState()->emulatedCursorScale = inScale;
}

double getEmulatedCursorScale() {
    return getGameViewState()->emulatedCursorScale;
}

void grabInput(bool inGrabOn) {
    SDL_WM_GrabInput(inGrabOn ? SDL_GRAB_ON : SDL_GRAB_OFF);
}

void warpMouseToCenter(int *outX, int *outY) {
    *outX = getShellState()->screenWidth / 2;
    *outY = getShellState()->screenHeight / 2;
    // The centre is already stored in the outputs, so the caller gets it even when the warp is
    // skipped for lack of input focus.
    warpMouseToScreenPos(*outX, *outY);
}

void warpMouseToWorldPos(float inX, float inY) {
    int x, y;
    worldToScreen(inX, inY, &x, &y);
    warpMouseToScreenPos(x, y);
}

// A toggle, not a setter: two calls cancel out. Callers that need a definite state check isPaused
// first.
void pauseGame() {
    if (handler() != NULL) {
        handler()->mPaused = !handler()->mPaused;
    }
}

bool isPaused() {
    return handler() != NULL && handler()->mPaused;
}

void blockQuitting(bool inNoQuitting) {
    if (handler() != NULL) {
        handler()->mBlockQuitting = inNoQuitting;
    }
}

bool isQuittingBlocked() {
    return handler() != NULL && handler()->mBlockQuitting;
}

void wakeUpPauseFrameRate() {
    if (handler() != NULL) {
        handler()->mPausedSleepTime = 0;
    }
}

bool isGamePlayingBack() {
    return screen != NULL && screen->isPlayingBack();
}

unsigned int getRandSeed() {
    return screen != NULL ? screen->getRandSeed() : 0;
}

// A mapping set while there is no screen is dropped, not kept for later. The same goes for the
// three functions that follow.
void mapKey(unsigned char inFromKey, unsigned char inToKey) {
    if (screen != NULL) {
        screen->setKeyMapping(inFromKey, inToKey);
    }
}

void toggleKeyMapping(bool inMappingOn) {
    if (screen != NULL) {
        screen->toggleKeyMapping(inMappingOn);
    }
}

void obscureRecordedNumericTyping(bool inObscure, char inCharToRecordInstead) {
    if (screen != NULL) {
        screen->obscureRecordedNumericTyping(inObscure, inCharToRecordInstead);
    }
}

void obscureRecordedTyping(bool inObscure, char inPlaceholder) {
    if (screen != NULL) {
        screen->obscureRecordedTyping(inObscure, inPlaceholder);
    }
}

bool isLastMouseButtonRight() {
    return screen != NULL && screen->isLastMouseButtonRight();
}

// SDL's live modifier state counts during playback as well. The flags in the view state are
// consulted only in playback, where the recorded keys are not physically held.
bool isCommandKeyDown() {
    SDLMod mods = SDL_GetModState();
    if (mods & (KMOD_CTRL | KMOD_ALT | KMOD_META)) {
        return true;
    }
    GameViewState *v = getGameViewState();
    return isGamePlayingBack() && (v->rCtrlDown || v->lCtrlDown || v->rAltDown ||
                                   v->lAltDown || v->rMetaDown || v->lMetaDown);
}

bool isShiftKeyDown() {
    SDLMod mods = SDL_GetModState();
    if (mods & KMOD_SHIFT) {
        return true;
    }
    GameViewState *v = getGameViewState();
    return isGamePlayingBack() && (v->rShiftDown || v->lShiftDown);
}

double game_timeSec() {
    return screen != NULL ? screen->getTimeSec() : Time::timeSec();
}

double game_getCurrentTime() {
    return screen != NULL ? screen->getCurrentTime() : Time::getCurrentTime();
}

// Not a plain getter: in live play it also registers the rate with the screen. In playback it
// returns the recorded rate and registers nothing. The target rate stands in until there is a
// screen and a handler.
double getRecentFrameRate() {
    if (screen == NULL) {
        return getShellState()->targetFrameRate;
    }
    if (isGamePlayingBack()) {
        return screen->getRecordedFrameRate();
    }
    double rate = handler() != NULL ? handler()->mLastFrameRate
                                    : getShellState()->targetFrameRate;
    screen->registerActualFrameRate(rate);
    return rate;
}

// Only raises a flag in the shared record, so nothing changes on screen during this call.
void loadingComplete() {
    getGameViewState()->loadingDone = true;
}

void loadingFailed(const char *inFailureMessage) {
    GameViewState *v = getGameViewState();
    v->loadingFailedFlag = true;
    // The old message is freed before the new one is copied, so the argument must not be the
    // stored message itself. A first call deletes NULL, which is harmless.
    delete [] v->loadingFailedMessage;
    v->loadingFailedMessage = stringDuplicate(inFailureMessage);
}

bool getCountingOnVsync() {
    return getShellState()->countingOnVsync;
}

bool isHardToQuitMode() {
    return getShellState()->hardToQuitMode;
}

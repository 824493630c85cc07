/*
 * Opens an SDL window with an OpenGL surface, turns SDL's event queue into calls on the registered
 * handlers and draws one frame per pass of the loop. runFrame sets the order: clear, take live or
 * played-back events, draw and swap, write the frame's recording, then pace. Live events are
 * translated by toInputEvent, judged by chooseLiveAction and sent through the callback functions,
 * which act on currentScreenGL, so beginLoop must run first. The dispatch methods record an event
 * and then walk a snapshot of the handler list, because a handler may add or remove handlers while
 * it is called.
 */
#include "brassLoom/graphics/openGL/ScreenGL.h"

#include <SDL.h>
#include <GL/gl.h>
#include <GL/glu.h>
#include <math.h>
#include <stdlib.h>

#include "brassLoom/game/gameView.h"
#include "brassLoom/game/platforms/SDL/eventRules.h"
#include "brassLoom/game/platforms/SDL/framePacing.h"
#include "brassLoom/game/platforms/SDL/videoModeChoice.h"
#include "brassLoom/graphics/openGL/SingleTextureGL.h"
#include "brassLoom/util/SettingsManager.h"
#include "brassLoom/util/SimpleVector.h"
#include "brassLoom/util/log/AppLog.h"
#include "brassLoom/util/stringUtils.h"

// NULL until beginLoop and again once that window is destroyed; the callbacks drop whatever
// arrives in between.
ScreenGL *currentScreenGL = NULL;
bool screenGLStencilBufferSupported = false;

namespace {

const unsigned char escapeKey = 27;

// One table for the process, indexed by an unsigned char so that no key can fall outside it. The
// constructor resets it to identity, so mappings have to be set after the window is made.
unsigned char keyMap[256];
bool keyMapOn = true;

// Shared by runFrame and the frame pacer, so a frame's start and its end are measured on the same
// clock.
SystemFrameClock systemFrameClock;

void fillIdentityKeyMap() {
    for (int i = 0; i < 256; i++) {
        keyMap[i] = (unsigned char)i;
    }
}

void getMousePosition(int *outX, int *outY) {
    SDL_GetMouseState(outX, outY);
}

// Fills neutral values first and lets the switch overwrite what the event type carries, so the
// rules can read any field whatever the kind. The modifiers are those held at the time of
// translation, not ones stored in the event.
InputEvent toInputEvent(const SDL_Event &inEvent) {
    InputEvent e;
    e.kind = inputOther;
    e.symbol = 0;
    e.unicode = 0;
    SDLMod mods = SDL_GetModState();
    e.shift = (mods & KMOD_SHIFT) != 0;
    e.capsLock = (mods & KMOD_CAPS) != 0;
    e.ctrl = (mods & KMOD_CTRL) != 0;
    e.alt = (mods & KMOD_ALT) != 0;
    e.meta = (mods & KMOD_META) != 0;
    e.buttonHeld = false;
    e.button = 0;
    e.gainedActive = false;
    switch (inEvent.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            e.kind = inEvent.type == SDL_KEYDOWN ? inputKeyDown : inputKeyUp;
            e.symbol = inEvent.key.keysym.sym;
            e.unicode = inEvent.key.keysym.unicode;
            break;
        case SDL_MOUSEMOTION:
            e.kind = inputMouseMotion;
            // The state is a bit mask with button n at bit n - 1, so the left, middle and right
            // buttons are 1, 2 and 4. A state of 4 is a drag; the wheel's bits 8 and 16 do not
            // count.
            e.buttonHeld = (inEvent.motion.state &
                            (SDL_BUTTON(1) | SDL_BUTTON(2) | SDL_BUTTON(3))) != 0;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            e.kind = inEvent.type == SDL_MOUSEBUTTONDOWN ? inputMouseButtonDown
                                                         : inputMouseButtonUp;
            e.button = inEvent.button.button;
            break;
        case SDL_ACTIVEEVENT:
            e.kind = inputActivation;
            // SDL_APPACTIVE is the iconify and restore part of the event. A change of mouse or
            // keyboard focus alone lacks that bit and does not count as gaining activity.
            e.gainedActive = inEvent.active.gain && (inEvent.active.state & SDL_APPACTIVE);
            break;
        case SDL_QUIT:
            e.kind = inputQuit;
            break;
        default:
            break;
    }
    return e;
}

bool isInputGrabbed() {
    // SDL_GRAB_QUERY reports the present mode without changing it.
    return SDL_WM_GrabInput(SDL_GRAB_QUERY) == SDL_GRAB_ON;
}

// Every handler of the list, in order, as it is when an event starts.
template <class H>
SimpleVector<H *> *flagAll(SimpleVector<H *> *inHandlers) {
    // The walk uses this copy, so changes to the live list cannot shift its indices. The caller
    // must hand it to unflagAll, which frees it.
    SimpleVector<H *> *snapshot = new SimpleVector<H *>(*inHandlers);
    for (int i = 0; i < snapshot->size(); i++) {
        snapshot->getElementDirect(i)->mHandlerFlagged = true;
    }
    return snapshot;
}

template <class H>
void unflagAll(SimpleVector<H *> *inHandlers, SimpleVector<H *> *inSnapshot) {
    // Clears the flags through the live list, not the snapshot, whose pointers may belong to
    // handlers deleted during the walk.
    for (int i = 0; i < inHandlers->size(); i++) {
        inHandlers->getElementDirect(i)->mHandlerFlagged = false;
    }
    delete inSnapshot;
}

// The handler at this place of the walk, when it is still registered and took part in the
// event from its start. Handlers removed during the walk may be gone, so membership is
// checked before the handler is touched.
template <class H>
H *takesPart(SimpleVector<H *> *inHandlers, SimpleVector<H *> *inSnapshot, int inIndex) {
    H *h = inSnapshot->getElementDirect(inIndex);
    // The flag also catches a new handler created at the address of one deleted during the walk:
    // it passes the membership test, but its constructor left the flag false.
    if (inHandlers->getElementIndex(h) < 0 || !h->mHandlerFlagged) {
        return NULL;
    }
    return h;
}

// The order matters: the values 0 to 3 are the inKind of dispatchKey and index its table of
// recording codes.
enum KeyEventKind {
    keyDownEvent,
    keyUpEvent,
    specialDownEvent,
    specialUpEvent
};

void callKeyHandler(KeyboardHandlerGL *inHandler, KeyEventKind inKind, int inKey, int inX,
                    int inY) {
    switch (inKind) {
        case keyDownEvent:
            inHandler->keyPressed((unsigned char)inKey, inX, inY);
            break;
        case keyUpEvent:
            inHandler->keyReleased((unsigned char)inKey, inX, inY);
            break;
        case specialDownEvent:
            inHandler->specialKeyPressed(inKey, inX, inY);
            break;
        case specialUpEvent:
            inHandler->specialKeyReleased(inKey, inX, inY);
            break;
    }
}

// Turns the vector by angles in radians about x, then y, then z; another order gives another
// result. With angles (0, pi/2, 0) the vector (0, 0, 1) keeps y1 = 0 and z1 = 1, then gets x2 = 1
// and z2 = 0, ending as (1, 0, 0).
void rotateVector(const double inAngle[3], double ioV[3]) {
    double x = ioV[0], y = ioV[1], z = ioV[2];
    // About x.
    double y1 = y * cos(inAngle[0]) - z * sin(inAngle[0]);
    double z1 = y * sin(inAngle[0]) + z * cos(inAngle[0]);
    // About y.
    double x2 = x * cos(inAngle[1]) + z1 * sin(inAngle[1]);
    double z2 = -x * sin(inAngle[1]) + z1 * cos(inAngle[1]);
    // About z.
    ioV[0] = x2 * cos(inAngle[2]) - y1 * sin(inAngle[2]);
    ioV[1] = x2 * sin(inAngle[2]) + y1 * cos(inAngle[2]);
    ioV[2] = z2;
}

}  // namespace

ScreenGL::ScreenGL(int inWide, int inHigh, bool inFullScreen,
                   bool inDoNotChangeNativeResolution, unsigned int inMaxFrameRate,
                   bool inRecordEvents, const char *inCustomRecordedGameData,
                   const char *inHashSalt, const char *inWindowName,
                   KeyboardHandlerGL *inKeyHandler, MouseHandlerGL *inMouseHandler,
                   SceneHandlerGL *inSceneHandler)
        : mWide(inWide), mHigh(inHigh), mForceAspectRatio(false),
          mForceSpecifiedDimensions(false),
          mDoNotChangeNativeResolution(inDoNotChangeNativeResolution), mImageSizeSet(false),
          mImageWide(inWide), mImageHigh(inHigh), mFullScreen(inFullScreen),
          mStartedFullScreen(false), mWantToMimimize(false), mMinimized(false),
          mWasFullScreenBeforeMinimize(false), mWasInputGrabbedBeforeMinimize(false),
          mMaxFrameRate(inMaxFrameRate), mFullFrameRate(inMaxFrameRate), mUseFrameSleep(true),
          mAllowSlowdownKeysDuringPlayback(false), m2DMode(false),
          mWindowName(stringDuplicate(inWindowName)),
          mFramePacer(new FramePacer(&systemFrameClock)), mLastMouseButtonRight(false) {
    for (int i = 0; i < 3; i++) {
        mViewPosition[i] = 0;
        mViewOrientation[i] = 0;
    }
    mMouseHandlerVector = new SimpleVector<MouseHandlerGL *>();
    mKeyboardHandlerVector = new SimpleVector<KeyboardHandlerGL *>();
    mSceneHandlerVector = new SimpleVector<SceneHandlerGL *>();
    mRedrawListenerVector = new SimpleVector<RedrawListenerGL *>();

    initRecordingState(inRecordEvents, inCustomRecordedGameData, inHashSalt);

    if (inKeyHandler != NULL) {
        addKeyboardHandler(inKeyHandler);
    }
    if (inMouseHandler != NULL) {
        addMouseHandler(inMouseHandler);
    }
    if (inSceneHandler != NULL) {
        addSceneHandler(inSceneHandler);
    }

    // Has to come before setupSurface, because a valid recording replaces the size and the
    // fullscreen flag the surface is made from.
    detectPlaybackFile();

    // Keeps the mode that was asked for: setupSurface may clear mFullScreen when it has to settle
    // for a window.
    mStartedFullScreen = mFullScreen;
    setupSurface();

    SDL_WM_SetCaption(mWindowName, NULL);
    // Zero delay turns key repeat off, so a held key gives one press and one release.
    SDL_EnableKeyRepeat(0, 0);
    // Without this SDL leaves the unicode field of key events at 0, and toInputEvent passes that
    // field on to the event rules.
    SDL_EnableUNICODE(1);
    fillIdentityKeyMap();
}

ScreenGL::~ScreenGL() {
    freeRecordingState();
    delete mMouseHandlerVector;
    delete mKeyboardHandlerVector;
    delete mSceneHandlerVector;
    delete mRedrawListenerVector;
    delete mFramePacer;
    delete [] mWindowName;
    // Another window may have become current since, so the pointer is cleared only when it is this
    // one.
    if (currentScreenGL == this) {
        currentScreenGL = NULL;
    }
}

// Makes the surface from mFullScreen, mWide and mHigh, then writes back what was really chosen. It
// runs at construction and again after each mode change, so it sets up all the GL state it needs
// from scratch.
void ScreenGL::setupSurface() {
    // GL attributes take effect at the next SDL_SetVideoMode, so they must be set before it.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_OPENGL;
    bool borderless = false;
    if (mFullScreen) {
        borderless = SettingsManager::getIntSetting("borderless", 0) != 0;
        if (borderless) {
            AppLog::info("Setting borderless mode for fullscreen");
            setenv("SDL_VIDEO_WINDOW_POS", "0,0", 1);
            flags |= SDL_NOFRAME;
        } else {
            AppLog::info("Setting real (not borderless) fullscreen mode");
            flags |= SDL_FULLSCREEN;
        }
    }

    // SDL may have no information; the requested size then stands in for the desktop's, and a
    // depth of 0 lets SDL use the display's current depth.
    const SDL_VideoInfo *info = SDL_GetVideoInfo();
    int currentW = info != NULL ? info->current_w : mWide;
    int currentH = info != NULL ? info->current_h : mHigh;
    int bitsPerPixel = info != NULL && info->vfmt != NULL ? info->vfmt->BitsPerPixel : 0;
    AppLog::infoF("Current screen configuration is %dx%d with aspect ratio %.2f", currentW,
                  currentH, computeAspectRatio(currentW, currentH) / 100.0);

    SDL_Rect **modes = SDL_ListModes(NULL, flags);
    if (modes == NULL) {
        AppLog::criticalError("ERROR:  No video modes available");
        exit(-1);
    }
    // SDL answers -1 when any size will do. That value is no array and must not be walked, so the
    // size list stays empty and anyMode carries the answer. A real list ends with NULL and belongs
    // to SDL.
    bool anyMode = modes == (SDL_Rect **)-1;
    SimpleVector<VideoModeSize> sizes;
    if (!anyMode) {
        for (int i = 0; modes[i] != NULL; i++) {
            VideoModeSize s = {modes[i]->w, modes[i]->h};
            sizes.push_back(s);
        }
    }
    VideoModeRequest request;
    request.requestedW = mWide;
    request.requestedH = mHigh;
    request.desktopW = currentW;
    request.desktopH = currentH;
    request.fullScreen = mFullScreen;
    request.keepNativeResolution = mDoNotChangeNativeResolution;
    request.forceDimensions = mForceSpecifiedDimensions;
    request.borderless = borderless;
    request.borderlessHeightAdjust =
        borderless ? SettingsManager::getIntSetting("borderlessHeightAdjust", 0) : 0;
    VideoModeSize *modeArray = sizes.getElementArray();
    VideoModeChoice choice = chooseVideoMode(request, anyMode, modeArray, sizes.size());
    // The element array is a separate allocation that this method frees once the choice is made.
    delete [] modeArray;
    if (!choice.found) {
        exit(-1);
    }
    // The choice may fall back to a window. The flags are then rebuilt from SDL_OPENGL alone,
    // which drops both the fullscreen and the borderless flag.
    if (mFullScreen && !choice.fullScreen) {
        mFullScreen = false;
        flags = SDL_OPENGL;
    }
    // From here on the size is the one chosen, which getWidth, getHeight and the viewport set by
    // resize all follow.
    mWide = choice.w;
    mHigh = choice.h;

    // One bit is the least asked for; the real number is read back below, once the surface exists.
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 1);
    SDL_GL_SetAttribute(SDL_GL_SWAP_CONTROL, 1);
    if (SDL_SetVideoMode(mWide, mHigh, bitsPerPixel, flags) == NULL) {
        printf("Couldn't set %dx%d GL video mode: %s\n", mWide, mHigh, SDL_GetError());
    }

    int stencilBits = 0;
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencilBits);
    if (stencilBits > 0) {
        screenGLStencilBufferSupported = true;
    }

    // A newly made context starts with GL's defaults, so this state is set again each time. Faces
    // wound counter-clockwise are the front and the others are culled. Blending weighs by source
    // alpha: at 0.25 a pixel becomes a quarter new colour and three quarters old.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// Changing the video mode can discard the GL context along with its textures. The new surface must
// therefore exist before the viewport is set and the textures are told of the change.
void ScreenGL::reopenSurfaceAfterModeChange() {
    setupSurface();
    callbackResize(mWide, mHigh);
    SingleTextureGL::contextChanged();
}

void ScreenGL::start() {
    beginLoop();
    while (true) {
        runFrame();
    }
}

void ScreenGL::beginLoop() {
    // Must be set before callbackResize, which does nothing while there is no current window.
    currentScreenGL = this;
    callbackResize(mWide, mHigh);
    mFramePacer->resetOversleep();
}

// The listeners' fireRedraw runs before the frame's events are handled and the scene handlers draw
// after them, so a frame shows the effect of its own input.
void ScreenGL::runFrame() {
    timeSec_t frameStartSeconds;
    unsigned long frameStartMilliseconds;
    // Taken before any work, so that the pacer counts events and drawing as part of the frame's
    // time.
    systemFrameClock.now(&frameStartSeconds, &frameStartMilliseconds);

    callbackPreDisplay();
    if (!(mPlaybackEvents && mRecordingOrPlaybackStarted)) {
        handleLiveEvents();
    }
    if (isPlaybackRunning()) {
        handlePlaybackFrame();
    }
    callbackDisplay();
    // Written after drawing, so whatever the scene handlers add to the recording while they draw
    // still belongs to this frame's batch.
    if (isRecording()) {
        writeEventBatchToFile();
    }
    mFramePacer->endFrame(frameStartSeconds, frameStartMilliseconds, mUseFrameSleep,
                          mMaxFrameRate);
}

void ScreenGL::handleLiveEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // Rebuilt for each event, because an earlier one in the same queue may have toggled or
        // restored the window.
        WindowEventState state;
        state.startedFullScreen = mStartedFullScreen;
        state.fullScreen = mFullScreen;
        state.minimized = mMinimized;
        state.wasFullScreenBeforeMinimize = mWasFullScreenBeforeMinimize;
        LiveAction a = chooseLiveAction(toInputEvent(event), state);

        int mouseX, mouseY;
        // Key events carry no position, so they take the pointer's present one. Motion and button
        // events use the coordinates stored in the event, which keeps several queued moves
        // distinct.
        getMousePosition(&mouseX, &mouseY);
        switch (a.kind) {
            case actionToggleFullScreen:
                printf("Toggling fullscreen\n");
                // Flipped first because setupSurface reads it, and may clear it again if no
                // fullscreen mode is found.
                mFullScreen = !mFullScreen;
                reopenSurfaceAfterModeChange();
                break;
            case actionMinimizeFromWindow:
            case actionMinimizeFromFullScreen:
                if (a.kind == actionMinimizeFromFullScreen) {
                    printf("Minimizing from fullscreen on Alt-tab\n");
                    mFullScreen = false;
                    reopenSurfaceAfterModeChange();
                }
                // This is just a request: display iconifies the window after the next buffer swap
                // and sets mMinimized there.
                mWantToMimimize = true;
                mWasFullScreenBeforeMinimize = a.kind == actionMinimizeFromFullScreen;
                // Must be asked before the grab is released on the next line, or the answer would
                // be lost and restoring could not grab again.
                mWasInputGrabbedBeforeMinimize = isInputGrabbed();
                SDL_WM_GrabInput(SDL_GRAB_OFF);
                if (isRecording()) {
                    // Goes straight into the recording without dispatchKey, so the live handlers
                    // get no key press from the minimize action.
                    addUserEvent(autoSprintf("kd %d %d %d", 9, mouseX, mouseY));
                }
                break;
            case actionRestoreToWindow:
            case actionRestoreToFullScreen: {
                if (a.kind == actionRestoreToFullScreen) {
                    printf("Restoring to fullscreen after Alt-tab\n");
                    mFullScreen = true;
                    reopenSurfaceAfterModeChange();
                } else {
                    printf("Restoring to window after Alt-tab\n");
                }
                // Copied before the saved state is cleared, and acted on last, when the surface is
                // back in its final mode.
                bool regrab = mWasInputGrabbedBeforeMinimize;
                mMinimized = false;
                mWasFullScreenBeforeMinimize = false;
                mWasInputGrabbedBeforeMinimize = false;
                if (regrab) {
                    SDL_WM_GrabInput(SDL_GRAB_ON);
                }
                break;
            }
            case actionEscape:
                callbackKeyboard(escapeKey, mouseX, mouseY);
                break;
            case actionSpecialKeyDown:
                callbackSpecialKeyboard(a.key, mouseX, mouseY);
                break;
            case actionSpecialKeyUp:
                callbackSpecialKeyboardUp(a.key, mouseX, mouseY);
                break;
            case actionKeyDown:
                callbackKeyboard((unsigned char)a.key, mouseX, mouseY);
                break;
            case actionKeyUp:
                callbackKeyboardUp((unsigned char)a.key, mouseX, mouseY);
                break;
            case actionMotion:
                callbackMotion(event.motion.x, event.motion.y);
                break;
            case actionPassiveMotion:
                callbackPassiveMotion(event.motion.x, event.motion.y);
                break;
            case actionMouseButton:
                callbackMouse(a.button, a.state, event.button.x, event.button.y);
                break;
            case actionIgnore:
                break;
        }
    }
}

void ScreenGL::handlePlaybackFrame() {
    if (!mTimeValuePlayedBack) {
        // A recording without clock events still lets time pass, one second per second of
        // frames.
        mFramesSinceLastTimeTick++;
        // A rate of 0 counts as 1, which adds a second per frame. At 60 the 60th frame brings the
        // counter to 60, sets it back to 0 and moves both clocks on by 1.
        unsigned int framesPerSecond = mFullFrameRate > 0 ? mFullFrameRate : 1;
        if (mFramesSinceLastTimeTick >= framesPerSecond) {
            mFramesSinceLastTimeTick = 0;
            mLastTimeValue += 1;
            mLastCurrentTimeValue += 1;
        }
    }
    playNextEventBatch();
    handlePlaybackSteeringEvents();
    // Playback can end in the batch just played or by the user's key. Keys and buttons the
    // recording left pressed would otherwise stay down for the handlers, as their releases never
    // come.
    if (!mPlaybackEvents) {
        releaseAllInputs();
    }
}

// During playback the real input goes through here instead of handleLiveEvents: it can steer the
// playback, but apart from the escape case it does not reach the handlers.
void ScreenGL::handlePlaybackSteeringEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        PlaybackSteering s = choosePlaybackSteering(
            toInputEvent(event), mAllowSlowdownKeysDuringPlayback, mFullFrameRate);
        int mouseX, mouseY;
        switch (s.kind) {
            case steerEndPlayback:
                // The last batch or an earlier event in this queue may already have ended
                // playback, so a second request does nothing.
                if (mPlaybackEvents) {
                    printf("User terminated recorded event playback with ESC\n");
                    stopPlayback();
                }
                break;
            case steerToggleDisplay:
                mShouldShowPlaybackDisplay = !mShouldShowPlaybackDisplay;
                break;
            case steerSetFrameRate:
                // Changes the pace of the loop alone. mFullFrameRate stays, so the substitute
                // clock still counts the same number of frames per second of play.
                mMaxFrameRate = s.rate;
                break;
            case steerEscapeToHandlers:
                getMousePosition(&mouseX, &mouseY);
                callbackKeyboard(escapeKey, mouseX, mouseY);
                break;
            case steerIgnore:
                break;
        }
    }
}

// Sends a release for each input whether or not it was down, so handlers must accept releases
// without a press. Buttons 4 and 5 are the wheel, which dispatchMouse drops.
void ScreenGL::releaseAllInputs() {
    int mouseX, mouseY;
    getMousePosition(&mouseX, &mouseY);
    for (int b = 1; b <= 5; b++) {
        callbackMouse(b, 0, mouseX, mouseY);
    }
    for (int c = 0; c <= 254; c++) {
        callbackKeyboardUp((unsigned char)c, mouseX, mouseY);
    }
    // Runs from keyF1 (1) to keyLeftMeta (119), passing over unused codes; a special key with a
    // higher code needs a higher bound here.
    for (int k = 1; k <= 119; k++) {
        callbackSpecialKeyboardUp(k, mouseX, mouseY);
    }
}

void ScreenGL::setMaxFrameRate(unsigned int inMaxFrameRate) {
    mMaxFrameRate = inMaxFrameRate;
}

void ScreenGL::setFullFrameRate(unsigned int inFullFrameRate) {
    mFullFrameRate = inFullFrameRate;
    mMaxFrameRate = inFullFrameRate;
}

unsigned int ScreenGL::getMaxFramerate() {
    return mMaxFrameRate;
}

void ScreenGL::useFrameSleep(bool inUse) {
    mUseFrameSleep = inUse;
}

void ScreenGL::setKeyMapping(unsigned char inFrom, unsigned char inTo) {
    // Maps one way and does not swap: after mapping 'a' to 'b', both keys reach the handlers as
    // 'b'.
    keyMap[inFrom] = inTo;
    AppLog::infoF("Mapping key '%c' to '%c'", inFrom, inTo);
}

void ScreenGL::toggleKeyMapping(bool inMappingOn) {
    keyMapOn = inMappingOn;
}

void ScreenGL::switchTo2DMode() {
    m2DMode = true;
}

void ScreenGL::setFullScreen() {}

void ScreenGL::changeWindowSize(int inWide, int inHigh) {
    (void)inWide;
    (void)inHigh;
}

// Does not touch the viewport itself; the new size counts from the next resize, such as the one
// beginLoop makes.
void ScreenGL::setImageSize(int inWide, int inHigh) {
    mImageWide = inWide;
    mImageHigh = inHigh;
    mImageSizeSet = true;
}

int ScreenGL::getImageWidth() {
    return mImageWide;
}

int ScreenGL::getImageHeight() {
    return mImageHigh;
}

int ScreenGL::getWidth() {
    return mWide;
}

int ScreenGL::getHeight() {
    return mHigh;
}

bool ScreenGL::isFullScreen() {
    return mFullScreen;
}

// The handler must not be NULL, since dispatch uses it unchecked. One added twice is called twice
// per event and needs two removals.
void ScreenGL::addMouseHandler(MouseHandlerGL *inHandler) {
    mMouseHandlerVector->push_back(inHandler);
}

void ScreenGL::addSceneHandler(SceneHandlerGL *inHandler) {
    mSceneHandlerVector->push_back(inHandler);
}

void ScreenGL::addRedrawListener(RedrawListenerGL *inListener) {
    mRedrawListenerVector->push_back(inListener);
}

void ScreenGL::addKeyboardHandler(KeyboardHandlerGL *inHandler, bool inFirstHandler) {
    if (inFirstHandler) {
        // The front place sees each key first and can keep it from the others through mEatEvent.
        mKeyboardHandlerVector->push_front(inHandler);
    } else {
        mKeyboardHandlerVector->push_back(inHandler);
    }
}

void ScreenGL::removeMouseHandler(MouseHandlerGL *inHandler) {
    mMouseHandlerVector->deleteElementEqualTo(inHandler);
}

void ScreenGL::removeSceneHandler(SceneHandlerGL *inHandler) {
    mSceneHandlerVector->deleteElementEqualTo(inHandler);
}

void ScreenGL::removeRedrawListener(RedrawListenerGL *inListener) {
    mRedrawListenerVector->deleteElementEqualTo(inListener);
}

void ScreenGL::removeKeyboardHandler(KeyboardHandlerGL *inHandler) {
    mKeyboardHandlerVector->deleteElementEqualTo(inHandler);
}

bool ScreenGL::isKeyboardHandlerFocused() {
    for (int i = 0; i < mKeyboardHandlerVector->size(); i++) {
        if (mKeyboardHandlerVector->getElementDirect(i)->isFocused()) {
            return true;
        }
    }
    return false;
}

bool ScreenGL::isLastMouseButtonRight() {
    return mLastMouseButtonRight;
}

void ScreenGL::obscureRecordedNumericTyping(bool inObscure, char inCharToRecordInstead) {
    mObscureRecordedNumericTyping = inObscure;
    mCharToRecordInstead = inCharToRecordInstead;
}

void ScreenGL::obscureRecordedTyping(bool inObscure, char inPlaceholder) {
    mObscureRecordedTyping = inObscure;
    mTypingPlaceholder = inPlaceholder;
}

void ScreenGL::allowSlowdownKeysDuringPlayback(bool inAllow) {
    mAllowSlowdownKeysDuringPlayback = inAllow;
}

// The field of view widens as the window gets less square. A square one has d = 0 and gets about
// 90 degrees; 1280 x 720 gives d = 280 / 1280 = 0.21875 and about 119 degrees. A size of 0 also
// takes d = 0, which avoids dividing by zero.
void ScreenGL::applyViewTransform() {
    int larger = mWide > mHigh ? mWide : mHigh;
    double d = larger > 0 ? abs(mWide / 2 - mHigh / 2) / (double)larger : 0;
    double fieldOfView = 2 * atan(d / 0.31 + 0.99999999999999989) * 180.0 / M_PI;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The aspect is 1 because resize always sets a square viewport; changing one without the other
    // distorts the picture.
    gluPerspective(fieldOfView, 1, 1, 9999);

    // With no rotation the view looks along +z with +y up. Both vectors take the same rotation, so
    // they stay at right angles, and gluLookAt needs an up vector that is not parallel to the
    // view.
    double look[3] = {0, 0, 1};
    double up[3] = {0, 1, 0};
    rotateVector(mViewOrientation, look);
    rotateVector(mViewOrientation, up);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(mViewPosition[0], mViewPosition[1], mViewPosition[2],
              mViewPosition[0] + look[0], mViewPosition[1] + look[1],
              mViewPosition[2] + look[2], up[0], up[1], up[2]);
}

void ScreenGL::recordKeyEvent(const char *inCode, int inKey, int inX, int inY) {
    if (!isRecording()) {
        return;
    }
    // Tells "kd" and "ku" from "sd" and "su": special keys are recorded as they are, because their
    // codes are not characters.
    bool isCharacter = inCode[0] == 'k';
    bool isControl = inKey < 32 || inKey == 127;
    // While paused no key reaches a field, and the pause screen's keys must play back.
    if (isCharacter && mObscureRecordedTyping && !isControl && !isPaused()) {
        // Changes this method's own copy of the key, not the caller's. With '*' as the
        // placeholder, pressing A at (10, 20) is recorded as "kd 42 10 20". The cast keeps the
        // code from turning negative where char is signed.
        inKey = (unsigned char)mTypingPlaceholder;
    } else if (isCharacter && mObscureRecordedNumericTyping && inKey >= '0' && inKey <= '9') {
        inKey = (unsigned char)mCharToRecordInstead;
    }
    char *event = autoSprintf("%s %d %d %d", inCode, inKey, inX, inY);
    addUserEvent(event);
}

void ScreenGL::dispatchKey(int inKind, int inKey, int inX, int inY) {
    KeyEventKind kind = (KeyEventKind)inKind;
    bool isCharacter = kind == keyDownEvent || kind == keyUpEvent;
    // The mapped key is what gets recorded, so playback must not map again: with 'a' to 'b' and
    // 'b' to 'c', a recorded 'b' would turn into 'c'.
    if (isCharacter && !isPlaybackRunning() && keyMapOn) {
        inKey = keyMap[(unsigned char)inKey];
    }
    const char *codes[4] = {"kd", "ku", "sd", "su"};
    // Recorded before the handlers run, so the key stands ahead of anything they add, and is kept
    // even if no handler takes it.
    recordKeyEvent(codes[kind], inKey, inX, inY);

    SimpleVector<KeyboardHandlerGL *> *handlers = mKeyboardHandlerVector;
    // Settled once for the whole event. If the focused handler gives up its focus while handling
    // the key, unfocused handlers later in the list still do not receive that key.
    bool anyFocused = isKeyboardHandlerFocused();
    SimpleVector<KeyboardHandlerGL *> *snapshot = flagAll(handlers);
    for (int i = 0; i < snapshot->size(); i++) {
        KeyboardHandlerGL *h = takesPart(handlers, snapshot, i);
        if (h == NULL || (anyFocused && !h->isFocused())) {
            continue;
        }
        callKeyHandler(h, kind, inKey, inX, inY);
        // The call may have removed the handler.
        if (handlers->getElementIndex(h) >= 0 && h->mEatEvent) {
            // Cleared at once so that the handler does not also swallow the next event. The break
            // still leads to unflagAll, which must run to free the snapshot.
            h->mEatEvent = false;
            break;
        }
    }
    unflagAll(handlers, snapshot);
}

// Unlike keys, mouse events know neither focus nor eating: each handler that is still registered
// gets them. A drag to (10, 20) is recorded as "md 10 20".
void ScreenGL::dispatchMotion(bool inDragged, int inX, int inY) {
    if (isRecording()) {
        addUserEvent(autoSprintf(inDragged ? "md %d %d" : "mm %d %d", inX, inY));
    }
    SimpleVector<MouseHandlerGL *> *handlers = mMouseHandlerVector;
    SimpleVector<MouseHandlerGL *> *snapshot = flagAll(handlers);
    for (int i = 0; i < snapshot->size(); i++) {
        MouseHandlerGL *h = takesPart(handlers, snapshot, i);
        if (h == NULL) {
            continue;
        }
        if (inDragged) {
            h->mouseDragged(inX, inY);
        } else {
            h->mouseMoved(inX, inY);
        }
    }
    unflagAll(handlers, snapshot);
}

void ScreenGL::dispatchMouse(int inButton, int inState, int inX, int inY) {
    // Wheel turns arrive as buttons in SDL. They are dropped before anything else, so they are not
    // recorded and do not change the last button.
    if (inButton == SDL_BUTTON_WHEELUP || inButton == SDL_BUTTON_WHEELDOWN) {
        return;
    }
    // Set before the walk, so a handler can ask isLastMouseButtonRight from inside mousePressed or
    // mouseReleased.
    mLastMouseButtonRight = inButton == SDL_BUTTON_RIGHT;
    if (isRecording()) {
        addUserEvent(autoSprintf("mb %d %d %d %d", inButton, inState == 1 ? 1 : 0, inX, inY));
    }
    SimpleVector<MouseHandlerGL *> *handlers = mMouseHandlerVector;
    SimpleVector<MouseHandlerGL *> *snapshot = flagAll(handlers);
    for (int i = 0; i < snapshot->size(); i++) {
        MouseHandlerGL *h = takesPart(handlers, snapshot, i);
        if (h == NULL) {
            continue;
        }
        // Each handler first learns where the pointer is, so a press or release never acts on an
        // outdated position.
        h->mouseMoved(inX, inY);
        // The move may have removed the handler.
        if (handlers->getElementIndex(h) < 0) {
            continue;
        }
        if (inState == 1) {
            h->mousePressed(inX, inY);
        } else if (inState == 0) {
            h->mouseReleased(inX, inY);
        } else {
            printf("Error:  Unknown mouse state received from SDL\n");
        }
    }
    unflagAll(handlers, snapshot);
}

void ScreenGL::resize(int inW, int inH) {
    mWide = inW;
    mHigh = inH;
    int side = mImageWide > mImageHigh ? mImageWide : mImageHigh;
    // A square as long as the image's larger side, centred in the window. For a 1280 x 720 image
    // in a window of that size the side is 1280 and the corner (0, -280), so 280 pixels hang over
    // at the top and at the bottom.
    glViewport((inW - side) / 2, (inH - side) / 2, side, side);
}

void ScreenGL::preDisplay() {
    // The stencil buffer is not cleared here; code that uses it has to clear it.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (int i = 0; i < mRedrawListenerVector->size(); i++) {
        mRedrawListenerVector->getElementDirect(i)->fireRedraw();
    }
}

void ScreenGL::display() {
    if (!m2DMode) {
        applyViewTransform();
    }
    // Walks the live list and not a snapshot, so a scene handler added during drawing is already
    // drawn in this frame.
    for (int i = 0; i < mSceneHandlerVector->size(); i++) {
        mSceneHandlerVector->getElementDirect(i)->drawScene();
    }
    for (int i = 0; i < mRedrawListenerVector->size(); i++) {
        mRedrawListenerVector->getElementDirect(i)->postRedraw();
    }
    SDL_GL_SwapBuffers();
    // Done after the swap, so the frame is finished before the window goes away. Live events see
    // mMinimized from the next frame on.
    if (mWantToMimimize) {
        mWantToMimimize = false;
        SDL_WM_IconifyWindow();
        mMinimized = true;
    }
}

void callbackResize(int inW, int inH) {
    if (currentScreenGL != NULL) {
        currentScreenGL->resize(inW, inH);
    }
}

void callbackKeyboard(unsigned char inKey, int inX, int inY) {
    if (currentScreenGL != NULL) {
        currentScreenGL->dispatchKey(keyDownEvent, inKey, inX, inY);
    }
}

// Releases go through the same key mapping as presses, so a mapped key's press and release match
// as long as the mapping stays unchanged between them.
void callbackKeyboardUp(unsigned char inKey, int inX, int inY) {
    if (currentScreenGL != NULL) {
        currentScreenGL->dispatchKey(keyUpEvent, inKey, inX, inY);
    }
}

// The code stays an int and skips keyMap, which dispatchKey applies to character keys alone.
void callbackSpecialKeyboard(int inKey, int inX, int inY) {
    if (currentScreenGL != NULL) {
        currentScreenGL->dispatchKey(specialDownEvent, inKey, inX, inY);
    }
}

void callbackSpecialKeyboardUp(int inKey, int inX, int inY) {
    if (currentScreenGL != NULL) {
        currentScreenGL->dispatchKey(specialUpEvent, inKey, inX, inY);
    }
}

void callbackMotion(int inX, int inY) {
    if (currentScreenGL != NULL) {
        currentScreenGL->dispatchMotion(true, inX, inY);
    }
}

void callbackPassiveMotion(int inX, int inY) {
    if (currentScreenGL != NULL) {
        currentScreenGL->dispatchMotion(false, inX, inY);
    }
}

void callbackMouse(int inButton, int inState, int inX, int inY) {
    if (currentScreenGL != NULL) {
        currentScreenGL->dispatchMouse(inButton, inState, inX, inY);
    }
}

void callbackPreDisplay() {
    if (currentScreenGL != NULL) {
        currentScreenGL->preDisplay();
    }
}

void callbackDisplay() {
    if (currentScreenGL != NULL) {
        currentScreenGL->display();
    }
}

void callbackIdle() {}

#ifndef TANDREL_BRASSLOOM_GRAPHICS_OPENGL_SCREENGL_H
#define TANDREL_BRASSLOOM_GRAPHICS_OPENGL_SCREENGL_H

#include <stdio.h>

#include "brassLoom/graphics/openGL/KeyboardHandlerGL.h"
#include "brassLoom/graphics/openGL/MouseHandlerGL.h"
#include "brassLoom/graphics/openGL/RedrawListenerGL.h"
#include "brassLoom/graphics/openGL/SceneHandlerGL.h"
#include "brassLoom/system/Time.h"

template <class T>
class SimpleVector;
class FramePacer;

// A web result queued from a recording until the game asks for it. bodyText is owned
// (NUL-terminated after bodyLength bytes) or NULL when the event has no body.
struct WebEvent {
    int handle;
    int type;
    char *bodyText;
    int bodyLength;
};

// A socket result queued from a recording. bodyBytesHex is owned hexadecimal text of
// numBodyBytes bytes, or NULL when the event has no body.
struct SocketEvent {
    int handle;
    int type;
    int numBodyBytes;
    char *bodyBytesHex;
};

// True when the window's GL context has a stencil buffer of at least one bit. Set when the
// window's surface is made; the draw state reads it before using the stencil.
extern bool screenGLStencilBufferSupported;

// The one window of the process: an OpenGL surface in a chosen video mode, the handlers that
// receive its events and draw into it, the frame loop, and the recording and playback of whole
// runs (every outside input of the run passes through the window's register and get calls).
//
// Handlers are not owned. Every call happens on the main thread.
class ScreenGL {
    public:
        // Opens the window. When the folder "playbackGame" holds a valid recording, its size,
        // frame rate, fullscreen flag, seed and custom data replace the ones given, and the run
        // is played back instead of recorded. The custom data and salt are copied.
        ScreenGL(int inWide, int inHigh, bool inFullScreen, bool inDoNotChangeNativeResolution,
                 unsigned int inMaxFrameRate, bool inRecordEvents,
                 const char *inCustomRecordedGameData, const char *inHashSalt,
                 const char *inWindowName, KeyboardHandlerGL *inKeyHandler = NULL,
                 MouseHandlerGL *inMouseHandler = NULL, SceneHandlerGL *inSceneHandler = NULL);

        // Writes the last recorded batch, closes the recording and frees the handler lists
        // (not the handlers).
        ~ScreenGL();

        ScreenGL(const ScreenGL &) = delete;
        ScreenGL &operator=(const ScreenGL &) = delete;

        // The main loop: beginLoop, then runFrame forever. Never returns.
        void start();

        // Makes this the window the callbacks act on and sets the viewport; start does this
        // before its first frame.
        void beginLoop();

        // One pass of the main loop: events (live or played back), drawing, buffer swap,
        // recording of the frame's batch, frame pacing.
        void runFrame();

        void setMaxFrameRate(unsigned int inMaxFrameRate);
        // Sets both the full and the current maximum frame rate.
        void setFullFrameRate(unsigned int inFullFrameRate);
        unsigned int getMaxFramerate();
        void useFrameSleep(bool inUse);

        // Characters typed as inFrom reach the handlers as inTo while mapping is on.
        void setKeyMapping(unsigned char inFrom, unsigned char inTo);
        void toggleKeyMapping(bool inMappingOn);

        void switchTo2DMode();
        void setFullScreen();
        void changeWindowSize(int inWide, int inHigh);

        // Size of the game image inside the window.
        void setImageSize(int inWide, int inHigh);
        int getImageWidth();
        int getImageHeight();

        // Window size in pixels.
        int getWidth();
        int getHeight();

        bool isFullScreen();

        void addMouseHandler(MouseHandlerGL *inHandler);
        void addSceneHandler(SceneHandlerGL *inHandler);
        void addRedrawListener(RedrawListenerGL *inListener);
        // With inFirstHandler the handler goes before every handler already there.
        void addKeyboardHandler(KeyboardHandlerGL *inHandler, bool inFirstHandler = false);

        // Each removes the first equal entry.
        void removeMouseHandler(MouseHandlerGL *inHandler);
        void removeSceneHandler(SceneHandlerGL *inHandler);
        void removeRedrawListener(RedrawListenerGL *inListener);
        void removeKeyboardHandler(KeyboardHandlerGL *inHandler);

        bool isKeyboardHandlerFocused();
        bool isLastMouseButtonRight();

        // While on, typed digits are recorded as inCharToRecordInstead.
        void obscureRecordedNumericTyping(bool inObscure, char inCharToRecordInstead);
        // While on, every typed character but the control codes (below 32) and delete (127)
        // is recorded as inPlaceholder, so that a secret never lands in a recording in clear;
        // it takes precedence over the digit rule above. The handlers still get the real key.
        void obscureRecordedTyping(bool inObscure, char inPlaceholder);
        void allowSlowdownKeysDuringPlayback(bool inAllow);

        // Perspective projection and look-at of the 3-D view (unused in 2-D mode).
        void applyViewTransform();

        // ---- Recording and playback ----

        // Creates the recording file when recording is wanted; from now on events are
        // recorded or played.
        void startRecordingOrPlayback();

        // Writes the frame's line and empties both batches.
        void writeEventBatchToFile();

        // Reads and applies one frame's line of the playback file.
        void playNextEventBatch();

        // The whole-seconds and the fractional clock, recorded or played back.
        timeSec_t getTimeSec();
        double getCurrentTime();

        unsigned int getRandSeed();

        void registerActualFrameRate(double inFrameRate);
        double getRecordedFrameRate();

        // Records a web result: a step result or progress size (inType other than 2), a text
        // body (inType 2, inBodyLength -1) or a byte body (inType 2 with its length).
        void registerWebEvent(int inHandle, int inType, const char *inBodyText = NULL,
                              int inBodyLength = -1);

        // Type of the first queued event of the handle, 0 when there is none. The event is
        // removed unless it is a result body (type 2).
        int getWebEventType(int inHandle);

        // Type of the first queued event of the handle, 0 when there is none; nothing is
        // removed.
        int peekWebEventType(int inHandle);

        // Body of the first queued event of the handle (the caller frees it with delete [])
        // and its length into outSize (may be NULL); the event is removed. NULL when there is
        // no event or it has no body.
        unsigned char *getWebEventResultBody(int inHandle, int *outSize = NULL);

        void registerSocketEvent(int inHandle, int inType, int inNumBodyBytes,
                                 const unsigned char *inBodyBytes);

        // Type and byte count of the first queued event of the handle; -1 and 0 when there is
        // none. The event is removed unless it is a read (type 2) with a count other than 0.
        void getSocketEventTypeAndSize(int inHandle, int *outType, int *outNumBodyBytes);

        // Bytes of the first queued event of the handle (the caller frees them with
        // delete []), NULL when it has none; the event is removed.
        unsigned char *getSocketEventBodyBytes(int inHandle);

        void registerAsyncFileDone(int inHandle);
        // True when the recording saw the read with this handle complete.
        bool getAsyncFileDone(int inHandle);

        bool isMinimized();
        bool isPlayingBack();
        float getPlaybackDoneFraction();
        bool shouldShowPlaybackDisplay();

        // The custom data of the run (the recording's during playback); the window keeps it.
        char *getCustomRecordedGameData();

    private:
        friend void callbackResize(int inW, int inH);
        friend void callbackKeyboard(unsigned char inKey, int inX, int inY);
        friend void callbackKeyboardUp(unsigned char inKey, int inX, int inY);
        friend void callbackSpecialKeyboard(int inKey, int inX, int inY);
        friend void callbackSpecialKeyboardUp(int inKey, int inX, int inY);
        friend void callbackMotion(int inX, int inY);
        friend void callbackPassiveMotion(int inX, int inY);
        friend void callbackMouse(int inButton, int inState, int inX, int inY);
        friend void callbackPreDisplay();
        friend void callbackDisplay();
        friend class PlaybackApplier;

        void initRecordingState(bool inRecordEvents, const char *inCustomRecordedGameData,
                                const char *inHashSalt);
        void freeRecordingState();
        void setupSurface();
        void reopenSurfaceAfterModeChange();
        void handleLiveEvents();
        void handlePlaybackFrame();
        void handlePlaybackSteeringEvents();
        void releaseAllInputs();
        void resize(int inW, int inH);
        void preDisplay();
        void display();
        // inKind: 0 key down, 1 key up, 2 special key down, 3 special key up.
        void dispatchKey(int inKind, int inKey, int inX, int inY);
        void dispatchMotion(bool inDragged, int inX, int inY);
        void dispatchMouse(int inButton, int inState, int inX, int inY);
        void paceFrame(timeSec_t inFrameStartSeconds, unsigned long inFrameStartMs);

        bool isRecording();
        bool isPlaybackRunning();
        void stopPlayback();
        void detectPlaybackFile();
        void createRecordingFile();
        void addEngineEvent(char *inEvent);
        void addUserEvent(char *inEvent);
        void recordKeyEvent(const char *inCode, int inKey, int inX, int inY);

        int mWide, mHigh;
        bool mForceAspectRatio;
        bool mForceSpecifiedDimensions;
        bool mDoNotChangeNativeResolution;
        bool mImageSizeSet;
        int mImageWide, mImageHigh;
        bool mFullScreen;
        bool mStartedFullScreen;
        bool mWantToMimimize;
        bool mMinimized;
        bool mWasFullScreenBeforeMinimize;
        bool mWasInputGrabbedBeforeMinimize;
        unsigned int mMaxFrameRate;
        unsigned int mFullFrameRate;
        bool mUseFrameSleep;
        bool mAllowSlowdownKeysDuringPlayback;
        bool m2DMode;
        double mViewPosition[3];
        double mViewOrientation[3];
        char *mWindowName;
        FramePacer *mFramePacer;

        SimpleVector<MouseHandlerGL *> *mMouseHandlerVector;
        SimpleVector<KeyboardHandlerGL *> *mKeyboardHandlerVector;
        SimpleVector<SceneHandlerGL *> *mSceneHandlerVector;
        SimpleVector<RedrawListenerGL *> *mRedrawListenerVector;

        bool mLastMouseButtonRight;

        bool mRecordingEvents;
        bool mPlaybackEvents;
        bool mRecordingOrPlaybackStarted;
        FILE *mEventFile;
        long mEventFileSize;
        SimpleVector<char *> *mEventBatch;
        SimpleVector<char *> *mUserEventBatch;
        char *mCustomRecordedGameData;
        char *mHashSalt;
        int mEventFileNumBatches;
        int mNumBatchesPlayed;
        bool mShouldShowPlaybackDisplay;
        bool mObscureRecordedNumericTyping;
        char mCharToRecordInstead;
        bool mObscureRecordedTyping;
        char mTypingPlaceholder;
        unsigned int mRandSeed;
        timeSec_t mLastTimeValue;
        timeSec_t mLastRecordedTimeValue;
        SimpleVector<double> *mLastTimeValueStack;
        double mLastCurrentTimeValue;
        double mLastRecordedCurrentTimeValue;
        SimpleVector<double> *mLastCurrentTimeValueStack;
        bool mTimeValuePlayedBack;
        unsigned int mFramesSinceLastTimeTick;
        double mLastActualFrameRate;
        bool mLastMinimizedStatus;
        int mLastReadWebEventHandle;
        int mCurrentWebEventHandle;
        int mNextUnusedWebEventHandle;
        SimpleVector<WebEvent> *mPendingWebEvents;
        SimpleVector<SocketEvent> *mPendingSocketEvents;
        int mLastAsyncFileHandleDone;
};

// The window the callbacks act on (set by beginLoop).
extern ScreenGL *currentScreenGL;

// Entry points of the loop and of playback into the window's handlers, acting on
// currentScreenGL. Positions are window pixels.
void callbackResize(int inW, int inH);
void callbackKeyboard(unsigned char inKey, int inX, int inY);
void callbackKeyboardUp(unsigned char inKey, int inX, int inY);
void callbackSpecialKeyboard(int inKey, int inX, int inY);
void callbackSpecialKeyboardUp(int inKey, int inX, int inY);
void callbackMotion(int inX, int inY);
void callbackPassiveMotion(int inX, int inY);
// inState: 1 pressed, 0 released.
void callbackMouse(int inButton, int inState, int inX, int inY);
void callbackPreDisplay();
void callbackDisplay();
void callbackIdle();

#endif

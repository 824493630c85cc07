#ifndef BRASSLOOM_GAME_PLATFORMS_SDL_GAMEVIEWSTATE_H
#define BRASSLOOM_GAME_PLATFORMS_SDL_GAMEVIEWSTATE_H

#include "brassLoom/game/platforms/SDL/shellRules.h"

// The view, mouse, modifier, loading and measuring variables shared by the game-facing
// functions (gameView.h) and the frame callback. One record for the whole run, made on first
// use. Main thread only.
struct GameViewState {
    float viewCenterX, viewCenterY;
    float viewSize;
    // -1: no letterbox.
    float visibleWidth, visibleHeight;
    bool mouseWorldCoordinates;
    int cursorMode;
    double emulatedCursorScale;

    // Window pixels.
    int lastMouseX, lastMouseY;
    int lastMouseDownX, lastMouseDownY;
    bool mouseDown, mouseRightDown;
    int mouseDownSteps;
    bool ignoreNextMouseEvent;
    int xCoordToIgnore, yCoordToIgnore;
    unsigned char lastKeyPressed;

    bool rShiftDown, lShiftDown, rCtrlDown, lCtrlDown, rAltDown, lAltDown, rMetaDown,
        lMetaDown;

    bool loadingDone;
    bool loadingFailedFlag;
    // Owned copy, or NULL.
    char *loadingFailedMessage;
    bool loadingMessageShown;
    bool frameDrawerInited;

    int numFramesSkippedBeforeMeasure;
    bool startMeasureTimeRecorded;
    double startMeasureTime;
    int numFramesMeasured;
    double secondsToMeasure;
    bool measureRecorded;
};

GameViewState *getGameViewState();

// The mapping of the current view and window.
ViewMapping currentViewMapping();

// Rebuilds the projection and viewport of the view (and its letterbox).
void redoDrawMatrix();

// Pixel projection over a square of the window's larger side, centred on the window, for the
// markers and bars drawn in window pixels.
void setPixelProjection();

#endif

#ifndef BRASSLOOM_GAME_PLATFORMS_SDL_SHELLSTATE_H
#define BRASSLOOM_GAME_PLATFORMS_SDL_SHELLSTATE_H

#include "brassLoom/util/SimpleVector.h"

class GameSceneHandler;

// The shell's variables for the whole run: what start-up decides from the settings and the
// display, read by the frame callback and the services. One record, made on first use (before
// the entry point runs) and alive until the process ends. Main thread only.
struct ShellState {
    // The game image in game pixels, and the window in pixels (after the window exists, its
    // real size).
    int gameWidth;
    int gameHeight;
    int screenWidth;
    int screenHeight;
    // The desktop's size when start-up looked (0 when unknown).
    int desktopWidth;
    int desktopHeight;
    // Whole-number magnification of the game image (1 with non-integer scaling).
    int pixelZoomFactor;

    int idealTargetFrameRate;
    int targetFrameRate;
    // Display refresh rates the measurement may snap to.
    SimpleVector<int> possibleFrameRates;
    bool countingOnVsync;
    bool measureFrameRate;

    bool hardToQuitMode;
    int pauseOnMinimize;
    bool writeFailed;
    bool enableSpeedControlKeys;

    bool outputAllFrames;
    bool blendOutputFramePairs;
    float blendOutputFrameFraction;

    // The window and the web proxy are the globals of shellWindow.h.
    GameSceneHandler *sceneHandler;
    // The large pointer made from "bigPointer.tga" (an SDL cursor), or NULL.
    void *ourCursor;

    // Absolute path of this program and of its folder (new strings, owned here), or NULL
    // until start-up has read them.
    char *programPath;
    char *programFolder;
};

ShellState *getShellState();

// Sets the program's path (copied) and derives its folder from it. NULL clears both.
void setShellProgramPath(const char *inAbsolutePath);

// Reads the path of the running program from the system; a new string or NULL.
char *readRunningProgramPath();

#endif

#ifndef TANDREL_BRASSLOOM_GAME_PLATFORMS_SDL_VIDEOMODECHOICE_H
#define TANDREL_BRASSLOOM_GAME_PLATFORMS_SDL_VIDEOMODECHOICE_H

// Choice of the window's video mode from what the display offers.

struct VideoModeSize {
    int w, h;
};

struct VideoModeRequest {
    int requestedW, requestedH;
    int desktopW, desktopH;
    bool fullScreen;
    // Fullscreen keeps the desktop's resolution.
    bool keepNativeResolution;
    // The size came from a recording and must be used as is.
    bool forceDimensions;
    // Fullscreen is a frameless window; its height gets borderlessHeightAdjust added.
    bool borderless;
    int borderlessHeightAdjust;
};

struct VideoModeChoice {
    // False when no mode fits at all (the caller ends the process).
    bool found;
    int w, h;
    // False when a forced fullscreen size had to fall back to a window.
    bool fullScreen;
};

// The desktop's aspect code: width x 100 / height in integers (0 for a zero height).
int computeAspectRatio(int inW, int inH);

// Chooses the mode. inAnyModeAllowed means the display takes any size; otherwise inModes
// lists the sizes it offers (inNumModes of them, in the display's order). Logs each step.
VideoModeChoice chooseVideoMode(const VideoModeRequest &inRequest, bool inAnyModeAllowed,
                                const VideoModeSize *inModes, int inNumModes);

#endif

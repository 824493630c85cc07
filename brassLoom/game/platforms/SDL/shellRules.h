#ifndef BRASSLOOM_GAME_PLATFORMS_SDL_SHELLRULES_H
#define BRASSLOOM_GAME_PLATFORMS_SDL_SHELLRULES_H

// The decisions of the shell's start-up and frame callback, apart from the window system so
// that they can be checked without a display: window size, frame rate, image size, the large
// pointer's bits, the refresh-rate decision, the mapping between window pixels and world
// units, the letterbox, and what a key press does.

#include "brassLoom/util/SimpleVector.h"

class Image;

// ---- Start-up ----

// The requested window size: both settings must be found and above 0, else ioWidth and
// ioHeight stay.
void applyRequestedWindowSize(bool inWidthFound, int inWidth, bool inHeightFound, int inHeight,
                              int *ioWidth, int *ioHeight);

// Without non-integer scaling a window smaller than the game image grows to it; with it a
// window wider (in aspect) than the image widens the image instead.
void fitGameImageToWindow(bool inNonIntegerScaling, int *ioScreenWidth, int *ioScreenHeight,
                          int *ioGameWidth, int inGameHeight);

struct WindowSizeRequest {
    bool fullScreen;
    bool largestWindow;
    bool nonIntegerScaling;
    int gameWidth, gameHeight;
    // The desktop's current size.
    int desktopWidth, desktopHeight;
};

// Fits the requested window (ioWidth x ioHeight) to the desktop. Fullscreen leaves it as it
// is; so does a desktop of unknown size (0 or less).
void negotiateWindowSize(const WindowSizeRequest &inRequest, int *ioWidth, int *ioHeight);

// The target frame rate divided by 2 to the power inHalvings when the setting was found and
// is above 0 (halvings beyond what an int can take count as the most); never below 1.
int applyHalfFrameRate(int inFrameRate, bool inFound, int inHalvings);

// Appends every token that reads as a whole number above 0; 60, 120 and 144 when none does.
void parsePossibleFrameRates(SimpleVector<char *> *inTokens, SimpleVector<int> *outRates);

struct ImageSize {
    int pixelZoomFactor;
    // The game image width after zooming (changes only without non-integer scaling).
    int gameWidth;
    // The image inside the window, in window pixels.
    int imageWidth, imageHeight;
};

ImageSize computeImageSize(bool inNonIntegerScaling, int inScreenWidth, int inScreenHeight,
                           int inGameWidth, int inGameHeight);

// The large pointer's one-bit data and mask (32 rows of 4 bytes, leftmost pixel in the most
// significant bit) from a 32 x 32 image of 4 channels: alpha exactly 1 sets the mask bit, and
// then red exactly 0 sets the data bit too. False for an image of another shape.
bool makeCursorBits(Image *inImage, unsigned char outData[128], unsigned char outMask[128]);

// What a stored frame-rate decision ("targetFrameRate", "countingOnVsync"; -1 when absent)
// does at start-up. A recording being played back keeps its own frame rate: the stored values
// then only skip the measurement.
struct RememberedFrameRate {
    // The measurement is skipped.
    bool skipMeasurement;
    // The stored rate and vsync flag replace the current ones.
    bool useStoredRate;
    // -1 leaves frame sleeping as it is, else 0 off or 1 on.
    int frameSleep;
};

RememberedFrameRate decideRememberedFrameRate(int inStoredRate, int inStoredVsync,
                                              bool inPlayingBack);

// ---- Refresh-rate measurement ----

// The rate of the list closest to the measured one (the first on ties); 60 for an empty list.
int closestPossibleFrameRate(SimpleVector<int> *inPossibleRates, double inMeasuredRate);

// How long the measurement runs: 3 seconds once more than 10 frames show a rate well above the
// closest possible one, else 1 second.
double frameRateMeasuringSeconds(int inNumFramesMeasured, double inMeasuredRate,
                                 int inClosestRate);

struct FrameRateDecision {
    int targetFrameRate;
    bool useFrameSleep;
    bool countingOnVsync;
};

FrameRateDecision decideFrameRate(double inMeasuredRate, int inClosestRate,
                                  int inTargetFrameRate, int inIdealTargetFrameRate);

// ---- View ----

struct ViewMapping {
    bool worldCoordinates;
    int screenWidth, screenHeight;
    float viewSize;
    float viewCenterX, viewCenterY;
};

void mapScreenToWorld(const ViewMapping &inView, int inX, int inY, float *outX, float *outY);
void mapWorldToScreen(const ViewMapping &inView, float inX, float inY, int *outX, int *outY);

struct PixelRect {
    int x, y, width, height;
};

// The viewport that shows the letterboxed view, centred in the window.
PixelRect computeLetterboxViewport(int inScreenWidth, int inScreenHeight, float inVisibleWidth,
                                   float inVisibleHeight);

// The black bars beside or above and below the letterboxed view, in window pixels (x, y to
// x + width, y + height; the pair is symmetric, so y may count from the top or the bottom).
// Returns how many (0 or 2).
int computeLetterboxBars(int inScreenWidth, int inScreenHeight, float inVisibleWidth,
                         float inVisibleHeight, PixelRect outBars[2]);

// ---- Key presses ----

struct KeyPressContext {
    // Write-failed mode or a failed loading: any key ends the process.
    bool terminalState;
    // The vsync warning waits for an answer.
    bool vsyncWarningShown;
    bool paused;
    bool quittingBlocked;
    bool playingBack;
    bool commandKeyDown;
    bool speedControlKeys;
    bool hardToQuitMode;
    unsigned char lastKeyPressed;
    int targetFrameRate;
    bool countingOnVsync;
};

struct KeyPressOutcome {
    bool exitProcess;
    // "y" answered the vsync warning.
    bool acceptVsyncWarning;
    // A recorded Alt+Tab during playback pauses the game.
    bool pauseForAltTab;
    bool togglePause;
    // 0 leaves the window's maximum frame rate.
    unsigned int newMaxFrameRate;
    // -1 leaves frame sleeping as it is, else 0 off or 1 on.
    int frameSleep;
    bool passToGame;
};

KeyPressOutcome decideKeyPress(const KeyPressContext &inContext, unsigned char inKey);

#endif

/*
 * Works out window size, frame rate, cursor bits, coordinate mapping, letterbox and key outcomes
 * from plain values, keeping no state between calls. Results come back as return values or through
 * the io and out pointers; apart from log lines nothing else is touched, so the caller has to
 * apply them. The window-size functions edit the same width and height in place, so one function's
 * result can be the next one's input. The parsed rates can feed closestPossibleFrameRate, whose
 * answer both frameRateMeasuringSeconds and decideFrameRate compare with the measured rate, using
 * the same 5% margin.
 */
#include "brassLoom/game/platforms/SDL/shellRules.h"

#include <math.h>
#include <stdio.h>

#include "brassLoom/graphics/Image.h"
#include "brassLoom/util/log/AppLog.h"

namespace {

const unsigned char escapeKey = 27;
const unsigned char tabKey = 9;

// Rounds with floor so that halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2. A
// plain cast would cut towards zero and pull points left of or above the window inwards.
int roundToInt(double inValue) {
    return (int)floor(inValue + 0.5);
}

// With non-integer scaling the request supplies an aspect ratio and a width to beat; otherwise it
// is ignored and the size is built from the game image. negotiateWindowSize has already turned
// away zero sizes, which the divisions here rely on.
void negotiateLargestWindow(const WindowSizeRequest &inRequest, int *ioWidth, int *ioHeight) {
    AppLog::info("Want to use largest window that fits on screen.");
    int currentW = inRequest.desktopWidth;
    int currentH = inRequest.desktopHeight;
    if (inRequest.nonIntegerScaling) {
        double aspectRatio = *ioHeight / (double)*ioWidth;
        int tryW = currentW;
        int tryH = roundToInt(currentW * aspectRatio);
        // The first try takes the full desktop width; when its height reaches 85% of the
        // desktop's, the size is worked out from the height instead. A 1280 x 720 request on 1920
        // x 1080 first tries 1920 x 1080, then becomes 1612 x 907.
        if (tryH >= 0.85 * currentH) {
            tryH = roundToInt(0.84 * currentH);
            tryW = roundToInt(tryH / aspectRatio);
        }
        // A narrower result replaces the request at once, but a wider one must gain at least a
        // quarter. For a request 1280 wide the threshold is 1600, so 1612 is taken.
        if (tryW < *ioWidth) {
            *ioWidth = tryW;
            *ioHeight = tryH;
        } else if (tryW > *ioWidth) {
            if (tryW >= 1.25 * *ioWidth) {
                *ioWidth = tryW;
                *ioHeight = tryH;
            } else {
                AppLog::info("Largest-window mode would offer a <25% width increase, using "
                             "requested window size instead.");
            }
        }
    } else {
        int gameW = inRequest.gameWidth;
        int gameH = inRequest.gameHeight;
        int blowUpFactor = 1;
        // Climbs to the first factor that reaches the desktop in either direction, then steps back
        // until both sides are under 85% of it. A 320 x 240 game on 1920 x 1080 climbs to 5 and
        // falls to 3, giving 960 x 720. Factor 1 stays even when it breaks the limit.
        while (gameW * blowUpFactor < currentW && gameH * blowUpFactor < currentH) {
            blowUpFactor++;
        }
        while (blowUpFactor > 1 && (gameW * blowUpFactor >= 0.85 * currentW ||
                                    gameH * blowUpFactor >= 0.85 * currentH)) {
            blowUpFactor--;
        }
        *ioWidth = gameW * blowUpFactor;
        *ioHeight = gameH * blowUpFactor;
    }
    AppLog::infoF("Screen dimensions for largest-window mode:  %dx%d\n", *ioWidth, *ioHeight);
}

void fitWindowToDesktop(const WindowSizeRequest &inRequest, int *ioWidth, int *ioHeight) {
    int currentW = inRequest.desktopWidth;
    int currentH = inRequest.desktopHeight;
    bool tooLarge = *ioWidth > currentW || *ioHeight > currentH;
    // Fits the width first and corrects by the height only if the result is still too tall: 1600 x
    // 1200 on 1920 x 1080 becomes 1920 x 1440, then 1440 x 1080.
    if (inRequest.nonIntegerScaling && tooLarge) {
        double aspectRatio = *ioHeight / (double)*ioWidth;
        *ioWidth = currentW;
        *ioHeight = roundToInt(currentW * aspectRatio);
        if (*ioHeight > currentH) {
            *ioHeight = currentH;
            *ioWidth = roundToInt(currentH / aspectRatio);
        }
        return;
    }
    int blowDownFactor = 1;
    // Finds the smallest whole divisor that makes both sides fit, so 1280 x 960 on 1024 x 768 is
    // halved to 640 x 480. A window that fits already keeps divisor 1 and its size.
    while (*ioWidth / blowDownFactor > currentW || *ioHeight / blowDownFactor > currentH) {
        blowDownFactor++;
    }
    if (blowDownFactor > 1) {
        *ioWidth /= blowDownFactor;
        *ioHeight /= blowDownFactor;
    }
}

}  // namespace

void applyRequestedWindowSize(bool inWidthFound, int inWidth, bool inHeightFound, int inHeight,
                              int *ioWidth, int *ioHeight) {
    if (!inWidthFound || !inHeightFound) {
        return;
    }
    if (inWidth <= 0 || inHeight <= 0) {
        AppLog::warningF("Ignoring window size %dx%d from the settings", inWidth, inHeight);
        return;
    }
    *ioWidth = inWidth;
    *ioHeight = inHeight;
}

void fitGameImageToWindow(bool inNonIntegerScaling, int *ioScreenWidth, int *ioScreenHeight,
                          int *ioGameWidth, int inGameHeight) {
    if (!inNonIntegerScaling) {
        if (*ioScreenWidth < *ioGameWidth) {
            AppLog::info("Screen width smaller than target game width, fixing");
            *ioScreenWidth = *ioGameWidth;
        }
        if (*ioScreenHeight < inGameHeight) {
            AppLog::info("Screen height smaller than target game height, fixing");
            *ioScreenHeight = inGameHeight;
        }
        return;
    }
    double screenAspect = *ioScreenWidth / (double)*ioScreenHeight;
    double gameAspect = *ioGameWidth / (double)inGameHeight;
    // Only the image width changes, and its fraction is cut off: 320 x 240 in a 1280 x 720 window
    // becomes 426 wide. A window narrower in aspect leaves the image as it is.
    if (screenAspect > gameAspect) {
        AppLog::info("Screen has wider aspect ratio than desired game image, fixing by "
                     "makign game image wider");
        *ioGameWidth = (int)(inGameHeight * screenAspect);
    }
}

void negotiateWindowSize(const WindowSizeRequest &inRequest, int *ioWidth, int *ioHeight) {
    if (inRequest.fullScreen) {
        return;
    }
    // Both helpers divide by the window width or compare against the desktop size, so values of 0
    // or less must stop here.
    if (inRequest.desktopWidth <= 0 || inRequest.desktopHeight <= 0 || *ioWidth <= 0 ||
        *ioHeight <= 0) {
        return;
    }
    if (inRequest.largestWindow) {
        negotiateLargestWindow(inRequest, ioWidth, ioHeight);
    } else {
        fitWindowToDesktop(inRequest, ioWidth, ioHeight);
    }
}

int applyHalfFrameRate(int inFrameRate, bool inFound, int inHalvings) {
    if (!inFound || inHalvings <= 0) {
        return inFrameRate;
    }
    // Past 30 halvings every int rate is 0 already; a larger count would overflow the shift.
    if (inHalvings > 30) {
        inHalvings = 30;
    }
    int rate = inFrameRate / (1 << inHalvings);
    // Integer division can reach 0, which is no usable rate: 60 halved three times gives 7, halved
    // six times gives 0 and so 1.
    return rate < 1 ? 1 : rate;
}

void parsePossibleFrameRates(SimpleVector<char *> *inTokens, SimpleVector<int> *outRates) {
    // The defaults depend on what this call adds, not on whether the list was empty before it.
    int numBefore = outRates->size();
    for (int i = 0; i < inTokens->size(); i++) {
        int rate = 0;
        if (sscanf(inTokens->getElementDirect(i), "%d", &rate) == 1 && rate > 0) {
            outRates->push_back(rate);
        }
    }
    if (outRates->size() == numBefore) {
        outRates->push_back(60);
        outRates->push_back(120);
        outRates->push_back(144);
    }
}

ImageSize computeImageSize(bool inNonIntegerScaling, int inScreenWidth, int inScreenHeight,
                           int inGameWidth, int inGameHeight) {
    ImageSize s;
    // The zoom comes from the height alone. A 1280 x 720 window with a 320 x 240 game gives zoom
    // 3, and the width then follows the window: 426 game pixels, so an image of 1278 x 720.
    s.pixelZoomFactor = inGameHeight > 0 ? inScreenHeight / inGameHeight : 1;
    if (s.pixelZoomFactor < 1) {
        s.pixelZoomFactor = 1;
    }
    s.gameWidth = inGameWidth;
    if (!inNonIntegerScaling) {
        s.gameWidth = inScreenWidth / s.pixelZoomFactor;
        s.imageWidth = s.gameWidth * s.pixelZoomFactor;
        s.imageHeight = inGameHeight * s.pixelZoomFactor;
        return s;
    }
    // The image is stretched freely here, so the zoom is fixed at 1 and the longer side is cut to
    // the game's aspect. A 320 x 240 game in a 1600 x 1000 window gets an image 1333 x 1000.
    s.pixelZoomFactor = 1;
    double targetAspect = inGameWidth / (double)inGameHeight;
    double screenAspect = inScreenWidth / (double)inScreenHeight;
    s.imageWidth = inScreenWidth;
    s.imageHeight = inScreenHeight;
    if (screenAspect > targetAspect) {
        s.imageWidth = (int)(inScreenHeight * targetAspect);
    } else if (targetAspect > screenAspect) {
        s.imageHeight = (int)(inScreenWidth / targetAspect);
    }
    return s;
}

bool makeCursorBits(Image *inImage, unsigned char outData[128], unsigned char outMask[128]) {
    if (inImage->getWidth() != 32 || inImage->getHeight() != 32 ||
        inImage->getNumChannels() != 4) {
        return false;
    }
    double *red = inImage->getChannel(0);
    double *alpha = inImage->getChannel(3);
    for (int i = 0; i < 128; i++) {
        outData[i] = 0;
        outMask[i] = 0;
    }
    for (int p = 0; p < 32 * 32; p++) {
        if (alpha[p] != 1.0) {
            continue;
        }
        // Pixels run row by row, eight to a byte: pixel 10 is bit 0x20 of byte 1. In SDL's one-bit
        // cursors a set data bit under a set mask bit is black and a clear one white, so opaque
        // pixels with red above 0 turn white.
        unsigned char bit = (unsigned char)(0x80 >> (p % 8));
        outMask[p / 8] |= bit;
        if (red[p] == 0.0) {
            outData[p / 8] |= bit;
        }
    }
    return true;
}

RememberedFrameRate decideRememberedFrameRate(int inStoredRate, int inStoredVsync,
                                              bool inPlayingBack) {
    RememberedFrameRate r = {false, false, -1};
    // One missing value makes the pair useless, so the untouched result lets the measurement run.
    if (inStoredRate == -1 || inStoredVsync == -1) {
        return r;
    }
    if (inStoredRate <= 0) {
        AppLog::warningF("Ignoring stored target frame rate %d", inStoredRate);
        return r;
    }
    r.skipMeasurement = true;
    if (inPlayingBack) {
        r.frameSleep = 1;
        return r;
    }
    r.useStoredRate = true;
    // Only a stored flag of exactly 1 trusts vsync to pace the frames; with other values sleeping
    // does it.
    r.frameSleep = inStoredVsync == 1 ? 0 : 1;
    return r;
}

int closestPossibleFrameRate(SimpleVector<int> *inPossibleRates, double inMeasuredRate) {
    if (inPossibleRates->size() == 0) {
        return 60;
    }
    int closest = inPossibleRates->getElementDirect(0);
    for (int i = 1; i < inPossibleRates->size(); i++) {
        int r = inPossibleRates->getElementDirect(i);
        // The strict comparison keeps the earlier rate on a tie: 132 lies 12 from both 120 and
        // 144, and 120 wins if listed first.
        if (fabs(r - inMeasuredRate) < fabs(closest - inMeasuredRate)) {
            closest = r;
        }
    }
    return closest;
}

double frameRateMeasuringSeconds(int inNumFramesMeasured, double inMeasuredRate,
                                 int inClosestRate) {
    // The extra time goes to a rate that decideFrameRate could answer with frame sleeping, such as
    // 75 against a closest 60 (limit 63). Waiting for more than 10 frames keeps a few quick early
    // ones from prolonging the run.
    if (inNumFramesMeasured > 10 && inMeasuredRate > inClosestRate * 1.05) {
        return 3.0;
    }
    return 1.0;
}

FrameRateDecision decideFrameRate(double inMeasuredRate, int inClosestRate,
                                  int inTargetFrameRate, int inIdealTargetFrameRate) {
    FrameRateDecision d;
    d.targetFrameRate = inTargetFrameRate;
    // A target that differs from the ideal was set on purpose or by a recording's needs, so to
    // speak: it is kept, and only sleeping can hold it, whatever the display does.
    if (inTargetFrameRate != inIdealTargetFrameRate) {
        d.useFrameSleep = true;
        d.countingOnVsync = false;
        return d;
    }
    // Running well above the closest rate means vsync is not holding frames back, as with 200
    // against 144 (limit 151.2), so the target stays and sleeping paces it. A rate below the
    // closest one still counts as vsync.
    if (inMeasuredRate > inClosestRate * 1.05) {
        d.useFrameSleep = true;
        d.countingOnVsync = false;
    } else {
        d.targetFrameRate = inClosestRate;
        d.useFrameSleep = false;
        d.countingOnVsync = true;
    }
    return d;
}

void mapScreenToWorld(const ViewMapping &inView, int inX, int inY, float *outX, float *outY) {
    if (!inView.worldCoordinates) {
        *outX = (float)inX;
        *outY = (float)inY;
        return;
    }
    // Both axes are divided by the width, which keeps world units square, and y is negated because
    // window rows count downwards. In a 640 x 480 window with view size 2 centred on 0, pixel
    // (480, 80) maps to (0.5, 0.5).
    float w = (float)inView.screenWidth;
    int halfW = inView.screenWidth / 2;
    int halfH = inView.screenHeight / 2;
    *outX = inView.viewSize * ((inX - halfW) / w) + inView.viewCenterX;
    *outY = inView.viewSize * (-(inY - halfH) / w) + inView.viewCenterY;
}

void mapWorldToScreen(const ViewMapping &inView, float inX, float inY, int *outX, int *outY) {
    if (!inView.worldCoordinates) {
        *outX = (int)inX;
        *outY = (int)inY;
        return;
    }
    // Uses the same integer halves as mapScreenToWorld so that they cancel out, and rounds so that
    // a small float error does not move a mapped pixel by one.
    double w = inView.screenWidth;
    int halfW = inView.screenWidth / 2;
    int halfH = inView.screenHeight / 2;
    *outX = roundToInt(halfW + w * ((inX - inView.viewCenterX) / inView.viewSize));
    *outY = roundToInt(halfH - w * ((inY - inView.viewCenterY) / inView.viewSize));
}

PixelRect computeLetterboxViewport(int inScreenWidth, int inScreenHeight, float inVisibleWidth,
                                   float inVisibleHeight) {
    double w = inScreenWidth;
    double h = inScreenWidth * (double)inVisibleHeight / inVisibleWidth;
    // The view fills the width unless the window is wider than 16 : 9, when it fills the height.
    // With a visible area of 1280 x 720, a 1920 x 1200 window gives 1920 x 1080 at y 60, and 2560
    // x 1080 gives 1920 x 1080 at x 320.
    if (inScreenHeight / (double)inScreenWidth < 0.5625) {
        h = inScreenHeight;
        w = inScreenHeight * (double)inVisibleWidth / inVisibleHeight;
    }
    PixelRect r;
    r.x = (int)((inScreenWidth - w) / 2);
    r.y = (int)((inScreenHeight - h) / 2);
    r.width = (int)w;
    r.height = (int)h;
    return r;
}

int computeLetterboxBars(int inScreenWidth, int inScreenHeight, float inVisibleWidth,
                         float inVisibleHeight, PixelRect outBars[2]) {
    // Rounding hides surpluses under half a pixel, which would otherwise come from float error. A
    // 2560 x 1080 window showing 1280 x 720 has 640 to spare, so two bars of 320; an odd surplus
    // leaves one pixel uncovered.
    int extraWidth = roundToInt(inScreenWidth -
                                (inVisibleWidth / (double)inVisibleHeight) * inScreenHeight);
    if (extraWidth > 0) {
        int half = extraWidth / 2;
        outBars[0] = {0, 0, half, inScreenHeight};
        outBars[1] = {inScreenWidth - half, 0, half, inScreenHeight};
        return 2;
    }
    int extraHeight = roundToInt(inScreenHeight -
                                 (inVisibleHeight / (double)inVisibleWidth) * inScreenWidth);
    if (extraHeight > 0) {
        int half = extraHeight / 2;
        outBars[0] = {0, 0, inScreenWidth, half};
        outBars[1] = {0, inScreenHeight - half, inScreenWidth, half};
        return 2;
    }
    return 0;
}

// The order of the checks matters: each exit returns before passToGame is set, while the other
// outcomes add up and the key still reaches the game. So "y" to the vsync warning, the playback
// Tab and a pausing Escape are all passed on as well.
KeyPressOutcome decideKeyPress(const KeyPressContext &inContext, unsigned char inKey) {
    KeyPressOutcome o = {false, false, false, false, 0, -1, false};
    if (inContext.terminalState) {
        o.exitProcess = true;
        return o;
    }
    if (inContext.vsyncWarningShown) {
        if (inKey == 'y' || inKey == 'Y') {
            o.acceptVsyncWarning = true;
        } else if (inKey == escapeKey) {
            o.exitProcess = true;
            return o;
        }
    }
    if (inContext.paused && inKey == '%' && !inContext.quittingBlocked) {
        o.exitProcess = true;
        return o;
    }
    if (inKey == tabKey && inContext.commandKeyDown && inContext.playingBack) {
        o.pauseForAltTab = true;
    }
    if (inContext.speedControlKeys) {
        unsigned int target = (unsigned int)inContext.targetFrameRate;
        switch (inKey) {
            case '^': o.newMaxFrameRate = 2; break;
            case '&': o.newMaxFrameRate = target / 2; break;
            case '(': o.newMaxFrameRate = 2 * target; break;
            case ')': o.newMaxFrameRate = 4 * target; break;
            case '-': o.newMaxFrameRate = 8 * target; break;
            default: break;
        }
        // With a target of 60 these keys give 2, 30, 120, 240 and 480, rates vsync cannot be
        // relied on to hold, so sleeping goes on. A halved target of 0 changes nothing.
        if (o.newMaxFrameRate != 0) {
            o.frameSleep = 1;
        }
        // Returns to normal speed, and must follow the check above, which would otherwise force
        // sleeping on even when vsync paces the frames.
        if (inKey == '*') {
            o.newMaxFrameRate = target;
            o.frameSleep = inContext.countingOnVsync ? 0 : 1;
        }
    }
    if (!inContext.hardToQuitMode) {
        if (inKey == escapeKey) {
            o.togglePause = true;
        }
    } else if (inKey == escapeKey && inContext.lastKeyPressed == '#') {
        o.exitProcess = true;
        return o;
    }
    o.passToGame = true;
    return o;
}

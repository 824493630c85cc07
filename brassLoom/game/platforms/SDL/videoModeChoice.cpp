/*
 * Turns a request, the desktop size and the display's mode list into one size and a fullscreen
 * flag. chooseVideoMode picks one of three routes: any size allowed, a forced fullscreen size, or
 * a search through the list that loosens its demands step by step. Each route hands back its
 * answer through result(). No state is kept between calls and the display itself is not touched,
 * so apart from the log lines the outcome depends on the arguments alone.
 */
#include "brassLoom/game/platforms/SDL/videoModeChoice.h"

#include <stdlib.h>

#include "brassLoom/util/log/AppLog.h"

namespace {

// Ordered from strictest to loosest. chooseFromList tries them in this order, each one only after
// the one before admitted no mode.
enum ModeFilter {
    largeEnoughWithAspect,
    largeEnough,
    anySize
};

// Index of the mode closest to the requested size among those the filter admits (the first
// on ties), or -1.
int findClosestMode(const VideoModeSize *inModes, int inNumModes, int inW, int inH,
                    int inAspect, ModeFilter inFilter) {
    int best = -1;
    // Also a ceiling: a mode whose distance is not below this start value is never picked.
    int bestDistance = 99999999;
    for (int i = 0; i < inNumModes; i++) {
        const VideoModeSize &m = inModes[i];
        // Both sides must reach the request. For 1280x720, a 1366x700 mode is skipped although it
        // is wider.
        if (inFilter != anySize && (m.w < inW || m.h < inH)) {
            continue;
        }
        // Whole-number codes are compared, so nearly equal shapes count as the same: 1366x768 and
        // 1920x1080 both give 177.
        if (inFilter == largeEnoughWithAspect && computeAspectRatio(m.w, m.h) != inAspect) {
            continue;
        }
        // For a request of 1280x720, 1600x900 scores 320 + 180 = 500 and 1920x1080 scores 640 +
        // 360 = 1000, so 1600x900 wins.
        int distance = abs(m.w - inW) + abs(m.h - inH);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

VideoModeChoice result(bool inFound, int inW, int inH, bool inFullScreen) {
    VideoModeChoice c;
    c.found = inFound;
    c.w = inW;
    c.h = inH;
    c.fullScreen = inFullScreen;
    return c;
}

VideoModeChoice chooseFromAnySize(const VideoModeRequest &inRequest) {
    AppLog::info("All resolutions available");
    // Keeping the native resolution matters only in fullscreen; a window gets the requested size
    // even when that flag is set.
    if (!(inRequest.fullScreen && inRequest.keepNativeResolution)) {
        return result(true, inRequest.requestedW, inRequest.requestedH, inRequest.fullScreen);
    }
    AppLog::info("Sticking with user's current screen resolution");
    int h = inRequest.desktopH;
    if (inRequest.borderless && inRequest.borderlessHeightAdjust != 0) {
        AppLog::infoF("Adding %d to borderless window height of %d resulting in total "
                      "height of %d",
                      inRequest.borderlessHeightAdjust, h, h + inRequest.borderlessHeightAdjust);
        h += inRequest.borderlessHeightAdjust;
    }
    return result(true, inRequest.desktopW, h, true);
}

// Needs an exact match and ignores the aspect ratio. Without a match the size is kept and
// fullscreen is given up instead, so found is still true and the caller has to read fullScreen
// from the answer.
VideoModeChoice chooseForcedFullScreen(const VideoModeRequest &inRequest,
                                       const VideoModeSize *inModes, int inNumModes) {
    AppLog::info("Requested video mode is forced (playback?)");
    for (int i = 0; i < inNumModes; i++) {
        if (inModes[i].w == inRequest.requestedW && inModes[i].h == inRequest.requestedH) {
            return result(true, inRequest.requestedW, inRequest.requestedH, true);
        }
    }
    AppLog::warningF("  Could not find a full-screen match for the forced screen "
                     "dimensions %d x %d\n",
                     inRequest.requestedW, inRequest.requestedH);
    AppLog::warning("Reverting to windowed mode");
    return result(true, inRequest.requestedW, inRequest.requestedH, false);
}

VideoModeChoice chooseFromList(const VideoModeRequest &inRequest, const VideoModeSize *inModes,
                               int inNumModes) {
    int w = inRequest.requestedW;
    int h = inRequest.requestedH;
    if (inRequest.fullScreen && inRequest.keepNativeResolution) {
        AppLog::info("Sticking with user's current screen resolution");
        w = inRequest.desktopW;
        h = inRequest.desktopH;
    }
    // The shape to match is the desktop's, not the request's. On a 1920x1080 desktop (177) a
    // request for 1024x768 (133) is not accepted even when listed; the search below then looks for
    // a mode of code 177 that is at least 1024x768.
    int aspect = computeAspectRatio(inRequest.desktopW, inRequest.desktopH);

    AppLog::infoF("Checking if requested video mode (%dx%d) is available", w, h);
    AppLog::info("Available video modes:");
    // The loop does not stop at a match, so the log gets the complete list of modes.
    bool accepted = false;
    for (int i = 0; i < inNumModes; i++) {
        const VideoModeSize &m = inModes[i];
        AppLog::detailF("   %d x %d\n", m.w, m.h);
        bool sameAspect = computeAspectRatio(m.w, m.h) == aspect;
        if (sameAspect) {
            AppLog::detail("   ^^^^ this mode matches current aspect ratio");
        }
        if (m.w == w && m.h == h) {
            AppLog::detail("   ^^^^ this mode matches requested mode");
            if (sameAspect) {
                accepted = true;
            } else {
                AppLog::detail("        but it doesn't match current aspect ratio");
            }
        }
    }
    if (accepted) {
        return result(true, w, h, inRequest.fullScreen);
    }

    AppLog::warning("Warning:  No match for requested video mode");
    AppLog::warning("Trying to find the closest match");
    int i = findClosestMode(inModes, inNumModes, w, h, aspect, largeEnoughWithAspect);
    if (i >= 0) {
        AppLog::infoF("Picking closest available large-enough resolution that matches "
                      "current aspect ratio:  %d x %d\n",
                      inModes[i].w, inModes[i].h);
        return result(true, inModes[i].w, inModes[i].h, inRequest.fullScreen);
    }
    AppLog::warning("Warning:  No match for current aspect ratio");
    AppLog::warning("Trying to find the closest off-ratio match");
    i = findClosestMode(inModes, inNumModes, w, h, aspect, largeEnough);
    if (i >= 0) {
        AppLog::infoF("Picking closest available large-enough resolution:  %d x %d\n",
                      inModes[i].w, inModes[i].h);
        return result(true, inModes[i].w, inModes[i].h, inRequest.fullScreen);
    }
    AppLog::warning("Warning:  No sufficiently sized resolution found");
    AppLog::warning("Considering closest-match smaller resolution");
    // Reached when no mode covers the request on both sides, so the result is smaller than asked
    // in width, height or both.
    i = findClosestMode(inModes, inNumModes, w, h, aspect, anySize);
    if (i >= 0) {
        AppLog::infoF("Picking closest available resolution:  %d x %d\n", inModes[i].w,
                      inModes[i].h);
        return result(true, inModes[i].w, inModes[i].h, inRequest.fullScreen);
    }
    AppLog::criticalError("ERROR:  No video modes available");
    return result(false, w, h, inRequest.fullScreen);
}

}  // namespace

int computeAspectRatio(int inW, int inH) {
    if (inH == 0) {
        return 0;
    }
    // Multiplying first keeps two decimals of the ratio: 1920 * 100 / 1080 is 177, while dividing
    // first would leave 1 and lose the shape.
    return inW * 100 / inH;
}

VideoModeChoice chooseVideoMode(const VideoModeRequest &inRequest, bool inAnyModeAllowed,
                                const VideoModeSize *inModes, int inNumModes) {
    // Tested before the list is looked at, so inModes and inNumModes play no part when any size is
    // allowed.
    if (inAnyModeAllowed) {
        return chooseFromAnySize(inRequest);
    }
    if (inNumModes <= 0) {
        AppLog::criticalError("ERROR:  No video modes available");
        return result(false, inRequest.requestedW, inRequest.requestedH, inRequest.fullScreen);
    }
    if (inRequest.forceDimensions && inRequest.fullScreen) {
        return chooseForcedFullScreen(inRequest, inModes, inNumModes);
    }
    return chooseFromList(inRequest, inModes, inNumModes);
}

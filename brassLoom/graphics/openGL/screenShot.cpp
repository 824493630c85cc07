/*
 * Reads pixels back from the GL frame buffer and turns them into images or numbered files. A
 * request only sets flags; takeScreenShot later picks the number and name, reads the window
 * through getScreenRegionInternal, then writes the image or hands it over. finishScreenShotFrame
 * must come after it, because it clears the request and advances the frame count whose parity
 * decides which frame of a pair is held. The state lives in file-level variables without locks.
 * The region functions share the read-back but bypass requests, numbering and blending.
 */
#include "brassLoom/graphics/openGL/screenShot.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "brassLoom/graphics/tgaFiles.h"
#include "brassLoom/io/file/File.h"

namespace {

const char *const SHOT_FOLDER = "screenShots";
const char *const screenShotExtension = "tga";

char *screenShotPrefix = NULL;
bool shouldTakeScreenshot = false;
bool manualScreenShot = false;
Image **screenShotImageDest = NULL;
bool shotDirExists = false;
// Below 1 means that no scan has succeeded yet, which makes takeScreenShot try one.
int nextShotNumber = -1;
int outputFrameCount = 0;

// The held frame of a pair, owned here: tightly packed GL rows with three bytes per pixel.
unsigned char *lastFrame_rgbaBytes = NULL;
int lastFrameWidth = 0;
int lastFrameHeight = 0;

bool outputAllFrames = false;
bool blendOutputFramePairs = false;
float blendOutputFrameFraction = 0.0f;

int frameNumber = 0;


void setPrefix(const char *inPrefix) {
    delete [] screenShotPrefix;
    size_t length = strlen(inPrefix);
    screenShotPrefix = new char[length + 1];
    memcpy(screenShotPrefix, inPrefix, length + 1);
}


// The number a folder entry carries after the prefix, read as scanf's "%d" reads it; -1 when
// the name does not start with the prefix or no number follows. The prefix is matched as
// text, never used as a format.
int shotNumberOf(const char *inName, const char *inPrefix) {
    size_t prefixLength = strlen(inPrefix);
    if (strncmp(inName, inPrefix, prefixLength) != 0) {
        return -1;
    }
    int number;
    // Text after the digits is ignored: with prefix "screen", "screen00008.tga" gives 8 and
    // "screenshot.tga" gives -1.
    if (sscanf(inName + prefixLength, "%d", &number) != 1) {
        return -1;
    }
    return number;
}


void scanForNextNumber(File *inFolder, const char *inPrefix) {
    nextShotNumber = 1;
    int numFiles = 0;
    File **files = inFolder->getChildFiles(&numFiles);
    for (int i = 0; i < numFiles; i++) {
        char *name = files[i]->getFileName();
        int number = shotNumberOf(name, inPrefix);
        // Keeps the number one above the highest seen: 8 raises it to 9, and a later 3 changes
        // nothing. The -1 of a foreign name cannot pass, as the number starts at 1.
        if (number >= nextShotNumber) {
            nextShotNumber = number + 1;
        }
        delete [] name;
        delete files[i];
    }
    delete [] files;
}


// Blends a frame of a pair or holds it. False when the frame is held and no image is due.
bool applyFramePair(unsigned char *inBytes, int inWidth, int inHeight) {
    // An even frame hands its buffer over to lastFrame_rgbaBytes, so the caller must not free it
    // after a false result.
    if (frameNumber % 2 == 0) {
        delete [] lastFrame_rgbaBytes;
        lastFrame_rgbaBytes = inBytes;
        lastFrameWidth = inWidth;
        lastFrameHeight = inHeight;
        return false;
    }
    // Nothing is held when, for example, blending was switched on just before an odd frame; that
    // frame then goes out unblended.
    if (lastFrame_rgbaBytes == NULL) {
        return true;
    }
    if (lastFrameWidth != inWidth || lastFrameHeight != inHeight) {
        // The window changed size between the two frames: the held one no longer fits.
        delete [] lastFrame_rgbaBytes;
        lastFrame_rgbaBytes = NULL;
        return true;
    }
    float f = blendOutputFrameFraction;
    if (f > 0) {
        size_t numBytes = (size_t)inWidth * (size_t)inHeight * 3;
        for (size_t i = 0; i < numBytes; i++) {
            // The cast truncates: at a fraction of 0.25, a current 200 and a held 100 give 150 +
            // 25 = 175. The result is written over the current frame, and the held one stays
            // allocated until the next even frame replaces it.
            inBytes[i] = (unsigned char)(inBytes[i] * (1 - f) + lastFrame_rgbaBytes[i] * f);
        }
    }
    return true;
}


Image *getScreenRegionInternal(int inStartX, int inStartY, int inWidth, int inHeight,
                               bool inForceManual) {
    if (inWidth <= 0 || inHeight <= 0) {
        return NULL;
    }
    size_t rowLength = (size_t)inWidth * 3;
    unsigned char *bytes = new unsigned char[rowLength * (size_t)inHeight];

    GLint oldAlignment;
    glGetIntegerv(GL_PACK_ALIGNMENT, &oldAlignment);
    // Rows must be packed without padding to fit the buffer. At an alignment of 4, a row 5 pixels
    // wide would take 16 bytes instead of 15 and the read would run past the end. The previous
    // setting is put back afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(inStartX, inStartY, inWidth, inHeight, GL_RGB, GL_UNSIGNED_BYTE, bytes);
    glPixelStorei(GL_PACK_ALIGNMENT, oldAlignment);

    bool held = false;
    if (!inForceManual && !manualScreenShot && blendOutputFramePairs) {
        held = !applyFramePair(bytes, inWidth, inHeight);
    }
    if (held) {
        return NULL;
    }

    Image *image = new Image(inWidth, inHeight, 3, false);
    double *channels[3] = { image->getChannel(0), image->getChannel(1), image->getChannel(2) };
    for (int y = 0; y < inHeight; y++) {
        // GL rows start at the bottom; the image's row 0 is the top.
        const unsigned char *row = bytes + (size_t)(inHeight - 1 - y) * rowLength;
        size_t first = (size_t)y * (size_t)inWidth;
        for (int x = 0; x < inWidth; x++) {
            for (int c = 0; c < 3; c++) {
                // Spreads interleaved bytes into one plane per channel and scales them to about 0
                // to 1: 255 becomes roughly 1.0 and 128 roughly 0.502.
                channels[c][first + (size_t)x] = row[x * 3 + c] * 0.003921569;
            }
        }
    }
    if (bytes != lastFrame_rgbaBytes) {
        delete [] bytes;
    }
    return image;
}

}


// Nothing is read yet, so outImage must stay valid until takeScreenShot stores the image through
// it.
void saveScreenShot(const char *inPrefix, Image **outImage) {
    setPrefix(inPrefix);
    shouldTakeScreenshot = true;
    manualScreenShot = true;
    screenShotImageDest = outImage;
}


// Leaves the manual flag alone, so these shots can be held and blended in pairs.
void startOutputAllFrames() {
    setPrefix("frame");
    outputAllFrames = true;
    shouldTakeScreenshot = true;
}


void stopOutputAllFrames() {
    outputAllFrames = false;
    shouldTakeScreenshot = false;
}


void setBlendOutputFramePairs(bool inBlend, float inFraction) {
    blendOutputFramePairs = inBlend;
    blendOutputFrameFraction = inFraction;
}


bool isScreenShotDue() {
    return shouldTakeScreenshot;
}


void takeScreenShot(int inScreenWidth, int inScreenHeight, int inTargetFrameRate) {
    const char *prefix = screenShotPrefix != NULL ? screenShotPrefix : "screen";

    File folder(NULL, SHOT_FOLDER);
    if (!folder.exists()) {
        shotDirExists = folder.makeDirectory();
    }
    // Once a scan has set the number, this is skipped, so a changed prefix does not restart the
    // count.
    if (nextShotNumber < 1 && folder.isDirectory()) {
        scanForNextNumber(&folder, prefix);
    }
    if (nextShotNumber < 1) {
        return;
    }

    // The 16 spare bytes cover up to ten digits, the dot and the terminator.
    size_t nameLength = strlen(SHOT_FOLDER) + 1 + strlen(prefix) + 16 +
                        strlen(screenShotExtension);
    char *fileName = new char[nameLength];
    snprintf(fileName, nameLength, "%s/%s%05d.%s", SHOT_FOLDER, prefix, nextShotNumber,
             screenShotExtension);

    // The count advances before the pixels are read, so a held frame is counted too. The cast
    // keeps the division fractional: frame 45 at a rate of 30 prints 1.50 sec.
    if (outputAllFrames) {
        printf("Output Frame %d (%.2f sec)\n", outputFrameCount,
               outputFrameCount / (double)inTargetFrameRate);
        outputFrameCount++;
    }

    Image *image = getScreenRegionInternal(0, 0, inScreenWidth, inScreenHeight, false);
    // A held frame or an empty window ends here without using up the number, so the second frame
    // of a pair takes the name prepared for the first.
    if (image == NULL) {
        delete [] fileName;
        return;
    }
    if (screenShotImageDest != NULL) {
        *screenShotImageDest = image;
        // The destination belonged to the shot that asked for it; later shots are files.
        screenShotImageDest = NULL;
    }
    else {
        writeTGAFile(fileName, image);
        delete image;
    }
    delete [] fileName;
    nextShotNumber++;
}


void finishScreenShotFrame() {
    if (!outputAllFrames) {
        shouldTakeScreenshot = false;
    }
    manualScreenShot = false;
    frameNumber++;
}


int getFrameNumber() {
    return frameNumber;
}


Image *getScreenRegionRaw(int inStartX, int inStartY, int inWidth, int inHeight) {
    return getScreenRegionInternal(inStartX, inStartY, inWidth, inHeight, true);
}


// Projects two opposite corners at depth 0 and reads the rectangle between them. The extent is
// rounded, not the far corner: 10.4 to 20.6 gives start 10 and width 10, where rounding both ends
// would give 11. If the projection flips an axis, the extent turns negative and the result is
// NULL.
Image *getScreenRegion(double inX, double inY, double inWidth, double inHeight) {
    GLdouble modelView[16];
    GLdouble projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);

    GLdouble startX, startY, endX, endY, depth;
    gluProject(inX, inY, 0, modelView, projection, viewport, &startX, &startY, &depth);
    gluProject(inX + inWidth, inY + inHeight, 0, modelView, projection, viewport, &endX, &endY,
               &depth);

    return getScreenRegionInternal((int)lround(startX), (int)lround(startY),
                                   (int)lround(endX - startX), (int)lround(endY - startY), true);
}


// Clearing the pointer makes a second call answer false and sends a later takeScreenShot back to
// the prefix "screen".
bool freeScreenShotPrefix() {
    if (screenShotPrefix == NULL) {
        return false;
    }
    delete [] screenShotPrefix;
    screenShotPrefix = NULL;
    return true;
}


// If an odd frame follows, applyFramePair finds nothing held and passes it on unblended.
bool freeHeldOutputFrame() {
    if (lastFrame_rgbaBytes == NULL) {
        return false;
    }
    delete [] lastFrame_rgbaBytes;
    lastFrame_rgbaBytes = NULL;
    return true;
}

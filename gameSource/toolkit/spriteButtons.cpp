/*
 * Provides image buttons, one with a single sprite and one that flips between two.
 * readButtonSprite turns a file into a sprite for both classes, and a flag beside each sprite says
 * whether the button frees it. The toggle button keeps what is shown in the inherited sprite, flag
 * and tip, and what is hidden in the B members, and swaps the two sets when its state changes.
 * Drawing therefore needs no knowledge of the state.
 */
#include "gameSource/toolkit/spriteButtons.h"

#include "brassLoom/graphics/Image.h"
#include "brassLoom/graphics/tgaFiles.h"
#include "brassLoom/util/log/AppLog.h"
#include "brassLoom/util/stringUtils.h"

namespace {

// A sprite of the graphics folder's image with its lower-left colour transparent, or NULL;
// the image's size goes out.
SpriteHandle readButtonSprite(const char *inTGAFileName, int *outW, int *outH) {
    // On failure the sizes are left untouched, so the callers start them at zero.
    Image *image = inTGAFileName == NULL ? NULL : readTGAFile(inTGAFileName);
    if (image == NULL) {
        return NULL;
    }
    *outW = image->getWidth();
    *outH = image->getHeight();
    SpriteHandle sprite = fillSprite(image, true);
    // The image is just the source of the sprite; the caller is left with the sprite alone to
    // free.
    delete image;
    return sprite;
}

}  // namespace

SpriteButton::SpriteButton(const char *inTGAFileName, double inX, double inY,
                           double inDrawScale)
    : Button(inX, inY, 1, 1, inDrawScale), mShouldDestroySprite(false), mSprite(NULL),
      mOverrideHighlightColor(false), mDrawScale(inDrawScale) {
    int w = 0, h = 0;
    mSprite = readButtonSprite(inTGAFileName, &w, &h);
    if (mSprite == NULL) {
        AppLog::errorF("Failed to read file for SpriteButton: %s",
                       inTGAFileName == NULL ? "(none)" : inTGAFileName);
        // The flag is still false here, so the destructor does not try to free a missing sprite.
        return;
    }
    mShouldDestroySprite = true;
    // An image 16 pixels wide at inDrawScale 1.5 makes a button 48 wide.
    mWide = w * 2 * inDrawScale;
    mHigh = h * 2 * inDrawScale;
}

SpriteButton::SpriteButton(SpriteHandle inSprite, int inWide, int inHigh, double inX,
                           double inY, double inDrawScale)
    : Button(inX, inY, inWide * 2 * inDrawScale, inHigh * 2 * inDrawScale, inDrawScale),
      mShouldDestroySprite(false), mSprite(inSprite), mOverrideHighlightColor(false),
      mDrawScale(inDrawScale) {
}

SpriteButton::~SpriteButton() {
    if (mShouldDestroySprite) {
        freeSprite(mSprite);
    }
}

void SpriteButton::setSprite(SpriteHandle inSprite, char inShouldDestroy) {
    // Handing in the sprite already held must not free it; then just the ownership changes.
    if (mShouldDestroySprite && mSprite != inSprite) {
        freeSprite(mSprite);
    }
    mSprite = inSprite;
    mShouldDestroySprite = inShouldDestroy;
}

void SpriteButton::drawContents() {
    if (mSprite == NULL) {
        return;
    }
    if (mOverrideHighlightColor) {
        setDrawColor(1, 1, 1, 1);
    }
    doublePair origin = {0, 0};
    drawSprite(mSprite, origin, mDrawScale);
}

SpriteToggleButton::SpriteToggleButton(const char *inTGAFileName, const char *inTGAFileNameB,
                                       double inX, double inY, double inDrawScale)
    : SpriteButton(inTGAFileName, inX, inY, inDrawScale), mSpriteB(NULL), mToggled(false),
      mShouldDestroySpriteB(false), mMouseOverTipB(NULL) {
    int w = 0, h = 0;
    mSpriteB = readButtonSprite(inTGAFileNameB, &w, &h);
    if (mSpriteB == NULL) {
        AppLog::errorF("Failed to read file for SpriteToggleButton: %s",
                       inTGAFileNameB == NULL ? "(none)" : inTGAFileNameB);
        return;
    }
    mShouldDestroySpriteB = true;
}

SpriteToggleButton::~SpriteToggleButton() {
    delete [] mMouseOverTipB;
    if (mShouldDestroySpriteB) {
        freeSprite(mSpriteB);
    }
}

void SpriteToggleButton::setToggled(char inToggled) {
    // Brought to true or false first, because any other nonzero value would differ from a stored
    // true and swap the images back.
    char toggled = inToggled ? true : false;
    if (toggled == mToggled) {
        return;
    }
    mToggled = toggled;
    SpriteHandle sprite = mSprite;
    mSprite = mSpriteB;
    mSpriteB = sprite;
    // The ownership flag travels with its sprite, so that the two destructors and setSprite free
    // the right one after any number of flips.
    char destroy = mShouldDestroySprite;
    mShouldDestroySprite = mShouldDestroySpriteB;
    mShouldDestroySpriteB = destroy;
    char *tip = mMouseOverTip;
    mMouseOverTip = mMouseOverTipB;
    mMouseOverTipB = tip;
}

char SpriteToggleButton::getToggled() {
    return mToggled;
}

void SpriteToggleButton::setMouseOverTipB(const char *inTipMessage) {
    // While toggled, the toggled state's tip has been swapped into the inherited member, so the
    // base setter is the one that reaches it.
    if (mToggled) {
        setMouseOverTip(inTipMessage);
        return;
    }
    // Copied before the old tip is freed, so the tip now held may itself be passed in.
    char *copy = inTipMessage == NULL ? NULL : stringDuplicate(inTipMessage);
    delete [] mMouseOverTipB;
    mMouseOverTipB = copy;
}

void SpriteToggleButton::pointerUp(float inX, float inY) {
    // Tested before the base call, as the flip must be decided and done by the time Button handles
    // the release and the listeners look at the state.
    if (!isInside(inX, inY) || !mPressStartedHere) {
        Button::pointerUp(inX, inY);
        return;
    }
    setToggled(!mToggled);
    Button::pointerUp(inX, inY);
    // The flip exchanged the tips under a resting pointer, so the tip on show is replaced by the
    // new state's.
    setToolTip(mMouseOverTip);
}

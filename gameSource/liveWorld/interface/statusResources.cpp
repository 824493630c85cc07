/*
 * Loads the images and sounds into handles and releases them again. Single images go straight to a
 * sprite, while a strip is cut into as many parts as its destination array has places. free() sets
 * the handles to NULL as it goes, so the destructor can run after an explicit free() without
 * releasing anything twice. load() does not release what is already held, so a free() has to come
 * before a second load().
 */
#include "gameSource/liveWorld/interface/statusResources.h"

#include <stdio.h>

#include "brassLoom/graphics/Image.h"
#include "brassLoom/graphics/tgaFiles.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/content/whiteSprites.h"

namespace {

// The smallest power of two that is not below inValue: 21 gives 32, 32 stays 32, and 0 or less
// gives 1. Holds for values up to 2^30, the largest power an int can take.
int nextPowerOfTwo(int inValue) {
    int p = 1;
    while (p < inValue) {
        p *= 2;
    }
    return p;
}

// N comes from the array itself, so changing a member's size also changes how its strip is cut,
// and the image has to match.
template <int N>
void loadStrip(const char *inFileName, SpriteHandle (&outSprites)[N]) {
    splitAndExpandSprites(inFileName, N, outSprites);
}

template <int N>
void freeAll(SpriteHandle (&ioSprites)[N]) {
    for (SpriteHandle &s : ioSprites) {
        freeSprite(s);
        s = NULL;
    }
}

void freeOne(SpriteHandle *ioSprite) {
    freeSprite(*ioSprite);
    *ioSprite = NULL;
}

SoundSpriteHandle loadSteadySound(const char *inFileName) {
    SoundSpriteHandle s = loadSoundSprite("otherSounds", inFileName);
    // A sound that did not load stays NULL and has no flag to set; free() skips it.
    if (s != NULL) {
        toggleVariance(s, true);
    }
    return s;
}

}  // namespace

void splitAndExpandSprites(const char *inTgaFileName, int inNumSprites,
                           SpriteHandle *inDestArray) {
    Image *whole = readTGAFile(inTgaFileName);
    if (whole == NULL) {
        return;
    }
    // inNumSprites must be at least 1. A strip 130 wide and 40 high cut in 6 gives parts of 21,
    // drops 4 columns, and each part becomes 32 by 64.
    int width = whole->getWidth() / inNumSprites;
    int height = whole->getHeight();
    // An image narrower than the number of parts gives a width of 0; no sprite is made and the
    // array keeps what it held.
    for (int i = 0; i < inNumSprites && width > 0; i++) {
        Image *part = whole->getSubImage(i * width, 0, width, height);
        Image *expanded = part->expandImage(nextPowerOfTwo(width), nextPowerOfTwo(height), true);
        inDestArray[i] = fillSprite(expanded, false);
        // Both images are needed only until the sprite is filled; the handle is all that outlives
        // the turn.
        delete expanded;
        delete part;
    }
    delete whole;
}

void StatusResources::load() {
    mGuiPanelSprite = loadSprite("guiPanel.tga", false);
    mGuiBloodSprite = loadSprite("guiBlood.tga", false);
    mNotePaperSprite = loadSprite("notePaper.tga", false);
    mFloorSplitSprite = loadSprite("floorSplit.tga", false);
    mCellBorderSprite = loadWhiteSprite("cellBorder.tga");
    mCellFillSprite = loadWhiteSprite("cellFill.tga");
    mHintArrowSprite = loadSprite("hintArrow.tga", true);
    mHomeSlipSprite = loadSprite("homeSlip.tga", false);
    mHomeSlip2Sprite = loadSprite("homeSlip2.tga", false);
    // These two are second references to the handles above, not sprites of their own, so free()
    // must release each only once.
    mHomeSlipSprites[0] = mHomeSlipSprite;
    mHomeSlipSprites[1] = mHomeSlip2Sprite;
    mChalkBlotSprite = loadWhiteSprite("chalkBlot.tga");
    mPathMarkSprite = loadWhiteSprite("pathMark.tga");
    for (int i = 0; i < 4; i++) {
        // autoSprintf allocates the name, so it is deleted before the variable takes the next one.
        // The slips and sheets are numbered from 1 in their file names, the ground overlays from
        // 0.
        char *name = autoSprintf("yumSlip%d.tga", i + 1);
        mYumSlipSprites[i] = loadSprite(name, false);
        delete [] name;
        name = autoSprintf("ground_t%d.tga", i);
        mGroundOverlaySprite[i] = loadSprite(name, false);
        delete [] name;
        name = autoSprintf("hintSheet%d.tga", i + 1);
        mHintSheetSprites[i] = loadSprite(name, false);
        delete [] name;
    }
    mHungerSlipSprites[0] = loadSprite("fullSlip.tga", false);
    mHungerSlipSprites[1] = loadSprite("hungrySlip.tga", false);
    mHungerSlipSprites[2] = loadSprite("starvingSlip.tga", false);
    loadStrip("hungerBoxes.tga", mHungerBoxSprites);
    loadStrip("hungerBoxFills.tga", mHungerBoxFillSprites);
    loadStrip("hungerBoxesErased.tga", mHungerBoxErasedSprites);
    loadStrip("hungerBoxFillsErased.tga", mHungerBoxFillErasedSprites);
    loadStrip("tempArrows.tga", mTempArrowSprites);
    loadStrip("tempArrowsErased.tga", mTempArrowErasedSprites);
    loadStrip("hungerDashes.tga", mHungerDashSprites);
    loadStrip("hungerDashesErased.tga", mHungerDashErasedSprites);
    loadStrip("hungerBars.tga", mHungerBarSprites);
    loadStrip("hungerBarsErased.tga", mHungerBarErasedSprites);
    loadStrip("homeArrows.tga", mHomeArrowSprites);
    loadStrip("homeArrowsErased.tga", mHomeArrowErasedSprites);
    mHungerSound = loadSteadySound("hunger.aiff");
    mTutorialSound = loadSteadySound("tutorialChime.aiff");
    mCurseSound = loadSteadySound("curseChime.aiff");
}

void StatusResources::free() {
    // A new single sprite has to be listed here as well as loaded above, or it is never released.
    // The mHomeSlipSprites pair is left out because its handles are already in the list.
    SpriteHandle *singles[] = {&mGuiPanelSprite, &mGuiBloodSprite, &mNotePaperSprite,
                               &mFloorSplitSprite, &mCellBorderSprite, &mCellFillSprite,
                               &mHintArrowSprite, &mHomeSlipSprite, &mHomeSlip2Sprite,
                               &mChalkBlotSprite, &mPathMarkSprite};
    for (SpriteHandle *s : singles) {
        freeOne(s);
    }
    // Only cleared: the sprites went with the two home slip handles above, and these copies would
    // otherwise point at released ones.
    mHomeSlipSprites[0] = mHomeSlipSprites[1] = NULL;
    freeAll(mYumSlipSprites);
    freeAll(mGroundOverlaySprite);
    freeAll(mHungerSlipSprites);
    freeAll(mHintSheetSprites);
    freeAll(mHungerBoxSprites);
    freeAll(mHungerBoxFillSprites);
    freeAll(mHungerBoxErasedSprites);
    freeAll(mHungerBoxFillErasedSprites);
    freeAll(mTempArrowSprites);
    freeAll(mTempArrowErasedSprites);
    freeAll(mHungerDashSprites);
    freeAll(mHungerDashErasedSprites);
    freeAll(mHungerBarSprites);
    freeAll(mHungerBarErasedSprites);
    freeAll(mHomeArrowSprites);
    freeAll(mHomeArrowErasedSprites);
    SoundSpriteHandle *sounds[] = {&mHungerSound, &mTutorialSound, &mCurseSound};
    for (SoundSpriteHandle *s : sounds) {
        if (*s != NULL) {
            freeSoundSprite(*s);
            *s = NULL;
        }
    }
}

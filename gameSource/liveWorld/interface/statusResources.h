#ifndef TANDREL_GAMESOURCE_LIVEWORLD_INTERFACE_STATUSRESOURCES_H
#define TANDREL_GAMESOURCE_LIVEWORLD_INTERFACE_STATUSRESOURCES_H

#include <stddef.h>

#include "brassLoom/game/gameGraphics.h"
#include "brassLoom/sound/soundMixer.h"

// Cuts the "graphics" folder's TGA image into inNumSprites parts of equal width (the image's
// width divided by the count, rounded down; columns left over at the right are dropped), left
// to right and full height, each centred on a white border enlarged to the next powers of two,
// and stores them as sprites without colour keying in inDestArray in order. When the image
// cannot be read the array is left as it is. Needs a GL context.
void splitAndExpandSprites(const char *inTgaFileName, int inNumSprites,
                           SpriteHandle *inDestArray);

// The graphics and sounds of the live-world page's status panel, sheets and slips. A file that
// is missing leaves its handle NULL, which draws nothing. The page owns one; load() once with
// a GL context, free() (or the destructor) releases everything.
struct StatusResources {
    StatusResources() = default;
    ~StatusResources() { free(); }
    StatusResources(const StatusResources &) = delete;
    StatusResources &operator=(const StatusResources &) = delete;

    void load();
    void free();

    SpriteHandle mGuiPanelSprite = NULL;
    SpriteHandle mGuiBloodSprite = NULL;
    SpriteHandle mNotePaperSprite = NULL;
    SpriteHandle mFloorSplitSprite = NULL;
    SpriteHandle mCellBorderSprite = NULL;
    SpriteHandle mCellFillSprite = NULL;
    SpriteHandle mHintArrowSprite = NULL;
    SpriteHandle mHomeSlipSprite = NULL;
    SpriteHandle mHomeSlip2Sprite = NULL;
    SpriteHandle mHomeSlipSprites[2] = {NULL, NULL};
    SpriteHandle mChalkBlotSprite = NULL;
    SpriteHandle mPathMarkSprite = NULL;
    SpriteHandle mYumSlipSprites[4] = {};
    SpriteHandle mGroundOverlaySprite[4] = {};
    // Full, hungry, starving.
    SpriteHandle mHungerSlipSprites[3] = {};
    SpriteHandle mHintSheetSprites[4] = {};
    SpriteHandle mHungerBoxSprites[20] = {};
    SpriteHandle mHungerBoxFillSprites[20] = {};
    SpriteHandle mHungerBoxErasedSprites[20] = {};
    SpriteHandle mHungerBoxFillErasedSprites[20] = {};
    SpriteHandle mTempArrowSprites[6] = {};
    SpriteHandle mTempArrowErasedSprites[6] = {};
    SpriteHandle mHungerDashSprites[6] = {};
    SpriteHandle mHungerDashErasedSprites[6] = {};
    SpriteHandle mHungerBarSprites[6] = {};
    SpriteHandle mHungerBarErasedSprites[6] = {};
    SpriteHandle mHomeArrowSprites[8] = {};
    SpriteHandle mHomeArrowErasedSprites[8] = {};

    SoundSpriteHandle mHungerSound = NULL;
    SoundSpriteHandle mTutorialSound = NULL;
    SoundSpriteHandle mCurseSound = NULL;
};

#endif

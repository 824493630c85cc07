#ifndef TANDREL_GAMESOURCE_LIVEWORLD_INTERFACE_SHEETLAYOUT_H
#define TANDREL_GAMESOURCE_LIVEWORLD_INTERFACE_SHEETLAYOUT_H

#include <memory>

#include "brassLoom/math/doublePair.h"

class Font;

// The paper sheets and slips that slide in and out at the screen's edges, with the places they
// hide at and their texts. Positions are offsets in world units from the view centre; a sheet
// is hidden when its target is its hide offset, and the per-frame update moves each position
// toward its target. The page owns one. Main thread only.
struct SheetLayout {
    // Every position and target at the initial layout's hide offsets; no live sheet.
    SheetLayout();

    // Fresh activation: every position and target back at its hide offset, the texts cleared.
    void hideAll();

    // Shows a server's message on the next tutorial sheet in turn (the live one is sent back):
    // upper case, "**" for a line break ("##"), "_" for a space. The sheet slides 100 units into
    // view, its text shifted by its longest line in the handwriting font. The sheet keeps its
    // own copy of the text.
    void displayGlobalMessage(const char *inMessage, double inNow);

    // Shows "<craving>: <food> (+<bonus>)" on the next craving sheet in turn.
    void setNewCraving(int inFoodID, int inYumBonus);

    doublePair mNotePaperHideOffset, mNotePaperPosOffset, mNotePaperPosTargetOffset;

    doublePair mHomeSlipHideOffset[2], mHomeSlipPosOffset[2], mHomeSlipPosTargetOffset[2];
    double mHomeSlipShowDelta[2];

    // Full, hungry, starving. The food message (the player state) sets which one shows.
    doublePair mHungerSlipHideOffsets[3], mHungerSlipShowOffsets[3];
    doublePair mHungerSlipPosOffset[3], mHungerSlipPosTargetOffset[3];
    double mHungerSlipWiggleTime[3], mHungerSlipWiggleAmp[3], mHungerSlipWiggleSpeed[3];
    double mStarvingSlipLastPos[2];
    int mHungerSlipVisible;

    doublePair mHintHideOffset[4], mHintPosOffset[4], mHintTargetOffset[4], mHintExtraOffset[4];
    double mHintSheetXTweak[4];
    std::unique_ptr<char[]> mHintMessage[4];
    int mHintMessageIndex[4];
    int mNumTotalHints[4];
    int mLiveHintSheetIndex;

    doublePair mTutorialHideOffset[4], mTutorialPosOffset[4], mTutorialTargetOffset[4];
    doublePair mTutorialExtraOffset[4];
    // Each sheet owns its text, so it outlives the message that brought it.
    std::unique_ptr<char[]> mTutorialMessage[4];
    bool mTutorialFlips[4];
    int mLiveTutorialSheetIndex;
    int mLiveTutorialTriggerNumber;

    doublePair mCravingHideOffset[4], mCravingPosOffset[4], mCravingTargetOffset[4];
    doublePair mCravingExtraOffset[4];
    std::unique_ptr<char[]> mCravingMessage[4];
    int mLiveCravingSheetIndex;

    // Slips 0 and 1 take turns showing the yum multiplier (the food message sets them); slips 2
    // and 3 say "yum" and "meh". 0 shows no number.
    doublePair mYumSlipHideOffset[4], mYumSlipPosOffset[4], mYumSlipPosTargetOffset[4];
    int mYumSlipNumberToShow[4];

    bool mGlobalMessageShowing;
    double mGlobalMessageStartTime;
};

// The width in world units of the widest line of a sheet text in the font; "#" breaks lines
// (so "##" does too). 0 without a text or a font.
double getLongestLine(const char *inMessage, Font *inFont);

// The same in the handwriting font every sheet is written in (the application state's; 0
// before it is made).
double getLongestLine(const char *inMessage);

#endif

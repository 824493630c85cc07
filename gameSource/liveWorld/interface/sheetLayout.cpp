/*
 * Holds the starting layout of the sheets and brings up server messages and cravings. The
 * constructor sets the hide offsets and then calls hideAll, which copies them into every position
 * and target. displayGlobalMessage and setNewCraving work alike: they send the live sheet back,
 * take the next of four, give it the new text and set its target. Neither moves a position itself;
 * a sheet slides because its target now differs from where it is.
 */
#include "gameSource/liveWorld/interface/sheetLayout.h"

#include <string.h>

#include <string>

#include "brassLoom/game/Font.h"
#include "brassLoom/util/TranslationManager.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/appFlow/gameState.h"
#include "gameSource/liveWorld/pageState.h"

namespace {

const double kGlobalMessageDrop = 100;
const double kCravingRise = 64;

// The next of four sheets in turn: 0 after none, wrapping from 3 to 0.
int nextSheet(int inLive) { return inLive < 0 ? 0 : (inLive + 1) % 4; }

// The search goes on after the inserted text, so a replacement is never replaced again: "A***B"
// with "**" to "##" becomes "A##*B". The text to find must not be empty, as it would match at
// every position and the loop would not end.
std::string replaceAll(std::string inText, const std::string &inFrom, const std::string &inTo) {
    size_t at = 0;
    while ((at = inText.find(inFrom, at)) != std::string::npos) {
        inText.replace(at, inFrom.size(), inTo);
        at += inTo.size();
    }
    return inText;
}

}  // namespace

double getLongestLine(const char *inMessage, Font *inFont) {
    if (inMessage == NULL || inFont == NULL) {
        return 0;
    }
    std::string text(inMessage);
    double longest = 0;
    size_t start = 0;
    // "AB##CDE" is measured as "AB", an empty line and "CDE". The last line has no "#" after it,
    // so the loop returns from inside, once that line has been measured too.
    while (true) {
        size_t end = text.find('#', start);
        std::string line = text.substr(start, end == std::string::npos ? end : end - start);
        double w = inFont->measureString(line.c_str());
        longest = w > longest ? w : longest;
        if (end == std::string::npos) {
            return longest;
        }
        start = end + 1;
    }
}

double getLongestLine(const char *inMessage) {
    return getLongestLine(inMessage, getGameState()->handwritingFont);
}

SheetLayout::SheetLayout() {
    mNotePaperHideOffset = {-282, -420};
    const double homeX[2] = {-41, 30};
    for (int i = 0; i < 2; i++) {
        mHomeSlipHideOffset[i] = {homeX[i], -360};
        mHomeSlipShowDelta[i] = 68;
    }
    const doublePair yumHide[4] = {{-600, -330}, {-600, -330}, {-530, -330}, {-520, -330}};
    for (int i = 0; i < 4; i++) {
        mYumSlipHideOffset[i] = yumHide[i];
    }
    // The slips rise by different amounts from hiding to showing: 138, 90 and 110 units.
    const doublePair hungerHide[3] = {{-558, -370}, {-558, -370}, {-558, -390}};
    const doublePair hungerShow[3] = {{-558, -232}, {-558, -280}, {-558, -280}};
    const double wiggleAmp[3] = {0, 0.5, 0.5};
    const double wiggleSpeed[3] = {0.05, 0.05, 0.075};
    for (int i = 0; i < 3; i++) {
        mHungerSlipHideOffsets[i] = hungerHide[i];
        mHungerSlipShowOffsets[i] = hungerShow[i];
        mHungerSlipWiggleTime[i] = 0;
        mHungerSlipWiggleAmp[i] = wiggleAmp[i];
        mHungerSlipWiggleSpeed[i] = wiggleSpeed[i];
    }
    const double hintTweak[4] = {0, -6, -4, 0};
    for (int i = 0; i < 4; i++) {
        mHintHideOffset[i] = {900, -370};
        mHintExtraOffset[i] = {0, 0};
        mHintSheetXTweak[i] = hintTweak[i];
        mHintMessageIndex[i] = 0;
        mNumTotalHints[i] = 0;
        // Sheets 1 and 3 come from the right edge and 0 and 2 from the left, so messages shown in
        // turn change sides.
        mTutorialFlips[i] = (i % 2) == 1;
        mTutorialHideOffset[i] = {mTutorialFlips[i] ? 914.0 : -914.0, 430};
        mTutorialExtraOffset[i] = {0, 0};
        mCravingHideOffset[i] = {-932, -370};
        mCravingExtraOffset[i] = {0, 0};
    }
    // Must come last, as it copies the hide offsets set above. It also gives the live indexes and
    // the message flag their first values.
    hideAll();
}

// Positions are set along with targets, so the sheets jump to their hiding places without sliding.
// Wiggle times, extra offsets and hint counts keep their values.
void SheetLayout::hideAll() {
    mNotePaperPosOffset = mNotePaperPosTargetOffset = mNotePaperHideOffset;
    for (int i = 0; i < 2; i++) {
        mHomeSlipPosOffset[i] = mHomeSlipPosTargetOffset[i] = mHomeSlipHideOffset[i];
    }
    for (int i = 0; i < 3; i++) {
        mHungerSlipPosOffset[i] = mHungerSlipPosTargetOffset[i] = mHungerSlipHideOffsets[i];
    }
    for (int i = 0; i < 4; i++) {
        mYumSlipPosOffset[i] = mYumSlipPosTargetOffset[i] = mYumSlipHideOffset[i];
        mYumSlipNumberToShow[i] = 0;
        mHintPosOffset[i] = mHintTargetOffset[i] = mHintHideOffset[i];
        mHintMessage[i].reset();
        mTutorialPosOffset[i] = mTutorialTargetOffset[i] = mTutorialHideOffset[i];
        // The pointer frees its text with delete[], so it needs a heap copy and not the literal
        // itself.
        mTutorialMessage[i].reset(stringDuplicate(""));
        mCravingPosOffset[i] = mCravingTargetOffset[i] = mCravingHideOffset[i];
        mCravingMessage[i].reset();
    }
    mStarvingSlipLastPos[0] = mStarvingSlipLastPos[1] = 0;
    mHungerSlipVisible = -1;
    mLiveHintSheetIndex = -1;
    mLiveTutorialSheetIndex = -1;
    mLiveTutorialTriggerNumber = -1;
    mLiveCravingSheetIndex = -1;
    mGlobalMessageShowing = false;
    mGlobalMessageStartTime = 0;
}

void SheetLayout::displayGlobalMessage(const char *inMessage, double inNow) {
    char *upper = stringToUpperCase(inMessage);
    std::string text = replaceAll(replaceAll(upper, "**", "##"), "_", " ");
    // The replacements worked on a std::string copy, so the upper-case buffer can go before the
    // text is used.
    delete [] upper;
    mGlobalMessageShowing = true;
    mGlobalMessageStartTime = inNow;
    // Only the target changes, so the old sheet keeps its text while it slides out.
    if (mLiveTutorialSheetIndex >= 0) {
        mTutorialTargetOffset[mLiveTutorialSheetIndex] = mTutorialHideOffset[mLiveTutorialSheetIndex];
    }
    int i = nextSheet(mLiveTutorialSheetIndex);
    mLiveTutorialSheetIndex = i;
    mTutorialMessage[i].reset(stringDuplicate(text.c_str()));
    // The hide offset is at 430, so the sheet comes to rest at 330.
    mTutorialTargetOffset[i] = {mTutorialHideOffset[i].x,
                                mTutorialHideOffset[i].y - kGlobalMessageDrop};
    // Measured on the stored text, where "**" has already become "#" breaks; the raw message would
    // count as one long line.
    mTutorialExtraOffset[i].x = getLongestLine(mTutorialMessage[i].get());
}

void SheetLayout::setNewCraving(int inFoodID, int inYumBonus) {
    char *food = getDisplayObjectDescription(inFoodID);
    char *text = autoSprintf("%s: %s (+%d)", TranslationManager::translate("craving"),
                             food != NULL ? food : "", inYumBonus);
    // The name is already formatted into the text, and delete[] accepts NULL.
    delete [] food;
    if (mLiveCravingSheetIndex >= 0) {
        mCravingTargetOffset[mLiveCravingSheetIndex] = mCravingHideOffset[mLiveCravingSheetIndex];
    }
    int i = nextSheet(mLiveCravingSheetIndex);
    mLiveCravingSheetIndex = i;
    // The sheet takes over the formatted buffer itself, so it must not be freed here.
    mCravingMessage[i].reset(text);
    mCravingTargetOffset[i] = {mCravingHideOffset[i].x, mCravingHideOffset[i].y + kCravingRise};
    mCravingExtraOffset[i].x = getLongestLine(mCravingMessage[i].get());
}

/*
 * Brings the hint sheets up to date once a frame by comparing the hint asked for with the one
 * shown. When a refill is due, the live sheet is sent home and the next of sheets 0 to 2 comes out
 * with the new text, while sheet 3 carries the filter text. stepLiveSheet has to run before
 * stepFilterSheet, because its getNumHints call may rebuild the list and so set the pending filter
 * text. The steps only set target offsets; step then slides all four sheets, even when there is no
 * player.
 */
#include "gameSource/liveWorld/interface/hintSheets.h"

#include <string.h>

#include "brassLoom/game/Font.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/content/objectQueries.h"
#include "gameSource/liveWorld/interface/sheetSlide.h"

namespace {

const int numHintSheets = 3;
const int filterSheet = 3;

}  // namespace

HintSheets::HintSheets(SheetLayout *inLayout, HintList *inList, Font *inFont)
    : mLayout(inLayout), mList(inList), mFont(inFont) {}

void HintSheets::setFilter(const char *inFilter) {
    mList->setFilter(inFilter);
    // The next index may equal the current one, in which case the comparison in stepLiveSheet
    // alone would not trigger a refill.
    mForceHintRefresh = true;
    mNextHintIndex = 0;
}

void HintSheets::resetForFreshStart() {
    mCurrentHintObjectID = mCurrentHintIndex = 0;
    mNextHintObjectID = mNextHintIndex = 0;
    mForceHintRefresh = false;
    mTabJustPressed = false;
    mList->resetForFreshStart();
}

void HintSheets::step(bool inHasPlayer, int inHeldID, double inFrameRateFactor) {
    SheetLayout &s = *mLayout;
    if (inHasPlayer) {
        stepLiveSheet(inHeldID);
        stepFilterSheet();
    }
    for (int i = 0; i < 4; i++) {
        slideSheet(&s.mHintPosOffset[i], s.mHintTargetOffset[i], inFrameRateFactor);
    }
}

void HintSheets::stepLiveSheet(int inHeldID) {
    SheetLayout &s = *mLayout;
    if (mNextHintObjectID == 0 || mList->getNumHints(mNextHintObjectID) == 0) {
        // While there is nothing to show this runs every frame, so the index goes round and sends
        // each of the three sheets home in turn.
        if (s.mLiveHintSheetIndex != -1) {
            s.mHintTargetOffset[s.mLiveHintSheetIndex] = s.mHintHideOffset[s.mLiveHintSheetIndex];
            s.mLiveHintSheetIndex = (s.mLiveHintSheetIndex + 1) % numHintSheets;
        }
        // Recording the empty choice makes a later return to the earlier object count as a change.
        mCurrentHintObjectID = mNextHintObjectID;
        return;
    }
    bool validFilter = !mList->isHintFilterStringInvalid();
    // Under a valid filter the list is the same chain for every object. When the object changes,
    // the shown hint stays if it uses that object; otherwise the first step that does is picked,
    // and if there is none the index stays.
    if (validFilter && mNextHintObjectID != mCurrentHintObjectID) {
        int mainID = getObjectParent(mNextHintObjectID);
        // The index shown may lie outside the new list.
        TransRecord *shown = mList->getHint(mCurrentHintIndex);
        if (shown == NULL || (shown->actor != mainID && shown->target != mainID)) {
            for (int i = 0; i < mList->getNumHints(mNextHintObjectID); i++) {
                TransRecord *t = mList->getHint(i);
                if (t->actor == mainID || t->target == mainID) {
                    mNextHintIndex = i;
                    break;
                }
            }
        }
    }
    // A new object by itself refills only without a valid filter; with one, the hint index has to
    // change, or Tab or a forced refresh has to ask for it.
    if ((!validFilter && mNextHintObjectID != mCurrentHintObjectID) ||
        mNextHintIndex != mCurrentHintIndex || mForceHintRefresh || mTabJustPressed) {
        refill(validFilter, inHeldID);
    } else {
        mCurrentHintObjectID = mNextHintObjectID;
    }
    // Under a filter the arrows are worked out anew each frame, because the held object can change
    // without a refill, and an ingredient already in hand gets no arrow.
    TransRecord *t = validFilter ? mList->getHint(mCurrentHintIndex) : NULL;
    if (t != NULL) {
        int heldMain = getObjectParent(inHeldID);
        mList->mCurrentHintTargetObject[0] = t->actor > 0 && t->actor != heldMain ? t->actor : 0;
        mList->mCurrentHintTargetObject[1] =
            t->target > 0 && t->target != heldMain ? t->target : 0;
    }
}

void HintSheets::refill(bool inValidFilter, int inHeldID) {
    SheetLayout &s = *mLayout;
    // Must be read before the Tab flag is cleared and the current object overwritten below. A
    // sheet that changed just because the object did shows its text without arrows.
    bool automatic = mNextHintObjectID != mCurrentHintObjectID && !inValidFilter &&
                     !mTabJustPressed;
    mTabJustPressed = false;
    mForceHintRefresh = false;
    int live = s.mLiveHintSheetIndex;
    if (live != -1) {
        // The old sheet leaves with its text intact while the next one takes the new text; after
        // sheet 2 comes sheet 0.
        s.mHintTargetOffset[live] = s.mHintHideOffset[live];
        live = (live + 1) % numHintSheets;
    } else {
        live = 0;
    }
    s.mLiveHintSheetIndex = live;
    s.mHintTargetOffset[live] = s.mHintHideOffset[live];
    s.mHintTargetOffset[live].y += inValidFilter ? 130 : 100;
    s.mHintMessageIndex[live] = mNextHintIndex;
    mCurrentHintObjectID = mNextHintObjectID;
    mCurrentHintIndex = mNextHintIndex;
    // Under a valid filter the index counts steps of the chain and would mean nothing as the
    // object's own bookmark.
    if (!inValidFilter) {
        mList->setBookmark(mCurrentHintObjectID, mCurrentHintIndex);
    }
    s.mNumTotalHints[live] = mList->getNumHints(mCurrentHintObjectID);
    s.mHintMessage[live].reset(
        mList->getHintMessage(mCurrentHintObjectID, mCurrentHintIndex, inHeldID));
    // getHintMessage has just set the arrows, so they can be cleared only after it.
    if (automatic) {
        mList->mCurrentHintTargetObject[0] = 0;
        mList->mCurrentHintTargetObject[1] = 0;
    }
    // Shifts the sheet left by the width of its longest line.
    s.mHintExtraOffset[live].x = -getLongestLine(s.mHintMessage[live].get(), mFont);
}

void HintSheets::stepFilterSheet() {
    SheetLayout &s = *mLayout;
    const int f = filterSheet;
    if (mList->mHideFilterSheet) {
        s.mHintTargetOffset[f] = s.mHintHideOffset[f];
        // The request is used up here; the next build without a filter sets it again.
        mList->mHideFilterSheet = false;
    }
    const char *pending = mList->mPendingFilterString.get();
    bool hidden = sheetAt(s.mHintPosOffset[f], s.mHintHideOffset[f]);
    if (pending != NULL) {
        // A changed text first sends the sheet home. The comparison keeps failing on later frames
        // until the sheet is hidden, and only then is the text swapped and the sheet raised by 53.
        if (s.mHintMessage[f] == NULL || strcmp(s.mHintMessage[f].get(), pending) != 0) {
            s.mHintTargetOffset[f] = s.mHintHideOffset[f];
            if (hidden) {
                s.mHintMessage[f].reset(stringDuplicate(pending));
                s.mNumTotalHints[f] = 1;
                s.mHintMessageIndex[f] = 0;
                s.mHintTargetOffset[f].y += 53;
                s.mHintExtraOffset[f].x =
                    mFont == NULL ? 0 : -mFont->measureString(s.mHintMessage[f].get());
            }
        }
    } else if (s.mHintMessage[f] != NULL) {
        s.mHintTargetOffset[f] = s.mHintHideOffset[f];
        // The text is kept until the sheet is out of view, so it does not go blank while sliding
        // away.
        if (hidden) {
            s.mHintMessage[f].reset();
        }
    }
}

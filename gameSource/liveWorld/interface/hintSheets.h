#ifndef TANDREL_GAMESOURCE_LIVEWORLD_INTERFACE_HINTSHEETS_H
#define TANDREL_GAMESOURCE_LIVEWORLD_INTERFACE_HINTSHEETS_H

#include "brassLoom/math/doublePair.h"
#include "brassLoom/util/SimpleVector.h"
#include "gameSource/liveWorld/interface/hintList.h"
#include "gameSource/liveWorld/interface/sheetLayout.h"

class Font;

// An arrow that lost its object, fading out where it last pointed.
struct OldHintArrow {
    doublePair pos;
    double bounce;
    float fade;
};

// The width of the widest "#"-separated line of a hint text in the font (0 without a font).
double getLongestHintLine(const char *inMessage, Font *inFont);

// The hint sheets' frame: which hint the live sheet shows, the three hint sheets taking turns
// as the hint changes, the filter sheet, and the slide of all four. Sheets and their texts live
// in the sheet layout; hints come from the hint list. This is the one hint state the player
// moves: clicks and the player's hand pick the object (mNextHintObjectID, at its bookmark
// unless a filter picks the hints), Tab steps mNextHintIndex, "/word" sets the filter. Main
// thread only.
class HintSheets {
    public:
        // Neither is owned. inFont measures the texts (NULL measures 0).
        HintSheets(SheetLayout *inLayout, HintList *inList, Font *inFont);

        // One frame. inHasPlayer: the player has a record; inHeldID: the id the player holds.
        void step(bool inHasPlayer, int inHeldID, double inFrameRateFactor);

        // When arrow inIndex (0 or 1) is visible, keeps it fading out where it pointed.
        void pushOldHintArrow(int inIndex);

        // The hint list's answers, for those who steer the sheets.
        bool isHintFilterStringInvalid() const { return mList->isHintFilterStringInvalid(); }
        int getNumHints(int inObjectID) { return mList->getNumHints(inObjectID); }
        int getBookmark(int inObjectID) const { return mList->getBookmark(inObjectID); }
        const char *getFilter() const { return mList->getFilter(); }

        // The typed filter (copied; NULL or "" for none): the sheet refills at hint 0.
        void setFilter(const char *inFilter);

        // A new life: no hint object or index, no arrows, no filter (the sheets themselves
        // are hidden by the layout).
        void resetForFreshStart();

        int mCurrentHintObjectID = 0, mCurrentHintIndex = 0;
        // Asked for by pointer input, the player update handling and the Tab key.
        int mNextHintObjectID = 0, mNextHintIndex = 0;
        bool mForceHintRefresh = false;
        // Set by the Tab key, cleared when the sheet is refilled.
        bool mTabJustPressed = false;

        // Arrow animation, kept by the renderer.
        double mCurrentHintTargetPointerBounce[2] = {0, 0};
        float mCurrentHintTargetPointerFade[2] = {0, 0};
        doublePair mLastHintTargetPos[2] = {{0, 0}, {0, 0}};
        SimpleVector<OldHintArrow> mOldHintArrows;

    private:
        void stepLiveSheet(int inHeldID);
        void refill(bool inValidFilter, int inHeldID);
        void stepFilterSheet();

        SheetLayout *mLayout;
        HintList *mList;
        Font *mFont;
};

#endif

#ifndef TANDREL_GAMESOURCE_LIVEWORLD_INTERFACE_HINTSHEETS_H
#define TANDREL_GAMESOURCE_LIVEWORLD_INTERFACE_HINTSHEETS_H

#include "gameSource/liveWorld/interface/hintList.h"
#include "gameSource/liveWorld/interface/sheetLayout.h"

class Font;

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

    private:
        void stepLiveSheet(int inHeldID);
        void refill(bool inValidFilter, int inHeldID);
        void stepFilterSheet();

        SheetLayout *mLayout;
        HintList *mList;
        Font *mFont;
};

#endif

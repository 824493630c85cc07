#ifndef TANDREL_GAMESOURCE_LIVEWORLD_INPUT_HINTSELECTION_H
#define TANDREL_GAMESOURCE_LIVEWORLD_INPUT_HINTSELECTION_H

#include <memory>

#include "brassLoom/util/SimpleVector.h"

// Which hint the player asks for: the object shown, the index wanted, the typed filter and
// the last index shown for every object. Clicks pick the object, Tab steps the index, "/word"
// sets the filter; the hint sheets read it. Main thread only.
class HintSelection {
    public:
        // Bookmarks for object ids 1 to inMaxObjectID.
        explicit HintSelection(int inMaxObjectID);

        // True when no filter is typed or the typed one matched nothing.
        bool isHintFilterStringInvalid() const;

        // The number of hints of the object. Until the sheets build their own lists this is the
        // length of the kept list (mKeptHintIDs), whatever the object.
        int getNumHints(int inObjectID) const;

        // The hint index last shown for the object; 0 for an id outside 1 to the largest id.
        int getBookmark(int inObjectID) const;
        void setBookmark(int inObjectID, int inIndex);

        // The typed filter (copied; NULL or "" for none); asks for a refresh at hint 0.
        void setFilter(const char *inFilter);
        const char *getFilter() const { return mHintFilterString.get(); }

        int mCurrentHintObjectID = 0;
        int mNextHintObjectID = 0;
        int mNextHintIndex = 0;
        bool mForceHintRefresh = false;
        bool mHintFilterStringNoMatch = false;
        // Tab was pressed since the sheet last looked.
        bool justHitTab = false;
        // The ordered hints of the last object asked for.
        SimpleVector<int> mKeptHintIDs;

    private:
        int mMaxObjectID;
        std::unique_ptr<int[]> mHintBookmarks;
        std::unique_ptr<char[]> mHintFilterString;
};

#endif

#ifndef TANDREL_GAMESOURCE_LIVEWORLD_INTERFACE_HINTLIST_H
#define TANDREL_GAMESOURCE_LIVEWORLD_INTERFACE_HINTLIST_H

#include <memory>

#include "brassLoom/util/SimpleVector.h"
#include "gameSource/content/transitionBank.h"

// The crafting hints of an object, chosen and ordered from the transition bank, and the three
// lines of text a hint sheet shows for one of them ("use#on#gives"). With a typed filter the
// list becomes the chain of transitions that makes the wanted object, deepest first. Pure
// logic over the object, category and transition banks; main thread only.

// An id above 0 naming a category that is not a pattern and has at least one member.
bool isCategory(int inID);
// An id above 0 whose object has a food value above 0.
bool isFood(int inID);
// The transition can be taught: not a last use, a real actor and target, something made, no
// category on either side, and on bare ground only when it leaves something or eats.
bool getTransHintable(TransRecord *inTrans);
// The parent of a use dummy, else the id itself.
int findMainObjectID(int inID);
// The result worth naming on the sheet (a main object id, or 0 for nothing).
int getTransMostImportantResult(TransRecord *inTrans);

class HintList {
    public:
        // Bookmarks are kept for ids 1 to inMaxObjectID.
        explicit HintList(int inMaxObjectID);
        HintList(const HintList &) = delete;
        HintList &operator=(const HintList &) = delete;

        // Builds (or reuses, when neither the object nor the filter changed) the ordered list
        // of the object's hints; returns its length.
        int getNumHints(int inObjectID);

        // A new text "actor#target#result" for hint inIndex of the object ("noHint"'s
        // translation outside the list), freed by the caller with delete []. Also sets the
        // arrows' targets, pointing at neither side when it is inDoNotPointAtThis.
        char *getHintMessage(int inObjectID, int inIndex, int inDoNotPointAtThis);

        // The typed filter (copied; NULL or "" for none). The list is rebuilt on next use.
        void setFilter(const char *inFilter);
        const char *getFilter() const { return mHintFilterString.get(); }
        // True when no filter is typed or the typed one matched nothing.
        bool isHintFilterStringInvalid() const;

        // A new life: no filter and no filter text to show, the arrows point at nothing, and
        // the list is built anew on next use. The bookmarks stay.
        void resetForFreshStart();

        // The hint index last shown for the object; 0 outside 1 to the largest id.
        int getBookmark(int inObjectID) const;
        // Ignored outside 1 to the largest id.
        void setBookmark(int inObjectID, int inIndex);

        // Hint inIndex of the list last built, or NULL outside it.
        TransRecord *getHint(int inIndex);

        // The object ids the arrows point at (0 = none): the actor side, the target side.
        int mCurrentHintTargetObject[2] = {0, 0};
        // The text the filter sheet should show, or NULL.
        std::unique_ptr<char[]> mPendingFilterString;
        bool mHintFilterStringNoMatch = false;
        // Set when a list is built without a filter: the filter sheet goes back into hiding.
        bool mHideFilterSheet = false;

    private:
        void buildList(int inObjectID);
        bool walkBackFromMatches(SimpleVector<TransRecord *> *ioRelevant);
        void setFilterSheetText(int inObjectID, int inNumHits, int inNumAll,
                                int inNumRelevant);
        void orderList(int inObjectID, SimpleVector<TransRecord *> *inRelevant, bool inFiltered);

        SimpleVector<TransRecord *> mLastHintSortedList;
        // -1 before the first list, so that object 0 is built too.
        int mLastHintSortedSourceID = -1;
        bool mListBuilt = false;
        std::unique_ptr<char[]> mLastHintFilterString;
        std::unique_ptr<char[]> mHintFilterString;
        int mMaxObjectID;
        std::unique_ptr<int[]> mHintBookmarks;
};

#endif

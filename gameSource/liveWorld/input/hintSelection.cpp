/*
 * Keeps the hint choice, a bookmark for each object and the typed filter, where a new filter
 * restarts the hints at index 0.
 */
#include "gameSource/liveWorld/input/hintSelection.h"

#include <string.h>

// One slot more than the largest id lets ids index the array directly. mMaxObjectID must stay
// declared before mHintBookmarks, whose size is computed from it.
HintSelection::HintSelection(int inMaxObjectID)
    : mMaxObjectID(inMaxObjectID < 0 ? 0 : inMaxObjectID),
      mHintBookmarks(new int[mMaxObjectID + 1]()) {}

bool HintSelection::isHintFilterStringInvalid() const {
    return mHintFilterString == NULL || mHintFilterStringNoMatch;
}

int HintSelection::getNumHints(int) const {
    return mKeptHintIDs.size();
}

int HintSelection::getBookmark(int inObjectID) const {
    if (inObjectID < 1 || inObjectID > mMaxObjectID) {
        return 0;
    }
    return mHintBookmarks[inObjectID];
}

void HintSelection::setBookmark(int inObjectID, int inIndex) {
    if (inObjectID >= 1 && inObjectID <= mMaxObjectID) {
        mHintBookmarks[inObjectID] = inIndex;
    }
}

void HintSelection::setFilter(const char *inFilter) {
    // The old text is freed before the copy, so inFilter must not be a pointer got from
    // getFilter().
    mHintFilterString.reset();
    if (inFilter != NULL && inFilter[0] != '\0') {
        size_t n = strlen(inFilter);
        mHintFilterString.reset(new char[n + 1]);
        memcpy(mHintFilterString.get(), inFilter, n + 1);
    }
    mHintFilterStringNoMatch = false;
    mForceHintRefresh = true;
    mNextHintIndex = 0;
}

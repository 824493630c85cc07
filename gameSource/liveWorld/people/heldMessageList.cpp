/*
 * Holds one person's waiting texts and keeps two byte counts in step, one per list and one for all
 * lists. What a list adds to the total it takes off again when it is emptied or destroyed.
 */
#include "gameSource/liveWorld/people/heldMessageList.h"

#include <string.h>

int64_t HeldMessageList::sTotalBytes = 0;

HeldMessageList::~HeldMessageList() {
    clear();
}

HeldMessageList::HeldMessageList(HeldMessageList &&ioOther) noexcept
    : mTexts(std::move(ioOther.mTexts)), mBytes(ioOther.mBytes) {
    // A move leaves sTotalBytes alone; zeroing the source keeps its destructor from subtracting
    // the same bytes again.
    ioOther.mTexts.clear();
    ioOther.mBytes = 0;
}

HeldMessageList &HeldMessageList::operator=(HeldMessageList &&ioOther) noexcept {
    if (this != &ioOther) {
        clear();
        mTexts = std::move(ioOther.mTexts);
        mBytes = ioOther.mBytes;
        ioOther.mTexts.clear();
        ioOther.mBytes = 0;
    }
    return *this;
}

void HeldMessageList::emplace_back(char *inText) {
    int64_t length = (int64_t)strlen(inText);
    mTexts.emplace_back(inText);
    mBytes += length;
    sTotalBytes += length;
}

void HeldMessageList::takeAll(SimpleVector<char *> *outTexts) {
    for (std::unique_ptr<char[]> &text : mTexts) {
        outTexts->push_back(text.release());
    }
    mTexts.clear();
    sTotalBytes -= mBytes;
    mBytes = 0;
}

void HeldMessageList::clear() {
    mTexts.clear();
    sTotalBytes -= mBytes;
    mBytes = 0;
}

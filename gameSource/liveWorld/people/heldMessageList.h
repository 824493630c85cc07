#ifndef TANDREL_GAMESOURCE_LIVEWORLD_PEOPLE_HELDMESSAGELIST_H
#define TANDREL_GAMESOURCE_LIVEWORLD_PEOPLE_HELDMESSAGELIST_H

#include <stdint.h>

#include <memory>
#include <vector>

#include "brassLoom/util/SimpleVector.h"

// The server messages one person holds back until its move ends, oldest first, with the bytes
// they keep. The bytes of every list alive are counted together too, so that the holder can
// bound what all people hold at once without walking them. Texts are new char[] allocations.
class HeldMessageList {
    public:
        HeldMessageList() = default;
        ~HeldMessageList();
        HeldMessageList(HeldMessageList &&ioOther) noexcept;
        HeldMessageList &operator=(HeldMessageList &&ioOther) noexcept;
        HeldMessageList(const HeldMessageList &) = delete;
        HeldMessageList &operator=(const HeldMessageList &) = delete;

        // Takes the text (NUL-ended) at the end of the list.
        void emplace_back(char *inText);

        size_t size() const { return mTexts.size(); }
        bool empty() const { return mTexts.empty(); }
        const std::unique_ptr<char[]> &operator[](size_t inIndex) const {
            return mTexts[inIndex];
        }

        // Hands every text over, in order, to the end of outTexts (ownership moves) and
        // empties the list.
        void takeAll(SimpleVector<char *> *outTexts);

        // Frees every text.
        void clear();

        // Bytes of the texts held, without their NULs.
        int64_t getBytes() const { return mBytes; }
        // The same over every list alive.
        static int64_t getTotalBytes() { return sTotalBytes; }

    private:
        std::vector<std::unique_ptr<char[]>> mTexts;
        int64_t mBytes = 0;

        static int64_t sTotalBytes;
};

#endif

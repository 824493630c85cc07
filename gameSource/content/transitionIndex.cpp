#include "gameSource/content/transitionIndex.h"

#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>

namespace {

const uint32_t startSlots = 64;
// Tables of at least this size are aligned to it and asked for in huge pages: a look-up lands
// on a random slot, and the table of a large bank would otherwise span a thousand pages, more
// than the processor keeps translations for beside the lists the bank fills at the same time.
const size_t hugePageBytes = 2u << 20;

int shiftFor(uint32_t inNumSlots) {
    int bits = 0;
    while ((1u << bits) < inNumSlots) {
        bits++;
    }
    return 64 - bits;
}

// A zeroed table of inNumSlots slots, freed with free().
void *allocateSlots(uint32_t inNumSlots, size_t inSlotBytes) {
    size_t bytes = inSlotBytes * inNumSlots;
    void *p = NULL;
    if (bytes >= hugePageBytes) {
        if (posix_memalign(&p, hugePageBytes, bytes) != 0) {
            p = NULL;
        }
#ifdef MADV_HUGEPAGE
        if (p != NULL) {
            // Only a hint: without huge pages the table works the same.
            madvise(p, bytes, MADV_HUGEPAGE);
        }
#endif
    }
    if (p == NULL) {
        p = malloc(bytes);
    }
    if (p == NULL) {
        // As a failed new would end the program.
        abort();
    }
    memset(p, 0, bytes);
    return p;
}

}  // namespace

TransitionIndex::TransitionIndex() : mSlots(NULL) {
    makeEmpty(startSlots);
}

TransitionIndex::~TransitionIndex() {
    free(mSlots);
}

void TransitionIndex::makeEmpty(uint32_t inNumSlots) {
    free(mSlots);
    mSlots = static_cast<Slot *>(allocateSlots(inNumSlots, sizeof(Slot)));
    mMask = inNumSlots - 1;
    mShift = shiftFor(inNumSlots);
    mNumUsed = 0;
}

long TransitionIndex::findSlot(int inActor, int inTarget, uintptr_t inFlags) const {
    for (uint32_t i = slotOf(inActor, inTarget, inFlags);; i = (i + 1) & mMask) {
        const Slot &s = mSlots[i];
        if (s.firstAndFlags == 0) {
            return -1;
        }
        if (s.actor == inActor && s.target == inTarget && (s.firstAndFlags & flagBits) == inFlags) {
            return (long)i;
        }
    }
}

void TransitionIndex::resize(uint32_t inNumSlots) {
    Slot *old = mSlots;
    uint32_t oldSize = mMask + 1;
    uint32_t used = mNumUsed;
    mSlots = NULL;
    makeEmpty(inNumSlots);
    mNumUsed = used;
    // The keys land all over the new table: each one's slot is read a few keys ahead.
    const uint32_t lookAhead = 16;
    for (uint32_t k = 0; k < oldSize; k++) {
        if (k + lookAhead < oldSize && old[k + lookAhead].firstAndFlags != 0) {
            const Slot &next = old[k + lookAhead];
            __builtin_prefetch(
                &mSlots[slotOf(next.actor, next.target, next.firstAndFlags & flagBits)], 1);
        }
        if (old[k].firstAndFlags == 0) {
            continue;
        }
        uint32_t i = slotOf(old[k].actor, old[k].target, old[k].firstAndFlags & flagBits);
        while (mSlots[i].firstAndFlags != 0) {
            i = (i + 1) & mMask;
        }
        mSlots[i] = old[k];
    }
    free(old);
}

void TransitionIndex::add(TransRecord *inT) {
    uintptr_t flags = flagsOf(inT->lastUseActor, inT->lastUseTarget);
    // One walk of the probe run finds the key or the empty slot a new key takes.
    uint32_t i = slotOf(inT->actor, inT->target, flags);
    for (; mSlots[i].firstAndFlags != 0; i = (i + 1) & mMask) {
        const Slot &s = mSlots[i];
        if (s.actor == inT->actor && s.target == inT->target &&
            (s.firstAndFlags & flagBits) == flags) {
            int &shared = mSharedKeys[flags][keyOf(inT->actor, inT->target)];
            shared = shared == 0 ? 2 : shared + 1;
            return;
        }
    }
    if ((uint64_t)(mNumUsed + 1) * 4 > (uint64_t)(mMask + 1) * 3) {
        resize((mMask + 1) * 2);
        i = slotOf(inT->actor, inT->target, flags);
        while (mSlots[i].firstAndFlags != 0) {
            i = (i + 1) & mMask;
        }
    }
    mSlots[i] = Slot{(uintptr_t)inT | flags, inT->actor, inT->target};
    mNumUsed++;
}

bool TransitionIndex::remove(TransRecord *inT) {
    uintptr_t flags = flagsOf(inT->lastUseActor, inT->lastUseTarget);
    long found = findSlot(inT->actor, inT->target, flags);
    if (found < 0) {
        return false;
    }
    std::unordered_map<uint64_t, int> &sharedKeys = mSharedKeys[flags];
    if (!sharedKeys.empty()) {
        auto shared = sharedKeys.find(keyOf(inT->actor, inT->target));
        if (shared != sharedKeys.end()) {
            if (--shared->second == 1) {
                sharedKeys.erase(shared);
            }
            return (mSlots[found].firstAndFlags & ~flagBits) == (uintptr_t)inT;
        }
    }
    // Backward-shift deletion: later slots of the probe run move up into the hole, so that no
    // run is broken and no marker of a deleted slot is needed.
    uint32_t hole = (uint32_t)found;
    mSlots[hole] = Slot{};
    for (uint32_t i = (hole + 1) & mMask; mSlots[i].firstAndFlags != 0; i = (i + 1) & mMask) {
        const Slot &s = mSlots[i];
        uint32_t home = slotOf(s.actor, s.target, s.firstAndFlags & flagBits);
        // The entry may move to the hole unless its home lies after the hole on the way
        // round to the entry.
        bool homeAfterHole = hole <= i ? (home > hole && home <= i) : (home > hole || home <= i);
        if (!homeAfterHole) {
            mSlots[hole] = s;
            mSlots[i] = Slot{};
            hole = i;
        }
    }
    mNumUsed--;
    return false;
}

void TransitionIndex::setFirst(TransRecord *inT) {
    uintptr_t flags = flagsOf(inT->lastUseActor, inT->lastUseTarget);
    long found = findSlot(inT->actor, inT->target, flags);
    if (found >= 0) {
        mSlots[found].firstAndFlags = (uintptr_t)inT | flags;
    }
}

void TransitionIndex::clear() {
    makeEmpty(startSlots);
    for (int f = 0; f < 4; f++) {
        mSharedKeys[f].clear();
    }
}

void TransitionIndex::reserve(int inNumKeys) {
    uint32_t wanted = mMask + 1;
    while (wanted < 0x80000000u && (uint64_t)wanted * 3 < (uint64_t)inNumKeys * 4) {
        wanted *= 2;
    }
    if (wanted > mMask + 1) {
        resize(wanted);
    }
}

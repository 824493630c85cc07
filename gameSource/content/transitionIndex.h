#ifndef TANDREL_GAMESOURCE_TRANSITIONINDEX_H
#define TANDREL_GAMESOURCE_TRANSITIONINDEX_H

#include <stdint.h>

#include <unordered_map>

#include "gameSource/content/transitionBank.h"

// Finds the transition bank's rules by their key (actor, target and the two last-use flags) in
// constant time on average, instead of scanning a uses list. For each key it holds the first
// of the key's rules in the order of the list the bank's look-up would scan, and how many rules
// share the key (two files can name one key, for example the "_LT" and "_L" forms). It owns no
// rule and decides nothing about order: the bank tells it when a rule joins the end of that
// list or leaves it.
//
// An open-addressing table with linear probing, at most three quarters full, of 16-byte slots
// (4 MB for 200,000 keys), so that a look-up mostly reads one cache line of a table that stays
// small. The two flags ride in the low bits of the rule's pointer; the rare keys held by more
// than one rule are counted beside the table.
class TransitionIndex {
    public:
        TransitionIndex();
        ~TransitionIndex();
        TransitionIndex(const TransitionIndex &) = delete;
        TransitionIndex &operator=(const TransitionIndex &) = delete;

        // The first rule of the key, or NULL.
        TransRecord *find(int inActor, int inTarget, char inLastUseActor,
                          char inLastUseTarget) const {
            uintptr_t flags = flagsOf(inLastUseActor, inLastUseTarget);
            for (uint32_t i = slotOf(inActor, inTarget, flags);; i = (i + 1) & mMask) {
                const Slot &s = mSlots[i];
                if (s.firstAndFlags == 0) {
                    return NULL;
                }
                if (s.actor == inActor && s.target == inTarget &&
                    (s.firstAndFlags & flagBits) == flags) {
                    return (TransRecord *)(s.firstAndFlags & ~flagBits);
                }
            }
        }

        // Starts reading the slot where the key's look-up begins, so that a look-up soon
        // after finds it near the CPU.
        void prefetch(int inActor, int inTarget, char inLastUseActor,
                      char inLastUseTarget) const {
            __builtin_prefetch(
                &mSlots[slotOf(inActor, inTarget, flagsOf(inLastUseActor, inLastUseTarget))]);
        }

        // Notes a rule that now stands after every other rule of its key.
        void add(TransRecord *inT);

        // Forgets a rule. Returns true when it was the first of its key and others remain:
        // the caller then names the new first with setFirst.
        bool remove(TransRecord *inT);

        // Makes the rule the first of its key (which must hold rules).
        void setFirst(TransRecord *inT);

        // Forgets every rule and gives the table's memory back.
        void clear();
        // Makes room for this many keys, so that adding them does not grow the table.
        void reserve(int inNumKeys);

    private:
        struct Slot {
            // The first rule of the key with the flags in its two low bits (rules are
            // allocated with at least 4-byte alignment); 0 marks an empty slot.
            uintptr_t firstAndFlags;
            int actor;
            int target;
        };

        static const uintptr_t flagBits = 3;

        static uintptr_t flagsOf(char inLastUseActor, char inLastUseTarget) {
            return (inLastUseActor ? 2 : 0) + (inLastUseTarget ? 1 : 0);
        }
        static uint64_t keyOf(int inActor, int inTarget) {
            return ((uint64_t)(uint32_t)inActor << 32) | (uint32_t)inTarget;
        }
        uint32_t slotOf(int inActor, int inTarget, uintptr_t inFlags) const {
            // Multiplicative hashing: the top bits of the product depend on every bit of
            // the key.
            uint64_t k = (keyOf(inActor, inTarget) ^ (uint64_t)inFlags << 61) *
                         0x9E3779B97F4A7C15ULL;
            return (uint32_t)(k >> mShift);
        }
        // The slot holding the key, or -1.
        long findSlot(int inActor, int inTarget, uintptr_t inFlags) const;
        void resize(uint32_t inNumSlots);
        void makeEmpty(uint32_t inNumSlots);

        Slot *mSlots;
        uint32_t mMask;
        // 64 minus the number of bits of a slot number.
        int mShift;
        uint32_t mNumUsed;
        // Keys of more than one rule (by key and flags) with their number of rules.
        std::unordered_map<uint64_t, int> mSharedKeys[4];
};

#endif

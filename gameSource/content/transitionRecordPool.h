#ifndef TANDREL_GAMESOURCE_TRANSITIONRECORDPOOL_H
#define TANDREL_GAMESOURCE_TRANSITIONRECORDPOOL_H

#include "gameSource/content/transitionBank.h"

// The storage of the transition bank's records: blocks of many records each instead of one
// heap allocation per record. The generation adds rules by the hundred thousand; one by one,
// each costs a heap allocation and, on a fresh heap, a page fault every few dozen, and freed
// they leave the heap in pieces that the next load pays for again. A released record goes to a
// free list for the next one; releasing every record keeps the blocks for the bank's next load.
// Under AddressSanitizer a released or unused record is poisoned, so that a stale pointer to a
// rule still shows up. Main thread, as the bank.
class TransRecordPool {
    public:
        TransRecordPool();
        ~TransRecordPool();
        TransRecordPool(const TransRecordPool &) = delete;
        TransRecordPool &operator=(const TransRecordPool &) = delete;

        // A record holding a copy of inValue.
        TransRecord *make(const TransRecord &inValue);
        // Gives back a record made here.
        void release(TransRecord *inRecord);
        // Gives back every record at once; the blocks stay for the next records.
        void releaseAll();

    private:
        struct Block;

        Block *mFirst;
        // The block records are cut from next, and the next unused record in it.
        Block *mCurrent;
        int mNextInCurrent;
        // Released records, linked through their first bytes.
        TransRecord *mFree;
};

#endif

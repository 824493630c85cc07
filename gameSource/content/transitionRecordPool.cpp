/*
 * Serves a record from the free list first, then from the next uncut slot of the current block,
 * and allocates a block only when the chain has no further one. The blocks hang from mFirst in
 * order of allocation, and mCurrent walks along that chain, so after releaseAll the same blocks
 * are cut again from the start.
 */
#include "gameSource/content/transitionRecordPool.h"

#include <stddef.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define POOL_POISON(p, n) ((void)(p), (void)(n))
#define POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

// 4,096 records of 72 bytes: a block of about 300 KB.
const int recordsPerBlock = 4096;

static_assert(sizeof(TransRecord) >= sizeof(TransRecord *), "a free record holds a link");

}  // namespace

struct TransRecordPool::Block {
    TransRecord records[recordsPerBlock];
    Block *next;
};

TransRecordPool::TransRecordPool()
    : mFirst(NULL), mCurrent(NULL), mNextInCurrent(0), mFree(NULL) {
}

TransRecordPool::~TransRecordPool() {
    while (mFirst != NULL) {
        Block *next = mFirst->next;
        POOL_UNPOISON(mFirst->records, sizeof(mFirst->records));
        delete mFirst;
        mFirst = next;
    }
}

TransRecord *TransRecordPool::make(const TransRecord &inValue) {
    TransRecord *r = mFree;
    if (r != NULL) {
        POOL_UNPOISON(r, sizeof(TransRecord));
        // The link lies in the record's own bytes, so it is read after the unpoisoning and before
        // the copy of inValue overwrites it.
        mFree = *reinterpret_cast<TransRecord **>(r);
    }
    else {
        if (mCurrent == NULL || mNextInCurrent == recordsPerBlock) {
            // After releaseAll mCurrent is NULL while mFirst still leads the kept blocks.
            Block *next = mCurrent != NULL ? mCurrent->next : mFirst;
            if (next == NULL) {
                next = new Block;
                next->next = NULL;
                POOL_POISON(next->records, sizeof(next->records));
                if (mCurrent != NULL) {
                    mCurrent->next = next;
                }
                else {
                    mFirst = next;
                }
            }
            mCurrent = next;
            mNextInCurrent = 0;
        }
        r = &mCurrent->records[mNextInCurrent++];
        POOL_UNPOISON(r, sizeof(TransRecord));
    }
    *r = inValue;
    return r;
}

void TransRecordPool::release(TransRecord *inRecord) {
    *reinterpret_cast<TransRecord **>(inRecord) = mFree;
    mFree = inRecord;
    // Poisoning comes last, because the link has to be written into the record first.
    POOL_POISON(inRecord, sizeof(TransRecord));
}

void TransRecordPool::releaseAll() {
    for (Block *b = mFirst; b != NULL; b = b->next) {
        POOL_POISON(b->records, sizeof(b->records));
    }
    mCurrent = NULL;
    mNextInCurrent = 0;
    // The free list must go too, or its records would be handed out twice.
    mFree = NULL;
}

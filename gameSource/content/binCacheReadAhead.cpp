/*
 * Reads a folder cache's names and stored bytes on the calling thread, lets pool workers unpack
 * them, and hands the results out in reading order. A getFileName call drops the previous record,
 * tops up the queue and takes the next record as mCurrent; getFileContents then stores that record
 * in the cache and gives its bytes away. Contents must therefore be asked for before the next
 * name.
 */
#include "gameSource/content/binCacheReadAhead.h"

#include "brassLoom/util/stringUtils.h"

namespace {

const int kReadsPerWorker = 4;

}  // namespace

BinCacheReadAhead::BinCacheReadAhead(BinFolderCache inCache,
                                     bool (*inWanted)(const char *inName))
    : mCache(inCache), mWanted(inWanted), mNextToRead(-1),
      mWindow(WorkerPool::threadsBesideMain() * kReadsPerWorker),
      mPool(WorkerPool::threadsBesideMain()), mReads(&mPool), mCurrent(NULL) {}

BinCacheReadAhead::~BinCacheReadAhead() {
    // The current record goes first because the loop reuses mCurrent for each record it takes.
    dropCurrent();
    while (mReads.size() > 0) {
        mCurrent = mReads.takeNext();
        dropCurrent();
    }
}

void BinCacheReadAhead::dropCurrent() {
    if (mCurrent == NULL) {
        return;
    }
    delete[] mCurrent->name;
    delete[] mCurrent->bytes.stored;
    delete[] mCurrent->bytes.compressed;
    delete[] mCurrent->contents;
    delete mCurrent;
    mCurrent = NULL;
}

// Topped up only once half the reads are taken, so that the pool is handed many at once.
void BinCacheReadAhead::readAhead() {
    if (mReads.size() > mWindow / 2) {
        return;
    }
    while (mReads.size() < mWindow && mNextToRead < mCache.numFiles) {
        // The parentheses zero the struct, so an unwanted file keeps NULL stored bytes, its job
        // yields NULL, and dropCurrent can delete its pointers.
        Read *r = new Read();
        r->name = ::getFileName(mCache, mNextToRead);
        r->wanted = r->name != NULL && mWanted(r->name);
        if (r->wanted) {
            r->bytes = readFileBytes(mCache, mNextToRead);
        }
        mReads.queue(r, [](Read **inRead) {
            (*inRead)->contents = unpackFileBytes(&(*inRead)->bytes, &(*inRead)->length);
        });
        mNextToRead++;
    }
    mReads.start();
}

char *BinCacheReadAhead::getFileName(int inFileNumber) {
    dropCurrent();
    // Only the first number asked for sets the start; later numbers are ignored.
    if (mNextToRead < 0) {
        mNextToRead = inFileNumber;
    }
    readAhead();
    // Past the files the cache counts, where it has no name to give.
    if (mReads.size() == 0) {
        return NULL;
    }
    mCurrent = mReads.takeNext();
    return mCurrent->name != NULL ? stringDuplicate(mCurrent->name) : NULL;
}

unsigned char *BinCacheReadAhead::getFileContents(int *outLen) {
    if (mCurrent == NULL || !mCurrent->wanted) {
        return NULL;
    }
    // The record is written while rebuilding now, in the order of the names.
    bool stored = storeFileBytes(mCache, mCurrent->name, &mCurrent->bytes) != 0;
    unsigned char *contents = mCurrent->contents;
    // The caller owns the array from here on, so dropCurrent must not find it.
    mCurrent->contents = NULL;
    if (!stored) {
        delete[] contents;
        return NULL;
    }
    if (contents != NULL) {
        *outLen = mCurrent->length;
    }
    return contents;
}

#ifndef TANDREL_GAMESOURCE_BINCACHEREADAHEAD_H
#define TANDREL_GAMESOURCE_BINCACHEREADAHEAD_H

#include "brassLoom/system/WorkerPool.h"
#include "gameSource/content/binFolderCache.h"

// A binary folder cache read ahead of its bank: the main thread reads the next records as the
// cache's calling order asks (name, then contents for the files the bank wants), and worker
// threads inflate them (or, while rebuilding, compress them) side by side. The bank then takes
// names and contents in the same order, and gets what getFileName and getFileContents would
// have given it, with the cache written in the same order. The bank asks for every file in
// turn from the first it asks for; one read-ahead serves one opened cache. Main thread only.
class BinCacheReadAhead {
    public:
        // inWanted tells from a name whether the bank asks for that file's contents.
        BinCacheReadAhead(BinFolderCache inCache, bool (*inWanted)(const char *inName));

        // Waits for the workers and drops what was read ahead.
        ~BinCacheReadAhead();

        BinCacheReadAhead(const BinCacheReadAhead &) = delete;
        BinCacheReadAhead &operator=(const BinCacheReadAhead &) = delete;

        // As getFileName for the next file (a new string, or NULL).
        char *getFileName(int inFileNumber);

        // As getFileContents for the file just named; only for a name inWanted accepts.
        unsigned char *getFileContents(int *outLen);

    private:
        struct Read {
            char *name;
            bool wanted;
            BinFileBytes bytes;
            unsigned char *contents;
            int length;
        };

        void readAhead();
        void dropCurrent();

        BinFolderCache mCache;
        bool (*mWanted)(const char *inName);
        int mNextToRead;
        int mWindow;
        WorkerPool mPool;
        OrderedJobs<Read *> mReads;
        Read *mCurrent;
};

#endif

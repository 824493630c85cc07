#ifndef TANDREL_GAMESOURCE_BINFOLDERCACHE_H
#define TANDREL_GAMESOURCE_BINFOLDERCACHE_H

#include <stdio.h>

#include "brassLoom/io/file/File.h"
#include "brassLoom/util/SimpleVector.h"

// The binary folder cache: every image or sound file of a content folder kept as its own zlib
// record in one file, "bin_v%d_cache.fcz" with the data version number, read strictly in
// sequence. A bank opens it in its Start call and, in its Step calls, asks for every file in
// turn, its name and then its contents; the cache is rebuilt from the real files, record by
// record, when it is missing or damaged.
//
// Format: "%d#" (number of files), then per file "%s #%d %d#" (name, compressed length, raw
// length) followed by that many bytes of zlib data. Names hold no white space and at most 199
// characters. Main thread only, but for unpackFileBytes.

// The handle of one binary folder cache, passed by value; copies share what it points to.
typedef struct BinFolderCache {
    // The folder entries while rebuilding; empty while reading the cache file.
    SimpleVector<File *> *dirFiles;
    int numFiles;
    // Read while using the cache file, written while rebuilding; NULL when there is none.
    FILE *cacheFile;
    // Whether the entries are being cached anew.
    char rebuilding;
} BinFolderCache;

// Opens the binary cache of the folder for entries whose names contain inPattern.
// *outRebuildingCache becomes true when the cache is rebuilt during this load. Cache files of
// other data versions are deleted first unless setAutoClearOldBinCacheFiles turned that off.
// A cache is rebuilt when its header or any record header cannot be read, when a length is
// negative or larger than what the file holds, or when its last record is cut short. A
// missing folder gives a cache with no files. Free it with freeBinFolderCache.
BinFolderCache initBinFolderCache(const char *inFolderName, const char *inPattern,
                                  char *outRebuildingCache);

// A new copy of the next file's name, or NULL when there is none. While reading the cache
// file inFileNumber is not used: names come in the cache's order.
char *getFileName(BinFolderCache inCache, int inFileNumber);

// The next file's bytes (a new array) with their number in *outLen, or NULL. inFileName is
// the name getFileName just gave; while rebuilding it is written into the cache with the
// compressed bytes.
unsigned char *getFileContents(BinFolderCache inCache, int inFileNumber, char *inFileName,
                               int *outLen);

// The same contents in three steps, for a caller that inflates (or, while rebuilding,
// compresses) many files side by side on other threads: readFileBytes in place of
// getFileContents, unpackFileBytes on any thread, then storeFileBytes in the order of the
// reads. Only unpackFileBytes may run off the main thread.
typedef struct BinFileBytes {
    // The zlib bytes of a cached record, or the entry's own bytes while rebuilding; NULL when
    // nothing could be read.
    unsigned char *stored;
    int storedLength;
    // What the zlib bytes inflate to.
    int rawLength;
    // stored is zlib data to inflate.
    char inflate;
    // Rebuilding into a cache file: stored is compressed into compressed, to be written.
    char compress;
    unsigned char *compressed;
    int compressedLength;
} BinFileBytes;

BinFileBytes readFileBytes(BinFolderCache inCache, int inFileNumber);

// The file's bytes (a new array) with their number in *outLen, or NULL; frees the stored ones.
unsigned char *unpackFileBytes(BinFileBytes *inOutBytes, int *outLen);

// Writes the record while rebuilding and frees the compressed bytes; false when it was not
// written, and the unpacked bytes then count as unread.
char storeFileBytes(BinFolderCache inCache, char *inFileName, BinFileBytes *inOutBytes);

// Frees the entries and closes the cache file.
void freeBinFolderCache(BinFolderCache inCache);

// Deletes every entry of the folder whose name contains both "bin_" and "cache.fcz".
void clearAllBinCacheFiles(File *inFolder);

// Whether binary cache files of other data versions are deleted when a cache opens (on at
// start).
void setAutoClearOldBinCacheFiles(char inAutoClear);

#endif

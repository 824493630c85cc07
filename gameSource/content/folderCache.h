#ifndef TANDREL_GAMESOURCE_FOLDERCACHE_H
#define TANDREL_GAMESOURCE_FOLDERCACHE_H

#include "brassLoom/io/file/File.h"
#include "brassLoom/util/SimpleVector.h"

// The text folder cache: every cached text file of a content folder kept in one compressed
// file, "cache.fcz", beside them. A bank opens it in its Start call, asks for each file by
// number (name first, then contents) in its Step calls and frees it in its Finish call. When
// the cache file is missing, damaged or no longer lists the folder's files, it is rebuilt from
// the real files during the same load and written when it is freed.
//
// Format of "cache.fcz": "%d %d " (raw length, compressed length) followed by that many bytes
// of zlib data, which inflate to the index and the data block:
//     "%d\n" count, then per file "name %d %d\n" (offset, length), then "#", then the texts of
//     all files back to back (offsets count from the byte after "#").
// Main thread only.

// One file of a text folder cache.
typedef struct CacheFileRecord {
    // Name without path; NULL while rebuilding until the bank asks for it.
    char *fileName;
    // The folder entry while rebuilding; NULL for records read from the cache file.
    File *file;
    // Offset of the text in the data block; -1 while rebuilding until the text was read.
    int dataBlockOffset;
    int length;
} CacheFileRecord;

typedef CacheFileRecord FolderFileRecord;

// The handle of one text folder cache, passed by value; all copies share what it points to.
typedef struct FolderCache {
    File *folderDir;
    int numFiles;
    CacheFileRecord *fileRecords;
    // The inflated data block, NUL-terminated, when the cache file was used; NULL while
    // rebuilding (NULL means "rebuilding").
    char *dataBlock;
    // Collects the texts read while rebuilding.
    SimpleVector<char> *newDataBlock;
} FolderCache;

// Opens the cache of the folder. *outRebuildingCache becomes true when the cache is rebuilt
// during this load. inInclusionTest decides from a file name whether the file belongs in the
// cache. inForceRebuild deletes an existing cache file first. A missing folder gives a cache
// with no files. Free the handle with freeFolderCache.
FolderCache initFolderCache(const char *inFolderName, char *outRebuildingCache,
                            char (*inInclusionTest)(char *), char inForceRebuild = false);

// A new copy of the name (without path) of file inFileNumber, 0 to numFiles - 1; NULL for a
// number outside that range.
char *getFileName(FolderCache inCache, int inFileNumber);

// The text of file inFileNumber as a new NUL-terminated string; NULL for a number outside the
// range or a folder file that cannot be read while rebuilding.
char *getFileContents(FolderCache inCache, int inFileNumber);

// Writes the cache file when it was rebuilt, then frees everything the handle holds.
void freeFolderCache(FolderCache inCache);


// The reader of the cache file's bytes, which initFolderCache uses. Every length and offset in
// the bytes is checked against what is really there: the header's lengths must fit the file,
// the raw length may be at most 1032 times the compressed length (the most zlib can achieve),
// and the index must hold its count of well-formed records, a "#" and offsets and lengths that
// lie inside the data block. On success returns true with *outNumFiles records (names copied,
// no File, offsets and lengths set) in *outRecords and the data block as a new NUL-terminated
// string in *outDataBlock; the caller frees them with freeCacheFileRecords and delete [].
// On any fault returns false and allocates nothing.
char readFolderCacheBytes(const unsigned char *inBytes, int inLength, int *outNumFiles,
                          CacheFileRecord **outRecords, char **outDataBlock);

// The same for the inflated text alone (index and data block), inLength bytes.
char readFolderCacheIndex(const char *inText, int inLength, int *outNumFiles,
                          CacheFileRecord **outRecords, char **outDataBlock);

// Frees the names, Files and the array of inNumRecords records.
void freeCacheFileRecords(CacheFileRecord *inRecords, int inNumRecords);

#endif

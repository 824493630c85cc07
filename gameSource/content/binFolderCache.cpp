/*
 * Keeps a folder's files as compressed records in one cache file and hands them out one after
 * another. Opening picks a cache name, walks the record headers to check them, and if that fails
 * lists the real files and starts a new cache file. Each file then passes through getFileName,
 * readFileBytes, unpackFileBytes and storeFileBytes; getFileContents joins the last three. While a
 * cache is read, the position of the shared stream decides which record comes next; while
 * rebuilding, folder entries are picked by number.
 */
#include "gameSource/content/binFolderCache.h"

#include <string.h>
#include <sys/stat.h>

#include "brassLoom/formats/zipCompress.h"
#include "brassLoom/game/gameHooks.h"
#include "brassLoom/util/stringUtils.h"

namespace {

char sAutoClear = true;

// Deflate cannot shrink data by more than about 1032 to 1.
const long kMaxInflationRatio = 1032;

bool isBinCacheName(const char *inName) {
    return strstr(inName, "bin_") != NULL && strstr(inName, "cache.fcz") != NULL;
}

void deleteFiles(File **inFiles, int inNumFiles) {
    for (int i = 0; i < inNumFiles; i++) {
        delete inFiles[i];
    }
    delete[] inFiles;
}

// The size on disk, without moving the stream (a seek would drop its buffer).
long fileSizeOf(FILE *inFile) {
    struct stat s;
    if (fstat(fileno(inFile), &s) != 0) {
        return -1;
    }
    return (long)s.st_size;
}

// Lengths of one record as they must be to describe bytes that are really there: not
// negative, the compressed bytes within the inRemaining bytes left in the file, and a raw
// length that deflate could have produced from them.
bool recordLengthsPlausible(long inCompressedLength, long inRawLength, long inRemaining) {
    // For example, 10 compressed bytes may claim at most 10320 raw bytes, and 0 compressed bytes
    // only 0 raw ones. This bounds the arrays allocated later from lengths found in the file.
    return inCompressedLength >= 0 && inRawLength >= 0 && inCompressedLength <= inRemaining &&
           inRawLength <= kMaxInflationRatio * inCompressedLength;
}

bool readRecordLengths(FILE *inFile, long *outCompressedLength, long *outRawLength) {
    // Both lengths must fit an int, because readCachedRecord narrows them. Negative values pass
    // here and are turned away by recordLengthsPlausible.
    return fscanf(inFile, "%ld %ld#", outCompressedLength, outRawLength) == 2 &&
           *outCompressedLength <= 0x7FFFFFFF && *outRawLength <= 0x7FFFFFFF;
}

// Walks every record header; returns -1 when all N are there and whole, else the number of
// the first record that is not.
int verifyRecords(FILE *inFile, int inNumFiles) {
    // If the size cannot be had this is -1, the remaining length comes out negative, and the first
    // record is reported as bad.
    long fileLength = fileSizeOf(inFile);
    char name[200];
    for (int i = 0; i < inNumFiles; i++) {
        long compressedLength = 0;
        long rawLength = 0;
        if (fscanf(inFile, "%199s #", name) != 1 ||
            !readRecordLengths(inFile, &compressedLength, &rawLength)) {
            return i;
        }
        long position = ftell(inFile);
        // Seeking past the end of a file can succeed, so it is the comparison with the remaining
        // length, not fseek, that catches a last record cut short.
        if (position < 0 ||
            !recordLengthsPlausible(compressedLength, rawLength, fileLength - position) ||
            fseek(inFile, compressedLength, SEEK_CUR) != 0) {
            return i;
        }
    }
    return -1;
}

// Opens and checks the cache file; NULL (with the printed reason) when it must be rebuilt.
FILE *openVerifiedCache(const char *inPath, const char *inCacheName, const char *inFolderName,
                        int *outNumFiles) {
    FILE *f = fopen(inPath, "rb");
    if (f == NULL) {
        printf("Reading num files from %s failed, rebuilding\n", inCacheName);
        return NULL;
    }
    long numFiles = 0;
    if (fscanf(f, "%ld#", &numFiles) != 1 || numFiles < 0 || numFiles > 0x7FFFFFFF) {
        printf("Reading num files from %s failed, rebuilding\n", inCacheName);
        fclose(f);
        return NULL;
    }
    printf("Opened a %s from the %s folder with %d files\n", inCacheName, inFolderName,
           (int)numFiles);
    long start = ftell(f);
    int failure = verifyRecords(f, (int)numFiles);
    // A failure of -1 means every record passed. The stream then goes back to just after the file
    // count, where getFileName expects the first name.
    if (failure >= 0 || start < 0 || fseek(f, start, SEEK_SET) != 0) {
        printf("Cache file verification for %s failed on file %d/%d, rebuilding\n",
               inCacheName, failure, (int)numFiles);
        fclose(f);
        return NULL;
    }
    *outNumFiles = (int)numFiles;
    return f;
}

// Deletes caches of other versions (or, with auto-clear off, adopts the last one found) and
// returns the name of the cache to use. Only names are looked at, from one listing.
char *chooseCacheName(File *inFolder) {
    // Two copies are kept because cacheName may be replaced in the loop, while currentName stays
    // the name that entries are compared with. With auto-clear off, another version's cache is
    // adopted even when the current one exists too. The caller frees the returned name.
    char *cacheName = autoSprintf("bin_v%d_cache.fcz", versionNumber);
    char *currentName = stringDuplicate(cacheName);
    SimpleVector<DirectoryEntry> *entries = inFolder->getChildEntries();
    for (int i = 0; entries != NULL && i < entries->size(); i++) {
        char *name = entries->getElementDirect(i).name;
        if (strcmp(name, currentName) != 0 && isBinCacheName(name)) {
            if (sAutoClear) {
                printf("Removing outdated bin_cache file:  %s\n", name);
                File *old = inFolder->getChildFile(name);
                old->remove();
                delete old;
            } else {
                delete[] cacheName;
                cacheName = stringDuplicate(name);
            }
        }
    }
    freeDirectoryEntries(entries);
    delete[] currentName;
    return cacheName;
}

void startRebuild(BinFolderCache *inOutCache, File *inFolder, const char *inPattern,
                  const char *inCachePath) {
    inOutCache->rebuilding = true;
    int numEntries = 0;
    File **entries = inFolder->getChildFiles(&numEntries);
    for (int i = 0; i < numEntries; i++) {
        char *name = entries[i]->getFileName();
        if (strstr(name, inPattern) != NULL) {
            // Matching entries now belong to dirFiles and are deleted by freeBinFolderCache; the
            // others are deleted here, so that afterwards only the array itself has to be freed.
            inOutCache->dirFiles->push_back(entries[i]);
        } else {
            delete entries[i];
        }
        delete[] name;
    }
    delete[] entries;
    inOutCache->numFiles = inOutCache->dirFiles->size();
    inOutCache->cacheFile = fopen(inCachePath, "wb");
    // Without a cache file the rebuild still goes on: names and contents come from dirFiles, and
    // readFileBytes leaves compress off so that nothing is written.
    if (inOutCache->cacheFile == NULL) {
        printf("Could not create binary cache %s; files are read without it\n", inCachePath);
        return;
    }
    // The count is written before any record. If the load stops early or an entry cannot be read,
    // fewer records follow than announced, verifyRecords runs out of data at the next opening, and
    // the cache is rebuilt.
    fprintf(inOutCache->cacheFile, "%d#", inOutCache->numFiles);
}

unsigned char *readEntry(BinFolderCache inCache, int inFileNumber, int *outLen) {
    File *entry = inCache.dirFiles->getElementDirect(inFileNumber);
    unsigned char *raw = entry->readFileContents(outLen, false);
    if (raw == NULL) {
        char *path = entry->getFullFileName();
        printf("Could not read %s while rebuilding its folder's binary cache\n", path);
        delete[] path;
    }
    return raw;
}

// The lengths and zlib bytes of the next cached record; NULL when they cannot be read.
unsigned char *readCachedRecord(BinFolderCache inCache, int *outCompressedLength,
                                int *outRawLength) {
    // This is the case of a missing folder, which has neither entries nor a cache file.
    if (inCache.cacheFile == NULL) {
        return NULL;
    }
    long compressedLength = 0;
    long rawLength = 0;
    if (!readRecordLengths(inCache.cacheFile, &compressedLength, &rawLength)) {
        return NULL;
    }
    // The stream now stands at the first compressed byte, so the remaining length covers this
    // record's data and whatever follows it. The check comes before the allocation, which takes
    // its size from the file.
    long position = ftell(inCache.cacheFile);
    long remaining = fileSizeOf(inCache.cacheFile) - position;
    if (position < 0 || !recordLengthsPlausible(compressedLength, rawLength, remaining)) {
        return NULL;
    }
    unsigned char *compressed = new unsigned char[compressedLength > 0 ? compressedLength : 1];
    size_t numRead = fread(compressed, 1, (size_t)compressedLength, inCache.cacheFile);
    if (numRead < (size_t)compressedLength) {
        delete[] compressed;
        return NULL;
    }
    *outCompressedLength = (int)compressedLength;
    *outRawLength = (int)rawLength;
    return compressed;
}

}  // namespace


BinFolderCache initBinFolderCache(const char *inFolderName, const char *inPattern,
                                  char *outRebuildingCache) {
    *outRebuildingCache = false;
    // The list exists even when the folder does not, so callers can take its size without a NULL
    // test.
    BinFolderCache c = {new SimpleVector<File *>(), 0, NULL, false};
    File folder(NULL, inFolderName);
    if (!folder.exists() || !folder.isDirectory()) {
        return c;
    }
    char *cacheName = chooseCacheName(&folder);
    File *cacheFile = folder.getChildFile(cacheName);
    char *cachePath = cacheFile->getFullFileName();
    if (cacheFile->exists()) {
        c.cacheFile = openVerifiedCache(cachePath, cacheName, inFolderName, &c.numFiles);
    }
    // A cache that is absent and one that was rejected both arrive here with a NULL stream, and
    // numFiles is still 0 because openVerifiedCache sets it only on success.
    if (c.cacheFile == NULL) {
        *outRebuildingCache = true;
        startRebuild(&c, &folder, inPattern, cachePath);
    }
    delete[] cachePath;
    delete cacheFile;
    delete[] cacheName;
    return c;
}

char *getFileName(BinFolderCache inCache, int inFileNumber) {
    if (inCache.rebuilding) {
        if (inFileNumber < 0 || inFileNumber >= inCache.dirFiles->size()) {
            return NULL;
        }
        return inCache.dirFiles->getElementDirect(inFileNumber)->getFileName();
    }
    if (inCache.cacheFile == NULL) {
        return NULL;
    }
    char name[200];
    // The stream must stand just past the previous record's data. The width of 199 leaves room for
    // the terminating zero in the 200-character buffer.
    if (fscanf(inCache.cacheFile, "%199s #", name) != 1) {
        return NULL;
    }
    return stringDuplicate(name);
}

BinFileBytes readFileBytes(BinFolderCache inCache, int inFileNumber) {
    BinFileBytes b = {NULL, 0, 0, false, false, NULL, 0};
    if (!inCache.rebuilding) {
        b.stored = readCachedRecord(inCache, &b.storedLength, &b.rawLength);
        b.inflate = b.stored != NULL;
        return b;
    }
    if (inFileNumber < 0 || inFileNumber >= inCache.dirFiles->size()) {
        return b;
    }
    b.stored = readEntry(inCache, inFileNumber, &b.storedLength);
    // While rebuilding, the entry's own size is the raw length that goes into the record header.
    b.rawLength = b.storedLength;
    b.compress = b.stored != NULL && inCache.cacheFile != NULL;
    return b;
}

unsigned char *unpackFileBytes(BinFileBytes *inOutBytes, int *outLen) {
    unsigned char *stored = inOutBytes->stored;
    // The stored array is taken over here: it is either freed or returned below. Clearing the
    // field keeps a later cleanup of the struct, such as dropCurrent, from freeing it again.
    inOutBytes->stored = NULL;
    if (stored == NULL) {
        return NULL;
    }
    if (inOutBytes->inflate) {
        unsigned char *raw =
            zipDecompress(stored, inOutBytes->storedLength, inOutBytes->rawLength);
        delete[] stored;
        if (raw != NULL) {
            *outLen = inOutBytes->rawLength;
        }
        return raw;
    }
    // When rebuilding, the raw bytes are themselves the result, and the compressed copy stays in
    // the struct until storeFileBytes writes it. If compression fails, the contents are given up
    // as well and compress stays set, which makes storeFileBytes return false.
    if (inOutBytes->compress) {
        inOutBytes->compressed =
            zipCompress(stored, inOutBytes->storedLength, &inOutBytes->compressedLength);
        if (inOutBytes->compressed == NULL) {
            delete[] stored;
            return NULL;
        }
    }
    *outLen = inOutBytes->storedLength;
    return stored;
}

char storeFileBytes(BinFolderCache inCache, char *inFileName, BinFileBytes *inOutBytes) {
    // Having nothing to write counts as success. That covers reading from a cache, an entry that
    // could not be read, and a rebuild without a cache file.
    if (!inOutBytes->compress) {
        return true;
    }
    unsigned char *compressed = inOutBytes->compressed;
    inOutBytes->compressed = NULL;
    if (compressed == NULL) {
        return false;
    }
    // A file a.tga of 300 bytes that compresses to 120 gives "a.tga #120 300#" followed by the 120
    // bytes. Header and data must follow each other directly, since readers find the next record
    // by skipping the compressed length.
    int length = inOutBytes->compressedLength;
    int headerWritten = fprintf(inCache.cacheFile, "%s #%d %d#", inFileName, length,
                                inOutBytes->rawLength);
    size_t written = fwrite(compressed, 1, (size_t)length, inCache.cacheFile);
    delete[] compressed;
    return headerWritten >= 0 && written >= (size_t)length;
}

unsigned char *getFileContents(BinFolderCache inCache, int inFileNumber, char *inFileName,
                               int *outLen) {
    BinFileBytes b = readFileBytes(inCache, inFileNumber);
    // The length goes through a local so that *outLen is left alone whenever NULL is returned.
    int length = 0;
    unsigned char *raw = unpackFileBytes(&b, &length);
    if (!storeFileBytes(inCache, inFileName, &b)) {
        delete[] raw;
        return NULL;
    }
    if (raw != NULL) {
        *outLen = length;
    }
    return raw;
}

// Copies of the handle share the list and the stream, so this is called once for all of them, and
// no copy may be used afterwards.
void freeBinFolderCache(BinFolderCache inCache) {
    if (inCache.dirFiles != NULL) {
        for (int i = 0; i < inCache.dirFiles->size(); i++) {
            delete inCache.dirFiles->getElementDirect(i);
        }
        delete inCache.dirFiles;
    }
    if (inCache.cacheFile != NULL) {
        fclose(inCache.cacheFile);
    }
}

void clearAllBinCacheFiles(File *inFolder) {
    int numEntries = 0;
    File **entries = inFolder->getChildFiles(&numEntries);
    for (int i = 0; i < numEntries; i++) {
        char *name = entries[i]->getFileName();
        if (isBinCacheName(name)) {
            entries[i]->remove();
        }
        delete[] name;
    }
    deleteFiles(entries, numEntries);
}

void setAutoClearOldBinCacheFiles(char inAutoClear) {
    sAutoClear = inAutoClear;
}

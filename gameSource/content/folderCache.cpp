/*
 * Serves the text files of one folder by number, either from a single compressed cache file or,
 * when that cannot be used, from the real files while collecting what a new cache needs.
 * initFolderCache picks the mode: it reads and checks the cache bytes, compares the cached names
 * with the folder, and falls back to a folder listing. Whether dataBlock is NULL tells the later
 * calls which mode applies. While rebuilding, getFileName and getFileContents fill the shared
 * records and newDataBlock as a side effect, and freeFolderCache writes the new cache from them
 * before it releases anything.
 */
#include "gameSource/content/folderCache.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "brassLoom/formats/zipCompress.h"
#include "brassLoom/system/Time.h"
#include "brassLoom/util/stringUtils.h"

namespace {

const char *const kCacheFileName = "cache.fcz";

// Deflate cannot shrink data by more than about 1032 to 1, so a larger claimed raw length is
// damage, not data.
const long long kMaxInflationRatio = 1032;

// The shortest record line, "a 0 0\n".
const int kMinRecordLineLength = 6;

// A read position that never moves past end.
struct Cursor {
    const char *pos;
    const char *end;
};

// A decimal integer (optional sign) at the cursor, followed by one separator character that
// is skipped. False, with the cursor unmoved, when there are no digits, the number does not
// fit an int or no separator follows.
bool readInt(Cursor *inOutCursor, int *outValue) {
    // Works on a copy of the position, so an early return leaves the caller's cursor where it was.
    const char *p = inOutCursor->pos;
    const char *end = inOutCursor->end;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) {
        negative = (*p == '-');
        p++;
    }
    long long value = 0;
    const char *digitsStart = p;
    while (p < end && *p >= '0' && *p <= '9') {
        value = value * 10 + (*p - '0');
        // Tested after each digit, so value cannot grow far enough to overflow a long long. The
        // limit is one above INT_MAX because the sign is not applied yet: 2147483648 must pass
        // here to allow -2147483648, and without a minus the range test below rejects it.
        if (value > (long long)INT_MAX + 1) {
            return false;
        }
        p++;
    }
    // A number that touches the end of the input has no separator and fails. This also keeps the p
    // + 1 below from moving the cursor past end.
    if (p == digitsStart || p >= end) {
        return false;
    }
    if (negative) {
        value = -value;
    }
    if (value > INT_MAX || value < INT_MIN) {
        return false;
    }
    *outValue = (int)value;
    inOutCursor->pos = p + 1;
    return true;
}

// A record's name runs to the next space; it must be non-empty and hold no NUL.
char *readName(Cursor *inOutCursor) {
    // The search for the space is bounded by the bytes left, since the text need not be
    // NUL-terminated. The returned name is a new array for the caller to delete, and the cursor
    // then stands on the first character after the space.
    const char *start = inOutCursor->pos;
    size_t available = (size_t)(inOutCursor->end - start);
    const char *space = (const char *)memchr(start, ' ', available);
    if (space == NULL || space == start) {
        return NULL;
    }
    size_t nameLength = (size_t)(space - start);
    if (memchr(start, '\0', nameLength) != NULL) {
        return NULL;
    }
    char *name = new char[nameLength + 1];
    memcpy(name, start, nameLength);
    name[nameLength] = '\0';
    inOutCursor->pos = space + 1;
    return name;
}

// qsort passes the addresses of the array's elements, here pointers to char pointers, hence the
// extra dereference. strcmp gives the byte order that the walk in checkStaleness depends on.
int compareNames(const void *inA, const void *inB) {
    return strcmp(*(char *const *)inA, *(char *const *)inB);
}

// The cache file lies in the folder it describes, so it is kept out even if the inclusion test
// accepts its name. Both the staleness check and the rebuild listing decide through this function
// and thus agree on which names belong.
bool isCachedName(char *inName, char (*inInclusionTest)(char *)) {
    return inInclusionTest(inName) && strcmp(inName, kCacheFileName) != 0;
}

// Directories are ruled out before the name is fetched, so a folder whose name passes the
// inclusion test is not taken for a text file.
bool isCachedFolderEntry(File *inEntry, char (*inInclusionTest)(char *)) {
    if (inEntry->isDirectory()) {
        return false;
    }
    char *name = inEntry->getFileName();
    bool included = isCachedName(name, inInclusionTest);
    delete[] name;
    return included;
}

// Compares the set of cached names with the folder's included files, printing what differs.
// The folder's names and kinds come from one listing, so a folder of thousands of files costs
// no status query per file.
bool checkStaleness(const char *inFolderName, File *inFolder, CacheFileRecord *inRecords,
                    int inNumRecords, char (*inInclusionTest)(char *)) {
    printf("Checking that cache contains all of %s folder's current files...\n", inFolderName);
    timeSec_t startTime = Time::getCurrentTime();

    // Sorted by name in byte order, as the cached names are below.
    SimpleVector<DirectoryEntry> *entries = inFolder->getChildEntries();
    // A listing that gives NULL counts as an empty folder: a cache with records is then stale
    // through its extra files, and one without records is current.
    int numEntries = entries != NULL ? entries->size() : 0;

    // Sorts an array of borrowed name pointers instead of the records, because a record's position
    // is the file number callers use. Only the array is deleted at the end; the names still belong
    // to the records.
    char **cachedNames = new char *[inNumRecords > 0 ? inNumRecords : 1];
    for (int i = 0; i < inNumRecords; i++) {
        cachedNames[i] = inRecords[i].fileName;
    }
    qsort(cachedNames, (size_t)inNumRecords, sizeof(char *), compareNames);

    bool stale = false;
    int j = 0;
    // Walks both sorted lists together and stops at the first difference. With a.txt and c.txt
    // cached and a.txt, b.txt and c.txt in the folder, a.txt matches and moves j to 1, then b.txt
    // meets c.txt and the cache is stale. Only names are compared, so changed contents under the
    // same name do not count as a difference.
    for (int i = 0; i < numEntries && !stale; i++) {
        DirectoryEntry entry = entries->getElementDirect(i);
        if (entry.isDirectory || !isCachedName(entry.name, inInclusionTest)) {
            continue;
        }
        // Must come before the strcmp: once the cached names are used up, cachedNames[j] would lie
        // outside the array.
        if (j >= inNumRecords) {
            printf("Folder file %s not present in cache.\n", entry.name);
            stale = true;
        } else if (strcmp(cachedNames[j], entry.name) != 0) {
            printf("Cache file %s does not match folder file %s\n", cachedNames[j], entry.name);
            stale = true;
        } else {
            j++;
        }
    }
    // Cached names left over after the walk have no file in the folder any more. After an earlier
    // mismatch the remainder says nothing, so it is not counted then.
    if (!stale && j < inNumRecords) {
        printf("Cache contains %d extra files not present in folder\n", inNumRecords - j);
        stale = true;
    }

    printf("%s", stale ? "Cache stale, rebuilding -- " : "Cache not stale -- ");
    printf("Checking took %f ms\n", (Time::getCurrentTime() - startTime) * 1000.0);

    delete[] cachedNames;
    freeDirectoryEntries(entries);
    return stale;
}

// One record per included folder entry, in the operating system's order, with no name yet.
void listFolderForRebuild(FolderCache *inOutCache, char (*inInclusionTest)(char *)) {
    int numEntries = 0;
    File **entries = inOutCache->folderDir->getChildFiles(&numEntries);
    SimpleVector<CacheFileRecord> records;
    for (int i = 0; i < numEntries; i++) {
        if (isCachedFolderEntry(entries[i], inInclusionTest)) {
            // The record takes over the File, which getFileName and getFileContents read through
            // later and freeCacheFileRecords deletes. The offset -1 marks a text that was not read
            // yet.
            CacheFileRecord r = {NULL, entries[i], -1, 0};
            records.push_back(r);
        } else {
            delete entries[i];
        }
    }
    // Frees only the array; its Files were either handed to records or deleted in the loop.
    delete[] entries;
    inOutCache->numFiles = records.size();
    inOutCache->fileRecords = records.getElementArray();
}

void appendFormatted(SimpleVector<char> *inOutText, char *inFormatted) {
    inOutText->appendElementString(inFormatted);
    delete[] inFormatted;
}

// Builds index and texts in memory, compresses them and writes the result. Texts "abc" and "de" of
// files x and y give "2\nx 0 3\ny 3 2\n#abcde", a raw length of 20. A file that was not both named
// and read during the rebuild is left out, so the next staleness check finds it uncovered and
// rebuilds again.
void writeCacheFile(FolderCache inCache) {
    SimpleVector<char> text;
    int numWritten = 0;
    // The count stands before the records in the text, so it takes a pass of its own. Its
    // condition must stay the same as in the loop below, or the reader would expect a wrong number
    // of records.
    for (int i = 0; i < inCache.numFiles; i++) {
        CacheFileRecord *r = &inCache.fileRecords[i];
        if (r->fileName != NULL && r->dataBlockOffset != -1) {
            numWritten++;
        }
    }
    appendFormatted(&text, autoSprintf("%d\n", numWritten));
    for (int i = 0; i < inCache.numFiles; i++) {
        CacheFileRecord *r = &inCache.fileRecords[i];
        if (r->fileName != NULL && r->dataBlockOffset != -1) {
            text.appendElementString(r->fileName);
            appendFormatted(&text, autoSprintf(" %d %d\n", r->dataBlockOffset, r->length));
        }
    }
    text.push_back('#');
    // With no text collected there is no element 0 to point at, and the data block stays empty.
    if (inCache.newDataBlock->size() > 0) {
        text.appendArray(inCache.newDataBlock->getElementFast(0), inCache.newDataBlock->size());
    }

    timeSec_t startTime = Time::getCurrentTime();
    int compressedLength = 0;
    unsigned char *compressed = zipCompress((const unsigned char *)text.getElementFast(0),
                                            text.size(), &compressedLength);
    if (compressed == NULL) {
        return;
    }
    printf("Compressing took %f seconds\n", Time::getCurrentTime() - startTime);

    File *cacheFile = inCache.folderDir->getChildFile(kCacheFileName);
    char *path = cacheFile->getFullFileName();
    // Binary mode keeps platforms that translate line ends from altering the compressed bytes.
    FILE *f = fopen(path, "wb");
    if (f != NULL) {
        fprintf(f, "%d %d ", text.size(), compressedLength);
        size_t numBytesWritten = fwrite(compressed, 1, (size_t)compressedLength, f);
        // Buffered bytes may reach the disk only on closing, so a failed fclose counts as a failed
        // write too. The incomplete file is removed so that the next load does not find it.
        bool closed = (fclose(f) == 0);
        if (numBytesWritten < (size_t)compressedLength || !closed) {
            printf("Failed to write compressed data to file %s\n", path);
            cacheFile->remove();
        }
    }
    delete[] path;
    delete cacheFile;
    delete[] compressed;
}

bool validFileNumber(FolderCache inCache, int inFileNumber) {
    return inFileNumber >= 0 && inFileNumber < inCache.numFiles;
}

}  // namespace


// Parses the records first and accepts them only if a "#" follows and their ranges fit the block.
// The output parameters are set at the very end, so a failure leaves the caller's values
// untouched.
char readFolderCacheIndex(const char *inText, int inLength, int *outNumFiles,
                          CacheFileRecord **outRecords, char **outDataBlock) {
    if (inText == NULL || inLength <= 0) {
        return false;
    }
    Cursor c = {inText, inText + inLength};
    int count = 0;
    // Bounds the allocation below by what the text could hold: 12 bytes have room for at most 12 /
    // 6 = 2 records, so a count of 3 is refused before an array is made for it.
    if (!readInt(&c, &count) || count < 0 || count > inLength / kMinRecordLineLength) {
        return false;
    }
    CacheFileRecord *records = new CacheFileRecord[count > 0 ? count : 1];
    int numRead = 0;
    bool ok = true;
    while (ok && numRead < count) {
        char *name = readName(&c);
        int offset = 0;
        int length = 0;
        // The tests run left to right and stop at the first failure, which keeps the reads in the
        // order name, offset, length. A name read before a bad number is not in a record yet, so
        // it is deleted here.
        if (name == NULL || !readInt(&c, &offset) || !readInt(&c, &length) || offset < 0 ||
            length < 0) {
            delete[] name;
            ok = false;
        } else {
            CacheFileRecord r = {name, NULL, offset, length};
            records[numRead++] = r;
        }
    }
    // The search starts after the last record, so a "#" within a file name is not mistaken for the
    // one that ends the index.
    const char *hash =
        ok ? (const char *)memchr(c.pos, '#', (size_t)(c.end - c.pos)) : NULL;
    if (hash == NULL) {
        // Uses numRead and not count: the records beyond it were never filled in, and their
        // pointers must not be deleted.
        freeCacheFileRecords(records, numRead);
        return false;
    }
    const char *blockStart = hash + 1;
    long long blockLength = c.end - blockStart;
    for (int i = 0; i < count; i++) {
        // Added as long long because two large ints could overflow. With a block of 10 bytes,
        // offset 8 and length 2 end exactly at its edge and pass, while offset 8 and length 3 give
        // 11 and fail.
        if ((long long)records[i].dataBlockOffset + records[i].length > blockLength) {
            freeCacheFileRecords(records, numRead);
            return false;
        }
    }
    // The extra byte also makes this a real array when the block is empty, so dataBlock is not
    // NULL even for a cache of no files and the handle is not taken for a rebuilding one.
    char *dataBlock = new char[blockLength + 1];
    memcpy(dataBlock, blockStart, (size_t)blockLength);
    dataBlock[blockLength] = '\0';
    *outNumFiles = count;
    *outRecords = records;
    *outDataBlock = dataBlock;
    return true;
}

char readFolderCacheBytes(const unsigned char *inBytes, int inLength, int *outNumFiles,
                          CacheFileRecord **outRecords, char **outDataBlock) {
    if (inBytes == NULL || inLength <= 0) {
        return false;
    }
    Cursor c = {(const char *)inBytes, (const char *)inBytes + inLength};
    int rawLength = 0;
    int compressedLength = 0;
    if (!readInt(&c, &rawLength) || !readInt(&c, &compressedLength) || rawLength <= 0 ||
        compressedLength <= 0) {
        return false;
    }
    // The cursor has already skipped the space after the second number, so this is where the
    // compressed bytes begin: "20 15 " gives 6.
    long long headerLength = c.pos - (const char *)inBytes;
    // The second test limits the memory a header can ask for before anything is inflated: 10
    // compressed bytes may claim at most 10320 raw ones. Bytes after the compressed data are
    // tolerated.
    if (compressedLength > inLength - headerLength ||
        rawLength > kMaxInflationRatio * compressedLength) {
        return false;
    }
    timeSec_t startTime = Time::getCurrentTime();
    unsigned char *text = zipDecompress(inBytes + headerLength, compressedLength, rawLength);
    if (text == NULL) {
        return false;
    }
    printf("Decompressing took %f seconds\n", Time::getCurrentTime() - startTime);
    char ok = readFolderCacheIndex((const char *)text, rawLength, outNumFiles, outRecords,
                                   outDataBlock);
    // The index reader copied the names and the data block, so the inflated text is no longer
    // needed on success or failure.
    delete[] text;
    return ok;
}

// Serves both kinds of record, since deleting NULL does nothing: those from the cache file have no
// File, and those of a rebuild may have no name yet.
void freeCacheFileRecords(CacheFileRecord *inRecords, int inNumRecords) {
    if (inRecords == NULL) {
        return;
    }
    for (int i = 0; i < inNumRecords; i++) {
        delete[] inRecords[i].fileName;
        delete inRecords[i].file;
    }
    delete[] inRecords;
}

FolderCache initFolderCache(const char *inFolderName, char *outRebuildingCache,
                            char (*inInclusionTest)(char *), char inForceRebuild) {
    *outRebuildingCache = false;
    FolderCache c = {new File(NULL, inFolderName), 0, NULL, NULL, NULL};
    // For a missing folder newDataBlock stays NULL, which later keeps freeFolderCache from writing
    // a cache file there.
    if (!c.folderDir->exists() || !c.folderDir->isDirectory()) {
        return c;
    }

    File *cacheFile = c.folderDir->getChildFile(kCacheFileName);
    if (inForceRebuild && cacheFile->exists()) {
        printf("Forcing remove/rebuild of cache.fcz in %s folder\n", inFolderName);
        cacheFile->remove();
    }

    c.newDataBlock = new SimpleVector<char>();
    bool good = false;
    if (cacheFile->exists()) {
        int length = 0;
        unsigned char *bytes = cacheFile->readFileContents(&length, false);
        if (bytes == NULL) {
            printf("Could not read cache.fcz in %s folder, rebuilding\n", inFolderName);
        } else {
            good = readFolderCacheBytes(bytes, length, &c.numFiles, &c.fileRecords,
                                        &c.dataBlock);
            delete[] bytes;
        }
        if (good) {
            printf("cache.fcz file in folder %s good with %d files\n", inFolderName,
                   c.numFiles);
        } else {
            c.numFiles = 0;
        }
    }
    delete cacheFile;

    // dataBlock must go back to NULL along with the records, since the getters would otherwise
    // keep reading from the freed block instead of the folder's files.
    if (good && checkStaleness(inFolderName, c.folderDir, c.fileRecords, c.numFiles,
                               inInclusionTest)) {
        freeCacheFileRecords(c.fileRecords, c.numFiles);
        delete[] c.dataBlock;
        c.fileRecords = NULL;
        c.dataBlock = NULL;
        c.numFiles = 0;
        delete c.newDataBlock;
        c.newDataBlock = new SimpleVector<char>();
        good = false;
    }

    if (!good) {
        *outRebuildingCache = true;
        listFolderForRebuild(&c, inInclusionTest);
    }
    return c;
}

// While rebuilding, the name is also stored in the record, and writeCacheFile skips records
// without one. A repeated call replaces the stored name; the caller's copy is separate.
char *getFileName(FolderCache inCache, int inFileNumber) {
    if (!validFileNumber(inCache, inFileNumber)) {
        return NULL;
    }
    CacheFileRecord *r = &inCache.fileRecords[inFileNumber];
    if (inCache.dataBlock == NULL) {
        if (r->file == NULL) {
            return NULL;
        }
        delete[] r->fileName;
        r->fileName = r->file->getFileName();
    }
    return stringDuplicate(r->fileName);
}

char *getFileContents(FolderCache inCache, int inFileNumber) {
    if (!validFileNumber(inCache, inFileNumber)) {
        return NULL;
    }
    CacheFileRecord *r = &inCache.fileRecords[inFileNumber];
    if (inCache.dataBlock != NULL) {
        char *text = new char[r->length + 1];
        memcpy(text, inCache.dataBlock + r->dataBlockOffset, (size_t)r->length);
        text[r->length] = '\0';
        return text;
    }
    if (r->file == NULL) {
        return NULL;
    }
    char *text = r->file->readFileContents();
    if (text == NULL) {
        char *path = r->file->getFullFileName();
        printf("Could not read %s while rebuilding its folder's cache\n", path);
        delete[] path;
        return NULL;
    }
    // Only the first read is collected, so asking again for the same file does not store its text
    // twice.
    if (r->dataBlockOffset == -1) {
        // Texts must hold no NUL, so the cached text ends where the string does.
        r->length = (int)strlen(text);
        // The offset is the block's size before the text is added: a first text of 3 bytes starts
        // at 0 and the second at 3.
        r->dataBlockOffset = inCache.newDataBlock->size();
        inCache.newDataBlock->appendArray(text, r->length);
    }
    return text;
}

// Writing comes first because it needs the records, the collected texts and the folder. Other
// copies of the handle point to the same memory and must not be used afterwards.
void freeFolderCache(FolderCache inCache) {
    if (inCache.dataBlock == NULL && inCache.newDataBlock != NULL &&
        inCache.folderDir->isDirectory()) {
        writeCacheFile(inCache);
    }
    freeCacheFileRecords(inCache.fileRecords, inCache.numFiles);
    delete[] inCache.dataBlock;
    delete inCache.newDataBlock;
    delete inCache.folderDir;
}

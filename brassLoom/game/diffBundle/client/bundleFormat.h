#ifndef BRASSLOOM_GAME_DIFFBUNDLE_CLIENT_BUNDLEFORMAT_H
#define BRASSLOOM_GAME_DIFFBUNDLE_CLIENT_BUNDLEFORMAT_H

// Reading a difference bundle in memory, before anything touches the disk. A bundle is
//     raw size, compressed size, then that many bytes of zlib data
// and the inflated data holds, in order, the removed files, the removed directories, the new
// directories and the files with their contents (each list a count, then per entry a name
// length and the name; a file adds its content size and the content). Numbers are ASCII
// decimal, optionally signed and after white space, each followed by one separator byte.
// Every name passes isBundleNameAcceptable. Nothing here reads or writes a file.

#include "brassLoom/util/SimpleVector.h"

// Caps on what a bundle may announce.
const int maxBundleRawSize = 256 * 1024 * 1024;
const int maxBundleInflationRatio = 1032;
// Names over all four lists: far more than the game has files, few enough to hold in memory.
const int maxBundleEntries = 100000;

struct BundleFile {
    // Owned.
    char *name;
    // Where the content lies in the plan's raw data.
    int contentOffset;
    int contentLength;
};

// A bundle read whole: the inflated data and what it asks for.
struct BundlePlan {
    // Owned; every content points into it.
    unsigned char *rawData;
    int rawLength;
    // Owned names, in bundle order.
    SimpleVector<char *> removedFiles;
    SimpleVector<char *> removedDirectories;
    SimpleVector<char *> newDirectories;
    SimpleVector<BundleFile> files;
};

struct BundleHeader {
    int rawSize;
    int compressedSize;
    // Where the compressed bytes start in the body.
    int compressedOffset;
};

// Reads the two sizes. False, after printing "Failed to parse diff bundle", when either is
// missing or below 1, when the compressed size is more than the bytes that follow, or when the
// raw size is above maxBundleRawSize or maxBundleInflationRatio times the compressed size.
char readBundleHeader(const unsigned char *inBody, int inLength, BundleHeader *outHeader);

// Reads and checks a whole bundle. Returns a new plan (freeBundlePlan) or NULL after a printed
// line. When the failure lies inside the inflated data, *outRawData gets a new copy of that
// data (delete [] by the caller) and *outRawLength its size, for the diagnostic dump;
// otherwise *outRawData is NULL.
BundlePlan *parseDiffBundle(const unsigned char *inBody, int inLength,
                            unsigned char **outRawData, int *outRawLength);

void freeBundlePlan(BundlePlan *inPlan);

#endif

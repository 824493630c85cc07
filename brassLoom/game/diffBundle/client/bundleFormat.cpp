/*
 * Turns the bytes of a bundle into a plan held in memory, refusing the whole bundle at the first
 * bad number, length or name. The header's two sizes are checked before anything is inflated, then
 * a single Reader walks the inflated data through the three name lists and the files. Each read
 * advances the shared position, so the order of the calls is the format itself. Names are copied
 * out, while file contents stay in the raw buffer and are known by offset, so the plan must keep
 * that buffer as long as its contents are used.
 */
#include "brassLoom/game/diffBundle/client/bundleFormat.h"

#include <limits.h>
#include <stdio.h>
#include <string.h>

#include "brassLoom/formats/zipCompress.h"
#include "brassLoom/game/diffBundle/client/bundleNames.h"


namespace {

// Space and the bytes 9 to 13, independent of the locale.
char isSpace(unsigned char inC) {
    return inC == ' ' || (inC >= '\t' && inC <= '\r');
}


// Bytes read one after another, never past the end.
struct Reader {
    const unsigned char *data;
    int length;
    int position;
    // Names taken so far. One Reader serves all four lists, so the cap applies to their sum.
    int entries;

    int remaining() const { return length - position; }

    // A number as "%d" reads it, then its separator byte. False when there is no number or it
    // does not fit an int.
    char readNumber(int *outValue) {
        int p = position;
        while (p < length && isSpace(data[p])) {
            p++;
        }
        char negative = false;
        if (p < length && (data[p] == '-' || data[p] == '+')) {
            negative = (data[p] == '-');
            p++;
        }
        int digitsStart = p;
        long long value = 0;
        while (p < length && data[p] >= '0' && data[p] <= '9') {
            value = value * 10 + (data[p] - '0');
            // Stops one above INT_MAX so that "-2147483648" still gets through, and early enough
            // that the long long cannot overflow however many digits follow.
            if (value > (long long)INT_MAX + 1) {
                return false;
            }
            p++;
        }
        if (p == digitsStart) {
            return false;
        }
        if (negative) {
            value = -value;
        }
        // Catches "2147483648" without a minus sign, which the loop lets pass.
        if (value > INT_MAX || value < INT_MIN) {
            return false;
        }
        *outValue = (int)value;
        // The position moves only on success. Exactly one byte is skipped after the digits, as the
        // name or content that follows may itself begin with white space.
        position = p;
        skipSeparator();
        return true;
    }

    // Counts an entry of a list; false past maxBundleEntries.
    char takeEntries(int inCount) {
        // Subtracting from the cap avoids an overflow that adding a huge count could cause. With
        // 99000 entries taken, 1000 more are accepted and 1001 are refused.
        if (inCount > maxBundleEntries - entries) {
            return false;
        }
        entries += inCount;
        return true;
    }

    // A count or length: a number from 0 up to inMax.
    char readSize(int inMax, int *outValue) {
        // Negative numbers are valid for readNumber, so they have to be refused here.
        int value;
        if (!readNumber(&value) || value < 0 || value > inMax) {
            return false;
        }
        *outValue = value;
        return true;
    }

    void skipSeparator() {
        if (position < length) {
            position++;
        }
    }
};


// One failure of the inflated data: the line the update prints for it.
struct ListText {
    const char *countFailure;
    const char *lengthFailure;
};

const ListText removedFileText = {
    "Failed to parse removed file count from diff bundle",
    "Failed to parse removed file name length from diff bundle"};
const ListText removedDirText = {
    "Failed to parse removed dir count from diff bundle",
    "Failed to parse removed dir name length from diff bundle"};
const ListText newDirText = {
    "Failed to parse dir count from diff bundle",
    "Failed to parse directory name length from diff bundle"};
const ListText fileText = {
    "Failed to parse file count from diff bundle",
    "Failed to parse file name length from diff bundle"};


// A name: its length, its bytes and a separator. NULL after a printed line.
char *readName(Reader *inReader, const ListText &inText) {
    int length;
    // An empty name is refused, and the length is held against the bytes left before any of them
    // is looked at.
    if (!inReader->readSize(maxBundleNameLength, &length) || length < 1 ||
        length > inReader->remaining()) {
        printf("%s\n", inText.lengthFailure);
        return NULL;
    }
    const char *bytes = (const char *)inReader->data + inReader->position;
    const char *why;
    if (!isBundleNameAcceptable(bytes, length, &why)) {
        printf("Refusing a name in the diff bundle: %s\n", why);
        return NULL;
    }
    // The raw data has no terminators, so the name is copied with one added. The caller owns the
    // copy.
    char *name = new char[length + 1];
    memcpy(name, bytes, length);
    name[length] = '\0';
    inReader->position += length;
    inReader->skipSeparator();
    return name;
}


// A count, then that many names. False after a printed line.
char readNameList(Reader *inReader, const ListText &inText, SimpleVector<char *> *outNames) {
    int count;
    // Each entry takes at least two bytes, so a larger count cannot be honest.
    if (!inReader->readSize(INT_MAX, &count) || count > inReader->remaining() / 2 ||
        !inReader->takeEntries(count)) {
        printf("%s\n", inText.countFailure);
        return false;
    }
    for (int i = 0; i < count; i++) {
        char *name = readName(inReader, inText);
        if (name == NULL) {
            return false;
        }
        // Names pushed before a later failure stay in the plan, and parseDiffBundle frees them
        // with it.
        outNames->push_back(name);
    }
    return true;
}


char readFiles(Reader *inReader, BundlePlan *inPlan) {
    int count;
    // The count is bounded before the loop starts: with 7 bytes left, at most 3 entries are
    // accepted. takeEntries comes last, so a count refused earlier is not added to the total.
    if (!inReader->readSize(INT_MAX, &count) || count > inReader->remaining() / 2 ||
        !inReader->takeEntries(count)) {
        printf("%s\n", fileText.countFailure);
        return false;
    }
    for (int i = 0; i < count; i++) {
        char *name = readName(inReader, fileText);
        if (name == NULL) {
            return false;
        }
        int size;
        // A size of 0 is accepted and gives an empty file. Limiting the size to the bytes left
        // also keeps the position from running past the end below.
        if (!inReader->readSize(INT_MAX, &size) || size > inReader->remaining()) {
            printf("Failed to parse file size from diff bundle\n");
            // The name is not in the plan yet, so nobody else would free it.
            delete [] name;
            return false;
        }
        BundleFile f = {name, inReader->position, size};
        inPlan->files.push_back(f);
        // No separator is skipped after the content; white space there is passed over when the
        // next number is read.
        inReader->position += size;
    }
    return true;
}


char readPlan(BundlePlan *inPlan) {
    Reader r = {inPlan->rawData, inPlan->rawLength, 0, 0};
    // The && keeps the lists in the order they have in the data and stops at the first failure,
    // after which the position means nothing.
    return readNameList(&r, removedFileText, &(inPlan->removedFiles)) &&
           readNameList(&r, removedDirText, &(inPlan->removedDirectories)) &&
           readNameList(&r, newDirText, &(inPlan->newDirectories)) && readFiles(&r, inPlan);
}


void freeNames(SimpleVector<char *> *inNames) {
    for (int i = 0; i < inNames->size(); i++) {
        delete [] inNames->getElementDirect(i);
    }
    inNames->deleteAll();
}

}


char readBundleHeader(const unsigned char *inBody, int inLength, BundleHeader *outHeader) {
    Reader r = {inBody, inLength, 0, 0};
    int rawSize, compressedSize;
    char read = r.readNumber(&rawSize) && r.readNumber(&compressedSize);
    // For a body starting "10 5 ", the position is now 5, and at least 5 bytes must follow.
    if (!read || rawSize < 1 || compressedSize < 1 || compressedSize > r.remaining()) {
        printf("Failed to parse diff bundle\n");
        return false;
    }
    // The product is taken in long long because it exceeds an int from 2080896 compressed bytes
    // on. As an example, 10 compressed bytes may announce at most 10320 raw ones.
    if (rawSize > maxBundleRawSize ||
        (long long)rawSize > (long long)compressedSize * maxBundleInflationRatio) {
        printf("Failed to parse diff bundle: %d raw bytes from %d compressed ones\n", rawSize,
               compressedSize);
        return false;
    }
    outHeader->rawSize = rawSize;
    outHeader->compressedSize = compressedSize;
    outHeader->compressedOffset = r.position;
    return true;
}


BundlePlan *parseDiffBundle(const unsigned char *inBody, int inLength,
                            unsigned char **outRawData, int *outRawLength) {
    *outRawData = NULL;
    *outRawLength = 0;
    BundleHeader header;
    if (!readBundleHeader(inBody, inLength, &header)) {
        return NULL;
    }
    // The announced raw size is used as the length of the result from here on, so it has to pass
    // the header checks first.
    unsigned char *raw = zipDecompress(inBody + header.compressedOffset, header.compressedSize,
                                       header.rawSize);
    if (raw == NULL) {
        printf("Failed to decompress diff bundle\n");
        return NULL;
    }
    BundlePlan *plan = new BundlePlan;
    plan->rawData = raw;
    plan->rawLength = header.rawSize;
    if (!readPlan(plan)) {
        *outRawData = plan->rawData;
        *outRawLength = plan->rawLength;
        // The caller now owns the buffer; clearing the pointer keeps freeBundlePlan from deleting
        // it as well.
        plan->rawData = NULL;
        freeBundlePlan(plan);
        return NULL;
    }
    return plan;
}


// Accepts NULL and a plan that is only partly filled, including one whose raw data was handed
// away. The plan and its contents must not be used afterwards.
void freeBundlePlan(BundlePlan *inPlan) {
    if (inPlan == NULL) {
        return;
    }
    freeNames(&(inPlan->removedFiles));
    freeNames(&(inPlan->removedDirectories));
    freeNames(&(inPlan->newDirectories));
    for (int i = 0; i < inPlan->files.size(); i++) {
        delete [] inPlan->files.getElement(i)->name;
    }
    inPlan->files.deleteAll();
    delete [] inPlan->rawData;
    delete inPlan;
}

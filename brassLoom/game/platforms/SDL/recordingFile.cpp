/*
 * Writes and reads the text form of recordings and looks after the numbered files in their folder.
 * A header line holds the run's settings and custom data with a salted hash, and each batch of
 * events becomes one line that starts with its count. Writer and reader must agree on these
 * formats, so a change to one needs the matching change in the other. createNumberedRecording
 * picks the next free number and opens the file, while pruneRecordings removes files whose numbers
 * have fallen too far behind.
 */
#include "brassLoom/game/platforms/SDL/recordingFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "brassLoom/crypto/sha1.h"
#include "brassLoom/formats/encodingUtils.h"
#include "brassLoom/io/file/File.h"
#include "brassLoom/util/SimpleVector.h"
#include "brassLoom/util/log/AppLog.h"
#include "brassLoom/util/stringUtils.h"

namespace {

// The salt is put after the data. Both the writing and the reading of a header come through here,
// so their hashes agree only when both are given the same salt.
char *hashOfCustomData(const char *inCustomData, const char *inHashSalt) {
    char *salted = concatonate(inCustomData, inHashSalt);
    char *hash = computeSHA1Digest(salted);
    delete [] salted;
    return hash;
}

// Reads the first line, without its newline, into a new string. NULL when the line is longer
// than the limit, so that a file without line breaks is never taken in whole.
char *readBoundedLine(FILE *inFile, int inMaxLength) {
    SimpleVector<char> line;
    int c;
    while ((c = fgetc(inFile)) != EOF && c != '\n') {
        // Tested before the character is added, so a line of exactly inMaxLength characters is
        // accepted and the next character makes it fail.
        if (line.size() >= inMaxLength) {
            return NULL;
        }
        line.push_back((char)c);
    }
    // The end of the file ends a line too. An empty file therefore gives an empty string, not
    // NULL, and the header parse rejects it for its missing fields.
    return line.getElementString();
}

// Both ends of each range count as inside.
bool isHeaderInRange(const PlaybackHeader &inHeader) {
    return inHeader.frameRate >= minPlaybackFrameRate &&
           inHeader.frameRate <= maxPlaybackFrameRate &&
           inHeader.wide >= minPlaybackDimension && inHeader.wide <= maxPlaybackDimension &&
           inHeader.high >= minPlaybackDimension && inHeader.high <= maxPlaybackDimension;
}

void appendJoined(SimpleVector<char> *outLine, SimpleVector<char *> *inEvents) {
    for (int i = 0; i < inEvents->size(); i++) {
        if (i > 0) {
            outLine->push_back(' ');
        }
        outLine->appendElementString(inEvents->getElementDirect(i));
    }
}

File *openFolder(const char *inFolderName) {
    File *folder = new File(NULL, inFolderName);
    if (!folder->exists()) {
        folder->makeDirectory();
    }
    return folder;
}

// The number of a "recordedGame%d.txt" name, read as that format reads it (blanks and a sign
// may come first; nothing after the digits is checked); -1 when it has none. A number too
// large for a long counts as LONG_MAX, beyond every cap.
long recordingNumberOf(const char *inName) {
    const char *prefix = "recordedGame";
    size_t prefixLength = strlen(prefix);
    if (strncmp(inName, prefix, prefixLength) != 0) {
        return -1;
    }
    const char *digits = inName + prefixLength;
    char *end = NULL;
    // strtol leaves end at digits when it finds no number, which tells recordedGame.txt from a
    // real number 0. For recordedGame00012.txt it stops at the dot and gives 12.
    long number = strtol(digits, &end, 10);
    if (end == digits) {
        return -1;
    }
    return number;
}

// True when the name is the five- or the six-digit name of the number, the two forms a
// recording is written under.
bool isNumberedRecordingName(const char *inName, long inNumber) {
    // For 12 these give recordedGame00012.txt and recordedGame000012.txt. Comparing the whole name
    // rules out recordedGame12.txt or a name with something added at the end, which
    // recordingNumberOf alone would accept.
    const char *formats[2] = {"recordedGame%05ld.txt", "recordedGame%06ld.txt"};
    for (int k = 0; k < 2; k++) {
        char *name = autoSprintf(formats[k], inNumber);
        bool same = strcmp(name, inName) == 0;
        delete [] name;
        if (same) {
            return true;
        }
    }
    return false;
}

struct StaleRecording {
    long number;
    File *file;
};

int compareStale(const void *inA, const void *inB) {
    long a = ((const StaleRecording *)inA)->number;
    long b = ((const StaleRecording *)inB)->number;
    // Subtracting the two test results avoids subtracting the numbers, whose difference may not
    // fit an int. For 7 and 5 this is 1 - 0 = 1.
    return (a > b) - (a < b);
}

}  // namespace

char *makeRecordingHeader(unsigned int inSeed, unsigned int inFrameRate, int inWide,
                          int inHigh, bool inFullScreen, const char *inCustomData,
                          const char *inHashSalt) {
    char *hash = hashOfCustomData(inCustomData, inHashSalt);
    // The custom data must hold no blanks: the reader takes it with %s and would take the word
    // after a blank for the hash.
    char *header = autoSprintf("%u seed, %u fps, %dx%d, fullScreen=%d, %s %s\n", inSeed,
                               inFrameRate, inWide, inHigh, inFullScreen ? 1 : 0,
                               inCustomData, hash);
    delete [] hash;
    return header;
}

PlaybackHeaderResult readPlaybackHeader(FILE *inFile, const char *inHashSalt,
                                        PlaybackHeader *outHeader) {
    char *line = readBoundedLine(inFile, maxPlaybackHeaderLength);
    if (line == NULL) {
        AppLog::error("Failed to parse playback header data");
        return playbackHeaderUnreadable;
    }
    // The custom data is a part of the line, so a buffer of the line's length holds it.
    int lineLength = (int)strlen(line);
    char *customData = new char[lineLength + 1];
    // Room for the 40 hexadecimal digits of a SHA-1 digest and the NUL, in step with %40s below.
    char hash[41];
    PlaybackHeader header;
    int numRead = sscanf(line, "%u seed, %u fps, %dx%d, fullScreen=%d, %s %40s", &header.seed,
                         &header.frameRate, &header.wide, &header.high, &header.fullScreen,
                         customData, hash);
    delete [] line;
    // sscanf stops at the first field that does not fit and leaves the later ones unset, so
    // nothing is used unless all seven were read.
    if (numRead < 7) {
        AppLog::error("Failed to parse playback header data");
        delete [] customData;
        return playbackHeaderUnreadable;
    }
    if (!isHeaderInRange(header)) {
        AppLog::errorF("Playback header has a frame rate (%u) or size (%dx%d) out of range",
                       header.frameRate, header.wide, header.high);
        delete [] customData;
        return playbackHeaderOutOfRange;
    }
    // Hashes the data again with the caller's salt, so a recording made with another salt fails
    // here just as changed data does.
    char *expected = hashOfCustomData(customData, inHashSalt);
    bool matches = strcmp(expected, hash) == 0;
    delete [] expected;
    if (!matches) {
        AppLog::error("Hash check failed for custom data in playback file");
        delete [] customData;
        return playbackHeaderHashMismatch;
    }
    // The buffer now belongs to whoever holds outHeader. The failing returns above leave outHeader
    // untouched and free what they allocated.
    header.customData = customData;
    *outHeader = header;
    return playbackHeaderOK;
}

// Counts from the current position to the end, not over the whole file, and then goes back to
// where it started.
int countNewlines(FILE *inFile) {
    long start = ftell(inFile);
    int count = 0;
    char buffer[4096];
    size_t numRead;
    while ((numRead = fread(buffer, 1, sizeof(buffer), inFile)) > 0) {
        for (size_t i = 0; i < numRead; i++) {
            if (buffer[i] == '\n') {
                count++;
            }
        }
    }
    // Reading to the end sets the end-of-file mark, which must not be left for the caller's next
    // reads.
    clearerr(inFile);
    fseek(inFile, start < 0 ? 0 : start, SEEK_SET);
    return count;
}

char *makeEventBatchLine(SimpleVector<char *> *inEngineEvents,
                         SimpleVector<char *> *inUserEvents, int *outLength) {
    SimpleVector<char> line;
    // The count leads the line because readPlaybackBatch needs it to know how many codes follow.
    // Two engine events and one user event start the line with 3.
    char *count = autoSprintf("%d ", inEngineEvents->size() + inUserEvents->size());
    line.appendElementString(count);
    delete [] count;
    appendJoined(&line, inEngineEvents);
    // Written even when a list is empty. The extra blank does no harm, as the reader skips white
    // space before each code.
    line.push_back(' ');
    appendJoined(&line, inUserEvents);
    line.push_back('\n');
    *outLength = line.size();
    return line.getElementString();
}

char *makeWebEvent(unsigned int inHandle, int inType, const char *inBody, int inBodyLength) {
    if (inType != 2 || inBody == NULL) {
        return autoSprintf("wb %u %d", inHandle, inType);
    }
    // A length of -1 marks the body as NUL-terminated text, written as it is under wb. Any other
    // length means bytes, written in hexadecimal under wx.
    if (inBodyLength == -1) {
        return autoSprintf("wb %u %d %u %s", inHandle, inType, (unsigned int)strlen(inBody),
                           inBody);
    }
    char *hex = hexEncode((const unsigned char *)inBody, inBodyLength);
    // The length written is that of the hexadecimal text: 5 bytes are announced as 10, and
    // readWebEvent halves it again.
    char *event = autoSprintf("wx %u %d %u %s", inHandle, inType, (unsigned int)strlen(hex),
                              hex);
    delete [] hex;
    return event;
}

char *makeSocketEvent(unsigned int inHandle, int inType, int inNumBodyBytes,
                      const unsigned char *inBodyBytes) {
    if (inType == 2 && inNumBodyBytes != 0 && inBodyBytes != NULL) {
        char *hex = hexEncode(inBodyBytes, inNumBodyBytes);
        // Unlike a web event, this one announces bytes, not digits: 3 bytes are written as 3 and
        // then 6 digits, and readSocketEvent doubles the count.
        char *event = autoSprintf("xs %u %d %u %s", inHandle, inType,
                                  (unsigned int)inNumBodyBytes, hex);
        delete [] hex;
        return event;
    }
    return autoSprintf("xs %u %d %d", inHandle, inType, inNumBodyBytes);
}

int nextRecordingNumber(char **inFileNames, int inNumNames) {
    int largest = 0;
    for (int i = 0; i < inNumNames; i++) {
        long number = recordingNumberOf(inFileNames[i]);
        // Compared as a long before the cast below, so a number too large for an int is never
        // narrowed. Names without a number give -1 and cannot beat the starting 0.
        if (number > maxRecordingNumber) {
            printf("Ignoring %s in the recordings: its number is beyond %d\n", inFileNames[i],
                   maxRecordingNumber);
        }
        else if (number > largest) {
            largest = (int)number;
        }
    }
    // Gaps are not filled: 1, 2 and 7 give 8. A folder without recordings gives 1.
    return largest + 1;
}

// Pads to six digits, so 12 becomes recordedGame000012.txt. isNumberedRecordingName has to know
// this form, or pruning would pass over the file.
char *makeRecordingFileName(int inNumber) {
    return autoSprintf("recordedGame%06d.txt", inNumber);
}

FILE *createNumberedRecording(const char *inFolderName, int *outNumber, char **outPath) {
    File *folder = openFolder(inFolderName);
    int numChildren = 0;
    File **children = folder->getChildFiles(&numChildren);
    char **names = new char *[numChildren > 0 ? numChildren : 1];
    for (int i = 0; i < numChildren; i++) {
        names[i] = children[i]->getFileName();
        delete children[i];
    }
    delete [] children;
    int number = nextRecordingNumber(names, numChildren);
    for (int i = 0; i < numChildren; i++) {
        delete [] names[i];
    }
    delete [] names;

    // Happens once the highest allowed number is itself in use, since nextRecordingNumber then
    // gives one more.
    if (number > maxRecordingNumber) {
        printf("Recording numbers are used up to %d; this run is not recorded\n",
               maxRecordingNumber);
        delete folder;
        *outNumber = number;
        if (outPath != NULL) {
            *outPath = NULL;
        }
        return NULL;
    }

    char *name = makeRecordingFileName(number);
    File *recording = folder->getChildFile(name);
    delete [] name;
    delete folder;
    char *path = recording != NULL ? recording->getFullFileName() : NULL;
    delete recording;

    FILE *file = path != NULL ? openPrivateFileForWriting(path) : NULL;
    *outNumber = number;
    // The path goes to a caller who asked for it even when the file could not be opened, so it has
    // to be freed in either case.
    if (outPath != NULL) {
        *outPath = path;
    } else {
        delete [] path;
    }
    return file;
}

int pruneRecordings(const char *inFolderName, int inNewestNumber, int inKeep) {
    File *folder = openFolder(inFolderName);
    int numChildren = 0;
    File **children = folder->getChildFiles(&numChildren);
    SimpleVector<StaleRecording> stale;
    for (int i = 0; i < numChildren; i++) {
        char *name = children[i]->getFileName();
        long number = recordingNumberOf(name);
        // With a newest number of 120 and 20 to keep, 1 to 99 are stale, while 100 to 119 stay
        // beside the newest.
        if (number >= 1 && number < (long)inNewestNumber - inKeep &&
            isNumberedRecordingName(name, number)) {
            // The list takes over this File, which the removal loop deletes; the others are
            // deleted right away.
            StaleRecording r = { number, children[i] };
            stale.push_back(r);
        }
        else {
            delete children[i];
        }
        delete [] name;
    }
    delete [] children;
    // Puts the lowest numbers first, whatever order the folder lists them in. The test also keeps
    // getElement(0) from being asked of an empty list.
    if (stale.size() > 1) {
        qsort(stale.getElement(0), stale.size(), sizeof(StaleRecording), compareStale);
    }

    int numRemoved = 0;
    for (int i = 0; i < stale.size(); i++) {
        File *f = stale.getElementDirect(i).file;
        // A file that cannot be removed is left out of the count, and the loop goes on to the
        // next.
        if (f->remove()) {
            numRemoved++;
        }
        delete f;
    }
    delete folder;
    return numRemoved;
}

FILE *openPrivateFileForWriting(const char *inPath) {
    int fd = open(inPath, O_WRONLY | O_CREAT | O_TRUNC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        return NULL;
    }
    // A file left by an earlier run keeps its old mode under O_CREAT; narrow it as well.
    fchmod(fd, S_IRUSR | S_IWUSR);
    FILE *file = fdopen(fd, "w");
    if (file == NULL) {
        // fdopen takes over the descriptor only when it succeeds, so after a failure it would leak
        // unless closed here.
        close(fd);
    }
    return file;
}

#ifndef TANDREL_BRASSLOOM_GAME_PLATFORMS_SDL_RECORDINGFILE_H
#define TANDREL_BRASSLOOM_GAME_PLATFORMS_SDL_RECORDINGFILE_H

#include <stdio.h>

template <class T>
class SimpleVector;

// The text format of recorded games: the header line, the events and the one line per frame.
// Every string returned is new and freed by the caller with delete [].

// Limits a playback header must keep to be played.
const unsigned int minPlaybackFrameRate = 1;
const unsigned int maxPlaybackFrameRate = 1000;
const int minPlaybackDimension = 1;
const int maxPlaybackDimension = 16384;

// The longest header line a playback file may have; the custom data lives in it.
const int maxPlaybackHeaderLength = 65536;

// The header line with its newline. The hash is the SHA-1 of the custom data followed by the
// salt, in upper-case hexadecimal.
char *makeRecordingHeader(unsigned int inSeed, unsigned int inFrameRate, int inWide,
                          int inHigh, bool inFullScreen, const char *inCustomData,
                          const char *inHashSalt);

struct PlaybackHeader {
    unsigned int seed;
    unsigned int frameRate;
    int wide, high;
    int fullScreen;
    // New string, owned by whoever reads the header.
    char *customData;
};

enum PlaybackHeaderResult {
    playbackHeaderOK,
    // Not a header line (too long, or fields missing).
    playbackHeaderUnreadable,
    // A frame rate or size outside the limits above.
    playbackHeaderOutOfRange,
    playbackHeaderHashMismatch
};

// Reads the header line from the start of the file, leaving the file at the first frame's
// line, and checks its limits and its hash against the salt. Only with playbackHeaderOK is
// outHeader filled (its custom data then belongs to the caller). Logs why a header is refused.
PlaybackHeaderResult readPlaybackHeader(FILE *inFile, const char *inHashSalt,
                                        PlaybackHeader *outHeader);

// Number of newline characters from the file's current position to its end; the position is
// back at the start afterwards.
int countNewlines(FILE *inFile);

// The frame's line: the count of both batches, the engine events joined with single spaces,
// one space, the user events likewise, and a newline. outLength gets its length.
char *makeEventBatchLine(SimpleVector<char *> *inEngineEvents,
                         SimpleVector<char *> *inUserEvents, int *outLength);

// Engine events.
char *makeWebEvent(unsigned int inHandle, int inType, const char *inBody, int inBodyLength);
char *makeSocketEvent(unsigned int inHandle, int inType, int inNumBodyBytes,
                      const unsigned char *inBodyBytes);

// Recordings are numbered from 1 to this. A name with a larger number (which would overflow
// the numbering or make pruning count for ever) is ignored with a printed line.
const int maxRecordingNumber = 100000000;

// The number N of "recordedGame%d.txt" that a new recording takes: one more than the
// largest number among the names (or than 0), numbers beyond maxRecordingNumber ignored.
// At most maxRecordingNumber + 1, which no recording may take.
int nextRecordingNumber(char **inFileNames, int inNumNames);

// New file name of recording N.
char *makeRecordingFileName(int inNumber);

// Makes the folder when needed and creates the next numbered recording in it for writing.
// outNumber gets its number and outPath (may be NULL) a new string with its full path, also
// when the file cannot be created. NULL when it cannot be created, or (with a printed line)
// when the numbers are used up to maxRecordingNumber.
FILE *createNumberedRecording(const char *inFolderName, int *outNumber, char **outPath);

// Removes the recordings numbered 1 to inNewestNumber - inKeep - 1 of the folder, in both the
// five- and the six-digit form of their names, oldest first; the folder is listed once and
// only the numbers present are visited. Returns how many files were removed.
int pruneRecordings(const char *inFolderName, int inNewestNumber, int inKeep);

// Opens a new file for writing that only its owner may read and write (a recording holds
// every key typed). NULL when it cannot be created.
FILE *openPrivateFileForWriting(const char *inPath);

#endif

#ifndef BRASSLOOM_GAME_PLATFORMS_SDL_CAPPEDOUTPUT_H
#define BRASSLOOM_GAME_PLATFORMS_SDL_CAPPEDOUTPUT_H

#include <stdio.h>

// What a capped stream counts; the caller keeps it for as long as the stream is open.
struct CappedOutput {
    FILE *file = NULL;
    long long maxBytes = 0;
    long long written = 0;
    bool full = false;
};

// A stream that writes through to inFile until inMaxBytes have been written, then writes one
// line saying the rest is dropped, and drops (but accepts) everything after: however much a
// peer makes the program print, its log cannot fill the disk. ioState holds the count; inFile
// is owned by the new stream and closed with it. Returns NULL (inFile left open) when the
// stream cannot be made.
FILE *openCappedOutput(CappedOutput *ioState, FILE *inFile, long long inMaxBytes);

// What the program's own standard output may take in one run: far beyond a long session's log.
const long long maxStandardOutputBytes = 256LL * 1024 * 1024;

#endif

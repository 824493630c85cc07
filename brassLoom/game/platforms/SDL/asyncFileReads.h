#ifndef TANDREL_BRASSLOOM_GAME_PLATFORMS_SDL_ASYNCFILEREADS_H
#define TANDREL_BRASSLOOM_GAME_PLATFORMS_SDL_ASYNCFILEREADS_H

// Whole-file reads done by one background thread, in the order they were queued, behind
// integer handles. Reads happen in playback too (the files are local), but a read counts as
// done only in the frame in which the recording saw it done. Called from the main thread.

// Queues a read of the file and returns its handle (counting up from 0, never reused).
int startAsyncFileRead(const char *inFilePath);

// True when the read has completed (and, in playback, the recording saw it complete by now).
// In playback a read the recording saw complete is waited for, as long as it is queued.
bool checkAsyncFileReadDone(int inHandle);

// Hands over the read's data (new, freed by the caller with delete []; NULL when the file
// could not be read or the read is not done) and its length (-1 when it could not be read),
// and forgets the read. An unknown handle gives NULL and leaves outLength as it is.
unsigned char *getAsyncFileData(int inHandle, int *outLength);

#endif

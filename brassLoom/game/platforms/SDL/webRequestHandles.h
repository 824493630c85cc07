#ifndef TANDREL_BRASSLOOM_GAME_PLATFORMS_SDL_WEBREQUESTHANDLES_H
#define TANDREL_BRASSLOOM_GAME_PLATFORMS_SDL_WEBREQUESTHANDLES_H

// Web requests behind integer handles. Every result is recorded with the window's recording,
// and during playback answered from it: no request is sent then. Handles count up from 0 and
// are never reused, in playback too. Main thread only.

// Starts a request (with the shell's proxy) and returns its handle. A URL holding a space, a
// control byte or DEL (a byte at or below 0x20, or 0x7F) is refused with a logged line: the
// handle is taken all the same, and every step of it fails.
int startWebRequest(const char *inMethod, const char *inURL, const char *inBody);

// Steps the request once: 1 done, 0 not finished, -1 failed (also for an unknown handle).
int stepWebRequest(int inHandle);

// The result as a new NUL-terminated text, or NULL (not ready, unknown handle, or a recording
// that holds no body). The caller frees it with delete [].
char *getWebResult(int inHandle);

// The result's bytes (new, freed by the caller with delete []) and their count, or NULL.
unsigned char *getWebResult(int inHandle, int *outSize);

// Response bytes received so far when more than 2, else 0.
int getWebProgressSize(int inHandle);

// Deletes the request. Does nothing during playback.
void clearWebRequest(int inHandle);

// Deletes every request still in the table, logging each (for the exit handler).
void deleteLingeringWebRequests();

#endif

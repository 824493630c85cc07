#ifndef TANDREL_BRASSLOOM_GAME_PLATFORMS_SDL_SOCKETHANDLES_H
#define TANDREL_BRASSLOOM_GAME_PLATFORMS_SDL_SOCKETHANDLES_H

// TCP connections behind integer handles. Every send and read result is recorded with the
// window's recording, and during playback answered from it: no socket is opened then. Handles
// count up from 0 and are never reused, in playback too. Main thread only.

// Starts connecting to a dotted IPv4 address; the connection completes later. Returns the
// handle, or -1 when no socket could be made (the handle number is used up all the same).
int openSocketConnection(const char *inNumericalAddress, int inPort);

// Sends without blocking once the connection is no longer in progress. Returns the bytes
// sent (0 while connecting or when the send would block), or -1 on a send error or an unknown
// handle.
int sendToSocket(int inHandle, unsigned char *inData, int inDataLength);

// Reads what has arrived, at most inBytesToRead bytes, without waiting. Returns the count (0
// when nothing is waiting or the connection is in progress), or -1 on an error, a closed
// connection or an unknown handle.
int readFromSocket(int inHandle, unsigned char *inDataBuffer, int inBytesToRead);

// Closes and deletes the connection. Does nothing during playback.
void closeSocket(int inHandle);

#endif

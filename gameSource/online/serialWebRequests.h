#ifndef GAMESOURCE_ONLINE_SERIALWEBREQUESTS_H
#define GAMESOURCE_ONLINE_SERIALWEBREQUESTS_H

// Web requests served strictly one at a time, in the order they were made, over the shell's
// web-request handles. The queue has no clock of its own: each owner steps its own handle once
// per frame, and any owner's step advances the oldest unfinished request. An attempt that fails
// or takes longer than the application state's webRetrySeconds is restarted, for ever; owners
// never see a failure. An attempt that receives more than 1 MiB is dropped and finishes without
// a body. Main thread only.

// The queue handle whose attempt is running, or -1 (the waiting icon follows it).
extern int currentActiveSerialWebRequest;

// The second line of the last answer that held "SHUTDOWN" (owned here), or NULL.
extern char *shutdownMessage;

// Queues a request (copies of the three texts; any may be NULL) and returns its handle. Nothing
// is sent until it is stepped.
int startWebRequestSerial(const char *inMethod, const char *inURL, const char *inBody);

// Advances the queue by one step on behalf of the handle: 1 when this handle's request has
// finished, 0 while it (or an earlier one) is pending, -1 when the handle is not queued. Once an
// answer held "SHUTDOWN" or "PERMADEAD", no call returns 1 again in this run.
int stepWebRequestSerial(int inHandle);

// A new copy of the body of the handle's current attempt (delete [] by the caller), or NULL when
// the handle is not queued, not started, or has no body yet. The second form gives the size.
char *getWebResultSerial(int inHandle);
unsigned char *getWebResultSerial(int inHandle, int *outSize);

// 0 when the handle is not queued, not started, or its attempt began less than half of
// webRetrySeconds ago (whole seconds, rounded down); 1 once its first attempt has run that long;
// the number of restarts plus one after the first restart.
int getWebRequestRetryStatus(int inHandle);

// Removes the request and its shell request. Unknown handles are ignored.
void clearWebRequestSerial(int inHandle);

// Whether an answer held "SHUTDOWN" / "PERMADEAD" in this run.
char getServerShutdown();
char getPermadead();

// Frees every queued request and the shutdown message (at shut-down).
void freeSerialWebRequests();

#endif

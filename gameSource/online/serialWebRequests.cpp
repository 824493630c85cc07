/*
 * Holds requests in one ordered list, each under its own queue handle, and lets the oldest
 * unfinished one make progress. stepWebRequestSerial picks the record and serve moves it along:
 * start, poll, size limit, then finish or restart. A finished record stays listed until its owner
 * clears it, so that the body can still be fetched. The shutdown message and the two
 * special-answer flags are shared, so the answer to one request changes what the others report.
 */
#include "gameSource/online/serialWebRequests.h"

#include <stdio.h>
#include <string.h>

#include "brassLoom/game/gameView.h"
#include "brassLoom/game/platforms/SDL/webRequestHandles.h"
#include "brassLoom/system/Time.h"
#include "brassLoom/util/SimpleVector.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/online/accountKey.h"
#include "gameSource/toolkit/webWaitStatus.h"

int currentActiveSerialWebRequest = -1;
char *shutdownMessage = NULL;

namespace {

// No answer of the web services comes near this; a peer that sends more is cut off rather than
// buffered.
const int kMaxAnswerBytes = 1024 * 1024;

struct SerialWebRecord {
    int handle;
    // The shell handle of the current attempt; -1 before the first start, and again once an
    // oversized answer was dropped.
    int activeHandle;
    // Set once the answer is complete or was dropped; the record then no longer holds up those
    // behind it.
    char done;
    // Stays true after an oversized answer is dropped, which is how serve tells that state from a
    // record not yet started, both having an activeHandle of -1.
    char started;
    // Start of the current attempt, not of the queueing; a restart sets it anew.
    timeSec_t startTime;
    int retryCount;
    char *method;
    char *url;
    char *body;
};

SimpleVector<SerialWebRecord> serialRecords;
// Counts up and is not reset by freeSerialWebRequests, so an old handle does not match a newer
// record.
int nextHandle = 0;
char serverShutdown = false;
char playerPermadead = false;

char *copyOrNull(const char *inText) {
    return (inText == NULL) ? NULL : stringDuplicate(inText);
}

const char *printable(const char *inText) {
    return (inText == NULL) ? "(null)" : inText;
}

int findRecord(int inHandle) {
    for (int i = 0; i < serialRecords.size(); i++) {
        if (serialRecords.getElement(i)->handle == inHandle) {
            return i;
        }
    }
    return -1;
}

void freeRecordStrings(SerialWebRecord *inRecord) {
    delete [] inRecord->method;
    delete [] inRecord->url;
    delete [] inRecord->body;
}

// The body as printed: a house map is long and says nothing, so it is cut.
void printStartLine(const SerialWebRecord *inRecord) {
    const char *body = inRecord->body;
    const char *map = (body == NULL) ? NULL : strstr(body, "house_map=");
    if (map == NULL) {
        printf("\nStarting web request %d [%s %s %s]\n\n", inRecord->activeHandle,
               printable(inRecord->method), printable(inRecord->url), printable(body));
        return;
    }
    // Keeps the text up to and including the equals sign: in a=1&house_map=xyz the map starts at
    // 4, plus 10 gives 14 characters, printed as a=1&house_map= and then the dots.
    int keptLength = (int)(map - body) + (int)strlen("house_map=");
    printf("\nStarting web request %d [%s %s %.*s...]\n\n", inRecord->activeHandle,
           printable(inRecord->method), printable(inRecord->url), keptLength, body);
}

void startRecord(SerialWebRecord *inRecord) {
    inRecord->activeHandle = startWebRequest(inRecord->method, inRecord->url, inRecord->body);
    printStartLine(inRecord);
    inRecord->startTime = game_timeSec();
    inRecord->started = true;
    currentActiveSerialWebRequest = inRecord->handle;
}

// Renews the account HMAC in the stored texts, so that the next send does not carry the one made
// when the request was queued. The record keeps the returned pointers.
void resign(SerialWebRecord *inRecord) {
    inRecord->url = replaceAccountHmac(inRecord->url);
    inRecord->body = replaceAccountHmac(inRecord->body);
}

void inspectAnswer(int inShellHandle) {
    char *body = getWebResult(inShellHandle);
    if (body == NULL) {
        return;
    }
    if (strstr(body, "SHUTDOWN") != NULL) {
        serverShutdown = true;
        int numLines;
        char **lines = split(body, "\n", &numLines);
        // An answer of SHUTDOWN, a line feed and Back soon gives two lines and stores Back soon;
        // with a single line an earlier message is kept.
        if (numLines >= 2) {
            delete [] shutdownMessage;
            shutdownMessage = stringDuplicate(lines[1]);
        }
        for (int i = 0; i < numLines; i++) {
            delete [] lines[i];
        }
        delete [] lines;
    }
    if (strstr(body, "PERMADEAD") != NULL) {
        playerPermadead = true;
    }
    delete [] body;
}

// A done record that its owner steps again may sit behind a later request that now runs; that
// one stays the running request.
void markDone(SerialWebRecord *inRecord) {
    inRecord->done = true;
    if (currentActiveSerialWebRequest == inRecord->handle) {
        currentActiveSerialWebRequest = -1;
    }
}

// A finished record reports 1 to its owner only while neither special answer has been seen.
int finishedResult(bool inIsOwner) {
    return (inIsOwner && !serverShutdown && !playerPermadead) ? 1 : 0;
}

void restartIfOverdue(int inIndex) {
    SerialWebRecord *r = serialRecords.getElement(inIndex);
    timeSec_t now = game_timeSec();
    // With webRetrySeconds at 10, an attempt aged exactly 10 seconds still goes on; beyond that it
    // is replaced.
    if (now - r->startTime <= getGameState()->webRetrySeconds) {
        return;
    }
    int oldHandle = r->activeHandle;
    if (stepWebRequest(oldHandle) == -1) {
        printf("\nWeb request %d failed\n", oldHandle);
    }
    clearWebRequest(oldHandle);
    resign(r);
    r->activeHandle = startWebRequest(r->method, r->url, r->body);
    printf("\nRestarting web request %d as %d [%s %s %s]\n\n", oldHandle, r->activeHandle,
           printable(r->method), printable(r->url), printable(r->body));
    r->startTime = now;
    r->retryCount++;
    // Requests still waiting were queued with their signatures in place and have aged along with
    // this one, so they are renewed too.
    for (int i = inIndex + 1; i < serialRecords.size(); i++) {
        SerialWebRecord *later = serialRecords.getElement(i);
        if (!later->started) {
            resign(later);
        }
    }
}

// Moves one record along by a single step. inIsOwner changes only the value returned on finishing:
// a request completed by another owner's step gives 0 there, and its own owner gets the 1 later,
// because a done record can be served again.
int serve(int inIndex, bool inIsOwner) {
    SerialWebRecord *r = serialRecords.getElement(inIndex);
    if (!r->started) {
        startRecord(r);
    }
    else if (r->activeHandle == -1) {
        // Its oversized answer was dropped: finished, without a body.
        return finishedResult(inIsOwner);
    }
    int result = stepWebRequest(r->activeHandle);
    if (result == -1) {
        // Failures are never reported: the attempt waits for its restart.
        result = 0;
    }
    // Checked before the finished case, so an answer that completes oversized is dropped as well.
    // Exactly 1048576 bytes pass; one more does not.
    if (getWebProgressSize(r->activeHandle) > kMaxAnswerBytes) {
        printf("\nWeb request %d sent more than %d bytes, dropping its answer\n",
               r->activeHandle, kMaxAnswerBytes);
        clearWebRequest(r->activeHandle);
        r->activeHandle = -1;
        markDone(r);
        return finishedResult(inIsOwner);
    }
    if (result == 1) {
        markDone(r);
        inspectAnswer(r->activeHandle);
        return finishedResult(inIsOwner);
    }
    restartIfOverdue(inIndex);
    return 0;
}

}  // namespace

int startWebRequestSerial(const char *inMethod, const char *inURL, const char *inBody) {
    SerialWebRecord r;
    r.handle = nextHandle++;
    r.activeHandle = -1;
    r.done = false;
    r.started = false;
    r.startTime = 0;
    r.retryCount = 0;
    r.method = copyOrNull(inMethod);
    r.url = copyOrNull(inURL);
    r.body = copyOrNull(inBody);
    serialRecords.push_back(r);
    return r.handle;
}

// Walks from the oldest record and stops at the first that is either the handle's own or
// unfinished. With 0 done, 1 running and 2 waiting, a step for 2 advances 1 and returns 0, while a
// step for 0 matches before 1 is reached.
int stepWebRequestSerial(int inHandle) {
    for (int i = 0; i < serialRecords.size(); i++) {
        SerialWebRecord *r = serialRecords.getElement(i);
        if (r->handle == inHandle) {
            return serve(i, true);
        }
        if (!r->done) {
            // An earlier request still runs: it goes first.
            serve(i, false);
            return 0;
        }
    }
    return -1;
}

char *getWebResultSerial(int inHandle) {
    int i = findRecord(inHandle);
    if (i < 0 || serialRecords.getElement(i)->activeHandle == -1) {
        return NULL;
    }
    return getWebResult(serialRecords.getElement(i)->activeHandle);
}

unsigned char *getWebResultSerial(int inHandle, int *outSize) {
    int i = findRecord(inHandle);
    // outSize is not written on this path, so the caller must look at the pointer first.
    if (i < 0 || serialRecords.getElement(i)->activeHandle == -1) {
        return NULL;
    }
    return getWebResult(serialRecords.getElement(i)->activeHandle, outSize);
}

int getWebRequestRetryStatus(int inHandle) {
    int i = findRecord(inHandle);
    if (i < 0) {
        return 0;
    }
    SerialWebRecord *r = serialRecords.getElement(i);
    if (!r->started) {
        return 0;
    }
    // One restart gives 2, which leaves 1 free to mean a slow first attempt.
    if (r->retryCount > 0) {
        return r->retryCount + 1;
    }
    int half = getGameState()->webRetrySeconds / 2;
    return (game_timeSec() - r->startTime >= half) ? 1 : 0;
}

int getActiveWebRequestRetryStatus() {
    if (currentActiveSerialWebRequest == -1) {
        return -1;
    }
    return getWebRequestRetryStatus(currentActiveSerialWebRequest);
}

void clearWebRequestSerial(int inHandle) {
    int i = findRecord(inHandle);
    if (i < 0) {
        return;
    }
    SerialWebRecord *r = serialRecords.getElement(i);
    if (r->activeHandle != -1) {
        clearWebRequest(r->activeHandle);
    }
    if (currentActiveSerialWebRequest == inHandle) {
        currentActiveSerialWebRequest = -1;
    }
    // Must come before deleteElement, since the record has no destructor and r points into the
    // list.
    freeRecordStrings(r);
    serialRecords.deleteElement(i);
}

char getServerShutdown() {
    return serverShutdown;
}

char getPermadead() {
    return playerPermadead;
}

void freeSerialWebRequests() {
    while (serialRecords.size() > 0) {
        clearWebRequestSerial(serialRecords.getElement(0)->handle);
    }
    delete [] shutdownMessage;
    shutdownMessage = NULL;
}

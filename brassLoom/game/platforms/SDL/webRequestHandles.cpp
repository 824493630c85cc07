#include "brassLoom/game/platforms/SDL/webRequestHandles.h"

#include "brassLoom/game/platforms/SDL/shellWindow.h"
#include "brassLoom/graphics/openGL/ScreenGL.h"
#include "brassLoom/network/web/WebRequest.h"
#include "brassLoom/util/SimpleVector.h"
#include "brassLoom/util/log/AppLog.h"

namespace {

// A refused request keeps its handle with no request behind it: its steps fail.
struct WebRequestRecord {
    int handle;
    WebRequest *request;
};

SimpleVector<WebRequestRecord> webRequestRecords;
int nextWebRequestHandle = 0;

bool isPlayingBack() {
    return screen != NULL && screen->isPlayingBack();
}

int findRecord(int inHandle) {
    for (int i = 0; i < webRequestRecords.size(); i++) {
        if (webRequestRecords.getElement(i)->handle == inHandle) {
            return i;
        }
    }
    return -1;
}

// NULL also for a refused request, without the line.
WebRequest *getRequestByHandle(int inHandle) {
    int i = findRecord(inHandle);
    if (i < 0) {
        AppLog::error("gameSDL - getRequestByHandle:  Requested WebRequest handle not found\n");
        return NULL;
    }
    return webRequestRecords.getElement(i)->request;
}

bool isRefusedRequest(int inHandle) {
    int i = findRecord(inHandle);
    return i >= 0 && webRequestRecords.getElement(i)->request == NULL;
}

// A space or a control byte would end the request line early or start a header of the
// server's choosing; the URL is not logged, as it may carry what the caller keeps private.
bool isURLSafe(const char *inURL) {
    for (int i = 0; inURL[i] != '\0'; i++) {
        unsigned char c = (unsigned char)inURL[i];
        if (c <= 0x20 || c == 0x7F) {
            AppLog::errorF("Refusing web request: its URL holds byte 0x%02X at %d", c, i);
            return false;
        }
    }
    return true;
}

void record(int inHandle, int inType, const char *inBody = NULL, int inBodyLength = -1) {
    if (screen != NULL) {
        screen->registerWebEvent(inHandle, inType, inBody, inBodyLength);
    }
}

// The recorded body of the handle's next event, when that event is a body. Anything else is
// left queued, so that a result the game asked for without getting one live does not take
// the step result that follows it.
unsigned char *takeRecordedBody(int inHandle, int *outSize) {
    if (screen->peekWebEventType(inHandle) != 2) {
        AppLog::error("Expecting a web result body in playback file, but found none.");
        return NULL;
    }
    return screen->getWebEventResultBody(inHandle, outSize);
}

}  // namespace

int startWebRequest(const char *inMethod, const char *inURL, const char *inBody) {
    int handle = nextWebRequestHandle++;
    if (isPlayingBack()) {
        return handle;
    }
    WebRequestRecord r;
    r.handle = handle;
    r.request = isURLSafe(inURL) ? new WebRequest(inMethod, inURL, inBody, webProxy) : NULL;
    webRequestRecords.push_back(r);
    return handle;
}

int stepWebRequest(int inHandle) {
    if (isPlayingBack()) {
        int type = screen->getWebEventType(inHandle);
        // The step gives what it gave live, so the game takes the body in the same frame as
        // it did then (a request that finished a frame late would shift every later frame of
        // the page it leads to). A body still queued means the request was done.
        if (type == 2) {
            return 1;
        }
        return type;
    }
    if (isRefusedRequest(inHandle)) {
        record(inHandle, -1);
        return -1;
    }
    WebRequest *request = getRequestByHandle(inHandle);
    if (request == NULL) {
        return -1;
    }
    int result = request->step();
    record(inHandle, result);
    return result;
}

char *getWebResult(int inHandle) {
    if (isPlayingBack()) {
        return (char *)takeRecordedBody(inHandle, NULL);
    }
    WebRequest *request = getRequestByHandle(inHandle);
    if (request == NULL) {
        return NULL;
    }
    char *result = request->getResult();
    if (result != NULL) {
        record(inHandle, 2, result, -1);
    }
    return result;
}

unsigned char *getWebResult(int inHandle, int *outSize) {
    if (isPlayingBack()) {
        return takeRecordedBody(inHandle, outSize);
    }
    WebRequest *request = getRequestByHandle(inHandle);
    if (request == NULL) {
        return NULL;
    }
    unsigned char *result = request->getResult(outSize);
    if (result != NULL) {
        record(inHandle, 2, (const char *)result, *outSize);
    }
    return result;
}

int getWebProgressSize(int inHandle) {
    if (isPlayingBack()) {
        int type = screen->peekWebEventType(inHandle);
        if (type > 2) {
            screen->getWebEventType(inHandle);
            return type;
        }
        AppLog::error("Expecting a web result progress event in playback file, but found "
                      "none.");
        return 0;
    }
    WebRequest *request = getRequestByHandle(inHandle);
    if (request == NULL) {
        return 0;
    }
    int size = request->getProgressSize();
    if (size > 2) {
        record(inHandle, size);
        return size;
    }
    return 0;
}

void clearWebRequest(int inHandle) {
    if (isPlayingBack()) {
        return;
    }
    int i = findRecord(inHandle);
    if (i < 0) {
        AppLog::error("gameSDL - clearWebRequest:  Requested WebRequest handle not found\n");
        return;
    }
    delete webRequestRecords.getElement(i)->request;
    webRequestRecords.deleteElement(i);
}

void deleteLingeringWebRequests() {
    for (int i = 0; i < webRequestRecords.size(); i++) {
        AppLog::infoF("exiting: Deleting lingering web request %d\n", i);
        delete webRequestRecords.getElement(i)->request;
    }
    webRequestRecords.deleteAll();
}

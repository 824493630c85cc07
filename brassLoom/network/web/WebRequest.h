#ifndef TANDREL_BRASSLOOM_NETWORK_WEB_WEBREQUEST_H
#define TANDREL_BRASSLOOM_NETWORK_WEB_WEBREQUEST_H

#include "brassLoom/network/HostAddress.h"
#include "brassLoom/network/LookupThread.h"
#include "brassLoom/network/Socket.h"
#include "brassLoom/network/web/WebResponseBuffer.h"

// One plain HTTP/1.0 request (GET, or a form POST when a body is given) that its owner
// advances with step() once per frame; nothing here blocks. The server is expected to close
// the connection after its response.
//
// Bounds: one step reads at most webRequestMaxBytesPerStep bytes, so that a flood returns to
// the frame, and a response that passes the setting "webResponseMaxBytes" (default
// defaultWebResponseMaxBytes, at most maxWebResponseMaxBytes) fails the request. There is no
// time-out: a server that never answers or never closes keeps step() at 0 for ever, and the
// owner decides when to give up (the web queue of the online services has its own time-out).
// Messages name the URL only up to its query and at most webRequestShownURLLength bytes of it,
// since query strings carry signatures.

const int webRequestMaxBytesPerStep = 64 * 1024;
const int defaultWebResponseMaxBytes = 64 * 1024 * 1024;
const int maxWebResponseMaxBytes = 512 * 1024 * 1024;
const int webRequestShownURLLength = 80;
// The most of a badly formatted response that is printed.
const int webRequestShownResponseLength = 200;
class WebRequest {
    public:
        // inBody and inProxy may be NULL. With a proxy ("host:port" or "host", port 80) the
        // connection goes to the proxy and the request line carries the whole URL. Starts the
        // host lookup at once, and reads the setting "webResponseMaxBytes".
        WebRequest(const char *inMethod, const char *inURL, const char *inBody,
                   const char *inProxy);

        // Waits for a lookup still in progress; shuts the connection down.
        ~WebRequest();

        // 0: not finished, call again; 1: the result is ready; -1: failed (and from then on).
        // Each failure prints a line.
        int step();

        // A new NUL-terminated copy of the body, cut at its first zero byte; NULL before the
        // result is ready.
        char *getResult();

        // A new copy of the whole body, its size in *outSize; NULL before the result is ready.
        unsigned char *getResult(int *outSize);

        // Response bytes (headers included) received so far.
        int getProgressSize();

    private:
        WebRequest(const WebRequest &) = delete;
        WebRequest &operator=(const WebRequest &) = delete;

        int fail();
        int stepConnect();
        int stepReceive();

        bool mError;
        char *mURL;
        char *mRequest;
        int mRequestPosition;
        WebResponseBuffer mResponse;
        // The URL as messages show it.
        char *mShownURL;
        bool mResultReady;
        unsigned char *mResult;
        int mResultSize;
        HostAddress *mSuppliedAddress;
        HostAddress *mNumericalAddress;
        LookupThread *mLookupThread;
        Socket *mSock;
};

#endif

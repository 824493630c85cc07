#ifndef TANDREL_BRASSLOOM_NETWORK_WEB_WEBREQUEST_H
#define TANDREL_BRASSLOOM_NETWORK_WEB_WEBREQUEST_H

#include "brassLoom/network/HostAddress.h"
#include "brassLoom/network/LookupThread.h"
#include "brassLoom/network/Socket.h"
#include "brassLoom/util/SimpleVector.h"

// One plain HTTP/1.0 request (GET, or a form POST when a body is given) that its owner
// advances with step() once per frame; nothing here blocks. The server is expected to close
// the connection after its response. There is no time-out: the owner decides when to give up.
class WebRequest {
    public:
        // inBody and inProxy may be NULL. With a proxy ("host:port" or "host", port 80) the
        // connection goes to the proxy and the request line carries the whole URL. Starts the
        // host lookup at once.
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
        SimpleVector<char> mResponse;
        bool mResultReady;
        unsigned char *mResult;
        int mResultSize;
        HostAddress *mSuppliedAddress;
        HostAddress *mNumericalAddress;
        LookupThread *mLookupThread;
        Socket *mSock;
};

#endif

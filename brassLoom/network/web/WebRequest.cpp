/*
 * Carries one HTTP request from host lookup to finished body in small steps. The constructor
 * builds the complete request text and starts the lookup thread; each step() then moves through
 * connecting, sending and receiving, as far as it can get without waiting. Progress lives in the
 * members: mSock is set once the lookup is done, mRequestPosition counts the bytes sent, and
 * mResponse collects the answer. The body is copied out of mResponse only after the connection has
 * ended, and a failure is kept in mError so that later steps return -1.
 */
#include "brassLoom/network/web/WebRequest.h"

#include <stdio.h>
#include <string.h>

#include "brassLoom/network/SocketClient.h"
#include "brassLoom/util/SettingsManager.h"
#include "brassLoom/util/StringBufferOutputStream.h"
#include "brassLoom/util/stringUtils.h"

namespace {

const int kReceiveBufferSize = 5000;

// A setting of zero or less falls back to the default, and one above the maximum is lowered to it.
int responseCapFromSettings() {
    int cap = SettingsManager::getIntSetting("webResponseMaxBytes", defaultWebResponseMaxBytes);
    if (cap <= 0) {
        return defaultWebResponseMaxBytes;
    }
    return cap > maxWebResponseMaxBytes ? maxWebResponseMaxBytes : cap;
}

// The URL up to its query (which carries signatures), at most webRequestShownURLLength bytes.
char *shownURL(const char *inURL) {
    // strcspn() stops at the "?" or at the end of the string. A 30-byte URL with a query is shown
    // whole up to "?..."; one with 120 bytes before the query is cut to 80 and gets "..." instead.
    int length = (int)strcspn(inURL, "?");
    const char *ellipsis = (inURL[length] != '\0') ? "?..." : "";
    if (length > webRequestShownURLLength) {
        length = webRequestShownURLLength;
        ellipsis = "...";
    }
    return autoSprintf("%.*s%s", length, inURL, ellipsis);
}

char *copyOfRange(const char *inStart, int inLength) {
    char *result = new char[inLength + 1];
    memcpy(result, inStart, inLength);
    result[inLength] = '\0';
    return result;
}

}

WebRequest::WebRequest(const char *inMethod, const char *inURL, const char *inBody,
                       const char *inProxy)
    : mError(false),
      mURL(stringDuplicate(inURL)),
      mRequest(NULL),
      mRequestPosition(0),
      mResponse(responseCapFromSettings()),
      mShownURL(shownURL(inURL)),
      mResultReady(false),
      mResult(NULL),
      mResultSize(0),
      mSuppliedAddress(NULL),
      mNumericalAddress(NULL),
      mLookupThread(NULL),
      mSock(NULL) {
    const char *rest = stringLocateIgnoreCase(inURL, "http://");
    rest = (rest != NULL) ? rest + strlen("http://") : inURL;

    const char *pathStart = strchr(rest, '/');
    int hostLength = (pathStart != NULL) ? (int)(pathStart - rest) : (int)strlen(rest);
    char *hostPart = copyOfRange(rest, hostLength);
    // A proxy needs the whole URL to know where to go, while the server itself expects just the
    // path.
    const char *target = (inProxy != NULL) ? inURL : (pathStart != NULL ? pathStart : "/");

    const char *connectTo = (inProxy != NULL) ? inProxy : hostPart;
    // The port is split from whichever address is really connected to, the proxy's or the
    // server's. "example.com:8080" gives host "example.com" and port 8080; a missing or unreadable
    // number leaves 80.
    const char *colon = strchr(connectTo, ':');
    int port = 80;
    char *host;
    if (colon != NULL) {
        if (sscanf(colon + 1, "%d", &port) != 1) {
            port = 80;
        }
        host = copyOfRange(connectTo, (int)(colon - connectTo));
    }
    else {
        host = stringDuplicate(connectTo);
    }
    mSuppliedAddress = new HostAddress(host, port);
    mLookupThread = new LookupThread(mSuppliedAddress);

    StringBufferOutputStream request;
    request.writeString(inMethod);
    request.writeString(" ");
    request.writeString(target);
    request.writeString(" HTTP/1.0\r\nHost: ");
    // Names the target server even when the connection goes to a proxy, and keeps any port written
    // in the URL.
    request.writeString(hostPart);
    request.writeString("\r\n");
    if (inBody == NULL) {
        request.writeString("\r\n");
    }
    else {
        // The length comes from strlen(), so a body is text that ends at its first zero byte.
        char *length = autoSprintf("Content-Length: %d\r\n", (int)strlen(inBody));
        request.writeString(length);
        delete [] length;
        request.writeString("Content-Type: application/x-www-form-urlencoded\r\n\r\n");
        request.writeString(inBody);
    }
    mRequest = request.getString();
    // Can go only now: without a proxy, connectTo and colon point into it, and the Host line was
    // copied from it.
    delete [] hostPart;
}

WebRequest::~WebRequest() {
    // Deleted before mSuppliedAddress, the address object the thread was constructed with.
    delete mLookupThread;
    delete mSuppliedAddress;
    delete mNumericalAddress;
    delete mSock;
    delete [] mURL;
    delete [] mShownURL;
    delete [] mRequest;
    delete [] mResult;
}

// Returns -1 so that a failing step can mark the error and leave in one statement.
int WebRequest::fail() {
    mError = true;
    return -1;
}

// Lookup and connection; 1 once connected, else what step returns.
int WebRequest::stepConnect() {
    // An empty mSock marks the lookup phase. Once the socket exists, later steps skip this block
    // and only ask about the connection.
    if (mSock == NULL) {
        if (!mLookupThread->isLookupDone()) {
            return 0;
        }
        mNumericalAddress = mLookupThread->getResult();
        if (mNumericalAddress == NULL) {
            printf("Error:  WebRequest failed to lookup %s\n", mSuppliedAddress->mAddressString);
            return fail();
        }
        char timedOut;
        mSock = SocketClient::connectToServer(mNumericalAddress, 0, &timedOut);
        if (mSock == NULL) {
            printf("Error:  WebRequest failed to construct socket to %s:%d\n",
                   mNumericalAddress->mAddressString, mNumericalAddress->mPort);
            return fail();
        }
    }
    int connected = mSock->isConnected();
    if (connected == 0) {
        return 0;
    }
    if (connected < 0) {
        printf("Error:  WebRequest failed to connect to %s:%d\n",
               mNumericalAddress->mAddressString, mNumericalAddress->mPort);
        return fail();
    }
    return 1;
}

// Drains what has arrived, up to the limit for one step, and judges the response once receive()
// returns -1. The last value of numRead decides after the loop: -2 means nothing more for now, and
// a positive value means that the step's limit was reached.
int WebRequest::stepReceive() {
    unsigned char buffer[kReceiveBufferSize];
    int numReadThisStep = 0;
    int numRead = 0;
    // Bounded per step: a server that floods must not keep the frame waiting.
    while (numReadThisStep < webRequestMaxBytesPerStep) {
        // The last read is trimmed to the limit of 65536: after thirteen full reads of 5000 bytes,
        // 536 are left to ask for.
        int wanted = webRequestMaxBytesPerStep - numReadThisStep;
        numRead = mSock->receive(buffer, wanted < kReceiveBufferSize ? wanted : kReceiveBufferSize,
                                 0);
        if (numRead <= 0) {
            break;
        }
        if (!mResponse.append(buffer, numRead)) {
            printf("Error:  WebRequest response from %s passed %d bytes\n", mShownURL,
                   mResponse.maxBytes());
            return fail();
        }
        numReadThisStep += numRead;
    }
    if (numRead != -1) {
        return 0;
    }

    // The server closed the connection: the response is complete.
    int bodyStart = 0;
    WebResponseKind kind = mResponse.kind(&bodyStart);
    if (kind == webResponseNotFound) {
        printf("Error:  WebRequest got 404 Not Found error for URL:  %s", mShownURL);
        return fail();
    }
    int length = mResponse.size();
    // Prints with a precision because the received bytes have no terminator; a longer response is
    // cut to 200 bytes and marked with "...".
    if (kind == webResponseBadlyFormatted) {
        int shown = length < webRequestShownResponseLength ? length : webRequestShownResponseLength;
        printf("Error:  WebRequest got badly formatted response:\n%.*s%s\n", shown,
               length > 0 ? mResponse.bytes() : "", shown < length ? "..." : "");
        return fail();
    }
    mResultSize = length - bodyStart;
    // The extra byte holds the terminator that the text version of getResult() depends on; it is
    // not counted in mResultSize. An empty body still gets a valid one-byte array.
    mResult = new unsigned char[mResultSize + 1];
    if (mResultSize > 0) {
        memcpy(mResult, mResponse.bytes() + bodyStart, mResultSize);
    }
    mResult[mResultSize] = '\0';
    mResultReady = true;
    return 1;
}

int WebRequest::step() {
    if (mError) {
        return -1;
    }
    // Runs on every step, but once connected it costs little, as isConnected() then answers from
    // its flag.
    int connected = stepConnect();
    if (connected != 1) {
        return connected;
    }
    int requestLength = (int)strlen(mRequest);
    if (mRequestPosition < requestLength) {
        // Sends without blocking, so just a part may go out. A result of -2 leaves the position as
        // it is, and the next step tries the same bytes again.
        int numSent = mSock->send((unsigned char *)mRequest + mRequestPosition,
                                  requestLength - mRequestPosition, false, true);
        if (numSent == -1) {
            printf("Error:  WebRequest failed to connect to send full request");
            return fail();
        }
        if (numSent > 0) {
            mRequestPosition += numSent;
        }
        // Returned even when the last bytes have just gone out, so receiving starts with the next
        // step.
        return 0;
    }
    // Keeps further calls after success from receiving again and allocating a second mResult.
    if (mResultReady) {
        return 1;
    }
    return stepReceive();
}

char *WebRequest::getResult() {
    if (!mResultReady) {
        return NULL;
    }
    return stringDuplicate((char *)mResult);
}

unsigned char *WebRequest::getResult(int *outSize) {
    if (!mResultReady) {
        return NULL;
    }
    // Holds exactly the body, without a terminator. *outSize is written only when a result is
    // returned.
    unsigned char *result = new unsigned char[mResultSize];
    memcpy(result, mResult, mResultSize);
    *outSize = mResultSize;
    return result;
}

int WebRequest::getProgressSize() {
    return mResponse.size();
}

/*
 * Opens TCP connections over IPv4, with or without a time limit. connectToServer creates the
 * socket, resolves the host and then picks connectBlocking or connectTimed. Until a Socket takes
 * the descriptor over, each failing path has to close it here.
 */
#include "brassLoom/network/SocketClient.h"

#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include "brassLoom/network/posix/socketPlatform.h"

namespace {

// Blocking connect; a signal that interrupts it leaves the connection going on in the
// background, so the wait for it continues.
bool connectBlocking(int inSocket, struct sockaddr_in *inTarget) {
    if (connect(inSocket, (struct sockaddr *)inTarget, sizeof(*inTarget)) == 0) {
        return true;
    }
    if (errno != EINTR) {
        return false;
    }
    // A socket also becomes writable when its connection fails, so the pending error decides.
    return waitForSocket(inSocket, POLLOUT, -1) == 1 && getPendingSocketError(inSocket) == 0;
}

// Non-blocking connect polled up to the time-out. Returns true on success; sets
// *outTimedOut when the time ran out first (the connection may still complete).
bool connectTimed(int inSocket, struct sockaddr_in *inTarget, long inTimeoutMs,
                  bool *outTimedOut) {
    *outTimedOut = false;
    // Set before connect, which would otherwise wait by itself and ignore the time-out.
    setSocketBlocking(inSocket, false);
    int result = connect(inSocket, (struct sockaddr *)inTarget, sizeof(*inTarget));
    if (result == 0) {
        setSocketBlocking(inSocket, true);
        return true;
    }
    // These two codes mean the attempt is still going on; others are final failures.
    if (errno != EINPROGRESS && errno != EINTR) {
        setSocketBlocking(inSocket, true);
        return false;
    }
    int ready = waitForSocket(inSocket, POLLOUT, inTimeoutMs);
    // Blocking mode is restored on each way out, so the later owner gets a blocking socket even
    // after a time-out.
    setSocketBlocking(inSocket, true);
    if (ready == 0) {
        *outTimedOut = true;
        return false;
    }
    return ready == 1 && getPendingSocketError(inSocket) == 0;
}

}

Socket *SocketClient::connectToServer(HostAddress *inAddress, long inTimeoutInMilliseconds,
                                      char *outTimedOut) {
    if (!Socket::isFrameworkInitialized() && Socket::initSocketFramework() != 0) {
        printf("initializing network socket framework failed\n");
        return NULL;
    }
    // SOCK_CLOEXEC keeps the descriptor from passing to programs started through exec.
    int socketID = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socketID < 0) {
        printf("Creating socket failed.\n");
        return NULL;
    }

    struct sockaddr_in target;
    memset(&target, 0, sizeof(target));
    target.sin_family = AF_INET;
    target.sin_port = htons((unsigned short)inAddress->mPort);
    if (!resolveIPv4(inAddress->mAddressString, &target.sin_addr)) {
        printf("Host name lookup failed:  ");
        inAddress->print();
        printf("\n");
        close(socketID);
        return NULL;
    }

    bool connected;
    bool timedOut = false;
    if (inTimeoutInMilliseconds == -1) {
        connected = connectBlocking(socketID, &target);
    }
    else {
        connected = connectTimed(socketID, &target, inTimeoutInMilliseconds, &timedOut);
        // With a time-out of 0, running out of time is the expected case and keeps the socket.
        // With 500, the same outcome leaves connected false and the socket is closed below.
        if (timedOut && inTimeoutInMilliseconds == 0) {
            // Finishes in the background; the owner polls isConnected.
            connected = true;
        }
    }
    if (outTimedOut != NULL) {
        *outTimedOut = timedOut;
    }
    if (!connected) {
        close(socketID);
        return NULL;
    }
    Socket *result = new Socket(socketID);
    // A new Socket counts as connected, so one still in progress has to be marked otherwise before
    // the caller polls it.
    if (timedOut) {
        result->setConnected(false);
    }
    return result;
}

/*
 * Supplies the waiting, error and address helpers that the socket classes build on. Waiting is
 * measured against a fixed deadline, so interruptions do not lengthen it. Name lookup and address
 * formatting each run under their own lock from networkFunctionLocks().
 */
#include "brassLoom/network/posix/socketPlatform.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <string.h>
#include <sys/socket.h>
#include <time.h>

#include "brassLoom/network/NetworkFunctionLocks.h"
#include "brassLoom/util/stringUtils.h"

namespace {

// The monotonic clock is unaffected by changes to the system time, so a deadline cannot jump. As
// an example, 2 s and 500000000 ns give 2500.
long long monotonicMs() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

}

void setSocketBlocking(int inSocket, bool inBlocking) {
    int flags = fcntl(inSocket, F_GETFL, 0);
    if (flags < 0) {
        return;
    }
    // Starts from the flags just read, so the descriptor's other status flags survive the change.
    flags = inBlocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    fcntl(inSocket, F_SETFL, flags);
}

int waitForSocket(int inSocket, short inEvents, long inTimeoutMs) {
    long long deadline = monotonicMs() + (inTimeoutMs > 0 ? inTimeoutMs : 0);
    while (true) {
        int waitMs = -1;
        if (inTimeoutMs >= 0) {
            // Worked out anew on each round: a 500 ms wait interrupted after 200 ms polls again
            // for 300. Once the deadline has passed, 0 still allows one last check without
            // blocking.
            long long left = deadline - monotonicMs();
            waitMs = left > 0 ? (int)left : 0;
        }
        struct pollfd entry;
        entry.fd = inSocket;
        entry.events = inEvents;
        entry.revents = 0;
        int result = poll(&entry, 1, waitMs);
        if (result > 0) {
            return 1;
        }
        if (result == 0) {
            return 0;
        }
        if (errno != EINTR) {
            return -1;
        }
    }
}

int getPendingSocketError(int inSocket) {
    int error = 0;
    socklen_t length = sizeof(error);
    if (getsockopt(inSocket, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
        return -1;
    }
    return error;
}

bool resolveIPv4(const char *inAddress, struct in_addr *outAddress) {
    // A numeric address is done here, without the lock or a lookup.
    if (inet_aton(inAddress, outAddress) != 0) {
        return true;
    }
    struct addrinfo hints;
    memset(&hints, 0, sizeof(hints));
    // Restricting the answers to AF_INET is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;

    MutexLock *lookupLock = &networkFunctionLocks()->mGetHostByNameLock;
    lookupLock->lock();
    struct addrinfo *answer = NULL;
    bool found = false;
    if (getaddrinfo(inAddress, NULL, &hints, &answer) == 0 && answer != NULL) {
        *outAddress = ((struct sockaddr_in *)answer->ai_addr)->sin_addr;
        found = true;
    }
    if (answer != NULL) {
        freeaddrinfo(answer);
    }
    lookupLock->unlock();
    return found;
}

char *ipv4ToText(const struct in_addr *inAddress) {
    MutexLock *textLock = &networkFunctionLocks()->mInet_ntoaLock;
    char text[INET_ADDRSTRLEN];
    textLock->lock();
    const char *converted = inet_ntop(AF_INET, inAddress, text, sizeof(text));
    // The text lies in a stack buffer, so a copy has to leave the function.
    char *result = stringDuplicate(converted != NULL ? converted : "0.0.0.0");
    textLock->unlock();
    return result;
}

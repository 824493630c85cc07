/*
 * Runs one TCP socket on a POSIX descriptor and turns system results into small return codes. A
 * connection still being made is followed through isConnected(), which stores success or failure
 * in flags so that later calls answer from them. send() and receive() refuse once the connection
 * is broken, and report "nothing possible right now" as -2, apart from failure as -1.
 * breakConnection() is where the descriptor is closed, and the destructor goes through it too.
 */
#include "brassLoom/network/Socket.h"

#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include "brassLoom/network/posix/socketPlatform.h"

bool Socket::sInitialized = false;

namespace {

// A signal may cut a blocking call short before it moved anything; it is simply repeated.
const int kMaxInterruptedRetries = 100;

// EINTR counts as "try later" here: a call that must not block gives -2 back to its caller instead
// of repeating itself.
bool isWouldBlock(int inError) {
    return inError == EAGAIN || inError == EWOULDBLOCK || inError == EINTR;
}

}

// A new object counts as connected, which suits a descriptor fresh from accept4(). For a
// connection still in progress the flag has to be cleared with setConnected().
Socket::Socket(int inNativeSocketID)
    : mNativeSocketID(inNativeSocketID),
      mConnected(true),
      mIsConnectionBroken(false),
      mConnectFailed(false) {
}

Socket::~Socket() {
    breakConnection();
}

int Socket::initSocketFramework() {
    // POSIX sockets need no library start; the flag keeps the framework's contract.
    sInitialized = true;
    return 0;
}

bool Socket::isFrameworkInitialized() {
    return sInitialized;
}

int Socket::isConnected() {
    if (mConnected) {
        return 1;
    }
    if (mConnectFailed || mIsConnectionBroken) {
        return -1;
    }
    // A zero time-out makes this a pure query, so it can be called once per frame.
    int ready = waitForSocket(mNativeSocketID, POLLOUT, 0);
    if (ready == 0) {
        return 0;
    }
    // poll() also reports a socket as ready when its connection attempt failed, so only SO_ERROR
    // tells success from failure. Reading SO_ERROR clears it, which is why the failure is
    // remembered in mConnectFailed.
    if (ready < 0 || getPendingSocketError(mNativeSocketID) != 0) {
        mConnectFailed = true;
        return -1;
    }
    mConnected = true;
    return 1;
}

int Socket::send(unsigned char *inBuffer, int inNumBytes, char inAllowedToBlock,
                 char inAllowDelay) {
    if (mIsConnectionBroken) {
        return -1;
    }
    if (!inAllowDelay) {
        setNoDelay(1);
    }
    // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE, which
    // ends the process by default.
    int flags = MSG_NOSIGNAL | (inAllowedToBlock ? 0 : MSG_DONTWAIT);
    ssize_t numSent = -1;
    int error = 0;
    for (int attempt = 0; attempt < kMaxInterruptedRetries; attempt++) {
        numSent = ::send(mNativeSocketID, inBuffer, inNumBytes, flags);
        // Saved at once, because the setsockopt() call in setNoDelay() below may overwrite errno
        // before the result is judged.
        error = errno;
        if (numSent >= 0 || error != EINTR || !inAllowedToBlock) {
            break;
        }
    }
    if (!inAllowDelay) {
        setNoDelay(0);
    }
    if (numSent < 0) {
        return (!inAllowedToBlock && isWouldBlock(error)) ? -2 : -1;
    }
    // May be less than inNumBytes; the caller sends the rest, as WebRequest::step() does with its
    // position.
    return (int)numSent;
}

int Socket::receive(unsigned char *inBuffer, int inNumBytes, long inTimeout) {
    if (mIsConnectionBroken) {
        return -1;
    }
    // Without a time-out the call collects until the buffer is full. If the peer closes after 4 of
    // 10 bytes the result is 4, and 0 if nothing came.
    if (inTimeout == -1) {
        int numReceived = 0;
        int interruptions = 0;
        while (numReceived < inNumBytes) {
            ssize_t count = recv(mNativeSocketID, inBuffer + numReceived,
                                 inNumBytes - numReceived, 0);
            if (count > 0) {
                numReceived += (int)count;
            }
            else if (count == 0) {
                break;
            }
            else if (errno == EINTR && interruptions++ < kMaxInterruptedRetries) {
                continue;
            }
            else {
                return -1;
            }
        }
        return numReceived;
    }

    int ready = waitForSocket(mNativeSocketID, POLLIN, inTimeout);
    int result;
    if (ready == 0) {
        result = -2;
    }
    else if (ready < 0) {
        perror("Selecting socket during receive failed");
        result = -1;
    }
    else {
        // Readiness is no promise that bytes are still there, so MSG_DONTWAIT keeps recv() from
        // blocking past the time-out; finding nothing then becomes -2.
        ssize_t count = recv(mNativeSocketID, inBuffer, inNumBytes, MSG_DONTWAIT);
        if (count > 0) {
            result = (int)count;
        }
        else if (count == 0) {
            // A count of 0 means that the peer closed its side; the timed mode reports that as -1.
            result = -1;
        }
        else {
            result = isWouldBlock(errno) ? -2 : -1;
        }
    }
    if (result < -2) {
        printf("Unexpected return value from socket receive: %d.\n", result);
        result = -1;
    }
    return result;
}

void Socket::setNoDelay(int inValue) {
    int flag = inValue ? 1 : 0;
    setsockopt(mNativeSocketID, IPPROTO_TCP, TCP_NODELAY, &flag, sizeof(flag));
}

void Socket::breakConnection() {
    // Makes a second call harmless, such as the destructor's after an explicit break. Closing the
    // old number again could hit an unrelated descriptor that has since been given the same
    // number.
    if (mIsConnectionBroken) {
        return;
    }
    mIsConnectionBroken = true;
    shutdown(mNativeSocketID, SHUT_RDWR);
    close(mNativeSocketID);
    mNativeSocketID = -1;
}

HostAddress *Socket::getRemoteHostAddress() {
    struct sockaddr_in peer;
    socklen_t length = sizeof(peer);
    if (mIsConnectionBroken ||
        getpeername(mNativeSocketID, (struct sockaddr *)&peer, &length) != 0) {
        return NULL;
    }
    return new HostAddress(ipv4ToText(&peer.sin_addr), ntohs(peer.sin_port));
}

HostAddress *Socket::getLocalHostAddress() {
    struct sockaddr_in local;
    socklen_t length = sizeof(local);
    if (mIsConnectionBroken ||
        getsockname(mNativeSocketID, (struct sockaddr *)&local, &length) != 0) {
        return NULL;
    }
    // The port is given as 0; only the address of the local end is reported.
    return new HostAddress(ipv4ToText(&local.sin_addr), 0);
}

bool Socket::isSocketInFDRange() {
    // Waiting is done with poll(), which takes the descriptor as a number and has no FD_SETSIZE
    // limit as select() does.
    return true;
}

void Socket::setConnected(char inConnected) {
    mConnected = inConnected;
}

/*
 * Listens for IPv4 TCP connections on all local interfaces and wraps each accepted one in a new
 * Socket. The constructor goes through socket, bind and listen in that order and exits the process
 * if a step fails, so a constructed server is listening. Accepting first waits with
 * waitForSocket(), then takes one connection from the queue.
 */
#include "brassLoom/network/SocketServer.h"

#include <errno.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include "brassLoom/network/posix/socketPlatform.h"

SocketServer::SocketServer(int inPort, int inMaxQueuedConnections) {
    if (!Socket::isFrameworkInitialized() && Socket::initSocketFramework() != 0) {
        printf("initializing network socket framework failed\n");
        exit(1);
    }
    // SOCK_CLOEXEC keeps the descriptor from leaking into programs started with exec; accept4()
    // below asks for the same, since accepted sockets do not inherit it.
    mNativeSocketID = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (mNativeSocketID < 0) {
        printf("Creating socket failed.\n");
        exit(1);
    }

    struct sockaddr_in local;
    memset(&local, 0, sizeof(local));
    local.sin_family = AF_INET;
    local.sin_port = htons((unsigned short)inPort);
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(mNativeSocketID, (struct sockaddr *)&local, sizeof(local)) != 0) {
        printf("Network socket bind to port %d failed\n", inPort);
        exit(1);
    }
    if (listen(mNativeSocketID, inMaxQueuedConnections) != 0) {
        printf("Listening for network socket connections failed.\n");
        exit(1);
    }
}

SocketServer::~SocketServer() {
    close(mNativeSocketID);
}

Socket *SocketServer::acceptConnection(long inTimeoutInMilliseconds, char *outTimedOut) {
    // NULL is returned both for a time-out and for a failure, so this flag is what tells them
    // apart.
    if (outTimedOut != NULL) {
        *outTimedOut = false;
    }
    int ready = waitForSocket(mNativeSocketID, POLLIN, inTimeoutInMilliseconds);
    if (ready == 0) {
        if (outTimedOut != NULL) {
            *outTimedOut = true;
        }
        return NULL;
    }
    int accepted = -1;
    // A failed wait leaves accepted at -1 and so shares the message and the NULL result of a
    // failed accept.
    if (ready == 1) {
        accepted = accept4(mNativeSocketID, NULL, NULL, SOCK_CLOEXEC);
    }
    if (accepted < 0) {
        printf("Failed to accept a network connection.\n");
        return NULL;
    }
    return new Socket(accepted);
}

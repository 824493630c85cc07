#ifndef TANDREL_BRASSLOOM_NETWORK_SOCKETSERVER_H
#define TANDREL_BRASSLOOM_NETWORK_SOCKETSERVER_H

#include "brassLoom/network/Socket.h"

// A listening TCP socket on every local address.
class SocketServer {
    public:
        // Listens on inPort with the given queue length. Any failure prints a line and ends
        // the process with exit code 1.
        SocketServer(int inPort, int inMaxQueuedConnections);

        // Closes the listening socket.
        ~SocketServer();

        // Waits up to the time-out in milliseconds (-1: without limit) for a connection.
        // Returns a new connected socket; NULL with *outTimedOut true when the wait ran out;
        // NULL after printing a line when the accept failed.
        Socket *acceptConnection(long inTimeoutInMilliseconds, char *outTimedOut);

    private:
        SocketServer(const SocketServer &) = delete;
        SocketServer &operator=(const SocketServer &) = delete;

        int mNativeSocketID;
};

#endif

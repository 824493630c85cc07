#ifndef TANDREL_BRASSLOOM_NETWORK_SOCKETCLIENT_H
#define TANDREL_BRASSLOOM_NETWORK_SOCKETCLIENT_H

#include "brassLoom/network/HostAddress.h"
#include "brassLoom/network/Socket.h"

class SocketClient {
    public:
        // Opens a TCP connection to the address (looked up when it is a name). With a time-out
        // of -1 it waits without limit; with a positive time-out in milliseconds it gives up
        // after that long; with 0 it returns at once a socket whose connection completes in
        // the background (poll Socket::isConnected). *outTimedOut (when given) tells whether
        // the time-out ran out. Returns a new socket, or NULL after printing a line.
        static Socket *connectToServer(HostAddress *inAddress, long inTimeoutInMilliseconds,
                                       char *outTimedOut);
};

#endif

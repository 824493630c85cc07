#ifndef TANDREL_BRASSLOOM_NETWORK_SOCKET_H
#define TANDREL_BRASSLOOM_NETWORK_SOCKET_H

#include "brassLoom/network/HostAddress.h"

// A TCP connection. Used from one thread. Deleting it shuts the connection down and closes it.
class Socket {
    public:
        // Takes over an open platform socket; the socket counts as connected.
        explicit Socket(int inNativeSocketID);

        ~Socket();

        // Starts the platform's socket library: 0, or -1 after printing a line. Every
        // operation that needs the library starts it on first use.
        static int initSocketFramework();
        static bool isFrameworkInitialized();

        // 1 connected, 0 connection still in progress, -1 connection failed (and from then
        // on). Never waits.
        int isConnected();

        // Sends from inBuffer. Blocking: one send of all bytes. Not blocking: one attempt,
        // which may send fewer bytes. inAllowDelay false switches the no-delay option on for
        // the send. Returns the bytes sent, -1 on an error (a reset or closed connection
        // included; the process gets no signal) or -2 when a non-blocking send would block.
        int send(unsigned char *inBuffer, int inNumBytes, char inAllowedToBlock,
                 char inAllowDelay);

        // inTimeout -1: blocks until inNumBytes arrived or the peer closed (the bytes so far)
        // or an error (-1). Any other time-out in milliseconds (0 polls): one attempt that
        // returns the bytes that arrived (up to inNumBytes), -2 when nothing arrived in time,
        // -1 when the peer closed or on an error.
        int receive(unsigned char *inBuffer, int inNumBytes, long inTimeout);

        // 1 sends small segments at once.
        void setNoDelay(int inValue);

        // Shuts both directions down and closes the socket; later calls do nothing.
        void breakConnection();

        // New address of the peer (dotted, with its port) / of the local end (dotted, port
        // 0), or NULL.
        HostAddress *getRemoteHostAddress();
        HostAddress *getLocalHostAddress();

        // Readiness waits here have no descriptor limit.
        bool isSocketInFDRange();

        void setConnected(char inConnected);

    private:
        Socket(const Socket &) = delete;
        Socket &operator=(const Socket &) = delete;

        int mNativeSocketID;
        bool mConnected;
        bool mIsConnectionBroken;
        // Reading the pending error clears it, so a failed connection is remembered.
        bool mConnectFailed;

        static bool sInitialized;
};

#endif

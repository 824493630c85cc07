#ifndef TANDREL_TESTS_SUPPORT_PIPEWORLDSOCKET_H
#define TANDREL_TESTS_SUPPORT_PIPEWORLDSOCKET_H

// An in-memory world-server connection for tests, fuzz targets and benchmarks: bytes pushed
// with toClient() come out of readBytes in pieces of at most maxRead bytes; everything the
// client sends is kept in sent. Failures are switched on by the fields. Header only, so that
// programs outside the tests can use it too.

#include <string.h>

#include <string>

#include "gameSource/liveWorld/link/worldSocket.h"

class PipeWorldSocket : public WorldSocket {
    public:
        // What openConnection gives (-1 for a failed open).
        int openResult = 7;
        int numOpens = 0;
        int numCloses = 0;
        bool open = false;
        // Once the waiting bytes are read, reads fail (the server closed).
        bool readErrorWhenEmpty = false;
        // Sends fail (-1), or take at most sendLimit bytes when it is 0 or more.
        bool sendError = false;
        int sendLimit = -1;
        // The most one read hands out (the client asks for up to its own chunk size too).
        int maxRead = 1 << 30;
        std::string sent;

        void toClient(const std::string &inBytes) { mWaiting.append(inBytes); }
        size_t waitingBytes() const { return mWaiting.size() - mReadAt; }

        int openConnection(const char *, int) override {
            numOpens++;
            open = openResult >= 0;
            return openResult;
        }

        int sendBytes(int inHandle, const unsigned char *inData, int inLength) override {
            if (!open || inHandle != openResult || sendError) {
                return -1;
            }
            int n = (sendLimit >= 0 && inLength > sendLimit) ? sendLimit : inLength;
            sent.append((const char *)inData, (size_t)n);
            return n;
        }

        int readBytes(int inHandle, unsigned char *outBuffer, int inMaxBytes) override {
            if (!open || inHandle != openResult) {
                return -1;
            }
            size_t left = mWaiting.size() - mReadAt;
            if (left == 0) {
                return readErrorWhenEmpty ? -1 : 0;
            }
            size_t n = left;
            if (n > (size_t)inMaxBytes) {
                n = (size_t)inMaxBytes;
            }
            if (n > (size_t)maxRead) {
                n = (size_t)maxRead;
            }
            memcpy(outBuffer, mWaiting.data() + mReadAt, n);
            mReadAt += n;
            if (mReadAt == mWaiting.size()) {
                mWaiting.clear();
                mReadAt = 0;
            }
            return (int)n;
        }

        void closeConnection(int) override {
            numCloses++;
            open = false;
        }

    private:
        std::string mWaiting;
        size_t mReadAt = 0;
};

#endif

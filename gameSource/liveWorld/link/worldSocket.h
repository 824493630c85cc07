#ifndef GAMESOURCE_LIVEWORLD_LINK_WORLDSOCKET_H
#define GAMESOURCE_LIVEWORLD_LINK_WORLDSOCKET_H

// The road of the live world's bytes to and from the world server: connections behind integer
// handles, with the answers of the shell's recorded socket handles (which the program uses;
// tests put an in-memory pipe in their place). Main thread only.
class WorldSocket {
    public:
        virtual ~WorldSocket() {}

        // Starts connecting to a dotted IPv4 address; the handle, or -1 when no socket could
        // be made.
        virtual int openConnection(const char *inNumericalAddress, int inPort) = 0;

        // Sends without blocking: the bytes taken (0 while connecting or when nothing fits),
        // or -1 on an error.
        virtual int sendBytes(int inHandle, const unsigned char *inData, int inLength) = 0;

        // Reads at most inMaxBytes without waiting: the count (0 when nothing is waiting), or
        // -1 on an error or a closed connection.
        virtual int readBytes(int inHandle, unsigned char *outBuffer, int inMaxBytes) = 0;

        virtual void closeConnection(int inHandle) = 0;
};

// The shell's socket handles, recorded with the run and answered from the recording in
// playback.
class ShellWorldSocket : public WorldSocket {
    public:
        int openConnection(const char *inNumericalAddress, int inPort) override;
        int sendBytes(int inHandle, const unsigned char *inData, int inLength) override;
        int readBytes(int inHandle, unsigned char *outBuffer, int inMaxBytes) override;
        void closeConnection(int inHandle) override;
};

#endif

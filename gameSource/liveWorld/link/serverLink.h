#ifndef GAMESOURCE_LIVEWORLD_LINK_SERVERLINK_H
#define GAMESOURCE_LIVEWORLD_LINK_SERVERLINK_H

#include <stdint.h>
#include <string.h>

#include "brassLoom/util/SimpleVector.h"
#include "gameSource/liveWorld/link/hashFinder.h"
#include "gameSource/liveWorld/link/messageTypes.h"
#include "gameSource/liveWorld/link/worldSocket.h"

// Limits on what the world server may send. Breaking one of them leaves the stream impossible
// to follow, so the link stops (isStreamBroken) and the next read fails.
const int kMaxServerBufferBytes = 8 << 20;     // received bytes not yet taken
const int kMaxServerTextMessageBytes = 1 << 20; // one text message before its "#"
const int kMaxServerReadPerFrame = 1 << 20;     // bytes read in one readServerSocketFull
const int kMaxFrameMessages = 10000;
const int kMaxFrameBytes = 8 << 20;
const int kMaxMapChunkSide = 1024;
const int kMaxMapChunkCompressedBytes = 4 << 20;
const int kMaxMapChunkRawBytes = 16 << 20;
const int kMaxCompressedMessageBytes = 4 << 20; // both sizes of a "CM"

// The log of received messages: a printed message shows its first kPrintedMessageBytes bytes
// and its length, and one connection prints at most kMaxPrintedServerMessages of them (then
// one line says so), so that no server fills the disk through stdout.txt. A recording keeps
// every byte whatever is printed.
const int kPrintedMessageBytes = 256;
const int kMaxPrintedServerMessages = 20000;

// A map chunk header: "MC\n" sizeX " " sizeY " " x " " y "\n" binarySize " " compressedSize.
struct MapChunkHeader {
    int sizeX, sizeY;
    int x, y;
    int binarySize;
    int compressedSize;
};

// Reads a map chunk header (the text before its "#"). False when a field is missing or a size
// lies outside the limits above (1 to 1024 cells a side, payload 1 byte to 4 MiB inflating to
// 1 byte to 16 MiB); x and y may be any integers.
bool parseMapChunkHeader(const char *inMessage, MapChunkHeader *outHeader);

// Reads a compressed message header "CM\n" decompressedSize " " compressedSize. False when a
// size is missing or not 1 byte to 4 MiB.
bool parseCompressedMessageHeader(const char *inMessage, int *outDecompressedSize,
                                  int *outCompressedSize);

// Messages and bytes each way since the network read-out last sampled them.
struct TrafficCounts {
    int messagesIn = 0;
    int messagesOut = 0;
    int64_t bytesIn = 0;
    int64_t bytesOut = 0;
};

// The link to the world server: the socket handle, the receive buffer, the cutting of the byte
// stream into "#"-ended messages (with the raw payloads of "MC" and "CM"), server frames,
// replay of held messages, and the receive-side counters. One connection at a time; main
// thread only; time is game time (game_getCurrentTime).
//
// Messages handed out belong to the link: a message is readable (and may be changed in place)
// until the next call that reads, hands out or resets; it is never freed by the caller.
class ServerLink {
    public:
        // The socket is not owned.
        explicit ServerLink(WorldSocket *inSocket);
        ~ServerLink();
        ServerLink(const ServerLink &) = delete;
        ServerLink &operator=(const ServerLink &) = delete;

        // The connection (mServerSocket, -1 for none). Opening starts connecting and returns
        // false when no socket could be made; closing does nothing without a socket.
        bool openServerSocket(const char *inNumericalAddress, int inPort);
        void closeServerSocket();
        int getServerSocket() const { return mServerSocket; }
        // Sends through the connection: bytes taken, or -1 (also without a connection).
        int sendBytes(const unsigned char *inData, int inLength);

        // Reads what has arrived, in chunks of up to 512 bytes, at most 1 MiB a call. True
        // while the connection is good; false (once) after setForceDisconnect, after
        // "Failed to read from server socket at time %f\n" on a read error or closed
        // connection, and whenever the stream is broken (a limit was broken).
        bool readServerSocketFull();

        // The next whole message, or NULL when none is complete yet; outLength (when given)
        // gets its length. See the class comment for its lifetime.
        char *getNextServerMessageRaw(int *outLength = NULL);

        // The next message to handle: held messages released for replay first, then (with
        // frame grouping on) the messages of a complete server frame, or "MC", "FD", "PH" and
        // "PONG" at once; without frames, getNextServerMessageRaw. NULL when there is none.
        inline char *getNextServerMessage(int *outLength = NULL);

        // The payload of the map chunk header handed out last (its compressedSize bytes),
        // taken from the stream; NULL when none is owed. Readable until the next call that
        // reads, hands out or resets. A payload its handler does not take is dropped.
        const unsigned char *takeMapChunkPayload(int *outLength);

        // Held messages of a person whose walk ended: the texts of ioPending (owned, in the
        // order stored) move to the replay list and ioPending is emptied. The second form frees
        // instead of moving every "PU" and "PM" whose first number is inPersonID.
        void playPendingReceivedMessages(int inPersonID, SimpleVector<char *> *ioPending);
        void playPendingReceivedMessagesRegardingOthers(int inPersonID,
                                                        SimpleVector<char *> *ioPending);

        // Prints "Got length %d message\n" and the message, cut as the log bounds above say.
        void printReceivedMessage(const char *inMessage, int inLength);

        // Frame grouping (on once the log-in is accepted).
        void setWaitForFrameMessages(bool inOn) { mWaitForFrameMessages = inOn; }
        bool getWaitForFrameMessages() const { return mWaitForFrameMessages; }
        bool isServerFrameReady() const { return mServerFrameReady; }

        // Fresh activation: empties the buffer, frees held, frame and header texts, clears the
        // compressed-message, frame and connected state. Byte totals are kept.
        void resetForFreshStart();

        // The next read reports a failure once (the typed disconnect command).
        void setForceDisconnect() { mForceDisconnect = true; }
        // A limit was broken; stays so until resetForFreshStart.
        bool isStreamBroken() const { return mStreamBroken; }

        // At least one byte arrived on this connection, and the game time it did.
        bool isServerSocketConnected() const { return mServerSocketConnected; }
        void clearServerSocketConnected() { mServerSocketConnected = false; }
        double getConnectedTime() const { return mConnectedTime; }
        // Game time of the last complete message taken from the stream, and the largest gap
        // between two of them since zeroLargestPendingMessageTimeGap.
        double getLastServerMessageReceiveTime() const { return mLastServerMessageReceiveTime; }
        double getLargestPendingMessageTimeGap() const { return mLargestPendingMessageTimeGap; }
        void zeroLargestPendingMessageTimeGap() { mLargestPendingMessageTimeGap = 0; }

        // Received totals over the link's life. The message loop calls noteMessageHandled
        // once per message (52 bytes of estimated TCP/IP overhead).
        int64_t getNumServerBytesRead() const { return mNumServerBytesRead; }
        int64_t getOverheadServerBytesRead() const { return mOverheadServerBytesRead; }
        void noteMessageHandled() { mOverheadServerBytesRead += 52; }

        // The traffic each way that the network read-out shows: messages cut from the stream
        // and bytes read, whole messages sent and their bytes. The sender reports each message
        // the socket took with countMessageSent. The read-out zeroes them when it samples
        // them, and so does the net command; nothing else does.
        const TrafficCounts &getTrafficCounts() const { return mTraffic; }
        void countMessageSent(int inLength);
        void zeroTrafficCounts() { mTraffic = TrafficCounts(); }

        // Bytes received and not yet taken.
        int getBufferedByteCount() const { return mEnd - mRead; }

    private:
        // A message kept in the buffer (owned NULL) or in an owned text (inflated "CM").
        struct MessageRef {
            int offset;
            int length;
            char *owned;
        };

        // What the link itself must know of a message, told from its first bytes without a
        // full lookup of its kind (every message passes here). The text ends in a NUL or its
        // "#", neither of which any compared byte matches, so a comparison stops at the end
        // at the latest.
        enum LinkKind { kOrdinary, kMapChunk, kCompressed, kFrameEnd, kPassesFrames };
        static inline LinkKind linkKindOf(const char *inText);

        // getNextServerMessage past its quick cases.
        char *nextServerMessage(int *outLength);
        void breakStream(const char *inWhy);
        // Prints the text under its heading within the log bounds.
        void printServerText(const char *inHeading, const char *inText, int inLength);
        int liveStart();
        void moveToFront(int inLiveStart, int inCapacity);
        bool makeRoomForRead();
        void releaseHandedOut();
        char *handOut(MessageRef inRef, int *outLength);
        char *textOf(const MessageRef &inRef);
        // Cuts the next message from the stream into outRef; false when none is complete.
        // outKind gets what the link must know of it (see linkKindOf).
        bool cutNextMessage(MessageRef *outRef, int *outKind);
        bool cutTextMessage(MessageRef *outRef);
        // Cuts and hands out the next text message when it is complete, within the limits and
        // neither "MC" nor "CM" (the same result as the long way, which is left all else);
        // NULL otherwise, with nothing taken.
        inline char *cutPlainMessage(int *outLength);
        // Nothing but stream bytes waits: no held message, owed payload, pending header or
        // compressed message, owned text handed out, or broken stream.
        bool isOnlyStreamWaiting() const {
            return mReadyPendingReceivedMessages.size() == 0 && mOwedMapChunkPayload == 0 &&
                   !mHavePendingMapChunk && !mPendingCMData && !mStreamBroken &&
                   mOwnedHandedOut == NULL;
        }
        bool takeCompressedMessage(MessageRef *outRef);
        void gatherOrdinaryMessages();
        // The clock and the gap between messages, for a message taken from the stream.
        void noteMessageTaken();
        void freeFrameMessages();
        // Hands out the next message of the ready frame, ending the frame after its last.
        char *handOutFrameMessage(int *outLength);
        // Empties the frame list and clears the frame state; its texts were handed out or
        // freed.
        void clearFrame();
        void appendFrameMessage(const MessageRef &inRef);
        void growFrameMessages();
        void clearPendingMapChunk();

        WorldSocket *mSocket;
        int mServerSocket;

        // The buffer: [mKeep..mRead) holds taken messages still referenced (frame messages,
        // the waiting map chunk header, the message handed out last), [mRead..mEnd) the bytes
        // not taken yet. Offsets count from the start of the storage.
        unsigned char *mServerSocketBuffer;
        int mCapacity;
        int mRead;
        int mEnd;
        // No "#" lies in [mRead..mScanFrom).
        int mScanFrom;
        // Where the "#"s past mScanFrom lie; forgotten whenever the bytes move.
        HashFinder mHashes;

        bool mHavePendingMapChunk;
        MessageRef mPendingMapChunkMessage;
        int mPendingCompressedChunkSize;
        // The payload of the header handed out last, still at the front of the stream.
        int mOwedMapChunkPayload;

        bool mPendingCMData;
        int mPendingCMCompressedSize;
        int mPendingCMDecompressedSize;

        SimpleVector<char *> mReadyPendingReceivedMessages;

        bool mWaitForFrameMessages;
        // The frame's messages: [0..mFrameMessageCount) gathered, the first
        // mNextFrameMessage of them handed out. The storage doubles when full (the frame
        // limits bound it) and is back to its first size once a frame is emptied.
        MessageRef *mServerFrameMessages;
        int mFrameMessageCapacity;
        int mFrameMessageCount;
        int mNextFrameMessage;
        int mFrameBytes;
        bool mServerFrameReady;

        // The inflated text handed out last, freed by the next call that hands out, reads or
        // resets; NULL when the message handed out last lies in the buffer.
        char *mOwnedHandedOut;

        bool mHaveReceiveTime;
        double mReceiveTime;
        double mLastServerMessageReceiveTime;
        double mLargestPendingMessageTimeGap;

        bool mServerSocketConnected;
        double mConnectedTime;
        bool mForceDisconnect;
        bool mStreamBroken;
        int mPrintedMessageCount;

        int64_t mNumServerBytesRead;
        int64_t mOverheadServerBytesRead;
        TrafficCounts mTraffic;
};

inline ServerLink::LinkKind ServerLink::linkKindOf(const char *inText) {
    // "P" first: "PU" and "PM", the commonest of all, are told by their second byte.
    if (inText[0] == 'P') {
        if (inText[1] == 'H') {
            return inText[2] == '\n' ? kPassesFrames : kOrdinary;
        }
        if (inText[1] == 'O') {
            return (inText[2] == 'N' && inText[3] == 'G' && inText[4] == '\n') ? kPassesFrames
                                                                                : kOrdinary;
        }
        return kOrdinary;
    }
    switch (inText[0]) {
        case 'M':
            return (inText[1] == 'C' && inText[2] == '\n') ? kMapChunk : kOrdinary;
        case 'C':
            return (inText[1] == 'M' && inText[2] == '\n') ? kCompressed : kOrdinary;
        case 'F':
            if (inText[1] == 'M') {
                return kFrameEnd;
            }
            return (inText[1] == 'D' && inText[2] == '\n') ? kPassesFrames : kOrdinary;
        default:
            return kOrdinary;
    }
}

inline char *ServerLink::cutPlainMessage(int *outLength) {
    unsigned char *buffer = mServerSocketBuffer;
    int from = mScanFrom > mRead ? mScanFrom : mRead;
    int at = mHashes.find(buffer, from, mEnd);
    if (at < 0) {
        mScanFrom = mEnd;
        return NULL;
    }
    int length = at - mRead;
    char *text = (char *)buffer + mRead;
    // The kind is told before the "#" becomes a NUL: the "#" ends every comparison too.
    LinkKind kind = linkKindOf(text);
    if (length > kMaxServerTextMessageBytes || kind == kMapChunk || kind == kCompressed) {
        mScanFrom = at;
        return NULL;
    }
    // Only the first message of a read has a time to note.
    if (!mHaveReceiveTime) {
        noteMessageTaken();
    }
    buffer[at] = '\0';
    mRead = at + 1;
    mScanFrom = mRead;
    mTraffic.messagesIn++;
    if (outLength != NULL) {
        *outLength = length;
    }
    return text;
}

// The message loop calls this for every message, so its two commonest cases are done inline,
// each with nothing else waiting: the next message of a ready frame that lies in the buffer,
// and without frames the next ordinary text message of the stream.
inline char *ServerLink::getNextServerMessage(int *outLength) {
    if (mServerFrameReady && mOwedMapChunkPayload == 0 &&
        mReadyPendingReceivedMessages.size() == 0 && mOwnedHandedOut == NULL) {
        MessageRef next = mServerFrameMessages[mNextFrameMessage];
        if (next.owned == NULL) {
            if (++mNextFrameMessage == mFrameMessageCount) {
                clearFrame();
            }
            if (outLength != NULL) {
                *outLength = next.length;
            }
            return (char *)(mServerSocketBuffer + next.offset);
        }
    }
    if (!mWaitForFrameMessages && !mServerFrameReady && isOnlyStreamWaiting()) {
        char *text = cutPlainMessage(outLength);
        if (text != NULL) {
            return text;
        }
    }
    return nextServerMessage(outLength);
}

// Frees and removes from ioPending every "PU" and "PM" whose first number is inIDToDrop,
// keeping the order of the rest.
void dropPendingReceivedMessagesRegardingID(SimpleVector<char *> *ioPending, int inIDToDrop);

// True when a person stands still (speed 0) or is on one of the last two steps of its path.
bool nearEndOfMovement(double inCurrentSpeed, int inCurrentPathStep, int inPathLength);

// Client cells stay closer than this to the global offset, so that cell arithmetic cannot
// overflow: a cell's drawing position (128 units a cell, in int) keeps a margin of 2^23 cells
// for the map window around it.
const int64_t kMaxCellDistance = (int64_t)1 << 23;

// Server cells to client cells: subtracts the global offset when it is set. False (the cell
// unchanged) when the cell lies kMaxCellDistance cells or more from the offset; the caller
// refuses the line.
bool applyReceiveOffset(bool inOffsetSet, int inOffsetX, int inOffsetY, int *ioX, int *ioY);

// A client cell coordinate to the server's: adds the offset's coordinate when it is set,
// clamped to the range of int.
int sendCoordinate(bool inOffsetSet, int inOffset, int inValue);

#endif

/*
 * Reads the world server's byte stream into one growing buffer and cuts it into messages that end
 * in "#". Each read fills the buffer up to a limit; requests then take messages from its front,
 * either one by one or gathered until a frame end has come. Some headers announce a binary
 * payload, and text cutting stops until those bytes are in. Waiting messages are kept as offsets,
 * so whatever moves the bytes must shift those offsets too. A text handed out is to be used before
 * the next request or read.
 */
#include "gameSource/liveWorld/link/serverLink.h"

#include <limits.h>
#include <stdio.h>
#include <string.h>

#include "brassLoom/formats/zipCompress.h"
#include "brassLoom/game/gameView.h"
#include "gameSource/liveWorld/link/wireScanner.h"

namespace {

const int kReadChunk = 512;
// Live bytes few enough to move to the front at the start of every read.
const int kCheapMoveBytes = 4096;
// Read bytes shown to the "#" finder at once: eight chunks, well inside the first cache.
const int kNoteBytes = 8 * kReadChunk;
const int kInitialCapacity = 64 * 1024;
// A frame's list keeps this capacity when emptied, so ordinary frames allocate nothing.
const int kFrameListCapacity = 64;

// True for a held "PU" or "PM" whose first number is inID.
bool isHeldMessageOf(const char *inText, int inID) {
    // The two letters are tested first, which also proves that both exist before they are copied
    // into word. The scan then wants the line break, so "PUX\n12" fails, while "PU\n12" matches an
    // inID of 12.
    if (strncmp(inText, "PU", 2) != 0 && strncmp(inText, "PM", 2) != 0) {
        return false;
    }
    char word[4] = { inText[0], inText[1], '\n', '\0' };
    WireScanner scan(inText);
    // Read only when the scan succeeds, but the optimiser cannot always see that through it.
    int id = 0;
    return scan.literal(word) && scan.readInt(&id, INT_MIN, INT_MAX) && id == inID;
}

}  // namespace

bool parseMapChunkHeader(const char *inMessage, MapChunkHeader *outHeader) {
    // The values go into a local header, copied out only when all six have read within their
    // ranges, so a false return leaves *outHeader as it was.
    WireScanner scan(inMessage);
    MapChunkHeader h;
    if (!scan.literal("MC\n") || !scan.readInt(&h.sizeX, 1, kMaxMapChunkSide) ||
        !scan.readInt(&h.sizeY, 1, kMaxMapChunkSide) || !scan.readInt(&h.x, INT_MIN, INT_MAX) ||
        !scan.readInt(&h.y, INT_MIN, INT_MAX) ||
        !scan.readInt(&h.binarySize, 1, kMaxMapChunkRawBytes) ||
        !scan.readInt(&h.compressedSize, 1, kMaxMapChunkCompressedBytes)) {
        return false;
    }
    *outHeader = h;
    return true;
}

bool parseCompressedMessageHeader(const char *inMessage, int *outDecompressedSize,
                                  int *outCompressedSize) {
    WireScanner scan(inMessage);
    // The decompressed size comes first on the wire and the compressed size second; the second is
    // the number of payload bytes that cutNextMessage waits for.
    int decompressed, compressed;
    if (!scan.literal("CM\n") || !scan.readInt(&decompressed, 1, kMaxCompressedMessageBytes) ||
        !scan.readInt(&compressed, 1, kMaxCompressedMessageBytes)) {
        return false;
    }
    *outDecompressedSize = decompressed;
    *outCompressedSize = compressed;
    return true;
}

ServerLink::ServerLink(WorldSocket *inSocket)
    : mSocket(inSocket),
      mServerSocket(-1),
      mServerSocketBuffer(new unsigned char[kInitialCapacity]),
      mCapacity(kInitialCapacity),
      mRead(0),
      mEnd(0),
      mScanFrom(0),
      mHavePendingMapChunk(false),
      mPendingMapChunkMessage({ 0, 0, NULL }),
      mPendingCompressedChunkSize(0),
      mOwedMapChunkPayload(0),
      mPendingCMData(false),
      mPendingCMCompressedSize(0),
      mPendingCMDecompressedSize(0),
      mWaitForFrameMessages(false),
      mServerFrameMessages(new MessageRef[kFrameListCapacity]),
      mFrameMessageCapacity(kFrameListCapacity),
      mFrameMessageCount(0),
      mNextFrameMessage(0),
      mFrameBytes(0),
      mServerFrameReady(false),
      mOwnedHandedOut(NULL),
      mHaveReceiveTime(false),
      mReceiveTime(0),
      mLastServerMessageReceiveTime(0),
      mLargestPendingMessageTimeGap(0),
      mServerSocketConnected(false),
      mConnectedTime(0),
      mForceDisconnect(false),
      mStreamBroken(false),
      mPrintedMessageCount(0),
      mNumServerBytesRead(0),
      mOverheadServerBytesRead(0),
      mTraffic() {}

ServerLink::~ServerLink() {
    // The reset goes first because it frees the gathered texts by walking the frame list that is
    // deleted below.
    resetForFreshStart();
    closeServerSocket();
    delete [] mServerSocketBuffer;
    delete [] mServerFrameMessages;
}

bool ServerLink::openServerSocket(const char *inNumericalAddress, int inPort) {
    mServerSocket = mSocket->openConnection(inNumericalAddress, inPort);
    return mServerSocket >= 0;
}

void ServerLink::closeServerSocket() {
    if (mServerSocket >= 0) {
        mSocket->closeConnection(mServerSocket);
        mServerSocket = -1;
    }
}

int ServerLink::sendBytes(const unsigned char *inData, int inLength) {
    if (mServerSocket < 0) {
        return -1;
    }
    return mSocket->sendBytes(mServerSocket, inData, inLength);
}

void ServerLink::countMessageSent(int inLength) {
    mTraffic.messagesOut++;
    mTraffic.bytesOut += inLength;
}

void ServerLink::printServerText(const char *inHeading, const char *inText, int inLength) {
    // The count stops one past the limit: the message that takes it there prints the closing
    // notice, and later ones return here without counting.
    if (mPrintedMessageCount > kMaxPrintedServerMessages) {
        return;
    }
    mPrintedMessageCount++;
    if (mPrintedMessageCount > kMaxPrintedServerMessages) {
        printf("Printed %d messages of this connection; the rest go unprinted\n",
               kMaxPrintedServerMessages);
        return;
    }
    int shown = inLength < kPrintedMessageBytes ? inLength : kPrintedMessageBytes;
    printf("%s\n%.*s%s\n", inHeading, shown, inText,
           shown < inLength ? " [... cut]" : "");
}

void ServerLink::printReceivedMessage(const char *inMessage, int inLength) {
    char heading[64];
    snprintf(heading, sizeof(heading), "Got length %d message", inLength);
    printServerText(heading, inMessage, inLength);
}

void ServerLink::breakStream(const char *inWhy) {
    printf("World server stream refused (%s); closing the connection\n", inWhy);
    // Only the flag is set here. While it stands, cutNextMessage cuts nothing and
    // readServerSocketFull returns false; resetForFreshStart clears it.
    mStreamBroken = true;
}

// The first offset still needed: the bytes not taken, the waiting map chunk header and the
// frame messages not handed out yet.
int ServerLink::liveStart() {
    int start = mRead;
    if (mHavePendingMapChunk && mPendingMapChunkMessage.offset < start) {
        start = mPendingMapChunkMessage.offset;
    }
    for (int i = mNextFrameMessage; i < mFrameMessageCount; i++) {
        const MessageRef *r = &mServerFrameMessages[i];
        // An inflated text has its own storage and an offset of -1, which would pull the start
        // below the buffer.
        if (r->owned == NULL && r->offset < start) {
            start = r->offset;
        }
    }
    return start;
}

// Moves the bytes from inLiveStart on to the front of storage of inCapacity bytes (a new one
// when it differs).
void ServerLink::moveToFront(int inLiveStart, int inCapacity) {
    int liveBytes = mEnd - inLiveStart;
    unsigned char *target = mServerSocketBuffer;
    if (inCapacity != mCapacity) {
        target = new unsigned char[inCapacity];
    }
    // Source and target may overlap when the storage stays the same, so this has to be memmove.
    // Old storage is deleted only after the copy.
    memmove(target, mServerSocketBuffer + inLiveStart, (size_t)liveBytes);
    if (target != mServerSocketBuffer) {
        delete [] mServerSocketBuffer;
        mServerSocketBuffer = target;
        mCapacity = inCapacity;
    }
    // Every kept offset drops by the same amount: with a live start of 300, a message at 340 is
    // afterwards at 40. One left out would point into the wrong text. The "#" places are forgotten
    // instead and looked up again from mScanFrom.
    mRead -= inLiveStart;
    mEnd -= inLiveStart;
    mScanFrom -= inLiveStart;
    mHashes.forget();
    if (mHavePendingMapChunk) {
        mPendingMapChunkMessage.offset -= inLiveStart;
    }
    for (int i = mNextFrameMessage; i < mFrameMessageCount; i++) {
        MessageRef *r = &mServerFrameMessages[i];
        if (r->owned == NULL) {
            r->offset -= inLiveStart;
        }
    }
}

// Makes room for one more read chunk at the end, moving the bytes still needed to the front
// and growing the storage when they fill most of it.
bool ServerLink::makeRoomForRead() {
    if (mCapacity - mEnd >= kReadChunk) {
        return true;
    }
    int start = liveStart();
    int liveBytes = mEnd - start;
    int capacity = mCapacity;
    // Keeping a quarter free after the move stops the next chunks from each moving everything
    // again. At a capacity of 65536 the mark is 49152: 40000 live bytes plus 512 stay in the same
    // storage, 49000 plus 512 go to one of 131072.
    while (liveBytes + kReadChunk > capacity - capacity / 4) {
        capacity *= 2;
    }
    moveToFront(start, capacity);
    return true;
}

bool ServerLink::readServerSocketFull() {
    // This comes before liveStart is asked, because a map chunk payload nobody took must be
    // stepped over first. Texts handed out earlier may lie below the live start, where the move
    // and the reads write over them.
    releaseHandedOut();
    // The request works once: this call reports failure and clears it.
    if (mForceDisconnect) {
        mForceDisconnect = false;
        return false;
    }
    if (mStreamBroken || mServerSocket < 0) {
        return false;
    }
    // Messages cut after this read carry its time (one reading of the clock a frame).
    mHaveReceiveTime = false;
    // With few bytes still needed (usually all was handed out), they go to the front now: the
    // reads that follow then fill the storage from its start instead of running into its end
    // and moving everything they read.
    int start = liveStart();
    if (start > 0 && mEnd - start <= kCheapMoveBytes) {
        moveToFront(start, mCapacity);
    }
    int readThisCall = 0;
    // The bytes read from here on are shown to the "#" finder a few chunks at a time, while
    // they are still in the cache, and before they move.
    int noted = mEnd;
    // The limit is tested before a read, so a call may pass it by up to one byte less than a
    // chunk. What the socket still holds waits for the next call.
    while (readThisCall < kMaxServerReadPerFrame) {
        if (mCapacity - mEnd < kReadChunk) {
            mHashes.noteArrived(mServerSocketBuffer, noted, mEnd);
            makeRoomForRead();
            noted = mEnd;
        } else if (mEnd - noted >= kNoteBytes) {
            mHashes.noteArrived(mServerSocketBuffer, noted, mEnd);
            noted = mEnd;
        }
        int numRead = mSocket->readBytes(mServerSocket, mServerSocketBuffer + mEnd, kReadChunk);
        if (numRead < 0) {
            printf("Failed to read from server socket at time %f\n", game_getCurrentTime());
            return false;
        }
        if (numRead == 0) {
            mHashes.noteArrived(mServerSocketBuffer, noted, mEnd);
            return true;
        }
        if (numRead > kReadChunk) {
            numRead = kReadChunk;
        }
        // The link counts as connected from the first bytes that arrive, not from
        // openServerSocket.
        if (!mServerSocketConnected) {
            mServerSocketConnected = true;
            mConnectedTime = game_getCurrentTime();
        }
        mEnd += numRead;
        readThisCall += numRead;
        mNumServerBytesRead += numRead;
        mTraffic.bytesIn += numRead;
        // Only bytes not yet cut count here; texts gathered for a frame lie before mRead and are
        // limited through mFrameBytes.
        if (mEnd - mRead > kMaxServerBufferBytes) {
            breakStream("more than 8 MiB waiting");
            return false;
        }
    }
    mHashes.noteArrived(mServerSocketBuffer, noted, mEnd);
    return true;
}

void ServerLink::releaseHandedOut() {
    delete [] mOwnedHandedOut;
    mOwnedHandedOut = NULL;
    // The payload starts at mRead. Were it not skipped, its binary bytes would be searched for "#"
    // and cut as text.
    if (mOwedMapChunkPayload > 0) {
        printf("Map chunk payload of %d bytes not taken by its handler, dropped\n",
               mOwedMapChunkPayload);
        mRead += mOwedMapChunkPayload;
        mOwedMapChunkPayload = 0;
        if (mScanFrom < mRead) {
            mScanFrom = mRead;
        }
    }
}

char *ServerLink::textOf(const MessageRef &inRef) {
    if (inRef.owned != NULL) {
        return inRef.owned;
    }
    return (char *)(mServerSocketBuffer + inRef.offset);
}

char *ServerLink::handOut(MessageRef inRef, int *outLength) {
    // Takes over an inflated text, which then lives until the next release; for a text in the
    // buffer this stores NULL. The text held before must be freed by now, or its pointer is lost.
    mOwnedHandedOut = inRef.owned;
    if (outLength != NULL) {
        *outLength = inRef.length;
    }
    return textOf(inRef);
}

void ServerLink::noteMessageTaken() {
    // Every later message of the same read has the same time: no gap, nothing to note.
    if (mHaveReceiveTime) {
        return;
    }
    mReceiveTime = game_getCurrentTime();
    mHaveReceiveTime = true;
    double gap = mReceiveTime - mLastServerMessageReceiveTime;
    if (gap > mLargestPendingMessageTimeGap) {
        mLargestPendingMessageTimeGap = gap;
    }
    mLastServerMessageReceiveTime = mReceiveTime;
}

bool ServerLink::cutTextMessage(MessageRef *outRef) {
    // Bytes before mScanFrom were already searched without finding a "#", so a long message that
    // arrives in pieces is not searched from its start after every read.
    int from = mScanFrom > mRead ? mScanFrom : mRead;
    int at = mHashes.find(mServerSocketBuffer, from, mEnd);
    if (at < 0) {
        mScanFrom = mEnd;
        // A message with no end in sight is refused once it passes the limit, without buffering on
        // until its "#" comes.
        if (mEnd - mRead > kMaxServerTextMessageBytes) {
            breakStream("a message longer than 1 MiB");
        }
        return false;
    }
    // The length leaves out the "#": with mRead at 100 and the "#" at 140 it is 40, the NUL goes
    // to 140 and the next message starts at 141.
    int length = at - mRead;
    if (length > kMaxServerTextMessageBytes) {
        breakStream("a message longer than 1 MiB");
        return false;
    }
    noteMessageTaken();
    // The "#" becomes the text's NUL, so the message is handed out where it lies.
    mServerSocketBuffer[at] = '\0';
    *outRef = { mRead, length, NULL };
    mRead = at + 1;
    mScanFrom = mRead;
    return true;
}

bool ServerLink::takeCompressedMessage(MessageRef *outRef) {
    mPendingCMData = false;
    unsigned char *inflated = zipDecompress(mServerSocketBuffer + mRead, mPendingCMCompressedSize,
                                            mPendingCMDecompressedSize);
    // The payload is stepped over whether or not it inflated, so the next message starts at the
    // right byte. A false return from here on ends only the current request.
    mRead += mPendingCMCompressedSize;
    mScanFrom = mRead;
    if (inflated == NULL) {
        printf("Decompressing CM message failed\n");
        return false;
    }
    char *text = new char[mPendingCMDecompressedSize + 1];
    memcpy(text, inflated, (size_t)mPendingCMDecompressedSize);
    text[mPendingCMDecompressedSize] = '\0';
    delete [] inflated;
    messageType type = getMessageType(text, mPendingCMDecompressedSize);
    if (type == MAP_CHUNK || type == COMPRESSED_MESSAGE) {
        // Its payload would have to come from the live stream, which does not carry one.
        printf("Compressed message holds a %s header, dropped\n", getMessageTypeWord(type));
        delete [] text;
        return false;
    }
    *outRef = { -1, mPendingCMDecompressedSize, text };
    return true;
}

bool ServerLink::cutNextMessage(MessageRef *outRef, int *outKind) {
    if (mStreamBroken) {
        return false;
    }
    // While a payload is due no text may be cut, since its bytes can hold "#"s of their own.
    // Nothing is taken until all of it is here: with 500 bytes needed and 300 waiting, the call
    // returns false and a later one tests again.
    if (mHavePendingMapChunk || mPendingCMData) {
        int need = mHavePendingMapChunk ? mPendingCompressedChunkSize : mPendingCMCompressedSize;
        if (mEnd - mRead < need) {
            return false;
        }
        if (mPendingCMData) {
            if (!takeCompressedMessage(outRef)) {
                return false;
            }
            *outKind = linkKindOf(outRef->owned);
            mTraffic.messagesIn++;
            return true;
        }
        *outRef = mPendingMapChunkMessage;
        *outKind = kMapChunk;
        clearPendingMapChunk();
        // The header goes out alone; its payload stays at mRead for takeMapChunkPayload.
        mOwedMapChunkPayload = need;
        mTraffic.messagesIn++;
        return true;
    }
    MessageRef ref;
    if (!cutTextMessage(&ref)) {
        return false;
    }
    char *text = textOf(ref);
    int kind = linkKindOf(text);
    if (kind == kMapChunk) {
        MapChunkHeader header;
        if (!parseMapChunkHeader(text, &header)) {
            breakStream("a map chunk header that does not read");
            return false;
        }
        // The header's text stays in the buffer while its payload arrives, which is why liveStart
        // and moveToFront look after this reference.
        mHavePendingMapChunk = true;
        mPendingMapChunkMessage = ref;
        mPendingCompressedChunkSize = header.compressedSize;
        // The header comes out in this call when its payload is here already.
        return cutNextMessage(outRef, outKind);
    }
    if (kind == kCompressed) {
        printServerText("Got compressed message header:", text, (int)strlen(text));
        if (!parseCompressedMessageHeader(text, &mPendingCMDecompressedSize,
                                          &mPendingCMCompressedSize)) {
            breakStream("a compressed message header that does not read");
            return false;
        }
        mPendingCMData = true;
        // Unlike a map chunk, this ends the call even when the payload is already here; the next
        // call inflates it.
        return false;
    }
    *outRef = ref;
    *outKind = kind;
    mTraffic.messagesIn++;
    return true;
}

void ServerLink::clearPendingMapChunk() {
    mHavePendingMapChunk = false;
    mPendingCompressedChunkSize = 0;
}

char *ServerLink::getNextServerMessageRaw(int *outLength) {
    releaseHandedOut();
    MessageRef ref;
    int kind;
    if (!cutNextMessage(&ref, &kind)) {
        return NULL;
    }
    return handOut(ref, outLength);
}

// Has to be called before the next message is asked for or the next read made, as both drop a
// payload not taken. When none is owed it returns NULL and leaves *outLength alone. The pointer
// leads into the buffer, so the next read may overwrite what it shows.
const unsigned char *ServerLink::takeMapChunkPayload(int *outLength) {
    if (mOwedMapChunkPayload <= 0) {
        return NULL;
    }
    const unsigned char *payload = mServerSocketBuffer + mRead;
    *outLength = mOwedMapChunkPayload;
    mRead += mOwedMapChunkPayload;
    mOwedMapChunkPayload = 0;
    if (mScanFrom < mRead) {
        mScanFrom = mRead;
    }
    return payload;
}

char *ServerLink::nextServerMessage(int *outLength) {
    // A ready frame's message comes here when an inflated text is to be freed or handed out;
    // nothing else can be waiting then.
    if (mServerFrameReady && mOwedMapChunkPayload == 0 &&
        mReadyPendingReceivedMessages.size() == 0) {
        delete [] mOwnedHandedOut;
        return handOutFrameMessage(outLength);
    }
    releaseHandedOut();
    // Held messages go out before anything new is cut from the stream, in the order they were
    // added. Each is wrapped as an owned text, so the next release frees it.
    if (mReadyPendingReceivedMessages.size() > 0) {
        char *text = mReadyPendingReceivedMessages.getElementDirect(0);
        mReadyPendingReceivedMessages.deleteElement(0);
        printf("Playing a held pending message\n");
        return handOut({ -1, (int)strlen(text), text }, outLength);
    }
    if (!mWaitForFrameMessages) {
        return getNextServerMessageRaw(outLength);
    }
    MessageRef ref;
    int kind;
    // Runs until a whole frame is gathered. The quick loop takes what it can and stops at anything
    // special, which cutNextMessage then handles one message at a time.
    while (!mServerFrameReady) {
        gatherOrdinaryMessages();
        if (mServerFrameReady) {
            break;
        }
        // Returning NULL leaves the gathered part of the frame in the list, and a later call goes
        // on from there.
        if (!cutNextMessage(&ref, &kind)) {
            return NULL;
        }
        if (kind == kFrameEnd) {
            // A frame end may have come inflated and then owns storage; otherwise this deletes
            // NULL, which does nothing.
            delete [] ref.owned;
            // An empty frame ends nothing.
            if (mFrameMessageCount > mNextFrameMessage) {
                mServerFrameReady = true;
            }
            continue;
        }
        // These overtake the ordinary messages gathered before them, which stay in the list until
        // their frame ends.
        if (kind == kMapChunk || kind == kPassesFrames) {
            return handOut(ref, outLength);
        }
        appendFrameMessage(ref);
        mFrameBytes += ref.length;
        if (mFrameMessageCount > kMaxFrameMessages || mFrameBytes > kMaxFrameBytes) {
            freeFrameMessages();
            breakStream("a server frame past 10000 messages or 8 MiB");
            return NULL;
        }
    }
    return handOutFrameMessage(outLength);
}

char *ServerLink::handOutFrameMessage(int *outLength) {
    // Copied by value, because clearFrame may delete the array it came from. Taking the last
    // message also clears the ready flag, so a later call gathers a new frame.
    MessageRef ref = mServerFrameMessages[mNextFrameMessage++];
    if (mNextFrameMessage == mFrameMessageCount) {
        clearFrame();
    }
    return handOut(ref, outLength);
}

void ServerLink::appendFrameMessage(const MessageRef &inRef) {
    if (mFrameMessageCount == mFrameMessageCapacity) {
        growFrameMessages();
    }
    mServerFrameMessages[mFrameMessageCount++] = inRef;
}

void ServerLink::growFrameMessages() {
    MessageRef *grown = new MessageRef[2 * mFrameMessageCapacity];
    // Copies as many entries as mFrameMessageCount says, so the member must be current here.
    memcpy(grown, mServerFrameMessages, sizeof(MessageRef) * (size_t)mFrameMessageCount);
    delete [] mServerFrameMessages;
    mServerFrameMessages = grown;
    mFrameMessageCapacity *= 2;
}

// Frees no texts: each must have been handed out before, or freed by freeFrameMessages.
void ServerLink::clearFrame() {
    if (mFrameMessageCapacity != kFrameListCapacity) {
        // The new array first: the member never holds a freed pointer.
        MessageRef *shrunk = new MessageRef[kFrameListCapacity];
        delete [] mServerFrameMessages;
        mServerFrameMessages = shrunk;
        mFrameMessageCapacity = kFrameListCapacity;
    }
    mFrameMessageCount = 0;
    mNextFrameMessage = 0;
    mFrameBytes = 0;
    mServerFrameReady = false;
}

// The common case of a frame in one tight loop: complete messages that are neither payload
// headers nor kinds that pass frames by are gathered, "FM" ends the frame. Anything else, and
// every limit, is left to cutNextMessage.
void ServerLink::gatherOrdinaryMessages() {
    if (mStreamBroken || mHavePendingMapChunk || mPendingCMData) {
        return;
    }
    // The loop works on locals and writes the members once: every byte written to the
    // buffer could otherwise be a member the compiler must read again.
    unsigned char *buffer = mServerSocketBuffer;
    const int end = mEnd;
    int read = mRead;
    int scanFrom = mScanFrom > read ? mScanFrom : read;
    int frameBytes = mFrameBytes;
    int frameMessages = mFrameMessageCount;
    const int handedOut = mNextFrameMessage;
    MessageRef *refs = mServerFrameMessages;
    int capacity = mFrameMessageCapacity;
    int numTaken = 0;
    while (true) {
        int at = mHashes.find(buffer, scanFrom, end);
        if (at < 0) {
            scanFrom = end;
            break;
        }
        int length = at - read;
        // Stopping here takes nothing: read still stands at the message's start and scanFrom no
        // later than its "#", so cutNextMessage cuts the same message and applies the limits.
        if (length > kMaxServerTextMessageBytes || frameMessages >= kMaxFrameMessages ||
            frameBytes + length > kMaxFrameBytes) {
            break;
        }
        // The kind is told before the "#" becomes a NUL: the "#" ends every comparison too.
        int kind = linkKindOf((const char *)buffer + read);
        if (kind != kOrdinary && kind != kFrameEnd) {
            break;
        }
        if (kind == kOrdinary) {
            if (frameMessages == capacity) {
                // growFrameMessages goes by the member count and replaces the array, so the count
                // is written first and both locals are read again after.
                mFrameMessageCount = frameMessages;
                growFrameMessages();
                refs = mServerFrameMessages;
                capacity = mFrameMessageCapacity;
            }
            refs[frameMessages++] = { read, length, NULL };
            frameBytes += length;
        }
        buffer[at] = '\0';
        numTaken++;
        read = at + 1;
        scanFrom = read;
        // An end with nothing gathered is passed over and the loop goes on. Otherwise it stops and
        // leaves later bytes to the next frame: two ordinary messages and an end give two entries
        // and a numTaken of 3.
        if (kind == kFrameEnd && frameMessages > handedOut) {
            mServerFrameReady = true;
            break;
        }
    }
    mFrameMessageCount = frameMessages;
    mRead = read;
    mScanFrom = scanFrom;
    mFrameBytes = frameBytes;
    if (numTaken > 0) {
        // All were taken at one time, so only the first can widen the gap.
        noteMessageTaken();
        mTraffic.messagesIn += numTaken;
    }
}

void ServerLink::freeFrameMessages() {
    // Entries before mNextFrameMessage were handed out, so their texts are no longer the list's to
    // free.
    for (int i = mNextFrameMessage; i < mFrameMessageCount; i++) {
        delete [] mServerFrameMessages[i].owned;
    }
    clearFrame();
}

void ServerLink::playPendingReceivedMessages(int inPersonID, SimpleVector<char *> *ioPending) {
    printf("Playing %d pending received messages for %d\n", ioPending->size(), inPersonID);
    for (int i = 0; i < ioPending->size(); i++) {
        mReadyPendingReceivedMessages.push_back(ioPending->getElementDirect(i));
    }
    ioPending->deleteAll();
}

void ServerLink::playPendingReceivedMessagesRegardingOthers(int inPersonID,
                                                            SimpleVector<char *> *ioPending) {
    printf("Playing %d pending received messages for %d     (skipping those that don't affect "
           "other players or map)\n",
           ioPending->size(), inPersonID);
    for (int i = 0; i < ioPending->size(); i++) {
        char *text = ioPending->getElementDirect(i);
        // Held updates and moves of this person are freed; the other texts pass to the ready list
        // in their old order.
        if (isHeldMessageOf(text, inPersonID)) {
            delete [] text;
        }
        else {
            mReadyPendingReceivedMessages.push_back(text);
        }
    }
    ioPending->deleteAll();
}

void ServerLink::resetForFreshStart() {
    // Has to come before mRead is set to 0, since it may add an owed payload to mRead.
    releaseHandedOut();
    mReadyPendingReceivedMessages.deallocateStringElements();
    freeFrameMessages();
    clearPendingMapChunk();
    mOwedMapChunkPayload = 0;
    mPendingCMData = false;
    mPendingCMCompressedSize = 0;
    mPendingCMDecompressedSize = 0;
    mWaitForFrameMessages = false;
    mServerSocketConnected = false;
    mConnectedTime = 0;
    mStreamBroken = false;
    mPrintedMessageCount = 0;
    mHaveReceiveTime = false;
    mRead = 0;
    mEnd = 0;
    mScanFrom = 0;
    mHashes.forget();
    if (mCapacity != kInitialCapacity) {
        delete [] mServerSocketBuffer;
        mServerSocketBuffer = new unsigned char[kInitialCapacity];
        mCapacity = kInitialCapacity;
    }
}

void dropPendingReceivedMessagesRegardingID(SimpleVector<char *> *ioPending, int inIDToDrop) {
    int i = 0;
    while (i < ioPending->size()) {
        char *text = ioPending->getElementDirect(i);
        if (isHeldMessageOf(text, inIDToDrop)) {
            delete [] text;
            // The following element moves into this place, so i stays where it is.
            ioPending->deleteElement(i);
        }
        else {
            i++;
        }
    }
}

bool nearEndOfMovement(double inCurrentSpeed, int inCurrentPathStep, int inPathLength) {
    // With a path length of 5, step 3 counts as near the end and step 2 does not; a speed of 0
    // counts at any step.
    return inCurrentSpeed == 0 || inCurrentPathStep >= inPathLength - 2;
}

bool applyReceiveOffset(bool inOffsetSet, int inOffsetX, int inOffsetY, int *ioX, int *ioY) {
    // The subtraction runs in 64 bits, where two ints cannot overflow it. Both values are written
    // only when both lie strictly inside the limit, which is tested even with no offset set. With
    // an offset of 1000, 1500 becomes 500.
    int64_t x = *ioX;
    int64_t y = *ioY;
    if (inOffsetSet) {
        x -= inOffsetX;
        y -= inOffsetY;
    }
    if (x <= -kMaxCellDistance || x >= kMaxCellDistance || y <= -kMaxCellDistance ||
        y >= kMaxCellDistance) {
        return false;
    }
    *ioX = (int)x;
    *ioY = (int)y;
    return true;
}

int sendCoordinate(bool inOffsetSet, int inOffset, int inValue) {
    // The reverse of applyReceiveOffset: with an offset of 1000, 500 becomes 1500. The sum is made
    // in 64 bits and held to the int range, so 2147483647 plus 10 gives 2147483647 instead of
    // overflowing.
    int64_t v = (int64_t)inValue + (inOffsetSet ? inOffset : 0);
    if (v > INT_MAX) {
        return INT_MAX;
    }
    if (v < INT_MIN) {
        return INT_MIN;
    }
    return (int)v;
}

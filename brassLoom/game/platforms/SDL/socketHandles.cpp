/*
 * Gives the game integer handles for sockets and makes sends and reads repeatable from a
 * recording. Live, a handle is looked up in socketConnectionRecords, the socket does the work, and
 * recordTransfer both records the outcome through screen and turns it into the game's answer. In
 * playback no socket is opened or touched: the answers come from the recorded events of that
 * handle.
 */
#include "brassLoom/game/platforms/SDL/socketHandles.h"

#include <stdio.h>
#include <string.h>

#include "brassLoom/game/platforms/SDL/shellWindow.h"
#include "brassLoom/graphics/openGL/ScreenGL.h"
#include "brassLoom/network/HostAddress.h"
#include "brassLoom/network/Socket.h"
#include "brassLoom/network/SocketClient.h"
#include "brassLoom/util/SimpleVector.h"
#include "brassLoom/util/log/AppLog.h"
#include "brassLoom/util/stringUtils.h"

namespace {

// Recorded socket event types.
const int socketSent = 0;
const int socketSendError = 1;
const int socketRead = 2;
const int socketReadError = 3;

struct SocketConnectionRecord {
    int handle;
    Socket *sock;
};

SimpleVector<SocketConnectionRecord> socketConnectionRecords;
// Counts up and is not reused after a close, so an old handle cannot reach a newer socket.
int nextSocketConnectionHandle = 0;

bool isPlayingBack() {
    return screen != NULL && screen->isPlayingBack();
}

int findRecord(int inHandle) {
    for (int i = 0; i < socketConnectionRecords.size(); i++) {
        if (socketConnectionRecords.getElement(i)->handle == inHandle) {
            return i;
        }
    }
    return -1;
}

Socket *getSocketByHandle(int inHandle) {
    int i = findRecord(inHandle);
    if (i < 0) {
        AppLog::error("gameSDL - getSocketByHandle:  Requested Socket handle not found\n");
        return NULL;
    }
    return socketConnectionRecords.getElement(i)->sock;
}

// Without a window there is nowhere to record, and the transfer goes on unrecorded.
void record(int inHandle, int inType, int inNumBytes, const unsigned char *inBytes) {
    if (screen != NULL) {
        screen->registerSocketEvent(inHandle, inType, inNumBytes, inBytes);
    }
}

// Records what a send or read on a live socket did and gives the game its answer: the number
// of bytes moved (a call that would block moved none), or -1 on an error. An error is recorded
// too, so that the game sees the same answer in playback.
int recordTransfer(int inHandle, int inNumBytes, int inDoneType, int inErrorType,
                   const unsigned char *inBytes) {
    if (inNumBytes == -2) {
        inNumBytes = 0;
    }
    if (inNumBytes < 0) {
        record(inHandle, inErrorType, 0, NULL);
        return -1;
    }
    // Sends pass NULL for the bytes, so only their count is recorded; reads pass the data, which
    // playback must hand out again.
    record(inHandle, inDoneType, inNumBytes, inBytes);
    return inNumBytes;
}

int playBackSend(int inHandle) {
    int type, count;
    // Reads of nothing recorded before the send were asked for while this frame's send
    // waited; they carry no data.
    do {
        screen->getSocketEventTypeAndSize(inHandle, &type, &count);
    } while (type == socketRead && count == 0);
    // A recorded send error, or an event of another type, becomes the -1 that a live error gives.
    return type == socketSent ? count : -1;
}

int playBackRead(int inHandle, unsigned char *inDataBuffer, int inBytesToRead) {
    int type, count;
    screen->getSocketEventTypeAndSize(inHandle, &type, &count);
    if (type != socketRead) {
        return -1;
    }
    if (count == 0) {
        return 0;
    }
    // The recorded count decides how much is copied, so it must fit the caller's buffer: 100
    // recorded bytes against a request for 64 return -1 and copy nothing.
    if (count > inBytesToRead) {
        AppLog::errorF("gameSDL - readFromSocket:  Expecting to read at most %d bytes, but "
                       "recording has %d bytes waiting\n",
                       inBytesToRead, count);
        return -1;
    }
    unsigned char *bytes = screen->getSocketEventBodyBytes(inHandle);
    if (bytes == NULL) {
        return -1;
    }
    memcpy(inDataBuffer, bytes, count);
    delete [] bytes;
    return count;
}

}  // namespace

int openSocketConnection(const char *inNumericalAddress, int inPort) {
    // A port the socket layer would truncate reaches another server: refused, live or played.
    if (inPort < 1 || inPort > 65535) {
        printf("Refusing to connect to port %d, outside 1..65535\n", inPort);
        return -1;
    }
    // The number is taken before the paths split, so a live run and its playback count handles
    // alike. Refused ports use up no number in either.
    int handle = nextSocketConnectionHandle++;
    if (isPlayingBack()) {
        return handle;
    }
    HostAddress address(stringDuplicate(inNumericalAddress), inPort);
    char timedOut = false;
    Socket *sock = SocketClient::connectToServer(&address, 0, &timedOut);
    if (sock == NULL) {
        return -1;
    }
    SocketConnectionRecord r;
    r.handle = handle;
    r.sock = sock;
    socketConnectionRecords.push_back(r);
    return handle;
}

int sendToSocket(int inHandle, unsigned char *inData, int inDataLength) {
    if (isPlayingBack()) {
        return playBackSend(inHandle);
    }
    Socket *sock = getSocketByHandle(inHandle);
    if (sock == NULL) {
        return -1;
    }
    // A 0 from isConnected skips the call and counts as 0 bytes moved, recorded like an ordinary
    // send, so the game can try again later. Other values go on to send, whose result decides.
    int numSent = sock->isConnected() != 0 ? sock->send(inData, inDataLength, false, false) : 0;
    return recordTransfer(inHandle, numSent, socketSent, socketSendError, NULL);
}

int readFromSocket(int inHandle, unsigned char *inDataBuffer, int inBytesToRead) {
    if (isPlayingBack()) {
        return playBackRead(inHandle, inDataBuffer, inBytesToRead);
    }
    Socket *sock = getSocketByHandle(inHandle);
    if (sock == NULL) {
        return -1;
    }
    int numRead = sock->isConnected() != 0 ? sock->receive(inDataBuffer, inBytesToRead, 0) : 0;
    // Recording happens before the game gets the buffer back, so the stored bytes are the ones
    // just received.
    return recordTransfer(inHandle, numRead, socketRead, socketReadError, inDataBuffer);
}

// Playback made no records when opening, so there is nothing to release.
void closeSocket(int inHandle) {
    if (isPlayingBack()) {
        return;
    }
    int i = findRecord(inHandle);
    if (i < 0) {
        AppLog::error("gameSDL - closeSocket:  Requested Socket handle not found\n");
        return;
    }
    // The socket is deleted through its record, so this has to come before the record is removed.
    // Later calls with the handle then find nothing.
    delete socketConnectionRecords.getElement(i)->sock;
    socketConnectionRecords.deleteElement(i);
}

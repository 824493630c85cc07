/*
 * Hands the live world's socket calls straight to the shell's socket handles, whose handles, byte
 * counts and -1 answers come back unchanged; the class keeps no state of its own.
 */
#include "gameSource/liveWorld/link/worldSocket.h"

#include "brassLoom/game/platforms/SDL/socketHandles.h"

int ShellWorldSocket::openConnection(const char *inNumericalAddress, int inPort) {
    return openSocketConnection(inNumericalAddress, inPort);
}

int ShellWorldSocket::sendBytes(int inHandle, const unsigned char *inData, int inLength) {
    // The cast only drops const to fit the parameter of sendToSocket.
    return sendToSocket(inHandle, (unsigned char *)inData, inLength);
}

int ShellWorldSocket::readBytes(int inHandle, unsigned char *outBuffer, int inMaxBytes) {
    return readFromSocket(inHandle, outBuffer, inMaxBytes);
}

void ShellWorldSocket::closeConnection(int inHandle) {
    closeSocket(inHandle);
}

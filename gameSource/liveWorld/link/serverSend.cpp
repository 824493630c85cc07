/*
 * Passes whole messages to the world server through the link and records each attempt's time and
 * text, whether or not it succeeds. The bug report is built from that stored text and then goes
 * out by the same send path, so it becomes the stored text in turn. A failed send closes the
 * connection and leaves the page's reaction in the effects structure.
 */
#include "gameSource/liveWorld/link/serverSend.h"

#include <stdio.h>
#include <string.h>

#include "brassLoom/game/gameView.h"
#include "brassLoom/util/SettingsManager.h"
#include "brassLoom/util/stringUtils.h"

ServerSend::ServerSend(ServerLink *inLink)
    : mLink(inLink),
      mLastMessageSentToServer(NULL),
      mTimeLastMessageSent(0),
      mNumServerBytesSent(0),
      mOverheadServerBytesSent(0) {}

ServerSend::~ServerSend() {
    delete [] mLastMessageSentToServer;
}

// The text must come from new[], since it is released with delete [] here or in the destructor.
void ServerSend::replaceLastMessageSent(char *inNewMessage) {
    delete [] mLastMessageSentToServer;
    mLastMessageSentToServer = inNewMessage;
}

bool ServerSend::sendToServerSocket(const char *inMessage, int inFirstServerMessagesReceived,
                                    bool inUserReconnect, LinkPageEffects *ioEffects,
                                    const char *inPrintedForm) {
    mTimeLastMessageSent = game_getCurrentTime();
    printf("Sending message to server: %s\n", inPrintedForm != NULL ? inPrintedForm : inMessage);
    // The old copy is freed here while inMessage is still read below, so inMessage must not be the
    // stored copy itself.
    replaceLastMessageSent(stringDuplicate(inMessage));
    int length = (int)strlen(inMessage);
    int numSent = mLink->sendBytes((const unsigned char *)inMessage, length);
    // A partial send counts as failure too: closing the connection keeps later text from being
    // joined to a cut-off message.
    if (numSent == length) {
        mNumServerBytesSent += length;
        mOverheadServerBytesSent += 52;
        mLink->countMessageSent(length);
        return true;
    }
    printf("Failed to send message to server socket at time %f (tried to send %d, but "
           "numSent=%d)\n",
           game_getCurrentTime(), length, numSent);
    mLink->closeServerSocket();
    if (inFirstServerMessagesReceived != 0) {
        ioEffects->disconnectDeath = true;
    }
    else {
        ioEffects->clearWaiting = true;
        ioEffects->signal = inUserReconnect ? "reconnectFailed" : "loginFailed";
    }
    return false;
}

void ServerSend::sendBugReport(int inBugNumber, const char *inNextActionMessageToSend,
                               int inFirstServerMessagesReceived, bool inUserReconnect,
                               LinkPageEffects *ioEffects, int *ioShowBugMessage) {
    char *text = stringDuplicate("");
    if (mLastMessageSentToServer != NULL) {
        char *longer = autoSprintf("%s   Just sent: [%s]", text, mLastMessageSentToServer);
        delete [] text;
        text = longer;
    }
    if (inNextActionMessageToSend != NULL) {
        char *longer = autoSprintf("%s   Waiting to send: [%s]", text, inNextActionMessageToSend);
        delete [] text;
        text = longer;
    }
    // A "#" ends a message, and the quoted ones carry their own. With bug number 3 and "KA 0 0#"
    // sent last, the result is "BUG 3    Just sent: [KA 0 0 ]#".
    for (char *c = text; *c != '\0'; c++) {
        if (*c == '#') {
            *c = ' ';
        }
    }
    char *message = autoSprintf("BUG %d %s#", inBugNumber, text);
    delete [] text;
    sendToServerSocket(message, inFirstServerMessagesReceived, inUserReconnect, ioEffects);
    delete [] message;

    if (!SettingsManager::getIntSetting("reportWildBugToUser", 1)) {
        return;
    }
    bool recordGame = SettingsManager::getIntSetting("recordGame", 0) != 0;
    // Opened only to learn whether it can be read; nothing is taken from it.
    FILE *stdoutFile = fopen("stdout.txt", "r");
    if (stdoutFile != NULL) {
        fclose(stdoutFile);
        printf("Bug report sent, telling user to email files to us.\n");
        *ioShowBugMessage = recordGame ? 2 : 3;
    }
    else if (recordGame) {
        printf("Bug report sent, telling user to email files to us.\n");
        *ioShowBugMessage = 1;
    }
}

#ifndef GAMESOURCE_LIVEWORLD_LINK_SERVERSEND_H
#define GAMESOURCE_LIVEWORLD_LINK_SERVERSEND_H

#include <stdint.h>

#include "gameSource/liveWorld/link/serverLink.h"

// What a call of the link or the connection asks of the live-world page. The page applies it
// after the call, in this order: clear its waiting state (setWaiting with false, false), raise
// the signal, end its life as disconnected (death reason = the translation of
// "reasonDisconnected", then handleOurDeath with the disconnect flag, which raises
// "disconnect"), and skip the rest of this frame's step. Calls only ever set fields.
struct LinkPageEffects {
    bool clearWaiting = false;
    // "connectionFailed", "loginFailed", "reconnectFailed", "versionMismatch",
    // "serverUpdate", "noLifeTokens", "serverFull" or "serverShutdown"; NULL for none.
    const char *signal = NULL;
    bool disconnectDeath = false;
    bool endStep = false;
};

// Sends messages to the world server through the link, keeps the last one sent, builds the bug
// report and counts what went out. Main thread only.
class ServerSend {
    public:
        // The link is not owned.
        explicit ServerSend(ServerLink *inLink);
        ~ServerSend();
        ServerSend(const ServerSend &) = delete;
        ServerSend &operator=(const ServerSend &) = delete;

        // Sends a whole message (the caller includes its "#" and keeps its text), printing
        // "Sending message to server: %s\n" with inPrintedForm when given (a form without
        // secrets), else with the message. True when the socket took every byte. Otherwise,
        // after "Failed to send message to server socket at time %f (tried to send %d, but
        // numSent=%d)\n", the connection is closed and ioEffects asks for the end of the life
        // when a world message has arrived (inFirstServerMessagesReceived not 0), else for
        // "reconnectFailed" (inUserReconnect) or "loginFailed" with the waiting state cleared.
        // The step goes on (a page with a signal set does nothing from its next step on);
        // nothing is retried.
        bool sendToServerSocket(const char *inMessage, int inFirstServerMessagesReceived,
                                bool inUserReconnect, LinkPageEffects *ioEffects,
                                const char *inPrintedForm = NULL);

        // Replaces the stored copy of the last message sent; ownership of the text passes.
        void replaceLastMessageSent(char *inNewMessage);
        // The copy of the last message sent (kept by this unit), or NULL.
        const char *getLastMessageSentToServer() const { return mLastMessageSentToServer; }

        // Sends "BUG %d %s#" with the last message sent and inNextActionMessageToSend (NULL
        // for none) in a text without "#". Then, with "reportWildBugToUser" (1) on, sets
        // *ioShowBugMessage to 3 when "stdout.txt" can be read (2 with "recordGame" on), or
        // to 1 when it cannot but "recordGame" is on; otherwise leaves it. The send goes as
        // sendToServerSocket.
        void sendBugReport(int inBugNumber, const char *inNextActionMessageToSend,
                           int inFirstServerMessagesReceived, bool inUserReconnect,
                           LinkPageEffects *ioEffects, int *ioShowBugMessage);

        // Game time of the last send (also set when the connection is opened).
        double getTimeLastMessageSent() const { return mTimeLastMessageSent; }
        void setTimeLastMessageSent(double inTime) { mTimeLastMessageSent = inTime; }

        // Totals over this unit's life (52 bytes of estimated overhead a message). The
        // read-out's traffic counts are the link's (ServerLink::getTrafficCounts).
        int64_t getNumServerBytesSent() const { return mNumServerBytesSent; }
        int64_t getOverheadServerBytesSent() const { return mOverheadServerBytesSent; }

    private:
        ServerLink *mLink;
        char *mLastMessageSentToServer;
        double mTimeLastMessageSent;
        int64_t mNumServerBytesSent;
        int64_t mOverheadServerBytesSent;
};

#endif

#ifndef GAMESOURCE_LIVEWORLD_LINK_WORLDCONNECTION_H
#define GAMESOURCE_LIVEWORLD_LINK_WORLDCONNECTION_H

#include "brassLoom/util/random/JenkinsRandomSource.h"
#include "gameSource/liveWorld/link/messageTypes.h"
#include "gameSource/liveWorld/link/serverLink.h"
#include "gameSource/liveWorld/link/serverSend.h"

// What the application flow tells the connection about this life. Texts are not kept.
struct ConnectionInputs {
    const char *serverIP;
    int serverPort;
    const char *userEmail;
    bool userReconnect;
    // NULL when not logging in as a twin.
    const char *userTwinCode;
    int userTwinCount;
    bool usingCustomServer;
    int versionNumber;
    int dataVersionNumber;
    const char *clientTag;
};

// The player's own person as the watchdog sees it; the page hands in its record.
class WatchedPlayer {
    public:
        virtual ~WatchedPlayer() {}
        // pendingActionAnimationStartTime: game time at which the pending action was sent.
        virtual double getPendingActionAnimationStartTime() = 0;
        // Clears pendingActionAnimationProgress and pendingAction and puts the person back at
        // its server cell (xServer, yServer), standing: not in motion, move time 0, both
        // speeds 0, drawn position and destination that cell, not truncated. The cell goes out.
        virtual void jumpBackToServerPosition(int *outX, int *outY) = 0;
};

// The player's pending action as the deferred action keeps it; the watchdog may drop it.
struct PendingActionState {
    bool playerActionPending = false;
    bool playerActionTargetNotAdjacent = false;
    // Owned by the record's owner; the watchdog frees it when it drops the action.
    char *nextActionMessageToSend = NULL;
};

// The PING and PONG numbers of the watchdog and the ping display.
struct PingState {
    bool waitingForPong = false;
    int lastPingSent = 0;
    int lastPongReceived = 0;
    double pingSentTime = 0;
    double pongDeltaTime = 0;
};

// Opening the world-server connection and its time-outs, the greeting and the log-in, the
// server's answers, the watchdog of a pending action and the keep-alive. Signals and status
// for the page go out through LinkPageEffects. Main thread only; time is game time.
class WorldConnection {
    public:
        // Neither unit is owned.
        WorldConnection(ServerLink *inLink, ServerSend *inSend);

        // Fresh activation: no hard failure, connecting message fade 1, no PING out, ping and
        // pong numbers 0, and the page's life starts now (mPageStartTime).
        void resetForFreshStart();

        // The connection part of the page's step. Without a socket it opens one (at most once
        // an activation: a failed open is final) and raises "connectionFailed" once the page
        // is a second old without one. Nothing is read in the page's first second. A
        // connection without any byte 10 seconds into the page's life gives
        // "connectionFailed". Then it reads; a failed read (ignored in the first second
        // after the first byte, unless the stream broke a limit) closes the connection and
        // ends the life as disconnected when a world message arrived
        // (inFirstServerMessagesReceived not 0), else raises "reconnectFailed" or
        // "loginFailed". False when the page's step ends here.
        bool stepConnection(const ConnectionInputs &inInputs, int inFirstServerMessagesReceived,
                            LinkPageEffects *ioEffects);

        // The greeting, log-in answers and "PONG". For SHUTDOWN, FORCED_SHUTDOWN, SERVER_FULL,
        // SEQUENCE_NUMBER, ACCEPTED, REJECTED and NO_LIFE_TOKENS it handles the message, sets
        // ioEffects->endStep and returns true; "PONG" is noted and also returns true; other
        // types return false untouched. inPureAccountKey is needed only for the greeting.
        bool handleConnectionMessage(messageType inType, const char *inMessage,
                                     const ConnectionInputs &inInputs,
                                     const char *inPureAccountKey, int inTutorialNumber,
                                     int inFirstServerMessagesReceived,
                                     LinkPageEffects *ioEffects);

        // "SN": the required version, then either the refusal ("versionMismatch" on a custom
        // server or when the server's version is not below the content's, else
        // "serverUpdate") or the log-in line with the password of "serverPassword" ("x").
        void handleSequenceNumber(const char *inMessage, const ConnectionInputs &inInputs,
                                  const char *inPureAccountKey, int inTutorialNumber,
                                  int inFirstServerMessagesReceived, LinkPageEffects *ioEffects);

        // "PONG\n%d": the number goes into lastPongReceived; the round trip into pongDeltaTime
        // when it answers the last PING.
        void handlePong(const char *inMessage);

        // The watchdog of a pending action (inPlayer NULL when the player's person does not
        // exist): a PING when the action waits past the largest message gap + 5 s while
        // messages still flow; the connection declared broken after 10 s of silence, or when
        // the action waits past gap + 10 s and the PING got no PONG; with the PONG back, bug
        // report 1, the action dropped and the person put back at its server cell.
        void stepWatchdog(WatchedPlayer *inPlayer, PendingActionState *ioAction,
                          int inFirstServerMessagesReceived, bool inUserReconnect,
                          LinkPageEffects *ioEffects, int *ioShowBugMessage);

        // "KA 0 0#" when a byte has arrived and nothing was sent for more than 15 seconds.
        void stepKeepAlive(int inFirstServerMessagesReceived, bool inUserReconnect,
                           LinkPageEffects *ioEffects);

        int getRequiredVersion() const { return mRequiredVersion; }
        bool getServerSocketHardFail() const { return mServerSocketHardFail; }
        // The "connecting" message's fade, which the waiting screen lowers once connected.
        float *getConnectionMessageFade() { return &mConnectionMessageFade; }
        PingState *getPingState() { return &mPing; }

    private:
        void closeWithSignal(const char *inSignal, LinkPageEffects *ioEffects);
        void declareBroken(LinkPageEffects *ioEffects);

        ServerLink *mLink;
        ServerSend *mSend;
        double mPageStartTime;
        int mRequiredVersion;
        bool mServerSocketHardFail;
        float mConnectionMessageFade;
        PingState mPing;
};

// The apocalypse overlay ("AP" sets it, "AD" clears it).
struct ApocalypseState {
    int apocalypseInProgress = 0;
    double apocalypseDisplayProgress = 0;
};

// Builds the overlay up over 6 seconds at any frame rate while it is on.
void stepApocalypse(ApocalypseState *ioState, double inFrameRateFactor);

// The sprite remap after eating a "remapStart" object: 30 seconds of delay, then the fraction
// rises one sixtieth a second to its peak and falls back to 0, where the effect ends.
class SpriteRemap {
    public:
        SpriteRemap();

        // Fresh activation: delay and peak 0, direction +1, fraction 0.
        void resetForFreshStart();

        // Advances the effect while it has a peak and hands the fraction to the sprite bank
        // (0 while a photo is being taken).
        void step(double inFrameRateFactor, bool inTakingPhoto);

        // The player's person ate a "remapStart" object: a new seed when no remap runs (the
        // delay starts again), and in every case the peak rises halfway to 1, rising.
        void startRemap();

        // At the first player update: the seed source follows the player's id.
        void reseed(unsigned int inSeed) { mRemapRandSource.reseed(inSeed); }

        double getCurrentRemapFraction() const { return mCurrentRemapFraction; }
        double getRemapPeak() const { return mRemapPeak; }

    private:
        double mRemapDelay;
        double mRemapPeak;
        double mRemapDirection;
        double mCurrentRemapFraction;
        JenkinsRandomSource mRemapRandSource;
};

#endif

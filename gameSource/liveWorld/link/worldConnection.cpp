/*
 * Opens the link to the server, logs in over it and keeps watch on it afterwards. Each page step
 * goes through stepConnection, which reports true only once the socket has been read, and
 * handleConnectionMessage then takes the login, refusal, shutdown and PONG messages. Results go
 * back to the caller as flags and a signal name in LinkPageEffects. The PingState is shared:
 * stepWatchdog numbers and sends pings, handlePong records the answers, and the watchdog judges
 * the link by comparing the two. Apart from the link, stepApocalypse and SpriteRemap advance two
 * timed display effects by a frame-rate factor.
 */
#include "gameSource/liveWorld/link/worldConnection.h"

#include <limits.h>
#include <stdio.h>
#include <string.h>

#include "brassLoom/game/gameView.h"
#include "brassLoom/util/SettingsManager.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/content/spriteBank.h"
#include "gameSource/liveWorld/link/loginMessage.h"
#include "gameSource/liveWorld/link/wireScanner.h"

namespace {

// Used twice in stepConnection: no socket is read before this much page time, and a failed opening
// isn't signalled before it either.
const double kConnectLimitSeconds = 1.0;
// Counted from the start of the page, not from the opening of the socket.
const double kFirstByteLimitSeconds = 10.0;
const double kKeepAliveSeconds = 15.0;
const double kApocalypseDisplaySeconds = 6.0;
const double kRemapDelaySeconds = 30.0;
const double kRemapPeakSeconds = 60.0;
const unsigned int kRemapSeed = 340403;

}  // namespace

WorldConnection::WorldConnection(ServerLink *inLink, ServerSend *inSend)
    : mLink(inLink),
      mSend(inSend),
      mPageStartTime(0),
      mRequiredVersion(0),
      mServerSocketHardFail(false),
      mConnectionMessageFade(1.0f) {}

// Must run when the page starts: the limits in stepConnection count from the time taken here, and
// clearing mServerSocketHardFail is what allows another opening after a failed one.
void WorldConnection::resetForFreshStart() {
    mServerSocketHardFail = false;
    mConnectionMessageFade = 1.0f;
    mPing = PingState();
    mPageStartTime = game_getCurrentTime();
}

// Ends the attempt with a named signal for the page and stops the current step.
void WorldConnection::closeWithSignal(const char *inSignal, LinkPageEffects *ioEffects) {
    mLink->closeServerSocket();
    ioEffects->clearWaiting = true;
    ioEffects->signal = inSignal;
    ioEffects->endStep = true;
}

// Reports the loss as a disconnect death instead of a signal. It leaves endStep alone, so a caller
// that must also stop the step sets it itself, as stepConnection does.
void WorldConnection::declareBroken(LinkPageEffects *ioEffects) {
    mLink->closeServerSocket();
    ioEffects->disconnectDeath = true;
}

// Returns true when the socket was read and the step may go on to messages. Every false return has
// endStep set, directly or through closeWithSignal.
bool WorldConnection::stepConnection(const ConnectionInputs &inInputs,
                                     int inFirstServerMessagesReceived,
                                     LinkPageEffects *ioEffects) {
    double now = game_getCurrentTime();
    double pageLifeTime = now - mPageStartTime;
    if (mLink->getServerSocket() < 0) {
        mLink->clearServerSocketConnected();
        mConnectionMessageFade = 1.0f;
        // A refused opening is remembered, so later steps don't try again but still reach the
        // failure signal below.
        if (!mServerSocketHardFail) {
            bool opened = mLink->openServerSocket(inInputs.serverIP, inInputs.serverPort);
            // Starts the keep-alive clock at the opening; otherwise stepKeepAlive would measure
            // from whatever time was held before.
            mSend->setTimeLastMessageSent(now);
            mServerSocketHardFail = !opened;
        }
        // An opening that fails at 0.1 seconds is signalled by the first step at 1 second or
        // later; until then the steps just end.
        if (mLink->getServerSocket() < 0 && pageLifeTime >= kConnectLimitSeconds) {
            ioEffects->clearWaiting = true;
            ioEffects->signal = "connectionFailed";
        }
        ioEffects->endStep = true;
        return false;
    }
    if (pageLifeTime < kConnectLimitSeconds) {
        ioEffects->endStep = true;
        return false;
    }
    // A link not yet connected still goes on to the read below until the ten seconds are over.
    if (mLink->isServerSocketConnected()) {
        ioEffects->clearWaiting = true;
    }
    else if (pageLifeTime > kFirstByteLimitSeconds) {
        closeWithSignal("connectionFailed", ioEffects);
        return false;
    }
    if (mLink->readServerSocketFull()) {
        return true;
    }
    // A failure just after the first byte may pass; a stream that broke a limit never does.
    if (mLink->isServerSocketConnected() && now - mLink->getConnectedTime() < 1.0 &&
        !mLink->isStreamBroken()) {
        ioEffects->endStep = true;
        return false;
    }
    // Once server messages have come in, a lost link is a disconnect death; before that it is a
    // failed login or reconnect.
    if (inFirstServerMessagesReceived != 0) {
        declareBroken(ioEffects);
        ioEffects->endStep = true;
    }
    else {
        closeWithSignal(inInputs.userReconnect ? "reconnectFailed" : "loginFailed", ioEffects);
    }
    return false;
}

void WorldConnection::handleSequenceNumber(const char *inMessage,
                                           const ConnectionInputs &inInputs,
                                           const char *inPureAccountKey, int inTutorialNumber,
                                           int inFirstServerMessagesReceived,
                                           LinkPageEffects *ioEffects) {
    // Stands in when the greeting holds no readable version, so the check below then compares the
    // client's version with itself.
    mRequiredVersion = inInputs.versionNumber;
    ServerGreeting greeting;
    parseServerGreeting(inMessage, &greeting);
    if (greeting.versionRead) {
        mRequiredVersion = greeting.requiredVersion;
    }
    ioEffects->endStep = true;
    if (isServerVersionRefused(mRequiredVersion, inInputs.versionNumber,
                               inInputs.dataVersionNumber)) {
        // With a data version of 400 on the usual server, a required 410 gives "versionMismatch"
        // and a required 390 gives "serverUpdate". A custom server always gives the former.
        bool mismatch =
            inInputs.usingCustomServer || mRequiredVersion >= inInputs.dataVersionNumber;
        closeWithSignal(mismatch ? "versionMismatch" : "serverUpdate", ioEffects);
        return;
    }
    char *password = SettingsManager::getStringSetting("serverPassword", "x");
    LoginDetails details;
    details.userReconnect = inInputs.userReconnect;
    details.clientTag = inInputs.clientTag;
    details.userEmail = inInputs.userEmail;
    details.serverPassword = password;
    details.pureAccountKey = inPureAccountKey != NULL ? inPureAccountKey : "";
    details.challenge = greeting.challenge;
    details.tutorialNumber = inTutorialNumber;
    details.userTwinCode = inInputs.userTwinCode;
    details.userTwinCount = inInputs.userTwinCount;
    char *printed = NULL;
    char *message = buildLoginMessage(details, &printed);
    // The wipe waits until the login message is built, since details was filled from this buffer,
    // and comes before the delete, while the buffer is still owned here.
    memset(password, 0, strlen(password));
    delete [] password;
    mSend->sendToServerSocket(message, inFirstServerMessagesReceived, inInputs.userReconnect,
                              ioEffects, printed);
    delete [] message;
    delete [] printed;
}

// A PONG whose number is absent or doesn't fit an int changes nothing in mPing.
void WorldConnection::handlePong(const char *inMessage) {
    WireScanner scan(inMessage);
    int number;
    if (!scan.literal("PONG\n") || !scan.readInt(&number, INT_MIN, INT_MAX)) {
        printf("PONG without a number refused\n");
        return;
    }
    // Any number read is kept, also that of an older ping; stepWatchdog accepts it only if it
    // equals lastPingSent.
    mPing.lastPongReceived = number;
    if (number == mPing.lastPingSent) {
        mPing.pongDeltaTime = game_getCurrentTime() - mPing.pingSentTime;
    }
}

// Returns true when the message was one of the link's own, even if its content was refused; false
// leaves it to the caller.
bool WorldConnection::handleConnectionMessage(messageType inType, const char *inMessage,
                                              const ConnectionInputs &inInputs,
                                              const char *inPureAccountKey,
                                              int inTutorialNumber,
                                              int inFirstServerMessagesReceived,
                                              LinkPageEffects *ioEffects) {
    switch (inType) {
        case SEQUENCE_NUMBER:
            handleSequenceNumber(inMessage, inInputs, inPureAccountKey, inTutorialNumber,
                                 inFirstServerMessagesReceived, ioEffects);
            return true;
        case ACCEPTED:
            mLink->setWaitForFrameMessages(true);
            SettingsManager::setSetting("loginSuccess", 1);
            ioEffects->endStep = true;
            return true;
        case REJECTED:
            closeWithSignal(inInputs.userReconnect ? "reconnectFailed" : "loginFailed",
                            ioEffects);
            return true;
        case NO_LIFE_TOKENS:
            closeWithSignal("noLifeTokens", ioEffects);
            return true;
        case SERVER_FULL:
            closeWithSignal("serverFull", ioEffects);
            return true;
        case SHUTDOWN:
        case FORCED_SHUTDOWN:
            closeWithSignal("serverShutdown", ioEffects);
            return true;
        case PONG:
            handlePong(inMessage);
            return true;
        default:
            return false;
    }
}

// Tells a lost action from a lost link while an action awaits its answer. If the server still
// talks, it is pinged first and judged later; if it has gone silent, the link is declared broken
// without a ping. A silence of 1 to 10 seconds decides nothing yet.
void WorldConnection::stepWatchdog(WatchedPlayer *inPlayer, PendingActionState *ioAction,
                                   int inFirstServerMessagesReceived, bool inUserReconnect,
                                   LinkPageEffects *ioEffects, int *ioShowBugMessage) {
    if (!ioAction->playerActionPending || inPlayer == NULL) {
        return;
    }
    double now = game_getCurrentTime();
    double age = now - inPlayer->getPendingActionAnimationStartTime();
    double silence = now - mLink->getLastServerMessageReceiveTime();
    // A pause between messages excuses as much delay in the answer: with a gap of 2 seconds the
    // ping goes out once the action is older than 7 seconds, and the verdict falls past 12.
    double gap = mLink->getLargestPendingMessageTimeGap();

    bool pingedNow = false;
    if (silence < 1 && age > gap + 5 && !mPing.waitingForPong) {
        printf("Been waiting for response to our action request from server for %.2f "
               "seconds, and last server message received %.2f sec ago, saw a message time "
               "gap along the way of %.2f, sending PING request to server as sanity check.\n",
               age, silence, gap);
        mPing.waitingForPong = true;
        // A new number for each ping keeps a late answer to an earlier one from counting for this
        // one.
        mPing.lastPingSent++;
        char *ping = autoSprintf("PING 0 0 %d#", mPing.lastPingSent);
        mSend->sendToServerSocket(ping, inFirstServerMessagesReceived, inUserReconnect,
                                  ioEffects);
        delete [] ping;
        pingedNow = true;
    }
    if (!pingedNow && age > 5 && silence > 10 && !mPing.waitingForPong) {
        printf("Been waiting for response to our action request from server for %.2f "
               "seconds, and last server message received %.2f sec ago.  Declaring "
               "connection broken.\n",
               age, silence);
        declareBroken(ioEffects);
        return;
    }
    if (silence < 1 && age > gap + 10) {
        // A matching PONG shows that the link works and only this action went unanswered, so the
        // action is dropped and the link kept.
        if (mPing.waitingForPong && mPing.lastPingSent == mPing.lastPongReceived) {
            printf("Been waiting for response to our action request from server for %.2f "
                   "seconds, and last server message received %.2f sec ago, saw a message "
                   "time gap along the way of %.2f, AND got PONG response to our PING, "
                   "giving up\n",
                   age, silence, gap);
            // The report needs the pending message, so it goes out before that message is freed
            // and set to NULL below.
            mSend->sendBugReport(1, ioAction->nextActionMessageToSend,
                                 inFirstServerMessagesReceived, inUserReconnect, ioEffects,
                                 ioShowBugMessage);
            ioAction->playerActionPending = false;
            mPing.waitingForPong = false;
            ioAction->playerActionTargetNotAdjacent = false;
            delete [] ioAction->nextActionMessageToSend;
            ioAction->nextActionMessageToSend = NULL;
            int x, y;
            inPlayer->jumpBackToServerPosition(&x, &y);
            printf("   Jumping back to last-known server position of %d,%d\n", x, y);
        }
        else {
            printf("Been waiting for response to our action request from server for %.2f "
                   "seconds, and no response received for our PING.  Declaring connection "
                   "broken.\n",
                   age);
            declareBroken(ioEffects);
        }
    }
}

void WorldConnection::stepKeepAlive(int inFirstServerMessagesReceived, bool inUserReconnect,
                                    LinkPageEffects *ioEffects) {
    if (mLink->isServerSocketConnected() &&
        game_getCurrentTime() - mSend->getTimeLastMessageSent() > kKeepAliveSeconds) {
        mSend->sendToServerSocket("KA 0 0#", inFirstServerMessagesReceived, inUserReconnect,
                                  ioEffects);
    }
}

// Moves the progress from 0 to 1 and holds it there: at a factor of 1 a step adds 1/360, which is
// 6 seconds at 60 steps a second.
void stepApocalypse(ApocalypseState *ioState, double inFrameRateFactor) {
    if (ioState->apocalypseInProgress && ioState->apocalypseDisplayProgress < 1) {
        ioState->apocalypseDisplayProgress += inFrameRateFactor / (kApocalypseDisplaySeconds * 60);
        if (ioState->apocalypseDisplayProgress > 1) {
            ioState->apocalypseDisplayProgress = 1;
        }
    }
}

// The random source starts from a fixed seed, so each new object draws the same sequence of remap
// seeds; resetForFreshStart doesn't restart that sequence.
SpriteRemap::SpriteRemap()
    : mRemapDelay(0),
      mRemapPeak(0),
      mRemapDirection(1),
      mCurrentRemapFraction(0),
      mRemapRandSource(kRemapSeed) {}

void SpriteRemap::resetForFreshStart() {
    mRemapDelay = 0;
    mRemapPeak = 0;
    mRemapDirection = 1;
    mCurrentRemapFraction = 0;
}

// Runs one remap: a delay, a rise to mRemapPeak, then a fall to 0, after which the peak is 0 and
// the steps do nothing until startRemap.
void SpriteRemap::step(double inFrameRateFactor, bool inTakingPhoto) {
    if (mRemapPeak <= 0) {
        return;
    }
    if (mRemapDelay < 1) {
        // At a factor of 1 the delay takes 1800 steps to go from 0 to 1.
        mRemapDelay += inFrameRateFactor / (kRemapDelaySeconds * 60);
    }
    else {
        // The speed is fixed, so a higher peak takes longer: at a factor of 1 a step moves 1/3600,
        // and a peak of 0.5 is reached after about 1800 steps. As d keeps its sign when the
        // direction flips below, the step that reaches the peak can't also count as the end of the
        // fall.
        double d = mRemapDirection * inFrameRateFactor / (kRemapPeakSeconds * 60);
        mCurrentRemapFraction += d;
        if (d > 0 && mCurrentRemapFraction >= mRemapPeak) {
            mCurrentRemapFraction = mRemapPeak;
            mRemapDirection *= -1;
        }
        if (d < 0 && mCurrentRemapFraction <= 0) {
            mCurrentRemapFraction = 0;
            mRemapPeak = 0;
        }
    }
    // Also runs in the step that ends the fall, so the last fraction handed over is 0. For a photo
    // only the value passed on is 0; the remap itself keeps advancing and shows again afterwards.
    setRemapFraction(inTakingPhoto ? 0 : mCurrentRemapFraction);
}

void SpriteRemap::startRemap() {
    // Only an idle remap gets a new seed and delay; one under way keeps both, so its mapping
    // doesn't change while visible.
    if (mRemapPeak == 0) {
        setRemapSeed(mRemapRandSource.getRandomBoundedInt(0, 10000000));
        mRemapDelay = 0;
    }
    // Each call goes half the remaining way to 1: 0.5, then 0.75, then 0.875. Setting the
    // direction to 1 turns a falling remap back up towards the new peak.
    mRemapPeak += (1 - mRemapPeak) / 2;
    mRemapDirection = 1;
}

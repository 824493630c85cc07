/*
 * Runs a server connection step by step in a test and records what the page would have been told
 * to do. Each step passes through the connection, the watchdog and the keep-alive before it reads
 * messages, and any of these can end it early. Their results come back as effects, which apply
 * turns into the signal, waiting and died fields. Messages the connection does not take for itself
 * are gathered in handled, and the first signal stops all later steps.
 */
#ifndef TANDREL_TESTS_GAMESOURCE_LIVEWORLD_LINK_CONNECTIONHARNESS_H
#define TANDREL_TESTS_GAMESOURCE_LIVEWORLD_LINK_CONNECTIONHARNESS_H

#include <string>
#include <vector>

#include "gameSource/liveWorld/link/serverLink.h"
#include "gameSource/liveWorld/link/serverSend.h"
#include "gameSource/liveWorld/link/worldConnection.h"

// The first part of the live-world page's step as the page will wire it: connection,
// watchdog, keep-alive and the message loop, with the page's signal, waiting state and death
// recorded instead of acted on.
struct ConnectionHarness {
    explicit ConnectionHarness(WorldSocket *inSocket)
        : link(inSocket), send(&link), connection(&link, &send) {
        inputs.serverIP = "127.0.0.1";
        inputs.serverPort = 8005;
        inputs.userEmail = "a@b.c";
        inputs.userReconnect = false;
        inputs.userTwinCode = NULL;
        inputs.userTwinCount = 0;
        inputs.usingCustomServer = false;
        inputs.versionNumber = 361;
        inputs.dataVersionNumber = 361;
        inputs.clientTag = "client_official";
        connection.resetForFreshStart();
    }

    // The order of these three matters: members are built in the order of declaration, and send
    // needs link's address while connection needs both.
    ServerLink link;
    ServerSend send;
    WorldConnection connection;
    ConnectionInputs inputs;
    const char *pureKey = "PUREKEY123";
    int tutorialNumber = 1;
    // Bits for what has arrived: 1 for a map chunk, 2 for a player update, so 3 means both. The
    // harness only sets bits and hands the value to each stage of the connection.
    int firstServerMessagesReceived = 0;
    PendingActionState action;
    WatchedPlayer *player = NULL;
    int showBugMessage = 0;

    // What the page would have done.
    std::string signal;
    bool waiting = true;
    bool died = false;
    std::vector<std::string> handled;

    // The first signal wins and later ones are dropped. A disconnect death counts only while there
    // is no signal, so effects carrying both record the signal and leave died false. Clearing the
    // waiting state is applied in either case.
    void apply(const LinkPageEffects &inEffects) {
        if (inEffects.clearWaiting) {
            waiting = false;
        }
        if (inEffects.signal != NULL && signal.empty()) {
            signal = inEffects.signal;
        }
        if (inEffects.disconnectDeath && signal.empty()) {
            died = true;
            waiting = false;
            signal = "disconnect";
        }
    }

    void step() {
        // A signal means the page would be leaving, so nothing more runs until a test empties the
        // string.
        if (!signal.empty()) {
            return;
        }
        LinkPageEffects e;
        bool goOn = connection.stepConnection(inputs, firstServerMessagesReceived, &e);
        apply(e);
        // The effects are applied before this return, so a signal raised by a failing connection
        // is still recorded.
        if (!goOn) {
            return;
        }
        // Each stage gets fresh effects; otherwise those of the stage before would be applied
        // again.
        e = LinkPageEffects();
        connection.stepWatchdog(player, &action, firstServerMessagesReceived,
                                inputs.userReconnect, &e, &showBugMessage);
        apply(e);
        if (e.endStep) {
            return;
        }
        e = LinkPageEffects();
        connection.stepKeepAlive(firstServerMessagesReceived, inputs.userReconnect, &e);
        apply(e);
        if (e.endStep) {
            return;
        }
        int length;
        for (char *m = link.getNextServerMessage(&length); m != NULL;
             m = link.getNextServerMessage(&length)) {
            link.noteMessageHandled();
            messageType type = getMessageType(m);
            e = LinkPageEffects();
            // True means the connection has dealt with the message, so it does not reach handled.
            // If it also ends the step, the loop stops without asking the link for further
            // messages; a signal without endStep lets the loop go on.
            if (connection.handleConnectionMessage(type, m, inputs, pureKey, tutorialNumber,
                                                   firstServerMessagesReceived, &e)) {
                apply(e);
                if (e.endStep) {
                    return;
                }
                continue;
            }
            // A chunk's payload is taken and counts as the first chunk; nothing is applied.
            if (type == MAP_CHUNK) {
                int payloadLength;
                link.takeMapChunkPayload(&payloadLength);
                firstServerMessagesReceived |= 1;
            }
            if (type == PLAYER_UPDATE) {
                firstServerMessagesReceived |= 2;
            }
            // Map chunks and player updates are listed too, a chunk by its header alone. The text
            // is copied after the payload was taken, so m has to stay valid across that call.
            handled.push_back(std::string(m, (size_t)length));
        }
    }
};

#endif

#include "gameSource/liveWorld/messages/messageDispatch.h"

#include <sodium.h>
#include <stdio.h>
#include <string.h>

#include "gameSource/liveWorld/messages/heldMessages.h"
#include "gameSource/liveWorld/messages/mapMessages.h"
#include "gameSource/liveWorld/messages/playerMove.h"
#include "gameSource/liveWorld/messages/playerUpdate.h"
#include "gameSource/online/accountKey.h"

namespace {

// The greeting, the answers to the log-in and PONG. True when the message was one of them;
// *outEndStep tells whether the page's step ends here.
bool handleConnectionMessage(const LiveWorldContext &inContext, messageType inType,
                             const char *inMessage, bool *outEndStep) {
    ConnectionInputs inputs = readConnectionInputs();
    // Only the greeting signs with the key; no copy of it is made for any other message.
    char *pureKey = NULL;
    if (inType == SEQUENCE_NUMBER) {
        pureKey = getPureAccountKey();
    }
    LinkPageEffects effects;
    bool handled = inContext.connection->handleConnectionMessage(
        inType, inMessage, inputs, pureKey, inContext.state->mTutorialNumber,
        inContext.state->mFirstServerMessagesReceived, &effects);
    if (pureKey != NULL) {
        sodium_memzero(pureKey, strlen(pureKey));
        delete [] pureKey;
    }
    if (handled) {
        inContext.page->applyLinkEffects(effects);
    }
    *outEndStep = effects.endStep;
    return handled;
}

}  // namespace

bool dispatchServerMessages(const LiveWorldContext &inContext) {
    ServerLink *link = inContext.link;
    int length = 0;
    for (char *message = link->getNextServerMessage(&length); message != NULL;
         message = link->getNextServerMessage(&length)) {
        link->noteMessageHandled();
        printf("Got length %d message\n%s\n", length, message);
        messageType type = getMessageType(message, length);
        if (*inContext.mapPullMode && type != MAP_CHUNK) {
            type = UNKNOWN;
        }
        bool endStep = false;
        if (handleConnectionMessage(inContext, type, message, &endStep)) {
            if (endStep) {
                return false;
            }
            continue;
        }
        switch (type) {
            case MAP_CHUNK:
                handleMapChunk(inContext, message);
                break;
            case MAP_CHANGE:
                handleMapChange(inContext, message);
                break;
            case VALLEY_SPACING:
                handleValleySpacing(inContext.mapState, message);
                break;
            case FLIGHT_DEST:
                handleFlightDest(inContext, message);
                break;
            case BAD_BIOMES:
                handleBadBiomes(inContext.mapState, message);
                break;
            case PLAYER_UPDATE:
                handlePlayerUpdate(inContext, message);
                break;
            case PLAYER_MOVES_START:
                handlePlayerMove(inContext, message);
                break;
            default:
                break;
        }
    }
    replayHeldMessagesOfStandingPeople(inContext);
    return true;
}

/*
 * Takes messages off the server link one at a time and gives each to the object or function that
 * handles its type. dispatchServerMessages drains the link through handleServerMessage, which asks
 * the connection first, then looks at the map and player types, then tries three group functions
 * in turn. A group function returns false for a type it has no case for, and that moves the
 * message on to the next group. A connection message can end the page's step, which stops the
 * draining at once; otherwise held messages are replayed when the link has run empty.
 */
#include "gameSource/liveWorld/messages/messageDispatch.h"

#include <sodium.h>
#include <stdio.h>
#include <string.h>

#include "brassLoom/game/gameView.h"
#include "gameSource/liveWorld/messages/heldMessages.h"
#include "gameSource/liveWorld/messages/lineage.h"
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
    // For any other type pureKey stays NULL, and the connection is called with that NULL.
    if (inType == SEQUENCE_NUMBER) {
        pureKey = getPureAccountKey();
    }
    LinkPageEffects effects;
    bool handled = inContext.connection->handleConnectionMessage(
        inType, inMessage, inputs, pureKey, inContext.state->mTutorialNumber,
        inContext.state->mFirstServerMessagesReceived, &effects);
    // The key copy is owned here. It is overwritten before it is freed, since delete [] alone
    // would leave its characters in the heap; strlen is taken before the wipe, while the text is
    // still there to measure.
    if (pureKey != NULL) {
        sodium_memzero(pureKey, strlen(pureKey));
        delete [] pureKey;
    }
    // Effects reach the page only for a message the connection took. The end-of-step flag is
    // copied out either way, but handleServerMessage reads it only when this returns true.
    if (handled) {
        inContext.page->applyLinkEffects(effects);
    }
    *outEndStep = effects.endStep;
    return handled;
}

// The people's state: dying, healing, posses, leaving the view, wiggles, turns, cravings,
// heat and food.
bool handlePersonStateMessage(const LiveWorldContext &inContext, messageType inType,
                              const char *inMessage) {
    PlayerState *state = inContext.playerState;
    GameObjects *people = inContext.people;
    switch (inType) {
        case DYING:
            state->handleDying(inMessage, people);
            return true;
        case HEALED:
            state->handleHealed(inMessage, people, inContext.sound);
            return true;
        case POSSE_JOIN:
            state->handlePosseJoin(inMessage, people);
            return true;
        case PLAYER_OUT_OF_RANGE:
            state->handleOutOfRange(inMessage, people, inContext.playerStateHooks);
            return true;
        case BABY_WIGGLE:
            state->handleBabyWiggle(inMessage, people, inContext.playerStateHooks);
            return true;
        case FLIP:
            state->handleFlip(inMessage, people);
            return true;
        case CRAVING:
            state->handleCraving(inMessage, inContext.playerStateHooks);
            return true;
        case HEAT_CHANGE:
            state->handleHeat(inMessage, people);
            return true;
        case FOOD_CHANGE: {
            // handleFood returns a person when the message has to wait for them; the whole text is
            // then held with that person instead of being lost. The message counts as handled in
            // both cases, so no other group sees it.
            LiveObject *waitFor =
                state->handleFood(inMessage, people, inContext.sound, inContext.sheets);
            if (waitFor != NULL) {
                holdWholeMessageWithPerson(inContext, waitFor, inMessage);
            }
            return true;
        }
        // False means only that the type is not in this group; it is not an error.
        default:
            return false;
    }
}

// Speech, family lines, names and curses, homes and homelands, following and ownership.
bool handlePeopleMessage(const LiveWorldContext &inContext, messageType inType,
                         const char *inMessage) {
    GameObjects *people = inContext.people;
    // Read once, before the switch, so a handler that needs the time gets the same value for the
    // whole message.
    double now = game_getCurrentTime();
    switch (inType) {
        case PLAYER_SAYS:
            // The receive offset is asked for again at each message that needs it, not kept here
            // between messages.
            inContext.speech->handleSpeech(inMessage, people, now, inContext.receiveOffset(),
                                           inContext.homeMarkers, inContext.sound);
            return true;
        case LOCATION_SAYS:
            inContext.speech->handleLocationSpeech(inMessage, now, inContext.receiveOffset());
            return true;
        case PLAYER_EMOT:
            inContext.speech->handleEmotion(inMessage, people, now,
                                            inContext.state->emotDuration,
                                            inContext.sound);
            return true;
        case LINEAGE:
            handleLineageMessage(inMessage, people);
            return true;
        case NAMES:
            handleNameMessage(inMessage, people);
            return true;
        case CURSED:
            handleCurseMessage(inMessage, people, now);
            return true;
        case CURSE_TOKEN_CHANGE:
            handleCurseTokenMessage(inMessage, people);
            return true;
        case CURSE_SCORE:
            handleCurseScoreMessage(inMessage, people);
            return true;
        case HOMELAND:
            inContext.homeMarkers->handleHomeland(inMessage, inContext.receiveOffset());
            return true;
        case MONUMENT_CALL:
            inContext.homeMarkers->handleMonumentCall(inMessage, people,
                                                      inContext.receiveOffset(),
                                                      inContext.sound);
            return true;
        case FOLLOWING:
            inContext.leadership->handleFollowing(inMessage, people);
            return true;
        case EXILED:
            inContext.leadership->handleExiled(inMessage, people);
            return true;
        case OWNER:
            inContext.leadership->handleOwners(inMessage, inContext.receiveOffset());
            return true;
        default:
            return false;
    }
}

// Announcements, war, tools, the apocalypse, graves, the view-mode camera and photos.
bool handleNoticeMessage(const LiveWorldContext &inContext, messageType inType,
                         const char *inMessage) {
    WorldNotices *notices = inContext.notices;
    GameObjects *people = inContext.people;
    double now = game_getCurrentTime();
    switch (inType) {
        case GLOBAL_MESSAGE:
            notices->handleGlobalMessage(inMessage, inContext.state->mTutorialNumber,
                                         inContext.noticeHooks);
            return true;
        case WAR_REPORT:
            notices->handleWarReport(inMessage, people);
            return true;
        case LEARNED_TOOL_REPORT:
            notices->handleLearnedTools(inMessage);
            return true;
        case TOOL_EXPERTS:
            notices->handleToolExperts(inMessage, people, now);
            return true;
        case TOOL_SLOTS:
            notices->handleToolSlots(inMessage);
            return true;
        case APOCALYPSE:
            // Neither apocalypse message passes its text on: the arrival of the type is all the
            // handler is told.
            notices->handleApocalypse(inContext.apocalypse);
            return true;
        case APOCALYPSE_DONE:
            notices->handleApocalypseDone(inContext.apocalypse, people, inContext.homeMarkers);
            return true;
        case GRAVE:
            notices->handleGrave(inMessage, people, now, inContext.receiveOffset());
            return true;
        case GRAVE_MOVE:
            notices->handleGraveMoved(inMessage, inContext.receiveOffset());
            return true;
        case GRAVE_OLD:
            notices->handleGraveOld(inMessage, people, now, inContext.receiveOffset());
            return true;
        case VOG_UPDATE:
            // The map is passed by reference, so inContext.map must not be NULL when this type
            // arrives.
            notices->handleViewUpdate(inMessage, *inContext.map, inContext.noticeHooks);
            return true;
        case PHOTO_SIGNATURE:
            notices->handlePhotoSignature(inMessage, inContext.noticeHooks);
            return true;
        default:
            return false;
    }
}

}  // namespace

bool handleServerMessage(const LiveWorldContext &inContext, messageType inType,
                         const char *inMessage) {
    bool endStep = false;
    // The connection sees every type before the switch does, so a message it takes goes no
    // further. The result is turned round here: endStep true becomes a return of false, which
    // tells dispatchServerMessages to stop.
    if (handleConnectionMessage(inContext, inType, inMessage, &endStep)) {
        return !endStep;
    }
    switch (inType) {
        case MAP_CHUNK:
            handleMapChunk(inContext, inMessage);
            break;
        case MAP_CHANGE:
            handleMapChange(inContext, inMessage);
            break;
        case VALLEY_SPACING:
            handleValleySpacing(inMessage);
            break;
        case FLIGHT_DEST:
            handleFlightDest(inContext, inMessage);
            break;
        case BAD_BIOMES:
            handleBadBiomes(inContext.mapState, inMessage);
            break;
        case PLAYER_UPDATE:
            handlePlayerUpdate(inContext, inMessage);
            break;
        case PLAYER_MOVES_START:
            handlePlayerMove(inContext, inMessage);
            break;
        default:
            // The && chain stops at the first group that takes the type. FOOD_CHANGE ends in the
            // first group and PLAYER_SAYS in the second, while GRAVE is refused by both and
            // reaches handleNoticeMessage.
            if (!handlePersonStateMessage(inContext, inType, inMessage) &&
                !handlePeopleMessage(inContext, inType, inMessage)) {
                // The result is not looked at: a type that no group knows is dropped, and the true
                // below lets the next message be handled.
                handleNoticeMessage(inContext, inType, inMessage);
            }
            break;
    }
    return true;
}

bool dispatchServerMessages(const LiveWorldContext &inContext) {
    ServerLink *link = inContext.link;
    int length = 0;
    // Runs until the link returns NULL, so one call handles every complete message the link can
    // give, not just one.
    for (char *message = link->getNextServerMessage(&length); message != NULL;
         message = link->getNextServerMessage(&length)) {
        // Noted before the type is known, so a message that is dropped, or that ends the step, is
        // counted too.
        link->noteMessageHandled();
        link->printReceivedMessage(message, length);
        messageType type = getMessageType(message, length);
        // In map pull mode, a message that is not a map chunk has its type replaced, not its turn
        // skipped: it is still taken off the link, noted and printed, but matches no case in the
        // switches here. The mode is read through the pointer for each message, so a change made
        // while handling one message applies from the next.
        if (*inContext.mapPullMode && type != MAP_CHUNK) {
            type = UNKNOWN;
        }
        if (!handleServerMessage(inContext, type, message)) {
            // Leaves at once: later messages are not taken from the link in this call, and the
            // replay of held messages below is skipped.
            return false;
        }
    }
    // Comes after the loop, so the replay sees the people as the whole batch left them. It also
    // runs when no message had arrived.
    replayHeldMessagesOfStandingPeople(inContext);
    return true;
}

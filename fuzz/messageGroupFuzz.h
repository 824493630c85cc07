#ifndef TANDREL_FUZZ_MESSAGEGROUPFUZZ_H
#define TANDREL_FUZZ_MESSAGEGROUPFUZZ_H

// The body of the targets that fuzz one group of server messages: the input is what the server
// sends, cut at "#" as the link cuts it. Each message of one of the group's kinds goes to its
// real handler, through the page's dispatch, on fresh units of the live-world page: a small map
// window, people 1 to 4 (1 is ours, 3 walks, 2 holds a message), the page's hooks wired as the
// page wires them. Messages of other kinds are skipped. After the messages, the held messages
// of people who stand are replayed through the link and dispatched too. The checks of
// FuzzWorld hold after every message.

#include <stdlib.h>
#include <string.h>

#include <string>

#include "brassLoom/util/stringUtils.h"
#include "fuzz/fuzzSupport.h"
#include "fuzz/liveWorldFuzzUnits.h"
#include "gameSource/liveWorld/messages/messageDispatch.h"
#include "gameSource/liveWorld/messages/playerMove.h"

namespace messageGroupFuzz {

// Most messages one input gives: enough for a message to meet what an earlier one left.
const int kMaxMessages = 16;
// Side of the map window: it holds the people and the cells around them.
const int kMapSide = 16;

inline bool isInGroup(messageType inType, const messageType *inTypes, int inNumTypes) {
    for (int i = 0; i < inNumTypes; i++) {
        if (inTypes[i] == inType) {
            return true;
        }
    }
    return false;
}

// The hooks the page gives the handlers; each reads what it is handed to its end, so that a
// text left unterminated shows.
inline void wireHooks(FuzzWorld *ioWorld) {
    LiveWorldContext *c = &ioWorld->context;
    c->playerStateHooks.playPendingReceivedMessages = [c](LiveObject *inPerson) {
        c->playPendingReceivedMessages(inPerson);
    };
    c->playerStateHooks.addNewAnimPlayerOnly = [](LiveObject *inPerson, AnimType inType) {
        if (inPerson == NULL || inType < 0 || inType >= endAnimType) {
            abort();
        }
    };
    c->playerStateHooks.setNewCraving = [](int, int) {};
    c->noticeHooks.displayGlobalMessage = [](const char *inText) {
        if (inText == NULL || strlen(inText) > (1 << 16)) {
            abort();
        }
    };
    c->noticeHooks.moveObjectPicker = [](double, double) {};
    c->noticeHooks.setViewCenter = [](double, double) {};
}

inline void addPeople(FuzzWorld *ioWorld) {
    ioWorld->addPeople();
    handlePlayerMove(ioWorld->context, "PM\n3 3 3 2.0 1.0 0 1 0 2 0\n");
    ioWorld->people.getGameObject(2)->pendingReceivedMessages.emplace_back(
        stringDuplicate("PU\n2 19 0 0 0 0 0 0 0 0 -1 0.5 0 0 2 2 38 60 3.75 0;0;0;0;0;0 0 0 -1 "
                        "0 1\n#"));
}

// inCheck, when given, adds the group's own checks after every message.
inline int run(const uint8_t *inData, size_t inSize, const messageType *inTypes,
               int inNumTypes, void (*inCheck)(FuzzWorld *) = NULL) {
    if (inSize > (1 << 16)) {
        return 0;
    }
    std::string stream((const char *)inData, inSize);
    FuzzWorld world(kMapSide);
    wireHooks(&world);
    addPeople(&world);
    world.check();
    size_t at = 0;
    for (int n = 0; n < kMaxMessages && at < stream.size(); n++) {
        size_t end = stream.find('#', at);
        std::string message = stream.substr(at, end == std::string::npos ? end : end - at);
        at = end == std::string::npos ? stream.size() : end + 1;
        messageType type = getMessageType(message.c_str(), (int)message.size());
        if (!isInGroup(type, inTypes, inNumTypes)) {
            continue;
        }
        handleServerMessage(world.context, type, message.c_str());
        world.check();
        if (inCheck != NULL) {
            inCheck(&world);
        }
    }
    // The replay: nothing comes from the pipe any more, so only held messages come out.
    replayHeldMessagesOfStandingPeople(world.context);
    dispatchServerMessages(world.context);
    world.check();
    return 0;
}

}  // namespace messageGroupFuzz

#endif

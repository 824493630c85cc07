#include "gameSource/liveWorld/messages/heldMessages.h"

#include "brassLoom/util/stringUtils.h"

void endWalkAndReplay(const LiveWorldContext &inContext, LiveObject *ioPerson) {
    ioPerson->currentPos = {(double)ioPerson->xd, (double)ioPerson->yd};
    ioPerson->currentSpeed = 0;
    ioPerson->currentGridSpeed = 0;
    if (ioPerson->pathLength > 0) {
        ioPerson->currentPathStep = ioPerson->pathLength - 1;
    }
    inContext.playPendingReceivedMessages(ioPerson);
}

void holdMessageWithPerson(const LiveWorldContext &inContext, LiveObject *ioPerson,
                           const char *inKind, const char *inLine) {
    ioPerson->pendingReceivedMessages.emplace_back(autoSprintf("%s\n%s\n#", inKind, inLine));
    if ((int)ioPerson->pendingReceivedMessages.size() >= kMaxHeldMessages) {
        printf("Person %d holds %d messages: ending the walk now\n", ioPerson->id,
               kMaxHeldMessages);
        endWalkAndReplay(inContext, ioPerson);
    }
}

void replayHeldMessagesOfStandingPeople(const LiveWorldContext &inContext) {
    GameObjects *people = inContext.people;
    for (int i = 0; i < people->size(); i++) {
        LiveObject *o = people->getByIndex(i);
        if (o->currentSpeed == 0 && !o->pendingReceivedMessages.empty()) {
            inContext.playPendingReceivedMessages(o);
        }
    }
}

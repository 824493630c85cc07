/*
 * Keeps messages about a walking person until the walk is over, then hands them to the context's
 * replay callback. Both hold functions build a message text and pass it to holdText, which cuts
 * the walk short when a bound is reached. The sweep over all people catches those who stand with
 * messages left.
 */
#include "gameSource/liveWorld/messages/heldMessages.h"

#include <stdio.h>

#include "brassLoom/util/stringUtils.h"

void endWalkAndReplay(const LiveWorldContext &inContext, LiveObject *ioPerson) {
    ioPerson->currentPos = {(double)ioPerson->xd, (double)ioPerson->yd};
    ioPerson->currentSpeed = 0;
    ioPerson->currentGridSpeed = 0;
    // Without a path the step stays as it is, since the last index would be -1.
    if (ioPerson->pathLength > 0) {
        ioPerson->currentPathStep = ioPerson->pathLength - 1;
    }
    // The replay comes last so that the messages find the person already standing at the
    // destination.
    inContext.playPendingReceivedMessages(ioPerson);
}

namespace {

void holdText(const LiveWorldContext &inContext, LiveObject *ioPerson, char *inText) {
    HeldMessageList &held = ioPerson->pendingReceivedMessages;
    held.emplace_back(inText);
    // The bounds are checked after adding, so the message that reaches one is replayed too: the
    // 512th ends the walk. When the shared total is reached, the person who received this message
    // is the one stopped.
    if ((int)held.size() >= kMaxHeldMessages || held.getBytes() >= kMaxHeldBytesPerPerson ||
        HeldMessageList::getTotalBytes() >= kMaxHeldBytesTotal) {
        printf("Person %d holds %d messages of %lld bytes (%lld held by all): ending the walk "
               "now\n",
               ioPerson->id, (int)held.size(), (long long)held.getBytes(),
               (long long)HeldMessageList::getTotalBytes());
        endWalkAndReplay(inContext, ioPerson);
    }
}

}  // namespace

void holdMessageWithPerson(const LiveWorldContext &inContext, LiveObject *ioPerson,
                           const char *inKind, const char *inLine) {
    holdText(inContext, ioPerson, autoSprintf("%s\n%s\n#", inKind, inLine));
}

void holdWholeMessageWithPerson(const LiveWorldContext &inContext, LiveObject *ioPerson,
                                const char *inMessage) {
    holdText(inContext, ioPerson, stringDuplicate(inMessage));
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

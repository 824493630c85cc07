#ifndef TANDREL_GAMESOURCE_LIVEWORLD_MESSAGES_HELDMESSAGES_H
#define TANDREL_GAMESOURCE_LIVEWORLD_MESSAGES_HELDMESSAGES_H

#include "gameSource/liveWorld/liveWorldContext.h"

// Lines about a person that must wait until the person's walk ends are held in the person's
// pendingReceivedMessages as messages of their own ("PU\n<line>\n#") and replayed by the link.

// A person holds at most this many messages.
const int kMaxHeldMessages = 512;

// Holds the line as a message of kind inKind ("PU" or "PM") with ioPerson. A list that reaches
// kMaxHeldMessages ends the person's walk at once, as on arrival (at its destination, speeds
// 0), and replays what it held.
void holdMessageWithPerson(const LiveWorldContext &inContext, LiveObject *ioPerson,
                           const char *inKind, const char *inLine);

// Ends the walk at once, as on arrival, and replays the held messages.
void endWalkAndReplay(const LiveWorldContext &inContext, LiveObject *ioPerson);

// After the message loop: every person who stands (speed 0) and still holds messages replays
// them, so that nothing waits for a walk that never comes.
void replayHeldMessagesOfStandingPeople(const LiveWorldContext &inContext);

#endif

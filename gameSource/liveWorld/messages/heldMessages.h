#ifndef TANDREL_GAMESOURCE_LIVEWORLD_MESSAGES_HELDMESSAGES_H
#define TANDREL_GAMESOURCE_LIVEWORLD_MESSAGES_HELDMESSAGES_H

#include "gameSource/liveWorld/liveWorldContext.h"

// Lines about a person that must wait until the person's walk ends are held in the person's
// pendingReceivedMessages as messages of their own ("PU\n<line>\n#") and replayed by the link.

// A person holds at most this many messages, and this many bytes of them; all people together
// hold at most kMaxHeldBytesTotal. A normal held line is a few hundred bytes, so the byte bounds
// only bite on a server that sends huge lines to people who walk.
const int kMaxHeldMessages = 512;
const int64_t kMaxHeldBytesPerPerson = 128 << 10;
const int64_t kMaxHeldBytesTotal = 2 << 20;

// Holds the line as a message of kind inKind ("PU" or "PM") with ioPerson. A list that reaches
// one of the bounds above ends the person's walk at once, as on arrival (at its destination,
// speeds 0), and replays what it held.
void holdMessageWithPerson(const LiveWorldContext &inContext, LiveObject *ioPerson,
                           const char *inKind, const char *inLine);

// The same for a whole message kept as received (its copy is held).
void holdWholeMessageWithPerson(const LiveWorldContext &inContext, LiveObject *ioPerson,
                                const char *inMessage);

// Ends the walk at once, as on arrival, and replays the held messages.
void endWalkAndReplay(const LiveWorldContext &inContext, LiveObject *ioPerson);

// After the message loop: every person who stands (speed 0) and still holds messages replays
// them, so that nothing waits for a walk that never comes.
void replayHeldMessagesOfStandingPeople(const LiveWorldContext &inContext);

#endif

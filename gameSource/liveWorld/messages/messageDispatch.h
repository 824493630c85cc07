#ifndef TANDREL_GAMESOURCE_LIVEWORLD_MESSAGES_MESSAGEDISPATCH_H
#define TANDREL_GAMESOURCE_LIVEWORLD_MESSAGES_MESSAGEDISPATCH_H

#include "gameSource/liveWorld/liveWorldContext.h"

// The live-world page's message loop, once a step: every message the link hands out
// (getNextServerMessage until there is none) is counted (52 bytes of overhead), printed as
// "Got length %d message\n%s\n", typed by its first line (everything but a map chunk counts as
// unknown while the map is being pulled) and given to the handler of its kind. The greeting
// and the answers to the log-in (SHUTDOWN, FORCED_SHUTDOWN, SERVER_FULL, SEQUENCE_NUMBER,
// ACCEPTED, REJECTED, NO_LIFE_TOKENS) end the page's step after they are handled: the function
// then returns false. Otherwise it returns true once the messages run out. Every other kind
// goes to the unit of the context that owns its state; UNKNOWN is ignored.
bool dispatchServerMessages(const LiveWorldContext &inContext);

// One message already typed, given to the handler of its kind as the loop above does (the map
// pull mode is the caller's to apply). False when the message ends the page's step.
bool handleServerMessage(const LiveWorldContext &inContext, messageType inType,
                         const char *inMessage);

#endif

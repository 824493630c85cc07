#ifndef TANDREL_GAMESOURCE_LIVEWORLD_MESSAGES_PLAYERUPDATE_H
#define TANDREL_GAMESOURCE_LIVEWORLD_MESSAGES_PLAYERUPDATE_H

#include "gameSource/liveWorld/liveWorldContext.h"

// The player update "PU", one person a line, in the part the page's life needs so far:
// - a full line (at least 23 fields) about a person not yet known creates the person with its
//   body, cell, age, ageing rate and speed, ordered by age; lines about known people change
//   nothing yet;
// - "X X" about another person: the person leaves; every person's held updates and moves of it
//   are dropped, its own held messages that concern others or the map are replayed, and the
//   record goes (a carrier still holding it puts it down);
// - "X X" about the player's own person: the final age ("X X %lf") is kept, the death reason
//   becomes the translation of "reasonUnknown", the connection closes and the life ends
//   ("died");
// - the first "PU" of a connection makes the last person it created the player's own and
//   sets bit 2 of the first-arrival bits.
// Lines that do not read, or whose cell lies too far off, are refused with a printed line.
void handlePlayerUpdate(const LiveWorldContext &inContext, const char *inMessage);

#endif

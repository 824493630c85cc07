#ifndef TANDREL_GAMESOURCE_LIVEWORLD_MESSAGES_PLAYERUPDATE_H
#define TANDREL_GAMESOURCE_LIVEWORLD_MESSAGES_PLAYERUPDATE_H

#include <vector>

#include "gameSource/liveWorld/liveWorldContext.h"

// A person line reads 23 fields at least to be a full update; 25 at most.
const int kFullPersonLineFields = 23;

// One garment slot of a person line: the garment id (0 none) and what it holds.
struct GarmentSlot {
    int id = 0;
    std::vector<int> contained;
};

// One line of a "PU", as read. Cells are in server coordinates.
struct PersonUpdateLine {
    // Fields read, as the wire's scanf-style format counts them.
    int numFields = 0;
    int id = 0;
    int displayID = 0;
    int facingOverride = 0;
    int actionAttempt = 0;
    int actionTargetX = 0, actionTargetY = 0;
    // The held id (an object, minus a baby's id, 0 empty hands) and the held contents.
    int holdingID = 0;
    std::vector<int> heldContained;
    std::vector<std::vector<int>> heldSubContained;
    int heldOriginValid = 0;
    int heldOriginX = 0, heldOriginY = 0;
    int heldTransitionSourceID = -1;
    float heat = 0;
    int doneMoving = 0;
    int forced = 0;
    int xd = 0, yd = 0;
    double age = 0;
    double invAgeRate = 60;
    double lastSpeed = 0;
    // Six slots hat, tunic, front shoe, back shoe, bottom, backpack; all empty unless the field
    // held exactly six.
    GarmentSlot clothing[6];
    int justAte = 0;
    int justAteID = 0;
    int responsiblePlayerID = -1;
    int heldYum = 0;
    int heldLearned = 1;
    // Game time at which the message is handled, read once for all its lines (not read from
    // the line).
    double receivedTime = 0;
};

// Reads a person line (texts within 499 characters). numFields tells how far it read; a held
// or responsible id of INT_MIN reads as 0 or -1, a seconds-per-year outside 0 to 10^6 as 60,
// and a garment naming no object leaves its slot empty.
void parsePersonLine(const char *inLine, PersonUpdateLine *outLine);

// The death reason for an "X X" line of the player's own person (a new text, the page's):
// from the word after "reason_" as the reason table gives it.
char *chooseDeathReason(const char *inLine, bool inApocalypse, int inTutorialNumber);

// The player update "PU", one person a line: a full line about a new person creates it; one
// about a known person waits behind that person's walk, its holder's or the causing person's
// held messages, or updates it; "X X" removes a person or, for the player's own, ends the life.
// After the lines, babies picked up pass to their holders, and the first "PU" of a connection
// makes the last person it created the player's own. A new person beyond the people's cap is
// refused, with one printed line for the message.
void handlePlayerUpdate(const LiveWorldContext &inContext, const char *inMessage);

#endif

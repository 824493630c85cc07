#ifndef TANDREL_GAMESOURCE_LIVEWORLD_MESSAGES_PLAYERMOVE_H
#define TANDREL_GAMESOURCE_LIVEWORLD_MESSAGES_PLAYERMOVE_H

#include <vector>

#include "brassLoom/math/GridPos.h"
#include "gameSource/liveWorld/liveWorldContext.h"

// A walk has at most this many cells.
const int kMaxMoveCells = 4096;

// One line of a "PM" (people started walking): "id startX startY moveTotalTime etaSec
// truncated" and then one "dx dy" pair per later cell, as offsets from the start cell.
struct PlayerMoveLine {
    int id = 0;
    // Server coordinates, as sent.
    int startX = 0;
    int startY = 0;
    double moveTotalTime = 0;
    double etaSec = 0;
    bool truncated = false;
    // The later cells' offsets from the start, one per cell after the first.
    std::vector<GridPos> offsets;
};

// Reads one line. False, with one printed line, for a line of fewer than 8 or an odd number
// of tokens, more than kMaxMoveCells cells, a field that does not read, or an offset of 2^29 or
// more in either axis.
bool parsePlayerMoveLine(const char *inLine, PlayerMoveLine *outLine);

// The whole "PM" message: every line gives a person its new walk. Another person's path loses
// its widest loop and is joined to where the person is drawn: from its old walk's current cell
// when the new path holds it, along the old path back or forward to the new start when the
// old path holds that, or else from the path cell closest to it; one more than 5 cells from
// where the server has it by now jumps there. The player's own walk changes only when the
// server cut it short: the action waiting for arrival is dropped, and the player stops at the
// new destination unless it still stands on the new path. A line about a person with held
// messages is held too.
void handlePlayerMove(const LiveWorldContext &inContext, const char *inMessage);

#endif

#ifndef TANDREL_GAMESOURCE_LIVEWORLD_MESSAGES_MAPMESSAGES_H
#define TANDREL_GAMESOURCE_LIVEWORLD_MESSAGES_MAPMESSAGES_H

#include <memory>
#include <vector>

#include "brassLoom/util/SimpleVector.h"
#include "gameSource/liveWorld/liveWorldContext.h"
#include "gameSource/liveWorld/messages/mapMessageState.h"

// The map messages of the world server: the map chunk "MC", the map change "MX", the valley
// spacing "VS", the flight destination "FD" and the bad biomes "BB". Main thread only.

// A contents list (contained ids and the ids inside them) holds at most this many ids.
const int kMaxContentIDs = 1000;
// A sliding object from farther than this many cells lands at once.
const int kMaxSlideCells = 64;
// At most this many objects slide at once; the oldest slide ends first.
const int kMaxSlidingObjects = 1024;
// "BB" keeps at most this many biomes.
const int kMaxBadBiomes = 1024;

// An object with its contents: "id[,contained[:sub]...]...".
struct CellContents {
    int objectID = 0;
    std::vector<int> contained;
    std::vector<std::vector<int>> subContained;
};

// One cell of a map chunk: "biome:floor:object" with the object's contents.
struct MapCellToken {
    int biome = 0;
    int floorID = 0;
    CellContents object;
};

// Reads an object text. False when a number does not read, a part is empty, or the contents
// hold more than kMaxContentIDs ids.
bool parseCellContents(const char *inText, CellContents *outContents);

// Reads one token of a map chunk; false as for parseCellContents or when "biome:floor:" is
// missing.
bool parseMapCellToken(const char *inToken, MapCellToken *outToken);

// One line of a map change: "x y floor objectText responsible" and, for a slide, "oldX oldY
// speed". Positions in server coordinates.
struct MapChangeLine {
    int x = 0;
    int y = 0;
    int floorID = 0;
    CellContents object;
    int responsiblePlayerID = -1;
    bool hasOldPos = false;
    int oldX = 0;
    int oldY = 0;
    // Cells a second; 0 for no slide (also for a speed that is negative or not finite).
    double speed = 0;
};

// Reads a map change line of 5 or 8 values (object text within 499 characters). False, with
// one printed line, for any other.
bool parseMapChangeLine(const char *inLine, MapChangeLine *outLine);

// Whether a change from inOldID to inNewID plays the new object's creation sound: not when
// they are the same object or stages of one used-up object, not when the new one has no
// creation sound, and not when its sound is for its first form only and it looks like a part
// of the old one.
bool shouldCreationSoundPlay(int inOldID, int inNewID);

// The map chunk whose header was just handed out: the first chunk fixes the global offset,
// the window re-centres on the chunk, and its cells are written when the payload inflates to
// exactly sizeX x sizeY tokens. Sets bit 1 of the first-arrival bits.
void handleMapChunk(const LiveWorldContext &inContext, const char *inMessage);

// A map change: each line writes its cell's floor and object with their sounds, slides,
// drops from a hand and placement. A line caused by a person with held messages is held with
// that person (its floor shows at once).
void handleMapChange(const LiveWorldContext &inContext, const char *inMessage);

// The valley rows on which the ground draws its culvert stones.
void handleValleySpacing(const char *inMessage);

// The flight of a person to a cell: it stands there at once; for the player the page waits
// for the destination's map.
void handleFlightDest(const LiveWorldContext &inContext, const char *inMessage);

// Replaces the bad biomes by the message's "number name" lines.
void handleBadBiomes(MapMessageState *ioState, const char *inMessage);

#endif

#ifndef TANDREL_GAMESOURCE_OBJECTMETADATA_H
#define TANDREL_GAMESOURCE_OBJECTMETADATA_H

#include "gameSource/content/transitionBank.h"

// Metadata ids let the object of one map cell carry a number of its own: a map id above 0
// holds the object id in its low 17 bits and a metadata id from 1 to 16383 above them. An id
// of 0 or below is never packed. Main thread only.

const int objectIDMask = 131071;
const int metadataIDShift = 17;
const int maxMetadataID = 16383;

// The object id of a map id: the low 17 bits above 0, the id itself otherwise.
int extractObjectID(int inMapID);

// The metadata id of a map id: the bits above the object id for ids above 0, else 0.
int extractMetadataID(int inMapID);

// The map id holding both. An object id outside 1 to objectIDMask, or a metadata id outside
// 1 to maxMetadataID, cannot be packed: the object id comes back unchanged (with a printed
// line for a bad metadata id), so the result always fits a signed int.
int packMetadataID(int inObjectID, int inMetadataID);

// Hands out the next metadata id, 1 to maxMetadataID, wrapping to 1 after the last.
int getNewMetadataID();

// Makes inMetadataID the last one handed out, so the next is inMetadataID + 1. A value
// outside 1 to maxMetadataID (it comes from the server) restarts the counter at 1.
void setLastMetadataID(int inMetadataID);

// The transition of the two ids with their metadata stripped, as a copy whose probability-set
// results are picked and which passes the metadata on (the actor's, else the target's) to
// the new actor when that may carry metadata, else to the new target when that may. NULL
// when there is no transition. The copy lives in a ring of 100 and stays valid until 100
// further calls.
TransRecord *getMetaTrans(int inActor, int inTarget, char inLastUseActor = false,
                          char inLastUseTarget = false);

#endif

#ifndef TANDREL_GAMESOURCE_WATCHEDOBJECTDRAW_H
#define TANDREL_GAMESOURCE_WATCHEDOBJECTDRAW_H

#include "brassLoom/math/doublePair.h"

// The watched-object tracker: during a frame's draw the live-world page names up to two
// object ids, every still and animated draw of one layer reports its object and position,
// and the page later asks where each watched object was drawn nearest to a point. A use or
// variable object counts as its parent. Main thread only.

// Starts a new watch of inIDs[0] and inIDs[1], measuring distances to inPos; forgets what
// earlier watches collected.
void startWatchForClosestObjectDraw(int *inIDs, doublePair inPos);

// The report each draw makes. Ignored while ignoreWatchedObjectDraw is on. A report strictly
// nearer than the best one so far of its watched id replaces it (when both watched ids are
// equal only index 1 collects).
void checkDrawPos(int inObjectID, doublePair inPos);

// The position of the nearest report of watched id inIndex (0 or 1); *outDrawn tells whether
// there was one since the watch started (the position is stale otherwise). An index other
// than 0 or 1 gives not drawn and (0, 0).
doublePair getClosestObjectDraw(char *outDrawn, int inIndex);

// While fixed, reports use inPos instead of the drawn position.
void fixWatchedObjectDrawPos(doublePair inPos);
void unfixWatchedObjectDrawPos();

// While on, reports are ignored.
void ignoreWatchedObjectDraw(char inIgnore);

#endif

#ifndef TANDREL_GAMESOURCE_OBJECTBANKACCESS_H
#define TANDREL_GAMESOURCE_OBJECTBANKACCESS_H

#include "brassLoom/util/SimpleVector.h"

class StringTree;

// What the person pickers, the description search and the deletion of objects need of the
// object bank's own state. The object bank (objectBank.cpp) defines these.

// The bank's own id lists in load order (not copies): birth-eligible persons, the female
// ones among them, and death markers.
SimpleVector<int> *getPersonObjectIDList();
SimpleVector<int> *getFemalePersonObjectIDList();
SimpleVector<int> *getDeathMarkerObjectIDList();

// The bank's list of birth-eligible persons of a race 0 to 100, ordered female, male,
// female, ...; NULL for other races.
SimpleVector<int> *getRacePersonObjectIDList(int inRace);

// The substring index of lower-cased descriptions (never NULL).
StringTree *getObjectSearchTree();

// Frees the record filed at the id with everything it owns, empties its slot, removes it
// from the search index and the id lists, and rebuilds the race lists. Nothing happens when
// there is no record.
void freeObjectRecord(int inID);

#endif

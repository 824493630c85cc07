#ifndef TANDREL_GAMESOURCE_OBJECTPICKERS_H
#define TANDREL_GAMESOURCE_OBJECTPICKERS_H

// Pickers of persons and death markers over the object bank's lists, which are built at
// load so that every pick takes constant time. Main thread only.

// Random picks draw from the bank's own generator, seeded from the clock at start.
void setObjectRandomSeed(unsigned int inSeed);

// A random birth-eligible person (female person); -1 when there is none.
int getRandomPersonObject();
int getRandomFemalePersonObject();

// The races 0 to 100 that have persons, ascending, as a new array freed by the caller.
int *getRaces(int *outNumRaces);
// A random person of the race (races above 100 count as 100); -1 when it has none.
int getRandomPersonObjectOfRace(int inRace);
// A relative of the mother within inFamilySpan places of her in the race's list, with boys
// and girls balanced; with inForceGirl only girls when the family has one. -1 for an empty
// race.
int getRandomFamilyMember(int inRace, int inMotherID, int inFamilySpan,
                          char inForceGirl = false);
// The person after (before) inCurrentID in the person list, wrapping around; the first
// (last) when inCurrentID is not listed; -1 when the list is empty.
int getNextPersonObject(int inCurrentID);
int getPrevPersonObject(int inCurrentID);
// A random death marker; -1 when there is none.
int getRandomDeathMarker();

#endif

#ifndef TANDREL_GAMESOURCE_LIVEWORLD_MESSAGES_LINEAGE_H
#define TANDREL_GAMESOURCE_LIVEWORLD_MESSAGES_LINEAGE_H

#include "brassLoom/util/SimpleVector.h"
#include "gameSource/liveWorld/people/gameObjects.h"

// Lineages, names and curses of people, and the kinship words that say how a person is related
// to the player. Main thread only (translations, the object bank).

// Most ancestor ids a lineage keeps; later ids of a longer line are dropped.
const int maxLineageLength = 1024;

// A new text (delete []) naming how "they" are related to "us" out of the kinship keys ("your",
// "great", "grand", "%dth", "twin", "mother", "cousin", "%dTimes", "removed", ...), or NULL when
// they are not related. They are male when their body object (inTheirDisplayID) exists and is
// male. Without a common ancestor, equal Eve ids other than -1 give "distantRelative" alone.
char *getRelationName(SimpleVector<int> *inOurLin, SimpleVector<int> *inTheirLin, int inOurID,
                      int inTheirID, int inOurDisplayID, int inTheirDisplayID, double inOurAge,
                      double inTheirAge, int inOurEveID, int inTheirEveID);

// The same for two person records: their lineages, ids, body objects, age fields (not the
// current age) and Eve ids.
char *getRelationName(LiveObject *inOurObject, LiveObject *inTheirObject);

// "LN": for each line "id ancestor... [eve=N]" naming a known person, its lineage is replaced
// (zeros dropped, at most maxLineageLength ids), its Eve id read, and a positive Eve id copies
// the war or peace status of the first other known person of that Eve. Genetic family is marked
// both ways with the player's own person. Then every other known person without a relation name
// gets one.
void handleLineageMessage(const char *inMessage, GameObjects *ioPeople);

// "NM": for each "id name" line of a known person the name is replaced (cleared without text).
void handleNameMessage(const char *inMessage, GameObjects *ioPeople);

// "CU": for each "id level [name]" line of a known person: the curse level, and with a name the
// curse name (first underscore a space) and an "X name X" curse tag as its speech from inNow for
// the usual speech time when the level is at least 1; level 0 clears the name.
void handleCurseMessage(const char *inMessage, GameObjects *ioPeople, double inNow);

// "CX" and "CS": the player's curse token count and excess curse points.
void handleCurseTokenMessage(const char *inMessage, GameObjects *ioPeople);
void handleCurseScoreMessage(const char *inMessage, GameObjects *ioPeople);

#endif

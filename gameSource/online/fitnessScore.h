#ifndef GAMESOURCE_ONLINE_FITNESSSCORE_H
#define GAMESOURCE_ONLINE_FITNESSSCORE_H

// The player's fitness score and leaderboard rank from the fitness service, with the list of
// recent offspring for the genetic history page. Each update is a signed two-step request on
// the shell's web handles (a sequence number, then the action signed under the pure account
// key), each answer taken no sooner than a second after the update started (game clock); the
// drawing functions step it. Settings: "useFitnessServer" (0) and "fitnessServerURL"; the
// e-mail is the application state's. Main thread only.

#include "brassLoom/math/doublePair.h"
#include "brassLoom/util/SimpleVector.h"

// One row of the offspring list.
struct OffspringRecord {
    // Owned: upper case, "_" as spaces, shortened to fit the list.
    char *name;
    char *relationName;
    // The object id of its body, for its face.
    int displayID;
    // One year of game age is 60 seconds.
    int diedSecAgo;
    double age;
    double oldScore, newScore;
};

void initFitnessScore();
void freeFitnessScore();

char usingFitnessServer();

// Start an update of the score (and rank), or of the score and the offspring list; nothing
// with the service off or without an e-mail.
void triggerFitnessScoreUpdate();
void triggerFitnessScoreDetailsUpdate();

char isFitnessScoreReady();
// More than 6 rows; the largest skip that still fills the list.
char canFitnessScroll();
int getMaxFitnessListSkip();

// The score notice centred at the position; while the score is unknown, steps the update.
void drawFitnessScore(doublePair inPosition, char inMoreDigits = true);

// The offspring list from row inSkip, around the position; while the score is unknown, steps
// the update.
void drawFitnessScoreDetails(doublePair inPosition, int inSkip);

// The list as read (owned here).
SimpleVector<OffspringRecord> *getRecentOffspring();

// What the notices show, for the pages and their tests.
double getFitnessScore();
int getFitnessRank();
const char *getLeaderboardName();

// "ST", "ND", "RD" or "TH" for a rank.
const char *getRankSuffix(int inRank);

// The death text's number and the translation key of its unit ("yearAgo", "yearsAgo",
// "centuriesAgo", "millenniaAgo") for seconds since a death.
int getDeathAgoNumber(int inDiedSecAgo, const char **outUnitKey);

// Reads a score answer "name\nscore\nrank" (the name at most 99 characters, the rest of a
// longer one left unread): the name into outName (100 bytes, upper-cased, "_" as spaces),
// then the score when it is a finite number, then the rank when it fits an int. Returns how
// many of the three were read; what is not read is left unchanged.
int parseFitnessScoreAnswer(const char *inAnswer, char outName[100], double *outScore,
                            int *outRank);

// Reads one offspring line "name,relation,id,secondsAgo,age,oldScore,newScore". False, with
// *outRecord untouched, for another number of fields or a number that does not read (an int
// out of range, a score or age not finite). The names are new strings, upper-cased with "_"
// as spaces, not yet shortened.
char parseOffspringLine(const char *inLine, OffspringRecord *outRecord);

// The offspring lines of a details answer: every whitespace-separated token from the fourth
// up to the one before the last. The rows that read are appended to outRecords.
void parseOffspringList(const char *inAnswer, SimpleVector<OffspringRecord> *outRecords);

void freeOffspringRecord(OffspringRecord *inRecord);

// The face of an offspring: the person of inDisplayID at the age, its head 16 units below the
// position, seen through a window 56 units square with the ground tile of row inDrawIndex
// behind it. No background without a first ground set with rows; no person for an id without
// an object or without head and body sprites.
void drawFace(doublePair inPosition, int inDisplayID, double inAge, int inDrawIndex);

// The opacities of the list's top and bottom shading (as the last draw left them).
void getFitnessShadingFades(float *outTop, float *outBottom);

#endif

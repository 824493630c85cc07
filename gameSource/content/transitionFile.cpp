/*
 * Turns one rule into its file name and one-line body, and back again. Reading goes name first,
 * then body: the name gives the key and the body gives results, decay, fractions, flags and
 * movement, with ids checked against objectIDLimit in both halves. Writing builds the two halves
 * separately. No state is kept between calls, so the reader and the writer agree only through
 * their matching suffixes and field order.
 */
#include "gameSource/content/transitionFile.h"

#include <limits.h>
#include <stdio.h>
#include <string.h>

#include "brassLoom/util/stringUtils.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/textScan.h"

namespace {

// The scan leaves the target untouched when it cannot be read, so this value tells a name
// without a target apart.
const int noTargetRead = -2;

// Returns a literal or the caller's own inTargetMark, so there is nothing to free. When both flags
// are set, the mark only selects which joined literal is used.
const char *lastUseSuffix(char inLastUseActor, char inLastUseTarget, const char *inTargetMark) {
    if (inLastUseActor && inLastUseTarget) {
        return strcmp(inTargetMark, "_LT") == 0 ? "_LA_LT" : "_LA_L";
    }
    if (inLastUseActor) {
        return "_LA";
    }
    if (inLastUseTarget) {
        return inTargetMark;
    }
    return "";
}

bool isObjectID(int inID) {
    return inID >= 0 && inID < objectIDLimit;
}

// An actor may also be time (-1) or a further human action (-2); a target may also be
// nothing (-1). Every other id must be one the object bank can hold, so that the maps sized
// by the largest id stay bounded.
bool keyInRange(const char *inFileName, int inActor, int inTarget) {
    if ((isObjectID(inActor) || inActor == -1 || inActor == -2) &&
        (isObjectID(inTarget) || inTarget == -1)) {
        return true;
    }
    printf("Transition file %s refused: ids run from 0 to %d\n", inFileName, objectIDLimit - 1);
    return false;
}

}  // namespace

char readTransFileName(const char *inFileName, int *outActor, int *outTarget,
                       char *outLastUseActor, char *outLastUseTarget) {
    if (inFileName == NULL || strstr(inFileName, ".txt") == NULL) {
        return false;
    }
    *outActor = 0;
    *outTarget = noTargetRead;
    *outLastUseActor = strstr(inFileName, "_LA") != NULL;
    *outLastUseTarget =
        strstr(inFileName, "_LT") != NULL || strstr(inFileName, "_L.") != NULL;
    // For "12_-1_LA_LT.txt" this reads 12 and -1; the suffix lies beyond the format, which is why
    // the flags are found by the searches above.
    scanText(inFileName, "%d_%d", outActor, outTarget);
    // A name that spells out target -2 also stops at the first test, before keyInRange can print
    // its line.
    return *outTarget != noTargetRead && keyInRange(inFileName, *outActor, *outTarget);
}

char readTransFileBody(const char *inText, TransRecord *ioRecord) {
    int newActor = 0;
    int newTarget = 0;
    int autoDecaySeconds = 0;
    float actorMinUseFraction = 0;
    float targetMinUseFraction = 0;
    int reverseUseActor = 0;
    int reverseUseTarget = 0;
    int move = 0;
    int desiredMoveDist = 1;
    int noUseActor = 0;
    int noUseTarget = 0;
    // A NULL text is not a failure: the record gets the defaults, so both results become 0 and the
    // function returns true.
    if (inText != NULL) {
        scanText(inText, "%d %d %d %f %f %d %d %d %d %d %d", &newActor, &newTarget,
                 &autoDecaySeconds, &actorMinUseFraction, &targetMinUseFraction, &reverseUseActor,
                 &reverseUseTarget, &move, &desiredMoveDist, &noUseActor, &noUseTarget);
    }
    // The record is filled before the results are checked, so a refused one has already been
    // overwritten. With the text "0 50 -2", newTarget is 50, autoDecaySeconds -2, epochAutoDecay 2
    // and desiredMoveDist stays 1.
    ioRecord->newActor = newActor;
    ioRecord->newTarget = newTarget;
    ioRecord->autoDecaySeconds = autoDecaySeconds;
    // Negating INT_MIN would overflow; no content holds such a count.
    ioRecord->epochAutoDecay =
        (autoDecaySeconds < 0 && autoDecaySeconds != INT_MIN) ? -autoDecaySeconds : 0;
    ioRecord->actorMinUseFraction = actorMinUseFraction;
    ioRecord->targetMinUseFraction = targetMinUseFraction;
    ioRecord->reverseUseActor = reverseUseActor == 1;
    ioRecord->reverseUseTarget = reverseUseTarget == 1;
    ioRecord->move = move;
    ioRecord->desiredMoveDist = desiredMoveDist;
    ioRecord->noUseActor = noUseActor == 1;
    ioRecord->noUseTarget = noUseTarget == 1;
    // These four have no place in the body line, so every record read starts with the same values.
    ioRecord->actorChangeChance = 1;
    ioRecord->targetChangeChance = 1;
    ioRecord->newActorNoChange = -1;
    ioRecord->newTargetNoChange = -1;
    // The special values -1 and -2 have no list in the maps, so they cannot grow them.
    if (!(isObjectID(newActor) || newActor == -1 || newActor == -2) ||
        !(isObjectID(newTarget) || newTarget == -1 || newTarget == -2)) {
        // Prints the key from the record, so the caller must set actor and target before reading
        // the body.
        printf("Transition %d_%d refused: results %d and %d, ids run from 0 to %d\n",
               ioRecord->actor, ioRecord->target, newActor, newTarget, objectIDLimit - 1);
        return false;
    }
    return true;
}

char readTransFile(const char *inFileName, const char *inText, TransRecord *outRecord) {
    memset(outRecord, 0, sizeof(TransRecord));
    if (!readTransFileName(inFileName, &outRecord->actor, &outRecord->target,
                           &outRecord->lastUseActor, &outRecord->lastUseTarget)) {
        return false;
    }
    return readTransFileBody(inText, outRecord);
}

char *getTransFileName(int inActor, int inTarget, char inLastUseActor, char inLastUseTarget) {
    return autoSprintf("%d_%d%s.txt", inActor, inTarget,
                       lastUseSuffix(inLastUseActor, inLastUseTarget, "_LT"));
}

// Differs from getTransFileName only when inLastUseTarget is set; otherwise both give the same
// name.
char *getOldTransFileName(int inActor, int inTarget, char inLastUseActor, char inLastUseTarget) {
    return autoSprintf("%d_%d%s.txt", inActor, inTarget,
                       lastUseSuffix(inLastUseActor, inLastUseTarget, "_L"));
}

// The order must match the scan in readTransFileBody. The change chances, no-change results and
// epochAutoDecay are not written: the last is derived again from a negative autoDecaySeconds, so a
// record holding a positive time there reads back with epochAutoDecay 0.
char *makeTransFileBody(const TransRecord *inRecord) {
    return autoSprintf("%d %d %d %f %f %d %d %d %d %d %d", inRecord->newActor,
                       inRecord->newTarget, inRecord->autoDecaySeconds,
                       inRecord->actorMinUseFraction, inRecord->targetMinUseFraction,
                       inRecord->reverseUseActor ? 1 : 0, inRecord->reverseUseTarget ? 1 : 0,
                       inRecord->move, inRecord->desiredMoveDist, inRecord->noUseActor ? 1 : 0,
                       inRecord->noUseTarget ? 1 : 0);
}

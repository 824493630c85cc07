/*
 * Reads, prints, edits and picks from sets of sounds, each set held as an id array and a volume
 * array of equal length. A SoundUsage passed by value shares those arrays with the original, so
 * copyUsage is needed for an independent one, and clearSoundUsage must run only once per pair of
 * arrays. The print buffer, the scan string and the shuffle tables are shared between calls, so
 * the functions that use them must not run on two threads at once.
 */
#include "gameSource/content/SoundUsage.h"

#include <stdio.h>
#include <string.h>

#include <string>

#include "brassLoom/util/random/JenkinsRandomSource.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/content/textScan.h"

const SoundUsage blankSoundUsage = {0, NULL, NULL};

namespace {

char *printBuffer = NULL;
int printBufferSize = 0;

// Shuffles are kept per sub-sound count below this; larger usages are picked uniformly.
const int shuffleCountLimit = 30;

// Row n orders the sub-sounds of any usage with n of them, so usages of equal count advance
// through the same shuffle.
int shufflePlayOrdering[shuffleCountLimit][shuffleCountLimit];
bool shufflePlayReady[shuffleCountLimit];
int nextShufflePlaySlot[shuffleCountLimit];
bool shufflePlayInited = false;

JenkinsRandomSource randSource(4583);

void ensurePrintBuffer(int inNeeded) {
    if (inNeeded > printBufferSize) {
        delete [] printBuffer;
        printBuffer = new char[inNeeded];
        printBufferSize = inNeeded;
    }
}

// A Fisher-Yates shuffle: each slot from the top down is swapped with a random one no higher than
// itself, then playing starts again from slot 0.
void reshuffle(int inCount) {
    int *ordering = shufflePlayOrdering[inCount];
    for (int i = 0; i < inCount; i++) {
        ordering[i] = i;
    }
    for (int j = inCount - 1; j >= 1; j--) {
        int k = randSource.getRandomBoundedInt(0, j);
        int temp = ordering[j];
        ordering[j] = ordering[k];
        ordering[k] = temp;
    }
    nextShufflePlaySlot[inCount] = 0;
    shufflePlayReady[inCount] = true;
}

// One part of a usage text being read: each part is copied here, so that it ends where it
// would as a string of its own, without a new string per part.
std::string usagePart;

}  // namespace

// "12:0.5#7#9:3.0" gives 12 at 0.5 and 7 at the default 1.0; 9 is dropped because its volume is
// above 1. The "-1:0.0" printed for a blank usage is dropped too, so it reads back as blank.
SoundUsage scanSoundUsage(const char *inString) {
    std::string &part = usagePart;
    SoundUsage usage = blankSoundUsage;
    const char *start = inString;
    while (true) {
        const char *end = strchr(start, '#');
        if (end == NULL) {
            part.assign(start);
        } else {
            part.assign(start, (size_t)(end - start));
        }
        int id = -1;
        double volume = 1.0;
        scanText(part.c_str(), "%d:%lf", &id, &volume);
        if (id != -1 && volume >= 0 && volume <= 1) {
            addSound(&usage, id, volume);
        }
        if (end == NULL) {
            break;
        }
        start = end + 1;
    }
    return usage;
}

// The result is the shared buffer: the next print overwrites or frees it, so copy the text if it
// must last, and never delete it.
const char *printSoundUsage(SoundUsage inUsage) {
    if (inUsage.numSubSounds == 0) {
        const char *blank = "-1:0.0";
        ensurePrintBuffer((int)strlen(blank) + 1);
        strcpy(printBuffer, blank);
        return printBuffer;
    }

    // Measured first: an id or a volume may print far longer than its usual few characters.
    int needed = 1;
    // 12 at 0.5 prints as "12:0.500000", 11 characters, and a following 7 at 1.0 as "#7:1.000000",
    // 11 more: 23 bytes with the terminator. The format must stay the same as in the writing loop
    // below.
    for (int i = 0; i < inUsage.numSubSounds; i++) {
        needed += snprintf(NULL, 0, "%s%d:%f", i == 0 ? "" : "#", inUsage.ids[i],
                           inUsage.volumes[i]);
    }
    ensurePrintBuffer(needed);

    int used = 0;
    for (int i = 0; i < inUsage.numSubSounds; i++) {
        used += snprintf(printBuffer + used, (size_t)(needed - used), "%s%d:%f",
                         i == 0 ? "" : "#", inUsage.ids[i], inUsage.volumes[i]);
    }
    return printBuffer;
}

void freeSoundUsagePrintBuffer() {
    delete [] printBuffer;
    printBuffer = NULL;
    printBufferSize = 0;
}

SoundUsage copyUsage(SoundUsage inUsage) {
    if (inUsage.numSubSounds == 0) {
        return blankSoundUsage;
    }
    SoundUsage copy;
    copy.numSubSounds = inUsage.numSubSounds;
    copy.ids = new int[copy.numSubSounds];
    copy.volumes = new double[copy.numSubSounds];
    memcpy(copy.ids, inUsage.ids, sizeof(int) * copy.numSubSounds);
    memcpy(copy.volumes, inUsage.volumes, sizeof(double) * copy.numSubSounds);
    return copy;
}

void clearSoundUsage(SoundUsage *inUsage) {
    delete [] inUsage->ids;
    delete [] inUsage->volumes;
    *inUsage = blankSoundUsage;
}

bool doesUseSound(SoundUsage inUsage, int inID) {
    for (int i = 0; i < inUsage.numSubSounds; i++) {
        if (inUsage.ids[i] == inID) {
            return true;
        }
    }
    return false;
}

// Order counts: the same sounds listed in another order are not equal.
bool equal(SoundUsage inA, SoundUsage inB) {
    if (inA.numSubSounds != inB.numSubSounds) {
        return false;
    }
    for (int i = 0; i < inA.numSubSounds; i++) {
        if (inA.ids[i] != inB.ids[i] || inA.volumes[i] != inB.volumes[i]) {
            return false;
        }
    }
    return true;
}

// Moves the set to new arrays one longer and frees the old ones, so a by-value copy that shared
// them is no longer usable.
void addSound(SoundUsage *inUsage, int inID, double inVolume) {
    int n = inUsage->numSubSounds;
    int *ids = new int[n + 1];
    double *volumes = new double[n + 1];
    if (n > 0) {
        memcpy(ids, inUsage->ids, sizeof(int) * n);
        memcpy(volumes, inUsage->volumes, sizeof(double) * n);
    }
    ids[n] = inID;
    volumes[n] = inVolume;
    delete [] inUsage->ids;
    delete [] inUsage->volumes;
    inUsage->ids = ids;
    inUsage->volumes = volumes;
    inUsage->numSubSounds = n + 1;
}

void removeSound(SoundUsage *inUsage, int inIndex) {
    int n = inUsage->numSubSounds;
    if (inIndex < 0 || inIndex >= n) {
        return;
    }
    if (n == 1) {
        // Keeps an emptied usage at NULL arrays, as in blankSoundUsage.
        clearSoundUsage(inUsage);
        return;
    }
    for (int i = inIndex; i < n - 1; i++) {
        inUsage->ids[i] = inUsage->ids[i + 1];
        inUsage->volumes[i] = inUsage->volumes[i + 1];
    }
    inUsage->numSubSounds = n - 1;
}

SoundUsagePlay playRandom(SoundUsage inUsage) {
    SoundUsagePlay play = {-1, 0.0};
    int n = inUsage.numSubSounds;
    if (n <= 0) {
        return play;
    }

    int pick = 0;
    // Counts of 30 and up have no row in the shuffle tables.
    if (n >= shuffleCountLimit) {
        pick = randSource.getRandomBoundedInt(0, n - 1);
    }
    else if (n > 1) {
        if (!shufflePlayInited) {
            for (int i = 0; i < shuffleCountLimit; i++) {
                shufflePlayReady[i] = false;
                nextShufflePlaySlot[i] = 0;
            }
            shufflePlayInited = true;
        }
        // With three sub-sounds, three calls play each one once and the fourth reshuffles, so the
        // same slot can come twice running only where two shuffles meet.
        if (!shufflePlayReady[n] || nextShufflePlaySlot[n] >= n) {
            reshuffle(n);
        }
        pick = shufflePlayOrdering[n][nextShufflePlaySlot[n]];
        nextShufflePlaySlot[n]++;
    }

    play.id = inUsage.ids[pick];
    play.volume = inUsage.volumes[pick];
    return play;
}

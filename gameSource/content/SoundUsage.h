#ifndef TANDREL_GAMESOURCE_SOUNDUSAGE_H
#define TANDREL_GAMESOURCE_SOUNDUSAGE_H

// The sound of one sound event of an object or an animation: alternative sound ids with a
// volume each, of which one is picked per play. Its text form, id:volume parts joined by "#"
// (12:0.500000#14:1.000000), is read and written only through scanSoundUsage and
// printSoundUsage. Main thread only.

// A usage owns its two arrays; copy it with copyUsage and free it with clearSoundUsage.
typedef struct SoundUsage {
    int numSubSounds;
    int *ids;
    // Each 0 to 1.
    double *volumes;
} SoundUsage;

// The sub-sound picked for one play.
typedef struct SoundUsagePlay {
    int id;
    double volume;
} SoundUsagePlay;

// 0 sub-sounds and no arrays.
extern const SoundUsage blankSoundUsage;

// Parses the text form (new arrays). Parts are read with "%d:%lf" (id -1 and volume 1.0 when
// missing) and kept when the id is not -1 and the volume lies in 0 to 1; when none is kept the
// result is the blank usage.
SoundUsage scanSoundUsage(const char *inString);

// The text form: "-1:0.0" for the blank usage, otherwise each sub-sound with "%d:%f" joined by
// "#". The text lies in one buffer shared by all calls and stays valid until the next call;
// freeSoundUsagePrintBuffer frees it.
const char *printSoundUsage(SoundUsage inUsage);
void freeSoundUsagePrintBuffer();

// A deep copy.
SoundUsage copyUsage(SoundUsage inUsage);

// Frees the arrays and leaves the blank usage.
void clearSoundUsage(SoundUsage *inUsage);

bool doesUseSound(SoundUsage inUsage, int inID);

// The same count and, in order, the same ids and exactly the same volumes.
bool equal(SoundUsage inA, SoundUsage inB);

// Appends one sub-sound.
void addSound(SoundUsage *inUsage, int inID, double inVolume);

// Removes the sub-sound at the index; nothing when the index is not a sub-sound's.
void removeSound(SoundUsage *inUsage, int inIndex);

// Picks a sub-sound. Usages of 2 to 29 sub-sounds go through a shuffle kept per count (all
// usages of that count share it): every sub-sound is picked once before a new shuffle starts.
// From 30 sub-sounds on the pick is uniform. The blank usage gives id -1 at volume 0.
SoundUsagePlay playRandom(SoundUsage inUsage);

#endif

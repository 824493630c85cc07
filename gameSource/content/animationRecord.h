#ifndef TANDREL_GAMESOURCE_ANIMATIONRECORD_H
#define TANDREL_GAMESOURCE_ANIMATIONRECORD_H

#include "brassLoom/math/doublePair.h"
#include "gameSource/content/SoundUsage.h"

// The animation of one object in one situation, and the text file it is stored in.

// The kinds of animation. ground2 is never stored or returned; endAnimType ends the
// per-object kinds; extra and extraB both select among an object's extra animations, by the
// current extra index and the current second extra index. A file may name any type number,
// so the type holds any int.
enum AnimType : int {
    ground = 0,
    held = 1,
    moving = 2,
    ground2 = 3,
    eating = 4,
    doing = 5,
    endAnimType = 6,
    extra = 7,
    extraB = 8
};

// How one sprite (or containment slot) moves; phases are fractions of a cycle. Slots use only
// offset, startPauseSec, the x and y oscillations, durationSec and pauseSec.
typedef struct SpriteAnimationRecord {
    doublePair offset;
    double xOscPerSec;
    double xAmp;
    double xPhase;
    double yOscPerSec;
    double yAmp;
    double yPhase;
    doublePair rotationCenterOffset;
    double rotPerSec;
    double rotPhase;
    double rockOscPerSec;
    double rockAmp;
    double rockPhase;
    double durationSec;
    double pauseSec;
    double startPauseSec;
    double fadeOscPerSec;
    double fadeHardness;
    double fadeMin;
    double fadeMax;
    double fadePhase;
} SpriteAnimationRecord;

// One sound of an animation.
typedef struct SoundAnimationRecord {
    SoundUsage sound;
    double repeatPerSec;
    double repeatPhase;
    // The age range of the person in which it plays; -1 for no limit.
    double ageStart;
    double ageEnd;
    char footstep;
} SoundAnimationRecord;

typedef struct AnimationRecord {
    int objectID;
    AnimType type;
    // -1 unless the animation is an extra.
    int extraIndex;
    char randomStartPhase;
    char forceZeroStart;
    int numSounds;
    SoundAnimationRecord *soundAnim;
    int numSprites;
    int numSlots;
    SpriteAnimationRecord *spriteAnim;
    SpriteAnimationRecord *slotAnim;
} AnimationRecord;

// Two sprite layers to exchange.
typedef struct LayerSwapRecord {
    int indexA;
    int indexB;
} LayerSwapRecord;


// Every field 0 except durationSec 1 and fadeMax 1.
void zeroRecord(SpriteAnimationRecord *inRecord);
// The blank usage, repeat and phase 0, both ages -1, no footstep.
void zeroRecord(SoundAnimationRecord *inRecord);

// What a sprite or slot gets for every value its lines do not give: every field 0 except
// fadeMax 1.
void defaultRecord(SpriteAnimationRecord *inRecord);

// Object ids run from 0 to this (an id in a map cell keeps the object in its low 17 bits); a
// file or record whose object id lies outside is skipped with a printed line.
const int maxAllowedAnimObjectID = (1 << 17) - 1;

// Parses the text of one animation file into a new record (freed with freeRecord), or NULL
// with a printed line when the file has four lines or fewer, or announces more sounds,
// sprites or slots than it has lines left. Negative counts read as 0. inFileName only names
// the file in printed lines (may be NULL).
AnimationRecord *parseAnimationFile(const char *inText, const char *inFileName);

// The file text of a record (a new string): every optional line is written, lines are joined
// by "\n" with no final line end, and extras (type above 5) are written as type 7 with the
// record's extra index.
char *printAnimationFile(AnimationRecord *inRecord);

// The name of the record's file in the "animations" folder (a new string): "%d_%d.txt", or
// "%d_7x%d.txt" for the extra types with the extra index.
char *animationFileName(int inObjectID, AnimType inType, int inExtraIndex);

// A new deep copy; with inCountLiveSoundUses the copied usages count as live uses of their
// sounds.
AnimationRecord *copyRecord(AnimationRecord *inRecord, char inCountLiveSoundUses);
SoundAnimationRecord copyRecord(SoundAnimationRecord inRecord, char inCountLiveSoundUses);

// Frees the record: each sound record through freeRecord(SoundAnimationRecord *), the arrays
// and the record.
void freeRecord(AnimationRecord *inRecord);
// Uncounts the sound's live use and clears its usage.
void freeRecord(SoundAnimationRecord *inRecord);

// Clears the sound usages and frees the arrays and the record, counting nothing.
void deleteRecordMemory(AnimationRecord *inRecord);

#endif

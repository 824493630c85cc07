#ifndef TANDREL_GAMESOURCE_ANIMATIONBANK_H
#define TANDREL_GAMESOURCE_ANIMATIONBANK_H

#include "brassLoom/util/SimpleVector.h"
#include "gameSource/content/animationRecord.h"

// The animations of every object: one per object and kind (ground, held, moving, eating,
// doing) and any number of extras told apart by an extra index. Loaded from the text files of
// the "animations" folder through its text folder cache, kept by object id and kind; the bank
// owns every record. A file is written back only when an animation is added with writing
// allowed. Main thread only.

// Loading: Start, then Step until it answers 1, then Finish. Start returns the number of
// files; *outRebuildingCache tells whether the folder cache is rebuilt.
int initAnimationBankStart(char *outRebuildingCache);
float initAnimationBankStep();
// Files the records by object and kind and frees the folder cache.
void initAnimationBankFinish();

// Frees every record, the maps and the layer fades.
void freeAnimationBank();

// The animation, or NULL. For extra the record with the current extra index, for extraB the
// one with the current second extra index; ground2 and endAnimType always give NULL.
AnimationRecord *getAnimation(int inID, AnimType inType);

// The number of extra animations of the object (0 outside the map).
int getNumExtraAnim(int inID);

void setExtraIndex(int inIndex);
void setExtraIndexB(int inIndex);

// The name of the kind; "unknown" outside 0 to 8. Not freed by the caller.
const char *typeToName(AnimType inAnimType);

// The bank takes the array (or NULL) and frees the one it held.
void setAnimLayerFades(float *inFades);
float *getAnimLayerFades();
void setAnimLayerCutoff(int inCutoff);
int getAnimLayerCutoff();

// True when some animation of the bank (any kind, extras too) has a sound usage with the id.
bool isSoundUsedByAnim(int inSoundID);

// Stores a copy of the record in place of the object's animation of that kind (an extra with
// the current extra index). ground2 is ignored, and so are object ids outside 0 to
// maxAllowedAnimObjectID. With inNoWriteToFile set only memory changes; otherwise the file is
// written and the folder's "cache.fcz" deleted. Sounds only the replaced animation used are
// freed from memory when nothing else needs them.
void addAnimation(AnimationRecord *inRecord, char inNoWriteToFile = false);

// Removes an animation from memory and deletes its file and the folder's "cache.fcz" (an
// editing operation).
void clearAnimation(int inObjectID, AnimType inType);

// Rewrites every animation of the object after its sprite layers were reordered: each gets
// max(inNewNumSprites, largest index) + 1 sprite records, the swaps are applied in order, the
// first inNewNumSprites are kept and the animation is added with writing. Swaps naming a
// negative layer are ignored.
void performLayerSwaps(int inObjectID, SimpleVector<LayerSwapRecord> *inSwapList,
                       int inNewNumSprites);

#endif

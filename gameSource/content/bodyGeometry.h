#ifndef TANDREL_GAMESOURCE_BODYGEOMETRY_H
#define TANDREL_GAMESOURCE_BODYGEOMETRY_H

#include "brassLoom/math/doublePair.h"
#include "brassLoom/util/SimpleVector.h"
#include "gameSource/content/objectBank.h"

// The body geometry every drawing and hit test of a person shares: which sprite is the head,
// body, feet, eyes and mouth at an age, which sprites make up each arm and the legs, and the
// visual centre of an object. Ages are years; -1 is used for non-persons and worn clothing.
// Parent chains (spriteParent) are followed for at most numSprites steps, and a parent index
// outside the object counts as no parent.

// A sprite with age range -1, -1 always shows; otherwise from its start age up to (not
// including) its end age.
bool isSpriteVisibleAtAge(ObjectRecord *inObject, int inSpriteIndex, double inAge);

// The highest-indexed sprite flagged as that part and visible at the age; 0 for an object
// that is no person, and 0 when none qualifies (so 0 doubles as "none").
int getHeadIndex(ObjectRecord *inObject, double inAge);
int getBodyIndex(ObjectRecord *inObject, double inAge);
int getBackFootIndex(ObjectRecord *inObject, double inAge);
int getFrontFootIndex(ObjectRecord *inObject, double inAge);
int getEyesIndex(ObjectRecord *inObject, double inAge);
int getMouthIndex(ObjectRecord *inObject, double inAge);

// Whether inPossibleAncestorIndex is reached from inChildIndex through the parents; a sprite
// is its own ancestor.
bool checkSpriteAncestor(ObjectRecord *inObject, int inChildIndex, int inPossibleAncestorIndex);

// The two lowest hand sprites (spriteInvisibleWhenHolding) visible at the age: the back hand
// has the smaller x, the front hand the larger (both the second-lowest hand when level).
// -1 when fewer than two hands are visible.
int getBackHandIndex(ObjectRecord *inObject, double inAge);
int getFrontHandIndex(ObjectRecord *inObject, double inAge);

// Append the arm chains (hand up through the parents, stopping before the body) and the legs
// (both foot chains, then, when they gave at least two sprites, every unlisted parentless
// sprite below the body).
void getFrontArmIndices(ObjectRecord *inObject, double inAge, SimpleVector<int> *outList);
void getBackArmIndices(ObjectRecord *inObject, double inAge, SimpleVector<int> *outList);
void getAllLegIndices(ObjectRecord *inObject, double inAge, SimpleVector<int> *outList);

// The last index of the back arm list (the arm sprite nearest the body), or -1.
int getBackArmTopIndex(ObjectRecord *inObject, double inAge);

// The same three lists as flags, one byte per sprite (outMarks has numSprites entries):
// limbFrontArm, limbBackArm and limbLeg bits. For the drawing, which asks per sprite.
enum LimbMark { limbFrontArm = 1, limbBackArm = 2, limbLeg = 4 };
void markLimbs(ObjectRecord *inObject, double inAge, unsigned char *outMarks);

// The sprite's position, or (0, 0) for an index outside the object.
doublePair getSpritePosOrZero(ObjectRecord *inObject, int inSpriteIndex);

// A person's sprite position moved by the age offsets of the head and of the body when the
// sprite hangs from them (the head and body themselves included).
doublePair getAgedSpritePos(ObjectRecord *inObject, int inSpriteIndex, int inHeadIndex,
                            int inBodyIndex, doublePair inHeadOffset, doublePair inBodyOffset);

// The visual centre of the widest sprite (not multiplicative, not shown only while worn;
// sprites without a sprite record are skipped) relative to the object's position; (0, 0)
// without such a sprite.
doublePair getObjectCenterOffset(ObjectRecord *inObject);

// The x of the centre offset and the y of the visual centre of the lowest such sprite.
doublePair getObjectBottomCenterOffset(ObjectRecord *inObject);

#endif

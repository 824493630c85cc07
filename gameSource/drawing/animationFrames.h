#ifndef TANDREL_GAMESOURCE_ANIMATIONFRAMES_H
#define TANDREL_GAMESOURCE_ANIMATIONFRAMES_H

#include "brassLoom/math/doublePair.h"
#include "gameSource/content/animationRecord.h"
#include "gameSource/content/objectBank.h"

// The pose of an animated object for one frame: where each sprite and slot lies, how far each
// sprite is turned and how opaque it is, from the object's still layout and one animation
// record, optionally cross-fading into a second. Also the small pure functions the animation
// code shares (oscillator, per-layer clock, fade shape) and the two tests of whether an
// animation moves anything. Times are seconds, rates cycles per second, phases and rotations
// turns (positive clockwise on screen). Main thread, inside the frame's draw.

// The largest object whose pose can be computed; larger ones are drawn still.
const int maxAnimatedSprites = 1000;

// The pose of one object, filled by computeAnimationPose. Only the first numSprites (or
// numSlots) entries of each array are meaningful.
typedef struct AnimationPose {
    // Animated position in object space, before the ancestors' motion.
    doublePair workingSpritePos[maxAnimatedSprites];
    // workingSpritePos minus the still position.
    doublePair workingDeltaSpritePos[maxAnimatedSprites];
    // Animated rotation including the still rotation.
    double workingRot[maxAnimatedSprites];
    // workingRot minus the still rotation.
    double workingDeltaRot[maxAnimatedSprites];
    // Opacity factor from the fade oscillation.
    double workingSpriteFade[maxAnimatedSprites];
    // Slot outputs for callers that want them kept with the pose (computeSlotOutputs).
    double workingSlotRots[maxAnimatedSprites];
    doublePair workingSlotOffsets[maxAnimatedSprites];
    // Limb flags of the sprites at the pose's age (bodyGeometry.h LimbMark bits).
    unsigned char limbMarks[maxAnimatedSprites];
} AnimationPose;

// Drawing nests (a worn piece or an emotion is drawn in the middle of its wearer's sprite
// pass), so each nesting level holds a pose of its own: an instance claims the next free
// level for its lifetime, and an inner draw never overwrites the outer one's pose. Levels
// are claimed and released in stack order. pose() is NULL when every level is taken (the
// caller then draws still). Claiming allocates nothing.
class ScopedAnimationPose {
    public:
        ScopedAnimationPose();
        ~ScopedAnimationPose();
        ScopedAnimationPose(const ScopedAnimationPose &) = delete;
        ScopedAnimationPose &operator=(const ScopedAnimationPose &) = delete;

        AnimationPose *pose() { return mPose; }

    private:
        AnimationPose *mPose;
};

// How many nesting levels exist.
const int numAnimationPoseLevels = 8;

// inOffset + inAmp * sin(2 pi (inFrameTime * inOscPerSec + inPhase)).
double getOscOffset(double inFrameTime, double inOffset, double inOscPerSec, double inAmp,
                    double inPhase);

// The local clock of sprite (inSpriteOrSlot true) or slot inLayerIndex of the record: it
// stands at 0 through the start pause, then runs during each durationSec window and stands
// still during each pauseSec. A layer without an entry (or a NULL record) runs on
// inFrameTime; a cycle of zero length stands at 0.
double processFrameTimeWithPauses(AnimationRecord *inAnim, int inLayerIndex,
                                  char inSpriteOrSlot, double inFrameTime);

// The fade of one sprite entry at its local time, between fadeMin and fadeMax; a hardness of
// exactly 1 gives a square wave, smaller ones a sine flattened toward it.
double getSpriteAnimFade(const SpriteAnimationRecord *inEntry, double inFrameTime);

// Computes the pose of the object into outPose. inAnim is drawn with weight inAnimFade (1 =
// only inAnim) and cross-fades into inFadeTargetAnim (read only when inAnimFade < 1). A sprite
// that turns in inFrozenRotAnim but not in the drawn record shows the angle the frozen record
// gives at inFrozenRotFrameTime (*outFrozenRotFrameTimeUsed is then set; it is cleared first
// and may be NULL). The arm sprites take inFrozenArmAnim and inFrozenArmFadeTargetAnim (with
// clock 0) in place of the two records when given. Any record may be NULL; a record with no
// entry for a sprite moves nothing there. inAge (-1 for non-persons) selects the arms and
// the head and body age offsets of a person. False, with outPose untouched, for a NULL
// object or one of more than maxAnimatedSprites sprites.
bool computeAnimationPose(ObjectRecord *inObject, AnimationRecord *inAnim, double inFrameTime,
                          double inAnimFade, AnimationRecord *inFadeTargetAnim,
                          double inFadeTargetFrameTime, double inFrozenRotFrameTime,
                          AnimationRecord *inFrozenRotAnim, char *outFrozenRotFrameTimeUsed,
                          AnimationRecord *inFrozenArmAnim,
                          AnimationRecord *inFrozenArmFadeTargetAnim, double inAge,
                          AnimationPose *outPose);

// The pose of sprite inSpriteIndex composed through its ancestors (a child swings about its
// ancestor's still position and turns with it): position and rotation in object space,
// before the object's own flip, rotation and position. The parent chain is followed for at
// most numSprites steps and ends at a parent outside the object.
void composeSpritePose(ObjectRecord *inObject, const AnimationPose *inPose, int inSpriteIndex,
                       doublePair *outPos, double *outRot);

// The same for slot inSlotIndex, from its still position, through the sprite it hangs on.
void composeSlotPose(ObjectRecord *inObject, const AnimationPose *inPose, int inSlotIndex,
                     doublePair *outPos, double *outRot);

// For every slot of the object: the rotation gathered from its ancestor sprites and its
// displacement from its still position. Both arrays need numSlots entries.
void computeSlotOutputs(ObjectRecord *inObject, const AnimationPose *inPose,
                        double *outSlotRots, doublePair *outSlotOffsets);

// Whether changing from one animation of the object to another needs a cross-fade: always
// when exactly one kind is ground2; otherwise the record form on the two records.
bool isAnimFadeNeeded(int inObjectID, AnimType inCurType, AnimType inTargetType);
// False when either record is NULL; otherwise whether the current record moves anything or
// the target record holds a displacement, turn or fade the current one would jump to.
bool isAnimFadeNeeded(int inObjectID, AnimationRecord *inCurR, AnimationRecord *inTargetR);

// Whether the object's animation of the kind moves nothing (fades do not count); true when
// there is no such animation.
bool isAnimEmpty(int inObjectID, AnimType inType);

#endif

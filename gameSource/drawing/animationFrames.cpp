/*
 * Works out where each sprite of an object stands, how it is turned and how opaque it is for one
 * frame. computeAnimationPose poses every sprite on its own, from its still place, the current
 * record and, during a cross-fade, the target record. The compose functions then carry a sprite or
 * slot through its chain of parents, so they need a pose computed beforehand for the same object.
 * Pose buffers come from a small fixed stack, and sines, turns and powers from lookup tables; both
 * are shared without locking, which ties this code to one thread. The remaining functions inspect
 * records to tell whether a fade is needed or an animation is empty.
 */
#include "gameSource/drawing/animationFrames.h"

#include <math.h>
#include <stdint.h>
#include <string.h>

#include "gameSource/drawing/ageControl.h"
#include "gameSource/content/animationBank.h"
#include "gameSource/content/bodyGeometry.h"

namespace {

// One buffer per nesting level, so that a draw started inside another draw does not overwrite the
// outer pose. Buffers are reused without being cleared.
AnimationPose poseLevels[numAnimationPoseLevels];
// Both the count of levels taken and the index of the next free one. That works only while scopes
// end in the reverse order of their creation.
int numPoseLevelsInUse = 0;

// A record may cover fewer sprites than the object has, so an index past its end is normal and
// means that the sprite has no entry. Callers test for NULL instead of checking ranges themselves.
const SpriteAnimationRecord *spriteEntry(const AnimationRecord *inAnim, int inIndex) {
    if (inAnim == NULL || inAnim->spriteAnim == NULL || inIndex < 0 ||
        inIndex >= inAnim->numSprites) {
        return NULL;
    }
    return &inAnim->spriteAnim[inIndex];
}

const SpriteAnimationRecord *slotEntry(const AnimationRecord *inAnim, int inIndex) {
    if (inAnim == NULL || inAnim->slotAnim == NULL || inIndex < 0 ||
        inIndex >= inAnim->numSlots) {
        return NULL;
    }
    return &inAnim->slotAnim[inIndex];
}

// The sprites of one object mostly share a clock, a rate and a phase, so a frame asks for the
// same sine, the same turn and the same fade power many times over. Each is remembered under
// the exact bits of its arguments, so a remembered value is the very one the call gave. Only
// the pose functions of this unit use them, and they run on the main thread.
const int memoSlotBits = 8;
// Must stay a power of two made from memoSlotBits, because memoSlot picks a slot by keeping
// exactly that many bits, here 8 for slots 0 to 255.
const int numMemoSlots = 1 << memoSlotBits;

// Comparing bits instead of values keeps +0 and -0 apart, whose sines differ in sign, and lets a
// NaN match itself.
uint64_t bitsOf(double inValue) {
    uint64_t bits;
    memcpy(&bits, &inValue, sizeof(bits));
    return bits;
}

// Round doubles such as 0.5 have long runs of zero low bits, so the low bits would make a poor
// index. The multiplication wraps at 64 bits and carries the differences upward, and the shift
// keeps the top bits.
unsigned int memoSlot(uint64_t inKey) {
    return (unsigned int)((inKey * 0x9E3779B97F4A7C15ull) >> (64 - memoSlotBits));
}

// Every slot starts as sin(+0) = +0 under the key of +0.
struct SineMemo {
    // The table relies on being a global, which starts zeroed: key 0 with value 0 is then a
    // correct entry and no flag for empty slots is needed.
    uint64_t key[numMemoSlots];
    double value[numMemoSlots];
};
SineMemo sineMemo;

double rememberedSin(double inAngle) {
    uint64_t key = bitsOf(inAngle);
    unsigned int slot = memoSlot(key);
    // Each slot holds one entry and a newcomer replaces it. Since the full key is compared, two
    // angles that share a slot cost a fresh sine but cannot return each other's value.
    if (sineMemo.key[slot] != key) {
        sineMemo.key[slot] = key;
        sineMemo.value[slot] = sin(inAngle);
    }
    return sineMemo.value[slot];
}

// Every slot starts as cos(+0) = 1 and sin(+0) = +0 under the key of +0.
struct TurnMemo {
    uint64_t key[numMemoSlots];
    double cosine[numMemoSlots];
    double sine[numMemoSlots];
    // The cosines cannot be left at zero like the rest. Angle +0 has key 0 and falls into slot 0,
    // which would count as a hit, and a cosine of 0 beside a sine of 0 would collapse the point
    // onto the origin.
    TurnMemo() : key(), sine() {
        for (int i = 0; i < numMemoSlots; i++) {
            cosine[i] = 1;
        }
    }
};
TurnMemo turnMemo;

// rotate of doublePair.h with the cosine and sine of the angle remembered.
doublePair rememberedRotate(doublePair inP, double inAngle) {
    uint64_t key = bitsOf(inAngle);
    unsigned int slot = memoSlot(key);
    if (turnMemo.key[slot] != key) {
        turnMemo.key[slot] = key;
        turnMemo.cosine[slot] = cos(inAngle);
        turnMemo.sine[slot] = sin(inAngle);
    }
    double c = turnMemo.cosine[slot];
    double s = turnMemo.sine[slot];
    doublePair result = {inP.x * c - inP.y * s, inP.x * s + inP.y * c};
    return result;
}

// Every slot starts as pow(+0, +0) = 1 under the keys of +0.
struct PowerMemo {
    uint64_t baseKey[numMemoSlots];
    uint64_t exponentKey[numMemoSlots];
    double value[numMemoSlots];
    PowerMemo() : baseKey(), exponentKey() {
        for (int i = 0; i < numMemoSlots; i++) {
            value[i] = 1;
        }
    }
};
PowerMemo powerMemo;

double rememberedPow(double inBase, double inExponent) {
    uint64_t baseKey = bitsOf(inBase);
    uint64_t exponentKey = bitsOf(inExponent);
    // The exponent's bits are scrambled before the two are combined. With a plain exclusive or,
    // any pair with equal base and exponent would cancel to 0 and share a slot.
    unsigned int slot = memoSlot(baseKey ^ (exponentKey * 0xC2B2AE3D27D4EB4Full));
    if (powerMemo.baseKey[slot] != baseKey || powerMemo.exponentKey[slot] != exponentKey) {
        powerMemo.baseKey[slot] = baseKey;
        powerMemo.exponentKey[slot] = exponentKey;
        powerMemo.value[slot] = pow(inBase, inExponent);
    }
    return powerMemo.value[slot];
}

// getOscOffset through the remembered sine.
double poseOsc(double inFrameTime, double inOffset, double inOscPerSec, double inAmp,
               double inPhase) {
    // Has to stay the same formula as getOscOffset, which drives the slot wiggle of contained
    // items. With offset 0, amplitude 5 and phase 0.25, time 0 gives 5, the top of the swing.
    return inOffset + inAmp * rememberedSin(2 * M_PI * (inFrameTime * inOscPerSec + inPhase));
}

// The fade shape from the sine of the fade oscillation, with the power taken by inPow.
template <double (*inPow)(double, double)>
double fadeFromSine(const SpriteAnimationRecord *inEntry, double inSine) {
    // Turns a sine between -1 and 1 into a fade between fadeMin and fadeMax. A hardness of 1 gives
    // a pure on-off blink, with a sine of exactly 0 counting as off.
    double s = inSine;
    double h = inEntry->fadeHardness;
    double v;
    if (h == 1) {
        v = (s > 0) ? 1 : -1;
    } else if (s == 0) {
        v = 0;
    } else {
        // The harder the fade, the smaller the exponent and the steeper the change around zero.
        // Hardness 0 gives exponent 1, the plain sine; hardness 0.5 gives 1/6, which lifts a sine
        // of 0.5 to about 0.89. The sign is put back afterwards because the power is taken of the
        // magnitude.
        double magnitude = inPow(fabs(s), 1.0 / (10 * h + 1));
        v = (s > 0) ? magnitude : -magnitude;
    }
    return (inEntry->fadeMax - inEntry->fadeMin) * (0.5 * v + 0.5) + inEntry->fadeMin;
}

double libraryPow(double inBase, double inExponent) {
    return pow(inBase, inExponent);
}

// getSpriteAnimFade through the remembered sine and power.
double poseFade(const SpriteAnimationRecord *inEntry, double inFrameTime) {
    // The extra quarter cycle starts the fade at its peak: with phase 0 and time 0 the sine is 1
    // and the result is fadeMax. An entry with no fade rate therefore rests at fadeMax.
    double s = poseOsc(inFrameTime, 0, inEntry->fadeOscPerSec, 1, inEntry->fadePhase + 0.25);
    return fadeFromSine<rememberedPow>(inEntry, s);
}

bool isMoving(const AnimationRecord *inAnim) {
    return inAnim != NULL && inAnim->type == moving;
}

// A phase of 0 or one half puts a sine with no rate at rest, so only other phases displace.
bool phaseDisplaces(double inAmp, double inPhase) {
    return inAmp != 0 && inPhase != 0 && inPhase != 0.5;
}

// Neither turns nor rocks, so a frozen rotation may stand in for its own.
bool holdsStill(const SpriteAnimationRecord *inEntry) {
    return inEntry->rotPerSec == 0 && inEntry->rotPhase == 0 &&
           inEntry->rockOscPerSec == 0 && inEntry->rockPhase == 0;
}

bool turnsInFrozen(const SpriteAnimationRecord *inFrozen) {
    return inFrozen != NULL && inFrozen->rotPerSec != 0;
}

// The entry must not be NULL; turnsInFrozen is the check to make first.
double frozenTurns(const SpriteAnimationRecord *inFrozen, double inFrozenRotFrameTime) {
    return inFrozen->rotPerSec * inFrozenRotFrameTime + inFrozen->rotPhase;
}

// Rounding down also keeps negative turns within one turn: -0.25 becomes 0.75, the same direction.
double fractionalPart(double inTurns) {
    return inTurns - floor(inTurns);
}

// Tells whether an entry can take a sprite away from its still place or angle. A positive
// oscillation rate counts even with no amplitude, and fading is left out, so callers that care
// about it must ask fadesSprite as well.
bool movesSprite(const SpriteAnimationRecord *inE) {
    return inE->offset.x != 0 || inE->offset.y != 0 || inE->xOscPerSec > 0 ||
           phaseDisplaces(inE->xAmp, inE->xPhase) || inE->yOscPerSec > 0 ||
           phaseDisplaces(inE->yAmp, inE->yPhase) || inE->rockOscPerSec > 0 ||
           phaseDisplaces(inE->rockAmp, inE->rockPhase) || inE->rotPerSec != 0 ||
           inE->rotPhase != 0;
}

bool fadesSprite(const SpriteAnimationRecord *inE) {
    return inE->fadeOscPerSec > 0 || inE->fadeMax != 1 || inE->fadePhase != 0;
}

// What a target sprite entry holds that a cross-fade would otherwise jump to.
bool targetSpriteDiffers(const SpriteAnimationRecord *inE) {
    return phaseDisplaces(inE->xAmp, inE->xPhase) || phaseDisplaces(inE->yAmp, inE->yPhase) ||
           phaseDisplaces(inE->rockAmp, inE->rockPhase) || inE->rotPerSec != 0 ||
           inE->rotPhase != 0 || inE->fadeMax != 1 || inE->fadePhase != 0;
}

bool movesSlot(const SpriteAnimationRecord *inE) {
    return inE->offset.x != 0 || inE->offset.y != 0 || inE->xOscPerSec > 0 ||
           phaseDisplaces(inE->xAmp, inE->xPhase) || inE->yOscPerSec > 0 ||
           phaseDisplaces(inE->yAmp, inE->yPhase);
}

bool targetSlotDiffers(const SpriteAnimationRecord *inE) {
    return phaseDisplaces(inE->xAmp, inE->xPhase) || phaseDisplaces(inE->yAmp, inE->yPhase);
}

bool isSpriteIndex(const ObjectRecord *inObject, int inIndex) {
    return inIndex >= 0 && inIndex < inObject->numSprites;
}

// The still-position offsets a person's head and body take at an age.
struct AgeOffsets {
    // The indices are -1 when there is nothing to shift, which matches no sprite, so poseSprite
    // needs no separate test for persons.
    int headIndex;
    int bodyIndex;
    doublePair head;
    doublePair body;
};

AgeOffsets getAgeOffsets(ObjectRecord *inObject, double inAge) {
    AgeOffsets result = {-1, -1, {0, 0}, {0, 0}};
    if (!inObject->person) {
        return result;
    }
    result.headIndex = getHeadIndex(inObject, inAge);
    result.bodyIndex = getBodyIndex(inObject, inAge);
    int frontFootIndex = getFrontFootIndex(inObject, inAge);
    doublePair headPos = getSpritePosOrZero(inObject, result.headIndex);
    doublePair bodyPos = getSpritePosOrZero(inObject, result.bodyIndex);
    doublePair frontFootPos = getSpritePosOrZero(inObject, frontFootIndex);
    result.head = getAgeHeadOffset(inAge, headPos, bodyPos, frontFootPos);
    result.body = getAgeBodyOffset(inAge, bodyPos);
    return result;
}

// The inputs of one pose step that every sprite shares.
struct PoseStep {
    // Built by position in computeAnimationPose, so the order of the members matters. The records
    // may be NULL. frozenRotUsed is the one member written during the step: any sprite can set it
    // and none clears it.
    ObjectRecord *object;
    AnimationRecord *anim;
    double frameTime;
    double animFade;
    AnimationRecord *fadeTargetAnim;
    double fadeTargetFrameTime;
    double frozenRotFrameTime;
    AnimationRecord *frozenRotAnim;
    AnimationRecord *frozenArmAnim;
    AnimationRecord *frozenArmFadeTargetAnim;
    char frozenRotUsed;
};

// What the two records contribute to one sprite before its rotation is settled.
struct SpriteMotion {
    doublePair pos;
    double fade;
    double rock;
    doublePair rotCenter;
};

void addCurrentMotion(const SpriteAnimationRecord *inE, double inT, double inFade,
                      SpriteMotion *inOutMotion) {
    double f = poseFade(inE, inT);
    // A blink at hardness 1 keeps its full value during a cross-fade, while a softer fade is
    // weighted here and completed by the target's share in addTargetMotion. At a weight of 0.7,
    // two soft fades of 1 give 0.7 + 0.3 = 1.
    inOutMotion->fade = (inE->fadeHardness == 1) ? f : inFade * f;
    inOutMotion->pos.x +=
        poseOsc(inT, inE->offset.x, inE->xOscPerSec, inE->xAmp, inE->xPhase) * inFade;
    inOutMotion->pos.y +=
        poseOsc(inT, inE->offset.y, inE->yOscPerSec, inE->yAmp, inE->yPhase) * inFade;
    inOutMotion->rock =
        poseOsc(inT, 0, inE->rockOscPerSec, inE->rockAmp, inE->rockPhase) * inFade;
    inOutMotion->rotCenter = mult(inE->rotationCenterOffset, inFade);
}

void addTargetMotion(const SpriteAnimationRecord *inG, double inTb, double inW,
                     SpriteMotion *inOutMotion) {
    // Must run after addCurrentMotion, which sets the fade, rock and rotation centre that are
    // added to here. Both weights together make 1.
    double fb = poseFade(inG, inTb);
    if (inG->fadeHardness == 1) {
        // A hard blink cannot be blended, so it takes over once the target outweighs.
        if (inW > 0.5) {
            inOutMotion->fade = fb;
        }
    } else {
        inOutMotion->fade += inW * fb;
    }
    inOutMotion->pos.x +=
        poseOsc(inTb, inG->offset.x, inG->xOscPerSec, inG->xAmp, inG->xPhase) * inW;
    inOutMotion->pos.y +=
        poseOsc(inTb, inG->offset.y, inG->yOscPerSec, inG->yAmp, inG->yPhase) * inW;
    inOutMotion->rock +=
        poseOsc(inTb, 0, inG->rockOscPerSec, inG->rockAmp, inG->rockPhase) * inW;
    inOutMotion->rotCenter =
        add(inOutMotion->rotCenter, mult(inG->rotationCenterOffset, inW));
}

// The turn of one sprite from the two records, in turns, before rocking.
double blendedTurn(PoseStep *inStep, int inIndex, const AnimationRecord *inA,
                   const SpriteAnimationRecord *inE, double inT, const AnimationRecord *inB,
                   const SpriteAnimationRecord *inG, double inTb) {
    const SpriteAnimationRecord *frozen = spriteEntry(inStep->frozenRotAnim, inIndex);
    bool frozenTurnsHere = turnsInFrozen(frozen);

    double turns = inE->rotPerSec * inT + inE->rotPhase;
    // Looks at the object's own record first, because inA may be the frozen-arm record. Otherwise
    // the arms of a moving body would be taken for standing still and pick up a frozen rotation.
    bool drawnMoving = (inStep->anim != NULL) ? isMoving(inStep->anim) : isMoving(inA);
    // A sprite that spins in the frozen-rotation record and has no rotation of its own now keeps
    // the angle it had at the frozen time, so it does not snap back to its still angle when the
    // object stops.
    bool useFrozen = !drawnMoving && holdsStill(inE) && frozenTurnsHere;
    if (!useFrozen) {
        // When a moving record fades into one that holds the sprite still, this end takes the
        // frozen angle as well. The target end below does the same, so both ends agree and the
        // sprite does not turn during the fade.
        useFrozen = inG != NULL && isMoving(inA) && !isMoving(inB) && holdsStill(inG) &&
                    frozenTurnsHere;
    }
    if (useFrozen) {
        turns = frozenTurns(frozen, inStep->frozenRotFrameTime);
        inStep->frozenRotUsed = true;
    }

    // Whole turns are dropped before blending. Otherwise a sprite at 3.25 turns that fades towards
    // 0 would unwind three full turns on the way.
    double r = fractionalPart(turns);
    if (inG == NULL) {
        return r;
    }
    double o = 0.5 - r;
    double turnsB = inG->rotPerSec * inTb + inG->rotPhase;
    if (!isMoving(inB) && holdsStill(inG) && frozenTurnsHere) {
        turnsB = frozenTurns(frozen, inStep->frozenRotFrameTime);
        inStep->frozenRotUsed = true;
    }
    double rb = fractionalPart(turnsB);
    // Measured from the point opposite r, both ends lie within one turn, so the blend
    // follows the shorter arc.
    double c1 = o + r;
    double c2 = o + rb;
    // For r = 0.9 and rb = 0.1, o is -0.4, c1 is 0.5 and c2 is -0.3, which wraps to 0.7. Halfway
    // through the fade the blend is 0.6, and taking o away gives 1.0: the sprite passes through
    // upright instead of swinging back through 0.5. The result may lie outside 0 to 1, which is
    // harmless for an angle.
    if (c2 < 0) {
        c2 += 1;
    } else if (c2 > 1) {
        c2 -= 1;
    }
    double w = 1 - inStep->animFade;
    return (inStep->animFade * c1 + w * c2) - o;
}

void poseSprite(PoseStep *inStep, int inIndex, const AgeOffsets &inAgeOffsets,
                bool inIsArm, AnimationPose *outPose) {
    ObjectRecord *object = inStep->object;
    AnimationRecord *a = inStep->anim;
    AnimationRecord *b = inStep->fadeTargetAnim;
    double t = inStep->frameTime;
    double tb = inStep->fadeTargetFrameTime;
    // A frozen record replaces the ordinary one for arms and is read at time 0, so the arm holds
    // that record's starting pose. The two ends of a fade are replaced independently, and a NULL
    // leaves that end as it was.
    if (inIsArm) {
        if (inStep->frozenArmAnim != NULL) {
            a = inStep->frozenArmAnim;
            t = 0;
        }
        if (inStep->frozenArmFadeTargetAnim != NULL) {
            b = inStep->frozenArmFadeTargetAnim;
            tb = 0;
        }
    }
    bool blending = inStep->animFade < 1;
    // Pauses belong to a record and a layer, so the time can be converted only after the arm's
    // record has been settled.
    t = processFrameTimeWithPauses(a, inIndex, true, t);
    if (blending) {
        tb = processFrameTimeWithPauses(b, inIndex, true, tb);
    }

    doublePair stillPos = object->spritePos[inIndex];
    SpriteMotion motion = {stillPos, 1, 0, {0, 0}};
    // The age shift becomes part of the displacement stored at the end, so sprites and slots that
    // hang on the head or body move with it.
    if (inIndex == inAgeOffsets.headIndex) {
        motion.pos = add(motion.pos, inAgeOffsets.head);
    } else if (inIndex == inAgeOffsets.bodyIndex) {
        motion.pos = add(motion.pos, inAgeOffsets.body);
    }
    double rot = 0;

    const SpriteAnimationRecord *e = spriteEntry(a, inIndex);
    // Without an entry in the current record the sprite keeps its still pose, even if the target
    // record has an entry for it.
    if (e != NULL) {
        addCurrentMotion(e, t, inStep->animFade, &motion);
        const SpriteAnimationRecord *g = blending ? spriteEntry(b, inIndex) : NULL;
        if (g != NULL) {
            addTargetMotion(g, tb, 1 - inStep->animFade, &motion);
        }
        // Rocking is added after the blend because it is already weighted from both records and
        // must not be cut to a fraction of a turn.
        rot = blendedTurn(inStep, inIndex, a, e, t, b, g, tb) + motion.rock;
        if (motion.rotCenter.x != 0 || motion.rotCenter.y != 0) {
            // Drawing turns a sprite about its position, so the position is moved to hold the
            // rotation centre in place. With a centre of (10, 0) and a quarter turn, the turned
            // centre is (0, -10) and the sprite moves by (10, 10), which puts the centre back
            // where it was. The still rotation is added later and takes no part.
            doublePair turned = rememberedRotate(motion.rotCenter, -2 * M_PI * rot);
            motion.pos = sub(motion.pos, sub(turned, motion.rotCenter));
        }
    }

    double stillRot = object->spriteRot[inIndex];
    rot += stillRot;
    outPose->workingSpritePos[inIndex] = motion.pos;
    // The differences from the still pose are what children inherit; the absolute values serve the
    // sprite itself.
    outPose->workingDeltaSpritePos[inIndex] = sub(motion.pos, stillPos);
    outPose->workingRot[inIndex] = rot;
    outPose->workingDeltaRot[inIndex] = rot - stillRot;
    outPose->workingSpriteFade[inIndex] = motion.fade;
}

// Carries a pose through the ancestors starting at inFirstAncestor.
void composeThroughAncestors(ObjectRecord *inObject, const AnimationPose *inPose,
                             int inFirstAncestor, doublePair *inOutPos, double *inOutRot) {
    doublePair p = *inOutPos;
    double rot = *inOutRot;
    // The walk goes from the nearest ancestor outward and uses each ancestor's own displacement,
    // not one already carried through its parents. Those parents add their share in later steps,
    // so a composed value here would count them twice.
    int q = inFirstAncestor;
    // A chain longer than the sprite count has a cycle; stop there.
    for (int steps = 0; isSpriteIndex(inObject, q) && steps < inObject->numSprites; steps++) {
        double deltaRot = inPose->workingDeltaRot[q];
        if (deltaRot != 0) {
            // Swing about the ancestor's still position, then move with it.
            rot += deltaRot;
            // With a point at (5, 0), an ancestor resting at (0, 0), a quarter turn and a move of
            // (1, 0), the point swings to (0, -5) and ends at (1, -5).
            doublePair still = inObject->spritePos[q];
            doublePair swung = rememberedRotate(sub(p, still), -2 * M_PI * deltaRot);
            p = add(add(still, swung), inPose->workingDeltaSpritePos[q]);
        } else {
            p = add(p, inPose->workingDeltaSpritePos[q]);
        }
        q = inObject->spriteParent[q];
    }
    *inOutPos = p;
    *inOutRot = rot;
}

}  // namespace

ScopedAnimationPose::ScopedAnimationPose() : mPose(NULL) {
    // When every level is taken the pose stays NULL, and the user of the scope has to check for
    // that and do without.
    if (numPoseLevelsInUse < numAnimationPoseLevels) {
        mPose = &poseLevels[numPoseLevelsInUse];
        numPoseLevelsInUse++;
    }
}

ScopedAnimationPose::~ScopedAnimationPose() {
    // A scope that got no level must not give one back, or the count would drop below the levels
    // really in use and an outer pose would be handed out again.
    if (mPose != NULL) {
        numPoseLevelsInUse--;
    }
}

double getOscOffset(double inFrameTime, double inOffset, double inOscPerSec, double inAmp,
                    double inPhase) {
    return inOffset + inAmp * sin(2 * M_PI * (inFrameTime * inOscPerSec + inPhase));
}

// Converts running time into the layer's own time, which stands still during pauses.
// inSpriteOrSlot is true for a sprite layer and false for a slot.
double processFrameTimeWithPauses(AnimationRecord *inAnim, int inLayerIndex,
                                  char inSpriteOrSlot, double inFrameTime) {
    const SpriteAnimationRecord *layer =
        inSpriteOrSlot ? spriteEntry(inAnim, inLayerIndex) : slotEntry(inAnim, inLayerIndex);
    if (layer == NULL) {
        return inFrameTime;
    }
    if (layer->pauseSec == 0 && layer->startPauseSec == 0) {
        return inFrameTime;
    }
    if (inFrameTime < layer->startPauseSec) {
        return 0;
    }
    double cycle = layer->durationSec + layer->pauseSec;
    if (cycle == 0) {
        // Nothing ever runs, so the layer stays at the start of its cycle.
        return 0;
    }
    // With a start pause of 1, a duration of 2 and a pause of 3, time 7 is 6 seconds in: n is 1,
    // intoCycle is 1 and the result is 3. At time 9, intoCycle is 3, past the duration, and the
    // result holds at 4. The next run starts from 4 too, so the motion resumes without a jump.
    double f = (inFrameTime - layer->startPauseSec) / cycle;
    double n = floor(f);
    double intoCycle = (f - n) * cycle;
    if (intoCycle > layer->durationSec) {
        return (n + 1) * layer->durationSec;
    }
    return n * layer->durationSec + intoCycle;
}

double getSpriteAnimFade(const SpriteAnimationRecord *inEntry, double inFrameTime) {
    // The phase shift and the fade shape have to match poseFade, or a fade asked for here would
    // differ from the one in the pose.
    double s = getOscOffset(inFrameTime, 0, inEntry->fadeOscPerSec, 1, inEntry->fadePhase + 0.25);
    return fadeFromSine<libraryPow>(inEntry, s);
}

bool computeAnimationPose(ObjectRecord *inObject, AnimationRecord *inAnim, double inFrameTime,
                          double inAnimFade, AnimationRecord *inFadeTargetAnim,
                          double inFadeTargetFrameTime, double inFrozenRotFrameTime,
                          AnimationRecord *inFrozenRotAnim, char *outFrozenRotFrameTimeUsed,
                          AnimationRecord *inFrozenArmAnim,
                          AnimationRecord *inFrozenArmFadeTargetAnim, double inAge,
                          AnimationPose *outPose) {
    // Cleared before the checks, so that a failed call also reports that no frozen time was used.
    if (outFrozenRotFrameTimeUsed != NULL) {
        *outFrozenRotFrameTimeUsed = false;
    }
    // The pose arrays are indexed by sprite, so a larger object is refused before anything is
    // written to the pose.
    if (inObject == NULL || outPose == NULL || inObject->numSprites > maxAnimatedSprites) {
        return false;
    }
    PoseStep step = {inObject,
                     inAnim,
                     inFrameTime,
                     inAnimFade,
                     inFadeTargetAnim,
                     inFadeTargetFrameTime,
                     inFrozenRotFrameTime,
                     inFrozenRotAnim,
                     inFrozenArmAnim,
                     inFrozenArmFadeTargetAnim,
                     false};
    // The limb marks must be ready before the loop, which reads them to pick out the arms.
    markLimbs(inObject, inAge, outPose->limbMarks);
    AgeOffsets ageOffsets = getAgeOffsets(inObject, inAge);
    for (int i = 0; i < inObject->numSprites; i++) {
        bool isArm = (outPose->limbMarks[i] & (limbFrontArm | limbBackArm)) != 0;
        poseSprite(&step, i, ageOffsets, isArm, outPose);
    }
    if (outFrozenRotFrameTimeUsed != NULL) {
        *outFrozenRotFrameTimeUsed = step.frozenRotUsed;
    }
    return true;
}

void composeSpritePose(ObjectRecord *inObject, const AnimationPose *inPose, int inSpriteIndex,
                       doublePair *outPos, double *outRot) {
    if (!isSpriteIndex(inObject, inSpriteIndex)) {
        *outPos = {0, 0};
        *outRot = 0;
        return;
    }
    *outPos = inPose->workingSpritePos[inSpriteIndex];
    *outRot = inPose->workingRot[inSpriteIndex];
    // Starts at the parent because the working position and rotation already contain the sprite's
    // own motion.
    composeThroughAncestors(inObject, inPose, inObject->spriteParent[inSpriteIndex], outPos,
                            outRot);
}

void composeSlotPose(ObjectRecord *inObject, const AnimationPose *inPose, int inSlotIndex,
                     doublePair *outPos, double *outRot) {
    if (inSlotIndex < 0 || inSlotIndex >= inObject->numSlots) {
        *outPos = {0, 0};
        *outRot = 0;
        return;
    }
    *outPos = inObject->slotPos[inSlotIndex];
    *outRot = 0;
    // A slot has no rotation of its own, so its angle comes entirely from its ancestors. Without a
    // parent it stays at its still place. The slot's own wiggle is not included here; it is added
    // where contained items are placed.
    int parent = (inObject->slotParent != NULL) ? inObject->slotParent[inSlotIndex] : -1;
    composeThroughAncestors(inObject, inPose, parent, outPos, outRot);
}

// Both arrays need room for numSlots entries. Offsets are displacements from the still slot
// position, so a user adds them to slotPos.
void computeSlotOutputs(ObjectRecord *inObject, const AnimationPose *inPose,
                        double *outSlotRots, doublePair *outSlotOffsets) {
    for (int s = 0; s < inObject->numSlots; s++) {
        doublePair p;
        composeSlotPose(inObject, inPose, s, &p, &outSlotRots[s]);
        outSlotOffsets[s] = sub(p, inObject->slotPos[s]);
    }
}

bool isAnimFadeNeeded(int inObjectID, AnimType inCurType, AnimType inTargetType) {
    // A change into or out of ground2 asks for a fade without looking at the records. If both
    // kinds are ground2, or neither is, the records decide.
    if ((inCurType == ground2) != (inTargetType == ground2)) {
        return true;
    }
    return isAnimFadeNeeded(inObjectID, getAnimation(inObjectID, inCurType),
                            getAnimation(inObjectID, inTargetType));
}

bool isAnimFadeNeeded(int inObjectID, AnimationRecord *inCurR, AnimationRecord *inTargetR) {
    // With a record missing at either end there is nothing to blend between, so no fade is asked
    // for.
    if (inCurR == NULL || inTargetR == NULL) {
        return false;
    }
    ObjectRecord *object = getObject(inObjectID);
    if (object == NULL) {
        return false;
    }
    for (int i = 0; i < object->numSprites; i++) {
        const SpriteAnimationRecord *cur = spriteEntry(inCurR, i);
        // The current record counts with any motion or fade it may be in the middle of, while the
        // target is tested more narrowly, for values it holds away from the still pose. The first
        // hit settles the answer.
        if (cur != NULL && (movesSprite(cur) || fadesSprite(cur))) {
            return true;
        }
        const SpriteAnimationRecord *target = spriteEntry(inTargetR, i);
        if (target != NULL && targetSpriteDiffers(target)) {
            return true;
        }
    }
    for (int j = 0; j < object->numSlots; j++) {
        const SpriteAnimationRecord *cur = slotEntry(inCurR, j);
        if (cur != NULL && movesSlot(cur)) {
            return true;
        }
        const SpriteAnimationRecord *target = slotEntry(inTargetR, j);
        if (target != NULL && targetSlotDiffers(target)) {
            return true;
        }
    }
    return false;
}

// A missing record or object counts as empty. Only motion is tested, so a record whose sprites do
// nothing but fade is empty as well.
bool isAnimEmpty(int inObjectID, AnimType inType) {
    AnimationRecord *anim = getAnimation(inObjectID, inType);
    if (anim == NULL) {
        return true;
    }
    ObjectRecord *object = getObject(inObjectID);
    if (object == NULL) {
        return true;
    }
    for (int i = 0; i < object->numSprites; i++) {
        const SpriteAnimationRecord *e = spriteEntry(anim, i);
        if (e != NULL && movesSprite(e)) {
            return false;
        }
    }
    for (int j = 0; j < object->numSlots; j++) {
        const SpriteAnimationRecord *e = slotEntry(anim, j);
        if (e != NULL && movesSlot(e)) {
            return false;
        }
    }
    return true;
}

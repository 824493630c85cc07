/*
 * Checks how animated objects are posed: first the oscillator, clock and fade functions alone,
 * then whole poses, then the nesting of pose buffers and the queries on filed records. The pose
 * tests build an object and its records by hand, put the arguments in a PoseArgs and let pose()
 * fill an AnimationPose taken from a ScopedAnimationPose. Entries in that pose are local to their
 * sprite; composeSpritePose and computeSlotOutputs then follow the parent links, so they need a
 * computed pose of the same object. Turns are fractions of a full circle, positive clockwise. The
 * bank tests use global banks, which their fixture frees afterwards.
 */
#include "gameSource/drawing/animationFrames.h"

#include <gtest/gtest.h>

#include <math.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "gameSource/drawing/ageControl.h"
#include "gameSource/content/animationBank.h"
#include "tests/support/HandMadePerson.h"

namespace {

// An animation record built in the test, with neutral entries (defaultRecord).
class TestAnim {
    public:
        // The record points into the two vectors of this same object. It is therefore usable just
        // as long as the TestAnim lives, and a copied TestAnim would still point at the entries of
        // the one it was copied from.
        TestAnim(int inNumSprites, int inNumSlots = 0, AnimType inType = ground,
                 int inObjectID = 1)
            : mSprites(inNumSprites), mSlots(inNumSlots) {
            for (SpriteAnimationRecord &r : mSprites) {
                defaultRecord(&r);
            }
            for (SpriteAnimationRecord &r : mSlots) {
                defaultRecord(&r);
            }
            // Clears the whole record first, so that fields not set below hold zero instead of
            // leftover memory.
            mRecord = {};
            mRecord.objectID = inObjectID;
            mRecord.type = inType;
            mRecord.extraIndex = -1;
            mRecord.numSprites = inNumSprites;
            mRecord.numSlots = inNumSlots;
            // data() of an empty vector may be any pointer, so an empty list is given as null. A
            // function that reads entry 0 without looking at the count then fails at once.
            mRecord.spriteAnim = mSprites.empty() ? nullptr : mSprites.data();
            mRecord.slotAnim = mSlots.empty() ? nullptr : mSlots.data();
        }
        AnimationRecord *get() { return &mRecord; }
        // Returns the live entry, so a change made after get() is seen through the record as well.
        // The index is not checked; it must be below the count given to the constructor.
        SpriteAnimationRecord &sprite(int inIndex) { return mSprites[inIndex]; }
        SpriteAnimationRecord &slot(int inIndex) { return mSlots[inIndex]; }

    private:
        // Their size is fixed in the constructor. Growing one later could move its entries and
        // leave mRecord with a dangling pointer.
        std::vector<SpriteAnimationRecord> mSprites, mSlots;
        AnimationRecord mRecord;
};

// The pose levels are large; the test takes one the way a draw does.
struct Posed {
    // Must stay declared before p, because members are initialised in order and p asks the scope
    // for its buffer. The buffer is given back when the scope is destroyed, so p must not outlive
    // it.
    ScopedAnimationPose scope;
    AnimationPose *p = scope.pose();
};

// The arguments of one computeAnimationPose call. The defaults name no record and give full weight
// to the current one, so a test sets the fields it is about and nothing else takes part.
struct PoseArgs {
    AnimationRecord *anim = nullptr;
    double frameTime = 0;
    // Weight of anim; target gets the rest. At 0.75 a target offset counts for 0.25.
    double animFade = 1;
    AnimationRecord *target = nullptr;
    double targetTime = 0;
    // The frozen record is read at this time, not at frameTime, so its rotation can stand still
    // while the drawn record runs on.
    double frozenTime = 0;
    AnimationRecord *frozen = nullptr;
    AnimationRecord *frozenArm = nullptr;
    AnimationRecord *frozenArmTarget = nullptr;
    double age = -1;
};

// Spells out the long argument list in one place. Four of the arguments are AnimationRecord
// pointers and several are doubles, so two swapped ones would still compile. A null outFrozenUsed
// means the caller does not ask whether the frozen record was used.
bool pose(ObjectRecord *inObject, const PoseArgs &inArgs, AnimationPose *outPose,
          char *outFrozenUsed = nullptr) {
    return computeAnimationPose(inObject, inArgs.anim, inArgs.frameTime, inArgs.animFade,
                                inArgs.target, inArgs.targetTime, inArgs.frozenTime,
                                inArgs.frozen, outFrozenUsed, inArgs.frozenArm,
                                inArgs.frozenArmTarget, inArgs.age, outPose);
}

// The value is offset + amp * sin(2 pi (t * rate + phase)). With rate 0 the time drops out and the
// phase alone decides: phase 0.25 gives 2 + 5 = 7 at t = 3.7, while phases 0 and 0.5 fall on zeros
// of the sine and leave the offset 2. In the last case 0.5 * 2 + 0.125 = 1.125 turns, hence the
// angle 2.25 pi.
TEST(AnimOscillator, RestsAtPhaseZeroAndHalfWithoutRate) {
    struct Case {
        double t, offset, rate, amp, phase, expected;
    };
    const Case cases[] = {
        {3.7, 2, 0, 5, 0, 2},     {3.7, 2, 0, 5, 0.5, 2},  {3.7, 2, 0, 5, 0.25, 7},
        {0.25, 0, 1, 3, 0, 3},    {0.75, 0, 1, 3, 0, -3},  {0.5, 1, 2, 4, 0.125, 1 + 4 * sin(M_PI * 2.25)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(getOscOffset(c.t, c.offset, c.rate, c.amp, c.phase), c.expected, 1e-12);
    }
}

// The clock waits out startPauseSec, then repeats a window of durationSec in which it runs and a
// pauseSec in which it holds. For t = 4.0: 4.0 - 0.5 = 3.5, which is one full cycle of 3 plus 0.5,
// so the result is 2 + 0.5 = 2.5. Pauses are left out of the count, so motion continues after a
// pause from where it stopped.
TEST(AnimClock, RunsInWindowsAndStandsStillInPauses) {
    TestAnim anim(2, 1);
    anim.sprite(1).durationSec = 2;
    anim.sprite(1).pauseSec = 1;
    anim.sprite(1).startPauseSec = 0.5;
    struct Case {
        double t, expected;
    };
    const Case cases[] = {{0.4, 0}, {0.5, 0}, {2.0, 1.5}, {2.5, 2.0}, {3.0, 2.0}, {4.0, 2.5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(processFrameTimeWithPauses(anim.get(), 1, true, c.t), c.expected, 1e-12);
    }
    // No pause at all, no entry for the layer, or no record: the frame time itself.
    EXPECT_EQ(processFrameTimeWithPauses(anim.get(), 0, true, 3.25), 3.25);
    // The record has sprites 0 and 1, so 2 is the first index past the end and -1 lies before the
    // start. Both must be rejected before the list is read.
    EXPECT_EQ(processFrameTimeWithPauses(anim.get(), 2, true, 3.25), 3.25);
    EXPECT_EQ(processFrameTimeWithPauses(anim.get(), -1, true, 3.25), 3.25);
    EXPECT_EQ(processFrameTimeWithPauses(nullptr, 0, true, 3.25), 3.25);
    // Slots are their own list: slot 1 does not exist, slot 0 has no pause.
    EXPECT_EQ(processFrameTimeWithPauses(anim.get(), 1, false, 4.0), 4.0);
    // A start pause alone is enough to leave the path that returns the frame time unchanged: at
    // 1.5 the pause is over, yet the result is 0 and not 1.5.
    anim.slot(0).startPauseSec = 1;
    EXPECT_EQ(processFrameTimeWithPauses(anim.get(), 0, false, 0.5), 0);
    EXPECT_EQ(processFrameTimeWithPauses(anim.get(), 0, false, 1.5), 0);
}

// With durationSec and pauseSec both 0 the cycle has no length, and dividing by it would give NaN
// or infinity. At t = 0.5, exactly the end of the start pause, such a division would be 0 / 0. A
// NaN here would spread into every position computed from the time.
TEST(AnimClock, ZeroLengthCycleStandsAtZero) {
    TestAnim anim(1);
    anim.sprite(0).startPauseSec = 0.5;
    anim.sprite(0).durationSec = 0;
    anim.sprite(0).pauseSec = 0;
    for (double t : {0.0, 0.5, 1.0, 100.0}) {
        double v = processFrameTimeWithPauses(anim.get(), 0, true, t);
        EXPECT_FALSE(isnan(v)) << t;
        EXPECT_EQ(v, 0) << t;
    }
}

TEST(AnimFade, ShapesFromSineToSquare) {
    SpriteAnimationRecord e;
    defaultRecord(&e);
    // One fade cycle per second between 0 and 1, so the results below can be read directly as the
    // shaped wave, 0.5 * s + 0.5.
    e.fadeOscPerSec = 1;
    e.fadeMin = 0;
    e.fadeMax = 1;
    // s = sin(2 pi (t + 0.25)) = cos(2 pi t).
    e.fadeHardness = 1;
    // At hardness 1 just the sign of s counts. At t = 0.1 s is about 0.81 and gives the full
    // maximum; at t = 0.3 it is about -0.31 and gives the full minimum.
    EXPECT_EQ(getSpriteAnimFade(&e, 0), 1);
    EXPECT_EQ(getSpriteAnimFade(&e, 0.1), 1);
    EXPECT_EQ(getSpriteAnimFade(&e, 0.5), 0);
    EXPECT_EQ(getSpriteAnimFade(&e, 0.3), 0);

    e.fadeHardness = 0;
    // At hardness 0 the sine passes through unshaped: s = cos(pi / 4), about 0.707, gives about
    // 0.854.
    EXPECT_NEAR(getSpriteAnimFade(&e, 0.125), 0.5 * cos(M_PI / 4) + 0.5, 1e-12);
    e.fadeHardness = 0.5;
    double s = cos(2 * M_PI * 0.375);
    // Between the extremes a root of |s| pushes the wave towards its ends. Here s is about -0.707,
    // its sixth root in size about 0.944, so the fade is about 0.028 where the plain sine would
    // give 0.146. The sign is put back outside pow, since a negative base with a fractional
    // exponent yields NaN.
    EXPECT_NEAR(getSpriteAnimFade(&e, 0.375), 0.5 * -pow(-s, 1.0 / 6) + 0.5, 1e-12);
    // Exactly at the zero crossing the soft shape gives the middle.
    SpriteAnimationRecord crossing = e;
    // Without a rate the time 3 has no effect, and the phase -0.25 cancels the built-in quarter
    // turn, so s is exactly sin(0) = 0. That allows an exact comparison with 0.5.
    crossing.fadeOscPerSec = 0;
    crossing.fadePhase = -0.25;
    EXPECT_EQ(getSpriteAnimFade(&crossing, 3), 0.5);

    // Range and a constant fade without a rate.
    e.fadeMin = 0.2;
    e.fadeMax = 0.6;
    e.fadeHardness = 1;
    EXPECT_NEAR(getSpriteAnimFade(&e, 0), 0.6, 1e-12);
    EXPECT_NEAR(getSpriteAnimFade(&e, 0.5), 0.2, 1e-12);
    // Resets the entry to its neutral values, which must leave a sprite fully visible at whatever
    // time it is asked for.
    defaultRecord(&e);
    EXPECT_EQ(getSpriteAnimFade(&e, 12.3), 1);
}

// Holds one pose level for the length of a test. posed comes before p because p is initialised
// from it.
class AnimPoseTest : public ::testing::Test {
    protected:
        Posed posed;
        AnimationPose *p = posed.p;
};

// A record with neutral entries must change nothing, so positions and rotations are compared
// exactly and not within a tolerance. What remains is the shift that age gives to the head and
// body of a person. The frozen record is present but does not turn, and the target has no weight
// because animFade stays 1.
TEST_F(AnimPoseTest, StillRecordGivesTheStillLayoutWithAgeOffsets) {
    HandMadeObject person(10, numPersonSprites);
    makePerson(&person);
    for (int i = 0; i < numPersonSprites; i++) {
        person->spriteRot[i] = 0.01 * i;
    }
    TestAnim still(numPersonSprites);
    TestAnim frozen(numPersonSprites, 0, moving);
    PoseArgs args;
    args.anim = still.get();
    args.frameTime = 7.3;
    args.frozen = frozen.get();
    args.target = frozen.get();
    args.age = 5;
    // Starts as true, so the check below passes just if the call itself writes false.
    char used = true;
    ASSERT_TRUE(pose(person.record(), args, p, &used));
    EXPECT_FALSE(used);

    const int head = 6, body = 3;
    doublePair headOffset = getAgeHeadOffset(5, person->spritePos[head], person->spritePos[body],
                                             person->spritePos[1]);
    doublePair bodyOffset = getAgeBodyOffset(5, person->spritePos[body]);
    // If both offsets were 0 at this age, the comparisons below could not tell whether they had
    // been applied.
    ASSERT_TRUE(headOffset.y != 0 && bodyOffset.y != 0);
    for (int i = 0; i < numPersonSprites; i++) {
        SCOPED_TRACE(i);
        doublePair expected = person->spritePos[i];
        if (i == head) {
            expected = add(expected, headOffset);
        } else if (i == body) {
            expected = add(expected, bodyOffset);
        }
        EXPECT_EQ(p->workingSpritePos[i].x, expected.x);
        EXPECT_EQ(p->workingSpritePos[i].y, expected.y);
        EXPECT_EQ(p->workingRot[i], person->spriteRot[i]);
        EXPECT_EQ(p->workingDeltaRot[i], 0);
        EXPECT_EQ(p->workingSpriteFade[i], 1);
    }
    // The head's children follow it, and the head follows the body, through composition.
    doublePair eyes;
    double eyesRot;
    // Sprite 7 hangs from the head, and the head from the body, so it picks up both shifts. Its
    // rotation stays at its own 0.07: the still rotations of its parents, 0.06 and 0.03, are not
    // added, because composition passes on just the turn that the animation made.
    composeSpritePose(person.record(), p, 7, &eyes, &eyesRot);
    doublePair expectedEyes = add(add(person->spritePos[7], headOffset), bodyOffset);
    EXPECT_NEAR(eyes.x, expectedEyes.x, 1e-12);
    EXPECT_NEAR(eyes.y, expectedEyes.y, 1e-12);
    EXPECT_NEAR(eyesRot, person->spriteRot[7], 1e-12);

    // A thing (no person) takes no age offsets.
    person->person = false;
    ASSERT_TRUE(pose(person.record(), args, p));
    EXPECT_EQ(p->workingSpritePos[head].y, person->spritePos[head].y);
    EXPECT_EQ(p->workingSpritePos[body].y, person->spritePos[body].y);
}

// Traces one sprite through the parts of its entry. At t = 0.25 the oscillation is at its peak 4,
// so x is 10 + 2 + 4 = 16. The turn is 0.25 * 0.5 + 0.2 = 0.325, and the still rotation 0.1 comes
// on top. The delta fields hold the animated part without the still layout, which is what children
// of the sprite inherit.
TEST_F(AnimPoseTest, CurrentRecordMovesTurnsAndFades) {
    HandMadeObject thing(20, 2);
    thing.sprite(0, 1, 10, 5);
    thing.sprite(1, 1, -3, 0);
    thing->spriteRot[0] = 0.1;
    TestAnim anim(2);
    SpriteAnimationRecord &e = anim.sprite(0);
    e.offset = {2, -1};
    e.xOscPerSec = 1;
    e.xAmp = 4;
    e.rotPerSec = 0.5;
    e.rotPhase = 0.2;
    e.fadeMin = 0.5;
    e.fadeHardness = 0;
    PoseArgs args;
    args.anim = anim.get();
    args.frameTime = 0.25;
    ASSERT_TRUE(pose(thing.record(), args, p));
    EXPECT_NEAR(p->workingSpritePos[0].x, 10 + 2 + 4, 1e-12);
    EXPECT_NEAR(p->workingSpritePos[0].y, 5 - 1, 1e-12);
    EXPECT_NEAR(p->workingDeltaSpritePos[0].x, 6, 1e-12);
    EXPECT_NEAR(p->workingRot[0], 0.325 + 0.1, 1e-12);
    EXPECT_NEAR(p->workingDeltaRot[0], 0.325, 1e-12);
    // fadeOscPerSec 0: s = sin(pi / 2) = 1, the top of the range.
    EXPECT_NEAR(p->workingSpriteFade[0], 1, 1e-12);

    // Half weight halves the motion and the soft fade alike (nothing to blend in).
    args.animFade = 0.5;
    // The weight applies to the motion, not to the still position: x is 10 + 0.5 * 6 = 13, not
    // half of 16.
    ASSERT_TRUE(pose(thing.record(), args, p));
    EXPECT_NEAR(p->workingSpritePos[0].x, 10 + 3, 1e-12);
    EXPECT_NEAR(p->workingSpriteFade[0], 0.5, 1e-12);
}

// The centre of rotation is an offset from the sprite's own centre, so a turn also moves the
// sprite. Its position relative to (10, 0) is (-10, 0), which a quarter turn takes to (0, 10).
TEST_F(AnimPoseTest, TurnsAboutTheRotationCentre) {
    HandMadeObject thing(20, 1);
    thing.sprite(0, 1, 0, 0);
    TestAnim anim(1);
    anim.sprite(0).rotPhase = 0.25;
    anim.sprite(0).rotationCenterOffset = {10, 0};
    PoseArgs args;
    args.anim = anim.get();
    ASSERT_TRUE(pose(thing.record(), args, p));
    // A quarter turn clockwise about (10, 0) takes the centre (0, 0) to (10, 10).
    EXPECT_NEAR(p->workingSpritePos[0].x, 10, 1e-9);
    EXPECT_NEAR(p->workingSpritePos[0].y, 10, 1e-9);
    EXPECT_NEAR(p->workingRot[0], 0.25, 1e-12);
}

// Positions blend linearly, but turns need care since 0.95 and 0.05 lie close together across the
// full circle. The difference -0.9 is taken as +0.1, and the result is 0.95 + (1 - animFade) *
// 0.1. It is not wrapped back below 1, so weight 0 gives 1.05 and not 0.05.
TEST_F(AnimPoseTest, CrossFadeBlendsPositionTurnAndFade) {
    HandMadeObject thing(20, 1);
    thing.sprite(0, 1, 0, 0);
    TestAnim a(1), b(1);
    a.sprite(0).offset = {10, 0};
    a.sprite(0).rotPhase = 0.95;
    b.sprite(0).offset = {0, 20};
    b.sprite(0).rotPhase = 0.05;
    PoseArgs args;
    args.anim = a.get();
    args.target = b.get();
    args.animFade = 0.5;
    ASSERT_TRUE(pose(thing.record(), args, p));
    EXPECT_NEAR(p->workingSpritePos[0].x, 5, 1e-12);
    EXPECT_NEAR(p->workingSpritePos[0].y, 10, 1e-12);
    // Along the shorter arc through 0, not back through 0.5.
    EXPECT_NEAR(p->workingRot[0], 1.0, 1e-12);

    struct Case {
        double animFade, rot;
    };
    const Case cases[] = {{1, 0.95}, {0.75, 0.975}, {0.25, 1.025}, {0, 1.05}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.animFade);
        args.animFade = c.animFade;
        ASSERT_TRUE(pose(thing.record(), args, p));
        EXPECT_NEAR(p->workingRot[0], c.rot, 1e-12);
    }

    // At weight 1 the target is not read at all.
    args.animFade = 1;
    ASSERT_TRUE(pose(thing.record(), args, p));
    EXPECT_NEAR(p->workingSpritePos[0].x, 10, 1e-12);
    EXPECT_EQ(p->workingSpritePos[0].y, 0);
}

TEST_F(AnimPoseTest, HardTargetFadeTakesOverPastHalfWeight) {
    HandMadeObject thing(20, 1);
    thing.sprite(0, 1, 0, 0);
    TestAnim a(1), b(1);
    // The target blinks off at its time 0.5; the current record is a steady 1 (soft).
    b.sprite(0).fadeOscPerSec = 1;
    b.sprite(0).fadeHardness = 1;
    b.sprite(0).fadeMin = 0;
    PoseArgs args;
    args.anim = a.get();
    args.target = b.get();
    args.targetTime = 0.5;
    struct Case {
        double animFade, fade;
    };
    const Case cases[] = {{0.6, 0.6}, {0.5, 0.5}, {0.4, 0}, {0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.animFade);
        args.animFade = c.animFade;
        ASSERT_TRUE(pose(thing.record(), args, p));
        EXPECT_NEAR(p->workingSpriteFade[0], c.fade, 1e-12);
    }
    // A hard current fade is not weighted.
    a.sprite(0).fadeHardness = 1;
    args.animFade = 0.6;
    ASSERT_TRUE(pose(thing.record(), args, p));
    EXPECT_EQ(p->workingSpriteFade[0], 1);
}

// A frozen record keeps a sprite, such as a wheel, at the angle it had when moving stopped, as
// long as the drawn record does not turn or rock that sprite itself. The expected 0.3 is 0.1 * 3,
// from frozenTime; frameTime 50 would give 5.
TEST_F(AnimPoseTest, FrozenRotationStandsInForStillSprites) {
    HandMadeObject thing(20, 2);
    thing.sprite(0, 1, 0, 0);
    thing.sprite(1, 1, 0, 0);
    // The trailing underscores keep these names apart from the AnimType values. A variable called
    // ground would already hide the value ground inside its own initialiser.
    TestAnim ground_(2, 0, ground), moving_(2, 0, moving), frozen(2, 0, moving);
    frozen.sprite(0).rotPerSec = 0.1;
    frozen.sprite(1).rotPerSec = 0.1;
    // Sprite 1 rocks in the drawn record, so it keeps its own rotation.
    ground_.sprite(1).rockPhase = 0.25;
    PoseArgs args;
    args.anim = ground_.get();
    args.frozen = frozen.get();
    args.frozenTime = 3;
    args.frameTime = 50;
    char used = false;
    ASSERT_TRUE(pose(thing.record(), args, p, &used));
    EXPECT_TRUE(used);
    EXPECT_NEAR(p->workingRot[0], 0.3, 1e-12);
    EXPECT_NEAR(p->workingRot[1], 0, 1e-12);

    // Drawn moving: its own (zero) rotation.
    args.anim = moving_.get();
    ASSERT_TRUE(pose(thing.record(), args, p, &used));
    EXPECT_FALSE(used);
    EXPECT_EQ(p->workingRot[0], 0);

    // Fading from moving into a still ground record: the target side freezes.
    args.target = ground_.get();
    // The frozen angle is expected in full, not the 0.15 that lies half way between the moving
    // record's 0 and 0.3.
    args.animFade = 0.5;
    ASSERT_TRUE(pose(thing.record(), args, p, &used));
    EXPECT_TRUE(used);
    EXPECT_NEAR(p->workingRot[0], 0.3, 1e-12);

    // A frozen record too short for a sprite freezes nothing there.
    TestAnim shortFrozen(1, 0, moving);
    shortFrozen.sprite(0).rotPerSec = 0.1;
    // Takes the rocking away again, so that the missing frozen entry is the one thing left that
    // keeps sprite 1 at 0. The flag is still true because sprite 0 did freeze.
    ground_.sprite(1).rockPhase = 0;
    args.frozen = shortFrozen.get();
    args.anim = ground_.get();
    args.animFade = 1;
    ASSERT_TRUE(pose(thing.record(), args, p, &used));
    EXPECT_TRUE(used);
    EXPECT_NEAR(p->workingRot[0], 0.3, 1e-12);
    EXPECT_EQ(p->workingRot[1], 0);

    // A frozen record that does not turn freezes nothing.
    shortFrozen.sprite(0).rotPerSec = 0;
    ASSERT_TRUE(pose(thing.record(), args, p, &used));
    EXPECT_FALSE(used);
    EXPECT_EQ(p->workingRot[0], 0);
}

// Follows a chain of three sprites and a slot. A clockwise quarter turn takes (x, y) to (y, -x),
// so each expected position comes from applying a sprite's own and inherited offsets first and the
// root's turn last.
TEST_F(AnimPoseTest, ChildSwingsAboutItsParentsStillPosition) {
    HandMadeObject thing(20, 3, 1);
    thing.sprite(0, 1, 0, 0);
    thing.sprite(1, 1, 10, 0);
    thing.sprite(2, 1, 10, 5);
    thing->spriteParent[1] = 0;
    thing->spriteParent[2] = 1;
    thing->spriteRot[1] = 0.05;
    thing->slotPos[0] = {0, 10};
    thing->slotParent[0] = 0;
    TestAnim anim(3);
    anim.sprite(0).rotPhase = 0.25;
    anim.sprite(1).offset = {0, 3};
    PoseArgs args;
    args.anim = anim.get();
    ASSERT_TRUE(pose(thing.record(), args, p));

    doublePair pos;
    double rot;
    // The child, moved by its own offset to (10, 3), swings a quarter turn clockwise about
    // its parent's still position (0, 0) to (3, -10).
    composeSpritePose(thing.record(), p, 1, &pos, &rot);
    EXPECT_NEAR(pos.x, 3, 1e-9);
    EXPECT_NEAR(pos.y, -10, 1e-9);
    EXPECT_NEAR(rot, 0.3, 1e-12);
    // The grandchild follows both: its parent's move, then the root's turn.
    composeSpritePose(thing.record(), p, 2, &pos, &rot);
    EXPECT_NEAR(pos.x, 8, 1e-9);
    EXPECT_NEAR(pos.y, -10, 1e-9);
    EXPECT_NEAR(rot, 0.25, 1e-12);

    double slotRots[1];
    doublePair slotOffsets[1];
    // Slots report how far they moved, not where they are. The slot at (0, 10) swings to (10, 0),
    // so its offset is (10, -10).
    computeSlotOutputs(thing.record(), p, slotRots, slotOffsets);
    EXPECT_NEAR(slotRots[0], 0.25, 1e-12);
    EXPECT_NEAR(slotOffsets[0].x, 10, 1e-9);
    EXPECT_NEAR(slotOffsets[0].y, -10, 1e-9);

    // A parent cycle ends after numSprites steps; a parent outside the object ends the chain.
    thing->spriteParent[0] = 2;
    composeSpritePose(thing.record(), p, 1, &pos, &rot);
    EXPECT_TRUE(isfinite(pos.x) && isfinite(rot));
    thing->spriteParent[0] = -1;
    thing->spriteParent[1] = 57;
    // The object has sprites 0 to 2, so 3 is just past the end. The slot counts as having no
    // parent and stays at rest.
    thing->slotParent[0] = 3;
    composeSpritePose(thing.record(), p, 1, &pos, &rot);
    EXPECT_NEAR(pos.x, 10, 1e-12);
    EXPECT_NEAR(pos.y, 3, 1e-12);
    computeSlotOutputs(thing.record(), p, slotRots, slotOffsets);
    EXPECT_EQ(slotRots[0], 0);
    EXPECT_EQ(slotOffsets[0].x, 0);
}

// Records may have fewer entries than the object has sprites. Sprite 0 is covered by both and
// lands half way, 0.5 * 5 = 2.5. Sprite 1 has an entry in the target but none in the current
// record, and sprite 2 has none at all; both keep their still pose exactly.
TEST_F(AnimPoseTest, MissingAndShortRecordsMoveNothing) {
    HandMadeObject thing(20, 3);
    for (int i = 0; i < 3; i++) {
        thing.sprite(i, 1, i, 2 * i);
        thing->spriteRot[i] = 0.1 * i;
    }
    TestAnim shortAnim(1), shortTarget(2);
    shortAnim.sprite(0).offset = {5, 0};
    shortTarget.sprite(1).offset = {0, 8};
    shortTarget.sprite(1).rotPhase = 0.5;
    PoseArgs args;
    args.anim = shortAnim.get();
    args.target = shortTarget.get();
    args.animFade = 0.5;
    ASSERT_TRUE(pose(thing.record(), args, p));
    EXPECT_NEAR(p->workingSpritePos[0].x, 2.5, 1e-12);
    // Sprites the current record does not reach keep their still pose, target or not.
    for (int i = 1; i < 3; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p->workingSpritePos[i].x, i);
        EXPECT_EQ(p->workingSpritePos[i].y, 2 * i);
        EXPECT_EQ(p->workingRot[i], 0.1 * i);
        EXPECT_EQ(p->workingSpriteFade[i], 1);
    }

    // No records at all: the still layout.
    ASSERT_TRUE(pose(thing.record(), PoseArgs(), p));
    EXPECT_EQ(p->workingSpritePos[2].y, 4);
    EXPECT_EQ(p->workingRot[2], 0.1 * 2);

    // Too many sprites: no pose.
    HandMadeObject huge(21, maxAnimatedSprites + 1);
    EXPECT_FALSE(pose(huge.record(), PoseArgs(), p));
    EXPECT_FALSE(pose(nullptr, PoseArgs(), p));
}

// With frozenArm set, the arm sprites take their motion from that record while the others go on
// walking. At t = 0.25 the walk moves a sprite by 2 in x, and the arm record by 1 in y, so the two
// sources cannot be confused.
TEST_F(AnimPoseTest, FrozenArmsHoldThePersonsArmsAtTheirStart) {
    HandMadeObject person(10, numPersonSprites);
    makePerson(&person);
    TestAnim walk(numPersonSprites, 0, moving), armsStill(numPersonSprites, 0, held);
    for (int i = 0; i < numPersonSprites; i++) {
        walk.sprite(i).xOscPerSec = 1;
        walk.sprite(i).xAmp = 2;
        armsStill.sprite(i).offset = {0, 1};
    }
    PoseArgs args;
    args.anim = walk.get();
    args.frameTime = 0.25;
    args.frozenArm = armsStill.get();
    args.age = 30;
    ASSERT_TRUE(pose(person.record(), args, p));
    // Layer indices of the arm parts in the person that makePerson lays out; a change to that
    // layout must be followed here.
    const int arms[] = {4, 5, 9, 10};
    for (int i = 0; i < numPersonSprites; i++) {
        SCOPED_TRACE(i);
        bool isArm = std::find(std::begin(arms), std::end(arms), i) != std::end(arms);
        doublePair d = p->workingDeltaSpritePos[i];
        EXPECT_NEAR(d.x, isArm ? 0 : 2, 1e-12);
        EXPECT_NEAR(d.y, isArm ? 1 : 0, 1e-12);
    }
}

// Drawing one object can start the draw of another, so each open scope must own a separate pose.
// This is a plain TEST because AnimPoseTest would already hold one level and upset the count
// below.
TEST(AnimPoseLevels, NestedDrawsKeepTheOuterPose) {
    HandMadeObject outer(20, 1), inner(21, 1);
    outer.sprite(0, 1, 1, 1);
    inner.sprite(0, 1, 9, 9);
    ScopedAnimationPose outerScope;
    ASSERT_NE(outerScope.pose(), nullptr);
    ASSERT_TRUE(computeAnimationPose(outer.record(), nullptr, 0, 1, nullptr, 0, 0, nullptr,
                                     nullptr, nullptr, nullptr, -1, outerScope.pose()));
    {
        ScopedAnimationPose innerScope;
        ASSERT_NE(innerScope.pose(), nullptr);
        EXPECT_NE(innerScope.pose(), outerScope.pose());
        ASSERT_TRUE(computeAnimationPose(inner.record(), nullptr, 0, 1, nullptr, 0, 0,
                                         nullptr, nullptr, nullptr, nullptr, -1,
                                         innerScope.pose()));
    }
    EXPECT_EQ(outerScope.pose()->workingSpritePos[0].x, 1);

    // Past the deepest level no pose is handed out; released levels come back.
    std::vector<std::unique_ptr<ScopedAnimationPose>> deeper;
    // Starts at 1 because outerScope still holds a level, while innerScope has given its level
    // back. The scopes sit behind pointers so that growth of the vector does not move them and
    // pop_back releases exactly one.
    for (int i = 1; i < numAnimationPoseLevels; i++) {
        deeper.emplace_back(new ScopedAnimationPose());
        EXPECT_NE(deeper.back()->pose(), nullptr);
    }
    {
        ScopedAnimationPose tooDeep;
        EXPECT_EQ(tooDeep.pose(), nullptr);
    }
    deeper.pop_back();
    ScopedAnimationPose again;
    EXPECT_NE(again.pose(), nullptr);
}

// Tests of the queries that look records up by object ID and type. The object has two sprites and
// one slot, and the records filed for it use the same ID, 40.
class AnimBankTest : public ::testing::Test {
    protected:
        HandMadeObject object{40, 2, 1};
        void SetUp() override { ASSERT_EQ(object.fileInBank(), 40); }
        void TearDown() override {
            freeAnimationBank();
            freeObjectBank();
        }
        // Files the record under its own ID and type. The tests call it again after changing an
        // entry, so that the bank answers for the new values.
        void file(TestAnim &inAnim) { addAnimation(inAnim.get(), true); }
};

// A fade is needed when switching at once would show a jump. The current record may be anywhere in
// its cycle, so a rate in it counts. For the target it matters whether an oscillation starts away
// from rest: amplitude 3 at phase 0.25 starts at 3 * sin(pi / 2) = 3.
TEST_F(AnimBankTest, FadeIsNeededForGround2OrMotion) {
    // ground2 against anything else needs a fade even without records.
    EXPECT_TRUE(isAnimFadeNeeded(40, ground, ground2));
    EXPECT_TRUE(isAnimFadeNeeded(40, ground2, held));
    EXPECT_FALSE(isAnimFadeNeeded(40, ground2, ground2));
    // No records: no fade.
    EXPECT_FALSE(isAnimFadeNeeded(40, ground, held));

    TestAnim still(2, 1, ground, 40), swaying(2, 1, held, 40);
    file(still);
    swaying.slot(0).xOscPerSec = 1;
    file(swaying);
    EXPECT_FALSE(isAnimFadeNeeded(40, ground, moving));
    EXPECT_FALSE(isAnimFadeNeeded(40, ground, ground));
    EXPECT_TRUE(isAnimFadeNeeded(40, held, ground));
    // A swaying slot in the target counts only with a displacing phase.
    EXPECT_FALSE(isAnimFadeNeeded(40, ground, held));
    swaying.slot(0).xOscPerSec = 0;
    swaying.slot(0).xAmp = 3;
    swaying.slot(0).xPhase = 0.25;
    file(swaying);
    EXPECT_TRUE(isAnimFadeNeeded(40, ground, held));

    // Record form, table of single-field differences in the current or target sprite.
    struct Case {
        const char *what;
        void (*set)(SpriteAnimationRecord *);
        bool inCurrent, inTarget;
    };
    // Phases 0 and 0.5 are zeros of the sine, so an amplitude there displaces nothing, while phase
    // 0.3 gives about 0.95 of it. An offset or a rate counts in the current record but not in the
    // target, which is why both directions are listed.
    const Case cases[] = {
        {"offset", [](SpriteAnimationRecord *e) { e->offset.x = 1; }, true, false},
        {"rate", [](SpriteAnimationRecord *e) { e->yOscPerSec = 1; }, true, false},
        {"amp phase 0", [](SpriteAnimationRecord *e) { e->xAmp = 1; }, false, false},
        {"amp phase .5", [](SpriteAnimationRecord *e) { e->xAmp = 1; e->xPhase = 0.5; }, false, false},
        {"amp phase .3", [](SpriteAnimationRecord *e) { e->rockAmp = 1; e->rockPhase = 0.3; }, true, true},
        {"turn", [](SpriteAnimationRecord *e) { e->rotPhase = 0.1; }, true, true},
        {"fade rate", [](SpriteAnimationRecord *e) { e->fadeOscPerSec = 1; }, true, false},
        {"fade max", [](SpriteAnimationRecord *e) { e->fadeMax = 0.5; }, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TestAnim changed(2, 1, ground, 40), plain(2, 1, ground, 40);
        // Changes the last sprite, so a scan that stopped after the first entry would miss the
        // difference.
        c.set(&changed.sprite(1));
        EXPECT_EQ(isAnimFadeNeeded(40, changed.get(), plain.get()), c.inCurrent);
        EXPECT_EQ(isAnimFadeNeeded(40, plain.get(), changed.get()), c.inTarget);
    }

    // Short records are not read past their entries.
    TestAnim empty(0, 0, ground, 40), plain(2, 1, ground, 40);
    // The empty record has null lists, so the shorter of the two has to limit the comparison.
    EXPECT_FALSE(isAnimFadeNeeded(40, empty.get(), plain.get()));
    EXPECT_FALSE(isAnimFadeNeeded(40, plain.get(), empty.get()));
    EXPECT_FALSE(isAnimFadeNeeded(40, plain.get(), nullptr));
}

// A missing record counts as empty, and so does one that just fades, since fading moves nothing. A
// constant offset does count as movement, and slots are examined as well as sprites.
TEST_F(AnimBankTest, EmptyUnlessSomethingMoves) {
    EXPECT_TRUE(isAnimEmpty(40, ground));
    TestAnim anim(2, 1, ground, 40);
    anim.sprite(1).fadeOscPerSec = 2;
    anim.sprite(1).fadeMax = 0.3;
    file(anim);
    EXPECT_TRUE(isAnimEmpty(40, ground));
    anim.slot(0).offset.y = 1;
    file(anim);
    EXPECT_FALSE(isAnimEmpty(40, ground));

    TestAnim shortAnim(1, 0, moving, 40);
    file(shortAnim);
    EXPECT_TRUE(isAnimEmpty(40, moving));
    // A negative rate turns the other way and is still motion, so the test for it has to be
    // against 0 and not for values above 0.
    shortAnim.sprite(0).rotPerSec = -1;
    file(shortAnim);
    EXPECT_FALSE(isAnimEmpty(40, moving));
}

}  // namespace

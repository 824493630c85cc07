/*
 * Steps hand-made people frame by frame with stepPeople and checks how walking, speech, emotions,
 * animation counts and queued animations change. A test sets the fields of a LiveObject directly,
 * runs one or more frames, and reads the result from the same object or from RecordingHooks, which
 * notes the calls the step makes to the outside. Time has two sources: fades and walking go by
 * frames, while expiry times are compared with FakeGameClock, which a test moves with advance().
 * Location speech is kept apart from the people and has its own step function, tested last.
 */
#include "brassLoom/util/stringUtils.h"
#include "gameSource/liveWorld/people/peopleStep.h"

#include <limits.h>
#include <math.h>
#include <string.h>

#include <algorithm>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/FakeGameClock.h"
#include "tests/support/HandMadeObject.h"

namespace {

class RecordingHooks : public PeopleStepHooks {
    public:
        void addNewAnim(LiveObject *ioObj, AnimType inType) override {
            anims.push_back(std::to_string(ioObj->id) + ":" + std::to_string((int)inType));
        }
        void addNewAnimDirect(LiveObject *ioObj, AnimType inType) override {
            direct.push_back((int)inType);
            // Unlike addNewAnim, which only notes the request, this one also makes the animation
            // current.
            ioObj->curAnim = inType;
        }
        void addNewHeldAnimDirect(LiveObject *, AnimType inType) override {
            heldDirect.push_back((int)inType);
        }
        void handleAnimSound(int inPersonID, int inObjectID, double, AnimType, int inOldFrame,
                             int inNewFrame, doublePair) override {
            animSounds.push_back(std::to_string(inPersonID) + ":" + std::to_string(inObjectID));
            soundFrames.push_back({inOldFrame, inNewFrame});
        }
        void playSoundAtCell(SoundUsage, int inCellX, int inCellY) override {
            cellSounds.push_back(std::to_string(inCellX) + "," + std::to_string(inCellY));
        }
        void playPendingReceivedMessages(LiveObject *ioObj) override { replayed.push_back(ioObj->id); }
        void continueWalk(LiveObject *ioPlayer, doublePair *) override { continued.push_back(ioPlayer->id); }
        const char *getTemporaryHomeLabelKey(int *outPersonID, double *outExpireETA) override {
            // Without a label the out values stay untouched, so they mean something only when a
            // key comes back.
            if (labelPerson == -1) {
                return NULL;
            }
            *outPersonID = labelPerson;
            *outExpireETA = labelExpire;
            return "bell";
        }

        std::vector<std::string> anims, animSounds, cellSounds;
        std::vector<std::pair<int, int>> soundFrames;
        std::vector<int> direct, heldDirect, replayed, continued;
        int labelPerson = -1;
        double labelExpire = 0;
};

const int kEmotObject = 70;

class PeopleStep : public ::testing::Test {
    protected:
        // Person 1 is the player in all tests of this fixture; people added later are others.
        PeopleStep() {
            add(1);
            mPeople.ourID = 1;
        }
        ~PeopleStep() override { freeObjectBank(); }

        LiveObject *add(int inID) {
            LiveObject o;
            o.id = inID;
            o.displayID = 0;
            mPeople.insertByAge(std::move(o));
            return mPeople.getGameObject(inID);
        }
        void frame(double inFrameRateFactor = 1, bool inDeferred = false) {
            // A factor of 1 is a frame at 60 a second, 2 one at 30. The middle field, view mode
            // confirmed by the server, is off here; the test that needs it calls stepPeople
            // itself.
            PeopleStepFrame f = {inFrameRateFactor, false, inDeferred};
            stepPeople(&mPeople, &mHooks, f);
        }
        // A straight path from (0, 0) along x of inCells cells, walked at inSpeed cells a frame.
        void givePath(LiveObject *ioObj, int inCells, double inSpeed) {
            // The starting cell counts, so 5 cells end at x = 4 and the walk is 4 cells long.
            ioObj->pathLength = inCells;
            ioObj->pathToDest.reset(new GridPos[inCells]);
            for (int i = 0; i < inCells; i++) {
                ioObj->pathToDest[i] = GridPos{i, 0};
            }
            ioObj->currentPos = {0, 0};
            ioObj->currentSpeed = inSpeed;
            // The same speed in cells a second: 0.1 a frame is 6.
            ioObj->currentGridSpeed = inSpeed * 60;
            ioObj->currentMoveDirection = {1, 0};
            ioObj->currentPathStep = 0;
        }

        FakeGameClock mClock;
        GameObjects mPeople;
        RecordingHooks mHooks;
};

}  // namespace

TEST_F(PeopleStep, AStepWithinReachJumpsToTheLastStepAndArrives) {
    LiveObject *other = add(2);
    // 4.5 cells a frame is more than the 4 cells to the end, so the walk is over at once. The step
    // ends at 3, the last one with a cell after it: it leads from cell 3 to cell 4.
    givePath(other, 5, 4.5);
    frame();
    EXPECT_EQ(other->currentPathStep, 3);
    EXPECT_DOUBLE_EQ(other->currentPos.x, 4);
    EXPECT_EQ(other->currentSpeed, 0);
    EXPECT_EQ(mHooks.replayed, std::vector<int>{2});
    EXPECT_EQ(mHooks.anims, std::vector<std::string>{"2:" + std::to_string((int)ground)});
}

TEST_F(PeopleStep, ArrivalAsksForGroundOrGround2) {
    struct Case { int id; int holding; bool moreMovement; bool deferred; const char *anim; };
    const std::string groundText = std::to_string((int)ground);
    const std::string ground2Text = std::to_string((int)ground2);
    const Case cases[] = {
        {2, 0, false, false, "ground"},
        {2, 33, false, false, "ground2"},
        {2, -5, false, false, "ground2"},  // holding a baby
        {2, 0, true, false, ""},           // more movement is held back
        {1, 0, true, false, "ground"},     // the player: only a waiting action matters
        {1, 0, false, true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.anim);
        mHooks = RecordingHooks();
        LiveObject *o = mPeople.getGameObject(c.id) != NULL ? mPeople.getGameObject(c.id) : add(c.id);
        givePath(o, 2, 0.2);
        // 0.1 cells are left and the speed is 0.2, so this frame arrives.
        o->currentPos = {0.9, 0};
        o->holdingID = c.holding;
        o->somePendingMessageIsMoreMovement = c.moreMovement;
        frame(1, c.deferred);
        EXPECT_EQ(o->currentSpeed, 0);
        // Held messages are replayed on arrival in each case, and continueWalk is called for the
        // player even when the ground animation is deferred. Only the animation asked for depends
        // on the case.
        EXPECT_EQ(mHooks.replayed.size(), 1u);
        std::vector<std::string> expected;
        if (strcmp(c.anim, "") != 0) {
            expected.push_back(std::to_string(c.id) + ":" +
                               (strcmp(c.anim, "ground") == 0 ? groundText : ground2Text));
        }
        EXPECT_EQ(mHooks.anims, expected);
        EXPECT_EQ(mHooks.continued.size(), c.id == 1 ? 1u : 0u);
    }
}

TEST_F(PeopleStep, WalkingCurvesUnlessStuckOrFast) {
    struct Case { const char *name; int framesOnStep; double gridSpeed; bool straight; };
    const Case cases[] = {
        {"curves", 0, 6, false},
        {"stuck on a step", 100, 6, true},
        {"over 12 cells a second", 0, 12.5, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LiveObject *o = add(10);
        givePath(o, 6, 0.1);
        o->pathToDest[1] = GridPos{0, 1};  // the first step goes up
        o->currentMoveDirection = {1, 0};
        o->numFramesOnCurrentStep = c.framesOnStep;
        // Set after givePath, so that 12.5 changes only the value compared with the limit; the
        // person still moves 0.1 a frame.
        o->currentGridSpeed = c.gridSpeed;
        frame();
        if (c.straight) {
            EXPECT_DOUBLE_EQ(o->currentMoveDirection.x, 0);
            EXPECT_DOUBLE_EQ(o->currentMoveDirection.y, 1);
        }
        else {
            EXPECT_GT(o->currentMoveDirection.x, 0.5);
            EXPECT_GT(o->currentMoveDirection.y, 0.1);
        }
        // Frees the id, so that the next case begins with a new person and no leftover counts.
        mPeople.removeGameObject(10);
    }
}

TEST_F(PeopleStep, FacingChangesOnlyBeyondHalf) {
    // holdingFlip becomes true when x points beyond -0.5, false beyond 0.5, and keeps its value in
    // between, so a person walking nearly straight up or down does not turn back and forth.
    struct Case { double dirX; bool before; bool after; };
    const Case cases[] = {
        {-0.9, false, true}, {0.9, true, false}, {-0.4, false, false}, {0.4, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dirX);
        LiveObject *o = add(11);
        givePath(o, 6, 0.05);
        // Puts the cell in the direction of dirX, since steering straight replaces the direction
        // set below. For 0.9 the cell is (10, 4), whose x direction is about 0.93; for 0.4 it is
        // (10, 22), about 0.41. Cutting to whole cells thus leaves both on their side of 0.5.
        o->pathToDest[1] = GridPos{c.dirX < 0 ? -10 : 10, (int)(10 * sqrt(1 - c.dirX * c.dirX) / fabs(c.dirX))};
        o->currentMoveDirection = {c.dirX, sqrt(1 - c.dirX * c.dirX)};
        o->numFramesOnCurrentStep = 1000;  // steer straight at the cell
        o->holdingFlip = c.before;
        frame();
        EXPECT_EQ(o->holdingFlip, c.after);
        mPeople.removeGameObject(11);
    }
}

TEST_F(PeopleStep, ABrokenPathStopsThePerson) {
    LiveObject *o = add(2);
    givePath(o, 3, 0.2);
    // Step 2 of 3 cells has no cell after it, so walking on would read past the end of the path.
    // The person stops on the spot, and so does one whose path is a single cell.
    o->currentPathStep = 2;
    frame();
    EXPECT_EQ(o->currentSpeed, 0);
    EXPECT_DOUBLE_EQ(o->currentPos.x, 0);
    givePath(o, 1, 0.2);
    frame();
    EXPECT_EQ(o->currentSpeed, 0);
}

TEST_F(PeopleStep, SpeechFadesAndCurseTagsReturn) {
    LiveObject *o = add(2);
    o->currentSpeech.reset(new char[3]{'h', 'i', 0});
    o->speechFade = 1;
    o->speechFadeETATime = mClock.now() + 1;
    o->curseName.reset(new char[5]{'J', 'O', 'H', 'N', 0});
    // Set to now, so that the tag seen two seconds later can come only from the end of ordinary
    // speech and not from the regular wait.
    o->lastCurseTagDisplayTime = mClock.now();
    frame();
    EXPECT_DOUBLE_EQ(o->speechFade, 1);
    mClock.advance(2);
    // A frame takes 0.05 once the time is past: 19 of them leave 1 - 0.95 = 0.05, and the next one
    // ends the speech.
    for (int i = 0; i < 19; i++) {
        frame();
    }
    EXPECT_NEAR(o->speechFade, 0.05, 1e-9);
    frame();
    // Ordinary speech ended: the curse tag shows at once.
    ASSERT_NE(o->currentSpeech, nullptr);
    EXPECT_STREQ(o->currentSpeech.get(), "X JOHN X");
    EXPECT_TRUE(o->speechIsCurseTag);
    EXPECT_DOUBLE_EQ(o->speechFadeETATime, mClock.now() + 3 + 1);

    // The tag fades (at 30 frames a second twice as fast) and does not follow itself.
    mClock.advance(5);
    for (int i = 0; i < 11; i++) {
        frame(2);
    }
    EXPECT_EQ(o->currentSpeech, nullptr);
    mClock.advance(9);  // 14 s after the tag was shown
    frame();
    EXPECT_EQ(o->currentSpeech, nullptr);
    // Now 16 s after the tag was shown. With the check at 14 s this puts the regular wait between
    // the two.
    mClock.advance(2);
    frame();
    ASSERT_NE(o->currentSpeech, nullptr);
    EXPECT_STREQ(o->currentSpeech.get(), "X JOHN X");
}

TEST_F(PeopleStep, TemporaryHomeLabelAsSpeech) {
    LiveObject *o = add(2);
    mHooks.labelPerson = 2;
    mHooks.labelExpire = mClock.now() + 30;
    frame();
    ASSERT_NE(o->currentSpeech, nullptr);
    EXPECT_TRUE(o->speechIsOverheadLabel);
    EXPECT_FALSE(o->speechIsCurseTag);
    EXPECT_DOUBLE_EQ(o->speechFadeETATime, mHooks.labelExpire);
    EXPECT_EQ(mPeople.getGameObject(1)->currentSpeech, nullptr);
}

TEST_F(PeopleStep, EmotionsExpireWithTheirDecaySoundInRange) {
    HandMadeObject tear(kEmotObject, 1);
    int ids[1] = {5};
    double volumes[1] = {1};
    tear->decaySound = SoundUsage{1, ids, volumes};
    tear.fileInBank();
    Emotion emot = {NULL, kEmotObject, 0, 0, 0, 0, 0};

    // Both are added before a pointer is taken, so that no pointer has to survive an insertion.
    add(2);
    add(3);
    LiveObject *near = mPeople.getGameObject(2);
    // The sound's cell is cut toward zero, giving 3,-2; rounding would make x 4 and flooring would
    // make y -3.
    near->currentPos = {3.7, -2.5};
    near->currentEmot = &emot;
    near->emotClearETATime = mClock.now() + 1;
    LiveObject *far = mPeople.getGameObject(3);
    far->currentPos = {40, 0};
    far->currentEmot = &emot;
    far->emotClearETATime = mClock.now() + 1;

    frame();
    EXPECT_TRUE(far->outOfRange);
    EXPECT_FALSE(near->outOfRange);
    EXPECT_EQ(near->currentEmot, &emot);
    // The emotion's object makes animation sounds, only for the person in range.
    EXPECT_NE(std::find(mHooks.animSounds.begin(), mHooks.animSounds.end(),
                        "2:" + std::to_string(kEmotObject)),
              mHooks.animSounds.end());
    EXPECT_EQ(std::find(mHooks.animSounds.begin(), mHooks.animSounds.end(),
                        "3:" + std::to_string(kEmotObject)),
              mHooks.animSounds.end());
    mClock.advance(2);
    frame();
    EXPECT_EQ(near->currentEmot, nullptr);
    EXPECT_EQ(far->currentEmot, nullptr);
    EXPECT_EQ(mHooks.cellSounds, std::vector<std::string>{"3,-2"});
    // The object must not keep the local arrays, which are not its own to free.
    tear->decaySound = SoundUsage{0, NULL, NULL};
}

TEST_F(PeopleStep, OutOfRangeBeyond32CellsStillWalks) {
    LiveObject *o = add(2);
    givePath(o, 5, 0.1);
    for (int i = 0; i < 5; i++) {
        // The path now runs from x = 31 to 35, so the first frame is still within 32 cells and
        // later ones are not. 31 frames of 0.1 bring the person to about 34.
        o->pathToDest[i].x += 31;
    }
    o->currentPos = {31, 0};
    frame();
    EXPECT_FALSE(o->outOfRange);
    EXPECT_GT(o->currentPos.x, 31);
    for (int i = 0; i < 30; i++) {
        frame();
    }
    EXPECT_TRUE(o->outOfRange);
    EXPECT_GT(o->currentPos.x, 33);
    // View mode confirmed by the server: no one goes out of range.
    LiveObject *v = add(3);
    v->currentPos = {100, 0};
    PeopleStepFrame f = {1, true, false};
    stepPeople(&mPeople, &mHooks, f);
    EXPECT_FALSE(v->outOfRange);
}

TEST_F(PeopleStep, AnimationTimeIsPerFrameAtAnyFrameRate) {
    LiveObject *o = mPeople.getGameObject(1);
    // A frame adds lastSpeed / 3.75, here 1, to the counts; the frame rate factor of 2 does not
    // double it.
    o->lastSpeed = 3.75;
    o->curAnim = moving;
    frame(2);
    EXPECT_DOUBLE_EQ(o->animationFrameCount, 1);
    EXPECT_DOUBLE_EQ(o->frozenRotFrameCount, 1);
    EXPECT_DOUBLE_EQ(o->heldAnimationFrameCount, 1);
    EXPECT_DOUBLE_EQ(o->heldFrozenRotFrameCount, 0);
    // A fast held object slows the animation.
    HandMadeObject cart(71, 1);
    cart->speedMult = 1.5;
    cart.fileInBank();
    o->holdingID = 71;
    frame(2);
    EXPECT_DOUBLE_EQ(o->animationFrameCount, 1 + 1 / 1.5);
}

TEST_F(PeopleStep, AnimationSoundsGetWholeFramesEvenPastTheRangeOfInt) {
    LiveObject *o = mPeople.getGameObject(1);
    o->holdingID = 72;
    // 9.375 / 3.75 adds 2.5 to the count, and the hook gets it cut to 2.
    o->lastSpeed = 3.75 * 2.5;
    frame();
    ASSERT_EQ(mHooks.soundFrames.size(), 2u);
    EXPECT_EQ(mHooks.soundFrames[0], std::make_pair(0, 2));
    EXPECT_EQ(mHooks.soundFrames[1], std::make_pair(0, 2));
    // A speed far beyond any walk drives the counts past the range of int in one frame.
    o->lastSpeed = 3.5e15;
    // Adds about 9.3e14, far over INT_MAX. Converting such a double to int is undefined in C++, so
    // the frame handed over has to be held at INT_MAX; one frame later that is the old value too.
    frame();
    ASSERT_EQ(mHooks.soundFrames.size(), 4u);
    EXPECT_EQ(mHooks.soundFrames[2], std::make_pair(2, INT_MAX));
    EXPECT_EQ(mHooks.soundFrames[3], std::make_pair(2, INT_MAX));
    frame();
    ASSERT_EQ(mHooks.soundFrames.size(), 6u);
    EXPECT_EQ(mHooks.soundFrames[4], std::make_pair(INT_MAX, INT_MAX));
}

TEST_F(PeopleStep, FadesEndAndReleaseQueuedAnimations) {
    LiveObject *o = add(2);
    // A fade loses 0.05 a frame: 0.07 leaves 0.02, then it stops at 0 and not below. The queued
    // animation waits for that 0 and then goes through the direct hook.
    o->lastAnimFade = 0.07;
    o->futureAnimStack.push_back(doing);
    frame();
    EXPECT_DOUBLE_EQ(o->lastAnimFade, 0.02);
    EXPECT_TRUE(mHooks.direct.empty());
    frame();
    EXPECT_DOUBLE_EQ(o->lastAnimFade, 0);
    EXPECT_EQ(mHooks.direct, std::vector<int>{(int)doing});
    EXPECT_EQ(o->futureAnimStack.size(), 0);
    // A fade at its start that is not needed (no animation records) ends at once.
    o->lastHeldAnimFade = 1;
    o->futureHeldAnimStack.push_back(moving);
    frame();
    EXPECT_DOUBLE_EQ(o->lastHeldAnimFade, 0);
    EXPECT_EQ(mHooks.heldDirect, std::vector<int>{(int)moving});
}

TEST_F(PeopleStep, ActionProgressWrapsWhilePending) {
    LiveObject *p = mPeople.getGameObject(1);
    p->pendingAction = true;
    // The step adds 0.025. While the action is pending, 1.015 wraps to 0.015 and the motion goes
    // on; when it is no longer pending, the progress ends at 0 there and the target tweak is
    // cleared.
    p->pendingActionAnimationProgress = 0.99;
    p->actionTargetTweakX = 3;
    frame();
    EXPECT_NEAR(p->pendingActionAnimationProgress, 0.015, 1e-6);
    p->pendingAction = false;
    p->pendingActionAnimationProgress = 0.99;
    frame();
    EXPECT_EQ(p->pendingActionAnimationProgress, 0);
    EXPECT_EQ(p->actionTargetTweakX, 0);
}

TEST(LocationSpeechStep, FadesAndRemoves) {
    FakeGameClock clock;
    std::vector<LocationSpeech> speech;
    // "a" and "b" run out in the same step and lie side by side, so removing one must not skip the
    // other. "c" is not due and keeps its full fade.
    const struct { double x; const char *text; double fade; double etaFromNow; } entries[] = {
        {0, "a", 0.05, -1}, {1, "b", 0.05, -1}, {2, "c", 1, 5}};
    for (const auto &e : entries) {
        LocationSpeech s;
        s.pos = {e.x, 0};
        s.speech.reset(stringDuplicate(e.text));
        s.fade = e.fade;
        s.fadeETATime = clock.now() + e.etaFromNow;
        speech.push_back(std::move(s));
    }
    stepLocationSpeech(&speech, 1);
    ASSERT_EQ(speech.size(), 1u);
    EXPECT_STREQ(speech[0].speech.get(), "c");
    EXPECT_DOUBLE_EQ(speech[0].fade, 1);
}

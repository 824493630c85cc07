/*
 * Presses, releases and moves the pointer over a small world and checks what the player does about
 * it. A click can end in two places: messages sent at once land in the recording hooks, while an
 * action that must wait is kept in the pending action state and read through kept(). The fixture
 * hands the input raw pointers to its map, people and states, so tests change those directly
 * between clicks. A test that presses without releasing has to clear mouseDown itself before it
 * presses again.
 */
#include "gameSource/liveWorld/input/pointerInput.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "brassLoom/game/Font.h"
#include "brassLoom/util/random/JenkinsRandomSource.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/content/animationBank.h"
#include "gameSource/content/categoryBank.h"
#include "gameSource/content/spriteBank.h"
#include "gameSource/content/transitionBank.h"
#include "gameSource/liveWorld/interface/hintSheets.h"
#include "gameSource/liveWorld/interface/interfaceState.h"
#include "gameSource/toolkit/textField.h"
#include "tests/gameSource/liveWorld/handMadeContent.h"
#include "tests/support/FakeGameClock.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/HandMadePerson.h"
#include "tests/support/TempDir.h"

namespace {

// The bush and the box share this one picture, so both cover the same 40 x 60 pixels above their
// cell's centre.
enum { boxSpriteID = 1 };
// Bush: 40 x 60 sprite, permanent, blocks walking, gives berries to a bare hand. Wall: no
// sprite (never hit), blocks walking. Bread: food. Axe: a tool. Knife: a weapon.
enum { bushID = 10, wallID, breadID, axeID, knifeID, berryID, boxID, personID = 20 };

// Stands in for the page: it answers the input's questions from plain fields that a test can set,
// and records what the input asks for.
class RecordingPointerHooks : public PointerHooks {
    public:
        // Holds copies, so the messages stay readable after the sender has released its buffer.
        std::vector<std::string> sent;
        bool connected = true, shift = false, right = false;
        std::vector<AnimType> anims;

        void sendToServerSocket(const char *inMessage) override { sent.push_back(inMessage); }
        // Offsets that show every conversion in the messages.
        int sendX(int inX) override { return inX + 1000; }
        int sendY(int inY) override { return inY + 2000; }
        bool hasServerSocket() override { return connected; }
        bool isShiftKeyDown() override { return shift; }
        bool isLastMouseButtonRight() override { return right; }
        // Fixed values, unlike the world pixels used in the clicks, so a test can tell the stored
        // screen position from the world position.
        void getLastMouseScreenPos(int *outX, int *outY) override {
            *outX = 7;
            *outY = 9;
        }
        // Only the types and their order are kept; the person is ignored.
        void addNewAnimPlayerOnly(LiveObject *, AnimType inType) override {
            anims.push_back(inType);
        }
};

// Actor and target become new actor and new target. Actor 0 is the bare hand: (0, bush, berry,
// bush) puts a berry in the hand and leaves the bush standing.
void addRule(int inActor, int inTarget, int inNewActor, int inNewTarget) {
    addTrans(inActor, inTarget, inNewActor, inNewTarget, false, false, false, false, false,
             false, 0, 0, 0, 0, 1, 1, 1, -1, -1, true);
}

// Declaration order matters here: map, people, sheets and hint list must exist before the members
// that take their addresses, and the window is declared ahead of the font so that it outlives it.
class Click : public ::testing::Test {
    protected:
        TempDir mDir;
        ScopedChdir mChdir{mDir.path()};
        GLTestWindow mWindow{32, 32};
        FakeGameClock mClock{1000};
        JenkinsRandomSource mRand{340403};
        MapWindow mMap{&mRand};
        GameObjects mPeople;
        PageState mState;
        SimpleVector<int> mBadBiomes;
        DeferredActionState mDeferred;
        PendingActionState mAction;
        CellHighlight mHighlight;
        MouseOverState mMouseOver;
        HintList mHintList{100};
        SheetLayout mSheets;
        HintSheets mHints{&mSheets, &mHintList, NULL};
        InterfaceState mNotes;
        LiveSwitches mSwitches;
        PingState mPing;
        std::unique_ptr<Font> mFont;
        std::unique_ptr<TextField> mSay;
        std::unique_ptr<LiveKeyboard> mKeys;
        int mShowBug = 0;
        RecordingPointerHooks mHooks;
        std::unique_ptr<PointerInput> mInput;

        void SetUp() override {
            ASSERT_TRUE(mWindow.isOpen()) << mWindow.error();
            std::vector<TestSprite> sprites = personSprites();
            sprites.push_back({boxSpriteID, "Box", 40, 60});
            ASSERT_TRUE(loadTestSprites(mDir, sprites));
            HandMadeObject bush(bushID, 1);
            bush.sprite(0, boxSpriteID, 0, 30);
            // Being permanent and blocking together mean that the bush can be neither picked up
            // nor stood on, so using it takes a walk to a cell beside it.
            bush->permanent = true;
            bush->blocksWalking = true;
            ASSERT_EQ(bush.fileInBank(), bushID);
            HandMadeObject wall(wallID, 0);
            wall->blocksWalking = true;
            wall->permanent = true;
            ASSERT_EQ(wall.fileInBank(), wallID);
            HandMadeObject bread(breadID, 0);
            bread->foodValue = 5;
            bread->speedMult = 1;
            ASSERT_EQ(bread.fileInBank(), breadID);
            HandMadeObject axe(axeID, 0);
            axe->speedMult = 1;
            ASSERT_EQ(axe.fileInBank(), axeID);
            HandMadeObject knife(knifeID, 0);
            knife->speedMult = 1;
            // This distance is all that sets the knife apart from the axe, which is otherwise
            // filed alike.
            knife->deadlyDistance = 1;
            ASSERT_EQ(knife.fileInBank(), knifeID);
            HandMadeObject berry(berryID, 0);
            berry->foodValue = 1;
            ASSERT_EQ(berry.fileInBank(), berryID);
            HandMadeObject box(boxID, 1, 2);
            box.sprite(0, boxSpriteID, 0, 30);
            ASSERT_EQ(box.fileInBank(), boxID);
            HandMadeObject person(personID, numPersonSprites);
            makePerson(&person);
            ASSERT_EQ(person.fileInBank(), personID);

            mDir.write("categories/.keep", "");
            mDir.write("transitions/.keep", "");
            loadEmptyRuleBanks();
            addRule(0, bushID, berryID, bushID);

            // A cell of 0 is known and empty. A cell of -1 would count as not received yet, and
            // clicks on it are ignored.
            for (int i = 0; i < mMap.numCells(); i++) {
                mMap.mMap[i] = 0;
                mMap.mMapBiomes[i] = 0;
                mMap.mMapFloors[i] = 0;
            }
            getGameState()->frameRateFactor = 1;
            // With 1 here clicks are held back, as the "first map" guard below shows.
            mState.mFirstServerMessagesReceived = 3;
            mState.mDoneLoadingFirstObjectSet = true;
            // The deferred state reaches the waiting message through this pointer, so both always
            // speak of the same action.
            mDeferred.action = &mAction;

            // Built in order of dependence: the field needs the font, the keyboard the field, and
            // the input the keyboard.
            mFont.reset(new Font("font_32_64.tga", 6, 16, false, 16));
            mSay.reset(new TextField(mFont.get(), 0, 0, 20, false, NULL, NULL, NULL));
            mKeys.reset(new LiveKeyboard(mSay.get(), &mPeople, &mHints, &mSwitches, &mPing,
                                         &mNotes, KeyboardLink()));
            // The values are matched to the fields by position, so they must follow the order in
            // which PointerUnits declares them.
            PointerUnits u{&mPeople,   &mMap,      &mState,     PathTerrain{&mMap, &mBadBiomes, false},
                           &mDeferred, &mAction,   &mHighlight, &mMouseOver,
                           &mHints,    mKeys.get(), &mShowBug,  &mHooks};
            mInput.reset(new PointerInput(u));

            // ours() finds the player by this id, so the id and the person must both be in place
            // before the speed is set.
            mPeople.ourID = 1;
            addPerson(1, 0, 0, 20);
            ours()->lastSpeed = 4;
        }
        void TearDown() override {
            // A test may end with an action still waiting, so that is dropped first. The input,
            // keyboard and field then go in reverse order of building, since each one holds a
            // pointer to the next.
            dropDeferredAction(&mAction);
            mInput.reset();
            mKeys.reset();
            mSay.reset();
            mPeople.clearLiveObjects();
            freeTransBank();
            freeCategoryBank();
            freeAnimationBank();
            freeObjectBank();
            freeSpriteBank();
        }

        LiveObject *ours() { return mPeople.getOurLiveObject(); }
        void place(int inX, int inY, int inID) { mMap.mMap[mMap.getMapIndex(inX, inY)] = inID; }
        void addPerson(int inID, int inX, int inY, double inAge) {
            LiveObject p;
            p.id = inID;
            p.displayID = personID;
            p.age = inAge;
            // The age counts as of the fake clock's present, which no test moves, so the person
            // keeps the age given.
            p.lastAgeSetTime = mClock.now();
            p.xd = inX;
            p.yd = inY;
            p.currentPos = {(double)inX, (double)inY};
            mPeople.insertByAge(std::move(p));
        }
        // A click and release at world cell units.
        void click(double inCellX, double inCellY) {
            // Fractions are allowed and reach positions inside a cell: 1.5 becomes pixel 192.
            mInput->pointerDown((float)(inCellX * 128), (float)(inCellY * 128));
            mInput->pointerUp((float)(inCellX * 128), (float)(inCellY * 128));
        }
        // Gives an empty string when no message waits, so a test can compare without checking for
        // null.
        std::string kept() {
            return mAction.nextActionMessageToSend ? mAction.nextActionMessageToSend : "";
        }
};

}  // namespace

// Only the first cell goes through sendX and sendY, so 5, 5 becomes 1005 2005. Later cells are
// offsets from that first cell, not from the one before: (7, 6) gives 2 1, where a step from (6,
// 5) would give 1 1. The number after the @ is the sequence number passed in. The caller owns the
// returned buffer and frees it with delete[].
TEST(MoveMessage, StartCellConvertedThenOffsets) {
    RecordingPointerHooks hooks;
    GridPos path[3] = {{5, 5}, {6, 5}, {7, 6}};
    char *m = buildMoveMessage(path, 3, 8, &hooks);
    EXPECT_STREQ(m, "MOVE 1005 2005 @8 1 0 2 1#");
    delete[] m;
}

// Each guard alone must stop a click, while the pointer's position is stored all the same.
TEST_F(Click, GuardsSendNothingButStoreTheMouse) {
    struct Guard {
        const char *name;
        std::function<void()> set, reset;
    } guards[] = {
        {"action pending", [&] { mAction.playerActionPending = true; },
         [&] { mAction.playerActionPending = false; }},
        {"view mode", [&] { mKeys->viewMode()->vogMode = true; },
         [&] { mKeys->viewMode()->vogMode = false; }},
        {"bug notice", [&] { mShowBug = 1; }, [&] { mShowBug = 0; }},
        {"first map", [&] { mState.mFirstServerMessagesReceived = 1; },
         [&] { mState.mFirstServerMessagesReceived = 3; }},
        {"no socket", [&] { mHooks.connected = false; }, [&] { mHooks.connected = true; }},
    };
    // Every guard is reset before the next is set, so a click is held back by one cause at a time.
    // The sent list is not cleared because it has to stay empty throughout.
    for (Guard &g : guards) {
        g.set();
        click(3, 1.5);
        EXPECT_TRUE(mHooks.sent.empty()) << g.name;
        EXPECT_FLOAT_EQ(mInput->lastMouseX, 3 * 128) << g.name;
        EXPECT_FLOAT_EQ(mInput->lastMouseY, 1.5 * 128) << g.name;
        g.reset();
    }
    EXPECT_EQ(mDeferred.lastScreenMouseX, 7);
}

// The first click sets babyWiggle, and while that is set further clicks send nothing; clearing it
// lets the next one through. The message has plain zeros, not converted coordinates.
TEST_F(Click, CarriedBabyJumpsOncePerWiggleAndNewbornKicks) {
    ours()->heldByAdultID = 5;
    click(2, 0);
    click(2, 0);
    EXPECT_EQ(mHooks.sent, std::vector<std::string>{"JUMP 0 0#"});
    EXPECT_TRUE(ours()->babyWiggle);
    ours()->babyWiggle = false;
    click(2, 0);
    EXPECT_EQ(mHooks.sent.size(), 2u);

    // Put down and newly born, the player kicks instead of walking. The recorded animations are
    // exactly these two, so the carried jumps before added none through the hook.
    ours()->heldByAdultID = -1;
    ours()->age = 0.1;
    click(2, 0);
    EXPECT_EQ(mHooks.sent.back(), "JUMP 0 0#");
    EXPECT_TRUE(ours()->holdingFlip);
    EXPECT_EQ(mHooks.anims, (std::vector<AnimType>{moving, ground}));
}

// The comparison pins the converted start and the last offset but leaves the steps between them
// open. The destination changes as soon as the walk is sent, without waiting for an answer, and a
// plain walk keeps no action.
TEST_F(Click, GroundClickWalksWithMove) {
    click(2, 0);
    ASSERT_EQ(mHooks.sent.size(), 1u);
    EXPECT_EQ(mHooks.sent[0].rfind("MOVE 1000 2000 @2 ", 0), 0u) << mHooks.sent[0];
    EXPECT_EQ(mHooks.sent[0].substr(mHooks.sent[0].size() - 5), " 2 0#");
    EXPECT_EQ(kept(), "");
    EXPECT_TRUE(ours()->inMotion);
    EXPECT_EQ(ours()->xd, 2);
}

// The point is 40 above the feet, on the body. Because bread has a food value the action is also
// marked as eating, and it waits in the pending state instead of being sent.
TEST_F(Click, OwnBodyUsesWhatIsHeld) {
    ours()->holdingID = breadID;
    mInput->pointerDown(0, 40);
    EXPECT_EQ(kept(), "SELF 1000 2000 -1#");
    EXPECT_TRUE(mDeferred.nextActionEating);
    EXPECT_TRUE(mHooks.sent.empty());
}

// The press is 200 pixels right of the person, at 584. 584 / 128 = 4.56 is nearest to cell 5, so
// the message carries 1005, the pressed cell and not the person's 3; the victim is named by the id
// at the end. Unlike other actions here, this one is sent at once.
TEST_F(Click, ShiftRightClickNearAPersonWithAWeaponKills) {
    addPerson(2, 3, 0, 20);
    ours()->holdingID = knifeID;
    mHooks.shift = true;
    mHooks.right = true;
    mInput->pointerDown(3 * 128 + 200, 40);
    EXPECT_EQ(mHooks.sent, std::vector<std::string>{"KILL 1005 2000 2#"});
    EXPECT_TRUE(ours()->killMode);
    EXPECT_EQ(ours()->killWithID, knifeID);

    mHooks.sent.clear();
    // No release was sent, so the button is cleared by hand to make the next call a new press.
    mDeferred.mouseDown = false;
    mInput->pointerDown(3 * 128 + 600, 40);
    EXPECT_TRUE(mHooks.sent.empty() || mHooks.sent[0].rfind("KILL", 0) != 0)
        << "beyond 512 pixels nobody is aimed at";
}

// One press gives two results: the walk to (2, 0) is sent at once, and the use of the bush waits
// for its end. The message has the converted 1003, while the stored target keeps the world's own
// 3.
TEST_F(Click, BushIsUsedFromTheNearestSideCell) {
    place(3, 0, bushID);
    mInput->pointerDown(3 * 128, 30);
    EXPECT_EQ(kept(), "USE 1003 2000 10#");
    ASSERT_EQ(mHooks.sent.size(), 1u);
    EXPECT_EQ(mHooks.sent[0].substr(mHooks.sent[0].size() - 5), " 2 0#") << mHooks.sent[0];
    EXPECT_EQ(mDeferred.playerActionTargetX, 3);
}

// The cell is next to the player, so the drop needs no walk, but it still waits as a kept action
// and leaves a marker in the click cells.
TEST_F(Click, RightClickOnGroundBesideDropsOrUses) {
    mHooks.right = true;
    ours()->holdingID = axeID;
    mInput->pointerDown(128, 0);
    EXPECT_EQ(kept(), "DROP 1001 2000 -1#");
    EXPECT_TRUE(mInput->nextActionDropping);
    EXPECT_TRUE(mHooks.sent.empty()) << "next to the player: no walk";
    ASSERT_EQ(mHighlight.mPrevMouseClickCells.size(), 1);

    mDeferred.mouseDown = false;
    // With an empty hand there is nothing to drop on bare ground. The new press must also clear
    // the earlier DROP and its flag, or the old action would still go out.
    ours()->holdingID = 0;
    mInput->pointerDown(128, 0);
    EXPECT_EQ(kept(), "");
    EXPECT_FALSE(mInput->nextActionDropping);
}

// The wall has no picture to hit, so this counts as a click on ground that can't be entered. The
// walk from (0, 0) ends at (3, 0), and that cell, not the clicked one, becomes the destination.
TEST_F(Click, WallClickWalksToTheNearestFreeCell) {
    place(4, 0, wallID);
    click(4, 0);
    ASSERT_EQ(mHooks.sent.size(), 1u);
    EXPECT_EQ(mHooks.sent[0].substr(mHooks.sent[0].size() - 5), " 3 0#") << mHooks.sent[0];
    EXPECT_EQ(ours()->xd, 3);
}

// A click on a cell that is not known yet is ignored completely, so an action already waiting
// survives it. The right click is made with an axe in hand, which on known ground would have
// replaced that action with a drop.
TEST_F(Click, UnreceivedCellKeepsWalkAndAction) {
    setDeferredAction(&mAction, "USE 1 2#");
    place(2, 2, -1);
    click(2, 2);
    mHooks.right = true;
    ours()->holdingID = axeID;
    click(2, 2);
    EXPECT_TRUE(mHooks.sent.empty());
    EXPECT_EQ(kept(), "USE 1 2#");
    EXPECT_FALSE(ours()->inMotion);
    EXPECT_EQ(mHighlight.mPrevMouseClickCells.size(), 0) << "no drop marker on an unknown cell";
}

// Walls on the eight cells around the player shut it in, while the clicked cell itself is free.
// Here the click does count: with no way to get there nothing is sent, but the older waiting
// action is given up and the destination stays 0.
TEST_F(Click, NoPathSendsNothingAndDropsTheAction) {
    for (int dy = -1; dy <= 1; dy++) {
        for (int dx = -1; dx <= 1; dx++) {
            if (dx != 0 || dy != 0) {
                place(dx, dy, wallID);
            }
        }
    }
    setDeferredAction(&mAction, "USE 1 2#");
    click(4, 0);
    EXPECT_TRUE(mHooks.sent.empty());
    EXPECT_EQ(kept(), "");
    EXPECT_EQ(ours()->xd, 0);
}

// Pointing left of the standing player flips it and puts it in ground2. Leaving the bush sets the
// current id to 0 and moves the bush to the last id. The player's own body has no object id to
// show, so it is reported as -99 together with its own flag.
TEST_F(Click, MoveTurnsTheStandingPlayerAndHighlights) {
    place(3, 0, bushID);
    mInput->pointerMove(3 * 128, 30);
    EXPECT_EQ(mMouseOver.mCurMouseOverID, bushID);
    EXPECT_FALSE(ours()->holdingFlip);
    mInput->pointerMove(-200, 0);
    EXPECT_TRUE(ours()->holdingFlip);
    EXPECT_EQ(ours()->curAnim, ground2);
    EXPECT_EQ(mMouseOver.mCurMouseOverID, 0);
    EXPECT_EQ(mMouseOver.mLastMouseOverID, bushID);
    mInput->pointerMove(0, 40);
    EXPECT_EQ(mMouseOver.mCurMouseOverID, -99);
    EXPECT_TRUE(mMouseOver.mCurMouseOverSelf);
}

// The point is about 51 pixels right of and below the centre, which still rounds to the player's
// cell (0, 0) but lies below the feet. With no body hit, no object and no distance to walk,
// nothing is left to do.
TEST_F(Click, OwnEmptyCellMissingTheBodyDoesNothing) {
    click(0.4, -0.4);
    EXPECT_TRUE(mHooks.sent.empty());
    EXPECT_EQ(kept(), "");
}

TEST_F(Click, ContainerAndSlidingObjects) {
    place(1, 0, boxID);
    mMap.mMapContainedStacks[mMap.getMapIndex(1, 0)].push_back(breadID);
    mHooks.right = true;
    mInput->pointerDown(128, 30);
    EXPECT_EQ(kept(), "REMV 1001 2000 -1#") << "an empty hand takes from a box with items";
    EXPECT_TRUE(mHooks.sent.empty());

    mDeferred.mouseDown = false;
    mHooks.right = false;
    int mapI = mMap.getMapIndex(1, 0);
    mMap.mMapContainedStacks[mapI].deleteAll();
    // The box belongs to cell (1, 0) but is drawn 1.2 cells higher, so the press is raised by the
    // same 153.6 pixels to meet its picture. 183.6 / 128 = 1.43 is nearest to row 1, yet the
    // message must name the home row, 2000. The offset in whole cells, 0 and 1, is kept apart in
    // the tweak fields.
    mMap.mMapMoveSpeeds[mapI] = 1;
    mMap.mMapMoveOffsets[mapI] = {0, 1.2};
    mInput->pointerDown(128, 30 + 1.2 * 128);
    EXPECT_EQ(kept(), "USE 1001 2000 16#") << "the box is drawn one cell up, sliding home";
    EXPECT_EQ(ours()->actionTargetX, 1);
    EXPECT_EQ(ours()->actionTargetTweakX, 0);
    EXPECT_EQ(ours()->actionTargetTweakY, 1);
}

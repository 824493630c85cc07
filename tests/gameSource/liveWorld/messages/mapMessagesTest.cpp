/*
 * Tests how map chunks, cell changes, flights, valley spacing and bad biome lists reach the
 * client's map. The fixture starts from an empty transition bank, files objects whose sound ids
 * reveal which sound was used, and sends chunks through the link as a server would. Most tests lay
 * down empty ground first, apply change lines, and then read the cell arrays, the sliding objects
 * or the recorded sounds. Two groups at the start check the parsers alone, and the last test goes
 * through the message loop.
 */
#include "gameSource/liveWorld/messages/mapMessages.h"

#include <gtest/gtest.h>

#include <string>

#include "brassLoom/util/stringUtils.h"
#include "gameSource/content/categoryBank.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/transitionBank.h"
#include "gameSource/liveWorld/draw/ground.h"
#include "gameSource/liveWorld/messages/messageDispatch.h"
#include "tests/gameSource/liveWorld/messages/messagesFixture.h"
#include "tests/support/HandMadeObject.h"
#include "tests/support/ScriptedWorldServer.h"

namespace {

// Sound ids: creation 100 + id, using 200 + id, decay 300 + id.
class MapMessages : public MessagesTest {
    protected:
        // The base fixture must come first because it provides the directory written to here. The
        // placeholder file makes a transitions folder with no rules in it, and the loading is
        // stepped until it reports completion, so the only rules are those a test adds.
        void SetUp() override {
            MessagesTest::SetUp();
            ASSERT_TRUE(mDir.write("transitions/.keep", ""));
            char rebuilding = false;
            initTransBankStart(&rebuilding, false, false, false, false);
            while (initTransBankStep() < 1) {
            }
            initTransBankFinish();
        }
        // Both banks are global, so rules and objects left in them would carry over into the next
        // test.
        void TearDown() override {
            freeTransBank();
            freeObjectBank();
        }

        // An object with all three sounds.
        void object(int inID, bool inHomeMarker = false) {
            HandMadeObject o(inID, 0);
            std::string c = std::to_string(100 + inID) + ":1.0";
            std::string u = std::to_string(200 + inID) + ":1.0";
            std::string d = std::to_string(300 + inID) + ":1.0";
            o->creationSound = scanSoundUsage(c.c_str());
            o->usingSound = scanSoundUsage(u.c_str());
            o->decaySound = scanSoundUsage(d.c_str());
            o->homeMarker = inHomeMarker;
            ASSERT_EQ(o.fileInBank(), inID);
            // The bank keeps its own copies.
            clearSoundUsage(&o->creationSound);
            clearSoundUsage(&o->usingSound);
            clearSoundUsage(&o->decaySound);
        }

        // Adds a transition from an actor and a target to their results; the many fixed arguments
        // keep every other condition switched off or neutral.
        void rule(int inActor, int inTarget, int inNewActor, int inNewTarget, int inMove = 0) {
            addTrans(inActor, inTarget, inNewActor, inNewTarget, false, false, false, false, false,
                     false, 0, 0, 0, inMove, 1, 1, 1, -1, -1, true);
        }

        // A chunk arrives whole through the link and is handled.
        void chunk(int inSizeX, int inSizeY, int inX, int inY, const std::string &inRaw) {
            receive(buildMapChunk(inSizeX, inSizeY, inX, inY, inRaw));
            int length;
            char *m = mLink.getNextServerMessage(&length);
            ASSERT_NE(m, nullptr);
            handleMapChunk(mContext, m);
        }

        std::string tokens(int inCount, const std::string &inToken) {
            std::string s;
            for (int i = 0; i < inCount; i++) {
                s += (i > 0 ? " " : "") + inToken;
            }
            return s;
        }

        // The position must lie inside the current map window, since outside it getMapIndex gives
        // -1, which is no valid index. A cell that nothing has filled yet reads -1, unlike an
        // empty one, which reads 0.
        int cell(int inX, int inY) { return mMap.mMap[mMap.getMapIndex(inX, inY)]; }
        int index(int inX, int inY) { return mMap.getMapIndex(inX, inY); }

        // Supplies the message header, so callers pass just the lines.
        void change(const std::string &inLines) {
            handleMapChange(mContext, ("MX\n" + inLines).c_str());
        }

        // Current, destination and server positions agree, so the person stands still. The pointer
        // is looked up after the insert because the local object has been moved from; tests fetch
        // it again after handling a message.
        LiveObject *addPerson(int inID, int inX, int inY) {
            LiveObject o;
            o.id = inID;
            o.xd = o.xServer = inX;
            o.yd = o.yServer = inY;
            o.currentPos = {(double)inX, (double)inY};
            mPeople.insertByAge(std::move(o));
            return mPeople.getGameObject(inID);
        }

        // A chunk of 4 x 4 empty cells at (0, 0).
        void emptyGround() { chunk(4, 4, 0, 0, tokens(16, "0:0:0")); }
};

}  // namespace

TEST(MapTokens, ContentsGrammar) {
    MapCellToken t;
    // A token is biome, floor and object. Commas add contained things and colons add what those
    // hold: object 20 contains 5 and 9, and 5 in turn holds 6 and 8.
    ASSERT_TRUE(parseMapCellToken("3:7:20,5:6:8,9", &t));
    EXPECT_EQ(t.biome, 3);
    EXPECT_EQ(t.floorID, 7);
    EXPECT_EQ(t.object.objectID, 20);
    EXPECT_EQ(t.object.contained, (std::vector<int>{5, 9}));
    EXPECT_EQ(t.object.subContained[0], (std::vector<int>{6, 8}));
    EXPECT_TRUE(t.object.subContained[1].empty());
    // A missing or empty part, trailing letters and a number too large for an int each refuse the
    // whole token.
    const char *refused[] = {"3:7", "3:7:", "3:7:20,", "3:7:20,5:", "a:1:2", "1:2:3x",
                             "1:2:99999999999", "1:2:3,,4"};
    for (const char *text : refused) {
        EXPECT_FALSE(parseMapCellToken(text, &t)) << text;
    }
    // Exactly kMaxContentIDs contents are accepted. One more is refused even when it is held
    // inside a contained thing, so both depths share a single limit.
    std::string many = "1:0:5";
    for (int i = 0; i < kMaxContentIDs; i++) {
        many += ",1";
    }
    EXPECT_TRUE(parseMapCellToken(many.c_str(), &t));
    EXPECT_FALSE(parseMapCellToken((many + ":2").c_str(), &t));
}

TEST(MapChangeLines, FiveOrEightValues) {
    MapChangeLine l;
    // The five values are x, y, floor, object with its contents, and the person responsible; three
    // more give the old position and the speed.
    ASSERT_TRUE(parseMapChangeLine("1 2 3 20,5 -7", &l));
    EXPECT_FALSE(l.hasOldPos);
    EXPECT_EQ(l.responsiblePlayerID, -7);
    ASSERT_TRUE(parseMapChangeLine("1 2 0 20 -1 0 2 1.5", &l));
    EXPECT_TRUE(l.hasOldPos);
    EXPECT_DOUBLE_EQ(l.speed, 1.5);
    // A speed it could never end at is no slide.
    const char *still[] = {"1 2 0 20 -1 0 2 inf", "1 2 0 20 -1 0 2 nan", "1 2 0 20 -1 0 2 -3"};
    // These lines are still accepted, so the change itself is applied, but the speed becomes 0.
    for (const char *text : still) {
        ASSERT_TRUE(parseMapChangeLine(text, &l)) << text;
        EXPECT_EQ(l.speed, 0) << text;
    }
    // Six or seven values are neither form, because an old position without a speed is incomplete.
    const char *refused[] = {"1 2 3 20", "1 2 3 20 -1 4", "1 2 3 20 -1 4 5", "x y", "",
                             "1 2 3 20,a -1", "1 2 0 20 -1 0 2 fast"};
    for (const char *text : refused) {
        EXPECT_FALSE(parseMapChangeLine(text, &l)) << text;
    }
    std::string longText = "1 2 3 " + std::string(500, '1') + " -1";
    EXPECT_FALSE(parseMapChangeLine(longText.c_str(), &l));
}

TEST_F(MapMessages, FirstChunkOffsetNearAndFar) {
    struct Case { int x; bool zero; };
    // A first chunk that starts closer than 16384 cells keeps the offset at zero. From that
    // distance on, its own position becomes the offset, which keeps client coordinates small.
    const Case cases[] = {{-16383, true}, {-16384, false}, {16383, true}, {16384, false}};
    for (const Case &c : cases) {
        // Unsetting the offset makes the next chunk count as the first one again.
        mMap.unsetGlobalOffset();
        chunk(1, 1, c.x, 0, "0:0:0");
        EXPECT_TRUE(mMap.mMapGlobalOffsetSet);
        EXPECT_EQ(mMap.mMapGlobalOffset.x, c.zero ? 0 : c.x) << c.x;
    }
    // Later positions are shifted: the chunk at server (16384 + 2, 0) is client (2, 0).
    chunk(1, 1, 16386, 3, "1:2:3");
    EXPECT_EQ(cell(2, 3), 3);
    EXPECT_EQ(mMap.mMapFloors[index(2, 3)], 2);
    EXPECT_EQ(mMap.mMapBiomes[index(2, 3)], 1);
    EXPECT_EQ(mState.mFirstServerMessagesReceived & 1, 1);
}

TEST_F(MapMessages, WrongTokenCountWritesNoCellAndBadTokensLeaveTheirCell) {
    // Three or five tokens cannot fill four cells, so the chunk is refused as a whole and the cell
    // stays unknown at -1.
    chunk(4, 1, 0, 0, "0:0:5 0:0:5 0:0:5");
    EXPECT_EQ(cell(0, 0), -1);
    chunk(4, 1, 0, 0, "0:0:5 0:0:5 0:0:5 0:0:5 0:0:5");
    EXPECT_EQ(cell(0, 0), -1);
    // With the right count a bad token costs just its own cell: cell 1 stays at -1 while its
    // neighbours are filled.
    chunk(4, 1, 0, 0, "0:0:5 bad 0:0:5,6:7 0:0:5");
    EXPECT_EQ(cell(0, 0), 5);
    EXPECT_EQ(cell(1, 0), -1);
    EXPECT_EQ(mMap.mMapContainedStacks[index(2, 0)].size(), 1);
    EXPECT_EQ(mMap.mMapSubContainedStacks[index(2, 0)].getElement(0)->getElementDirect(0), 7);
}

TEST_F(MapMessages, TokensOutsideTheWindowAreSkipped) {
    // 80 cells wide: the window of 64 centred on x = 40 holds x 8 to 71.
    chunk(80, 1, 0, 0, tokens(80, "0:0:4"));
    // The window covers 40 - 32 = 8 up to 71, so x = 7 has no index although the chunk did contain
    // it.
    EXPECT_EQ(mMap.getMapIndex(7, 0), -1);
    EXPECT_EQ(cell(8, 0), 4);
    EXPECT_EQ(cell(71, 0), 4);
}

TEST_F(MapMessages, FirstChunkFindsTheNearestHomeMarker) {
    object(30, true);
    std::string raw = tokens(9, "0:0:0");
    // Cells (0,0) and (2,2) hold markers; the centre is (1, 1): (0,0) comes first in row order.
    raw = "0:0:30 " + tokens(7, "0:0:0") + " 0:0:30";
    // The marker that was found is visible here through the printed text, so capturing has to
    // begin before the chunk is handled.
    testing::internal::CaptureStdout();
    chunk(3, 3, 0, 0, raw);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Map center = 1,1\n"), std::string::npos);
    EXPECT_NE(out.find("Found starting home marker at 0,0\n"), std::string::npos);
}

TEST_F(MapMessages, ChangeWritesCellsAndSkipsGarbage) {
    emptyGround();
    // The second line is unreadable and the last lies outside the window; both are skipped and the
    // lines around them still take effect.
    change("1 1 0 20,5:6 -1\nthis is not a line\n2 2 9 21 -1\n99999 0 0 5 -1");
    EXPECT_EQ(cell(1, 1), 20);
    EXPECT_EQ(mMap.mMapContainedStacks[index(1, 1)].getElementDirect(0), 5);
    EXPECT_EQ(cell(2, 2), 21);
    EXPECT_EQ(mMap.mMapFloors[index(2, 2)], 9);
}

TEST_F(MapMessages, HeldChangeShowsItsFloorAtOnce) {
    emptyGround();
    LiveObject *p = addPerson(5, 0, 0);
    // Person 5 already has a message waiting, so a change caused by that person has to queue
    // behind it to keep the order.
    p->pendingReceivedMessages.emplace_back(stringDuplicate("PM\n5 0 0\n#"));
    change("1 1 8 20 -5");
    EXPECT_EQ(mMap.mMapFloors[index(1, 1)], 8);
    EXPECT_EQ(cell(1, 1), 0);
    p = mPeople.getGameObject(5);
    ASSERT_EQ(p->pendingReceivedMessages.size(), 2u);
    // The object part is stored as a complete message again, header and end mark included, ready
    // to be handled later.
    EXPECT_STREQ(p->pendingReceivedMessages[1].get(), "MX\n1 1 8 20 -5\n#");
}

TEST_F(MapMessages, SlideOntoAnEmptyCellShowsTheObjectThere) {
    emptyGround();
    change("0 0 0 20 -1");
    change("3 0 0 20 -1 0 0 2.0");
    int i = index(3, 0);
    EXPECT_EQ(cell(3, 0), 20);
    EXPECT_DOUBLE_EQ(mMap.mMapMoveSpeeds[i], 2.0);
    // The cell already holds the object and the offset of -3 draws it back at x = 0, from where it
    // slides to zero at the given speed.
    EXPECT_DOUBLE_EQ(mMap.mMapMoveOffsets[i].x, -3);
    EXPECT_FALSE(mMap.mMapTileFlips[i]);
    EXPECT_EQ(mMap.mMapCurAnimType[i], moving);
    EXPECT_EQ(mSliding.size(), 0);
    // From farther than 64 cells it lands at once.
    change("2 0 0 20 -1 -100 0 2.0");
    EXPECT_DOUBLE_EQ(mMap.mMapMoveSpeeds[index(2, 0)], 0);
}

TEST_F(MapMessages, SlideOntoAnOccupiedCellShowsTheOccupantUntilItEnds) {
    object(20);
    object(21);
    object(22);
    // The arrow (20) hits the target (21), which becomes 22.
    rule(20, 21, 0, 22);
    emptyGround();
    change("0 0 0 20 -1");
    change("3 0 0 21 -1");
    change("3 0 0 22 -1 0 0 2.0");
    EXPECT_EQ(cell(3, 0), 21);
    ASSERT_EQ(mSliding.size(), 1);
    EXPECT_EQ(mSliding.mMapExtraMovingObjects.getElement(0)->objectID, 20);
    EXPECT_EQ(mSliding.mMapExtraMovingObjectsDestObjectIDs.getElementDirect(0), 22);
    // Ending the slide writes the remembered result into the cell, which until now still showed
    // 21.
    mSliding.endExtraObjectMove(0, &mMap);
    EXPECT_EQ(cell(3, 0), 22);
}

TEST_F(MapMessages, ObjectPutDownLeavesTheHand) {
    object(20);
    emptyGround();
    LiveObject *p = addPerson(5, 0, 0);
    p->onScreen = true;
    p->heldObjectPos = {0.5, 0.25};
    p->holdingFlip = true;
    p->displayID = 20;
    // A positive person id means the object was put down from the hands; a negative one means the
    // person changed the cell without putting it down.
    change("1 0 0 20 5");
    int i = index(1, 0);
    EXPECT_EQ(mMap.mMapLastAnimType[i], held);
    // The hand was at x = 0.5 and the cell is at 1, so the object starts at -0.5 and moves into
    // place from the hand.
    EXPECT_DOUBLE_EQ(mMap.mMapDropOffsets[i].x, -0.5);
    EXPECT_DOUBLE_EQ(mMap.mMapDropOffsets[i].y, 0.25);
    // 220 is the using sound of object 20, which in this test is both the person's body and the
    // thing put down.
    EXPECT_EQ(mMap.mMapDropSounds[i].ids[0], 220);
    // The cell takes the flip the person had while holding the object, so it must be copied before
    // the person is turned.
    EXPECT_TRUE(mMap.mMapTileFlips[i]);
    // The person faces the cell it put the object on.
    EXPECT_FALSE(mPeople.getGameObject(5)->holdingFlip);
    EXPECT_TRUE(mMap.mMapPlayerPlacedFlags[i]);
}

TEST_F(MapMessages, SoundsOfChange) {
    object(20);
    object(21);
    object(30);
    struct Case {
        const char *before;
        const char *line;
        std::vector<std::string> sounds;
    };
    const Case cases[] = {
        // The world turns 20 into 21: 20 decays, 21 is made.
        {"1 1 0 20 -1", "1 1 0 21 -1", {"playSound 320 1 1", "playSound 121 1 1"}},
        // A person changes it: no decay sound.
        {"1 1 0 20 -1", "1 1 0 21 -5", {"playSound 121 1 1"}},
        // A new floor.
        {"1 1 0 0 -1", "1 1 30 0 -1", {"playSound 130 1 1"}},
        // Put down from the hands: no sound of change.
        {"1 1 0 0 -1", "1 1 0 21 5", {}},
        // Something put into a container by a person with empty hands.
        {"1 1 0 20 -1", "1 1 0 20,21 5", {"playSound 220 1 1"}},
    };
    addPerson(5, 0, 0);
    for (const Case &c : cases) {
        // Fresh ground for each case stops the object of one case from being the "before" of the
        // next.
        emptyGround();
        change(c.before);
        // Setting up the cell may make sounds of its own, so the record is emptied just before the
        // line under test.
        mSound.calls.clear();
        change(c.line);
        EXPECT_EQ(mSound.calls, c.sounds) << c.line;
    }
}

TEST_F(MapMessages, CreationSoundRules) {
    object(20);
    object(21);
    // The sound needs a change of object and a new object the bank knows: staying 20, becoming
    // empty and the unfiled 999 are all silent.
    EXPECT_FALSE(shouldCreationSoundPlay(20, 20));
    EXPECT_TRUE(shouldCreationSoundPlay(20, 21));
    EXPECT_TRUE(shouldCreationSoundPlay(0, 21));
    EXPECT_FALSE(shouldCreationSoundPlay(21, 0));
    EXPECT_FALSE(shouldCreationSoundPlay(20, 999));
}

TEST_F(MapMessages, FlightClearsTheWaitsAndPlacesThePerson) {
    LiveObject *p = addPerson(2, 0, 0);
    mPeople.ourID = 2;
    GridPos cells[2] = {{0, 0}, {1, 0}};
    // The person is given a path and a speed first, so the zeros below show that the flight ended
    // the walk.
    setPathToDest(p, cells, 2);
    p->currentSpeed = 0.1;
    mState.mFirstServerMessagesReceived = 3;
    mState.mDoneLoadingFirstObjectSet = true;
    handleFlightDest(mContext, "FD\n2 40 -7");
    p = mPeople.getGameObject(2);
    EXPECT_EQ(p->xd, 40);
    EXPECT_DOUBLE_EQ(p->currentPos.y, -7);
    EXPECT_EQ(p->pathLength, 0);
    EXPECT_EQ(p->currentSpeed, 0);
    // The value 3 loses its lowest bit, the one a map chunk sets, so the client waits for a new
    // chunk at the landing place while the other bit stays.
    EXPECT_EQ(mState.mFirstServerMessagesReceived, 2);
    EXPECT_FALSE(mState.mDoneLoadingFirstObjectSet);
    EXPECT_TRUE(mState.mPlayerInFlight);
}

TEST_F(MapMessages, ValleyAndBadBiomes) {
    // Rows repeat every 30 with a shift of 7: 23 + 7 = 30 and -37 + 7 = -30 are multiples of 30,
    // whereas 0 + 7 is not.
    handleValleySpacing("VS\n30 7");
    EXPECT_TRUE(isCulvertRow(23));
    EXPECT_FALSE(isCulvertRow(0));
    // A message that does not read keeps the rows.
    handleValleySpacing("VS\n12");
    EXPECT_TRUE(isCulvertRow(-37));
    // The rows outlive the test, so they are set again here instead of being left at 30 and 7.
    setValleyRows(40, 0);
    // The underscore in a name becomes a space, and a line without a number is skipped without
    // losing the one after it.
    handleBadBiomes(&mMapState, "BB\n4 Deep_Snow\nnope\n6 Swamp");
    ASSERT_EQ(mMapState.mBadBiomeIndices.size(), 2);
    EXPECT_STREQ(mMapState.mBadBiomeNames[0].get(), "Deep Snow");
    EXPECT_EQ(mMapState.mBadBiomeIndices.getElementDirect(1), 6);
    std::string many = "BB";
    // Five lines too many are sent, and the list stops at its limit.
    for (int i = 0; i < kMaxBadBiomes + 5; i++) {
        many += "\n" + std::to_string(i) + " B";
    }
    handleBadBiomes(&mMapState, many.c_str());
    EXPECT_EQ(mMapState.mBadBiomeIndices.size(), kMaxBadBiomes);
}

TEST_F(MapMessages, ChunkThroughTheMessageLoop) {
    receive(buildMapChunk(2, 2, 5, 5, "0:0:1 0:0:2 0:0:3 0:0:4"));
    EXPECT_TRUE(dispatchServerMessages(mContext));
    // Tokens fill the cells row by row, so the fourth one lands on the far corner of the 2 x 2
    // chunk at (5, 5).
    EXPECT_EQ(cell(6, 6), 4);
}

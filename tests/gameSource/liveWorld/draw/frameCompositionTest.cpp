/*
 * Checks the order in which drawWorldRows puts a frame together, and the window and held-object
 * helpers around it. A recorder stands in for the real cell, person and held-object draws and
 * writes one log line per call, so a test sets up cells and people, runs one frame and compares
 * the log. Objects live in the shared object bank, which is filled for a test and must be emptied
 * after it. The log grows from one frame to the next, so a test that draws twice clears it in
 * between.
 */
#include "gameSource/liveWorld/draw/frameComposition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brassLoom/util/random/JenkinsRandomSource.h"
#include "tests/support/HandMadeObject.h"

namespace {

// Records the order of the cell, person and replay draws.
class RowRecorder : public WorldRowCalls {
    public:
        void drawMapCell(int inMapI, int inScreenX, int inScreenY, char inHighlightOnly,
                         char inNoTimeEffects) override {
            (void)inScreenX;
            (void)inScreenY;
            std::string s = "cell " + std::to_string(inMapI);
            if (inHighlightOnly) {
                s += " highlight";
            }
            if (inNoTimeEffects) {
                s += " behindParts";
            }
            log.push_back(s);
        }
        // The returned pack decides whether a held object is drawn later: its id is the held
        // object's, or -1 for empty hands. A negative holdingID, which names a held person, also
        // gives -1.
        ObjectAnimPack drawLiveObject(LiveObject *inObj, SimpleVector<LiveObject *> *inSpeakers,
                                      SimpleVector<doublePair> *inSpeakersPos) override {
            (void)inSpeakers;
            (void)inSpeakersPos;
            log.push_back("person " + std::to_string(inObj->id));
            ObjectAnimPack p;
            p.inObjectID = inObj->holdingID > 0 ? inObj->holdingID : -1;
            return p;
        }
        void drawObjectAnim(const ObjectAnimPack &inPack) override {
            log.push_back("held " + std::to_string(inPack.inObjectID));
        }
        std::vector<std::string> log;
};

// A map window emptied to id 0, with three object kinds: 100 is ordinary, 101 is drawn behind
// people and 102 is a permanent wall.
class Rows : public ::testing::Test {
    protected:
        Rows()
            : mRand(340403), mMap(&mRand), mStill(100, 1), mBehind(101, 1), mWall(102, 1) {
            for (int i = 0; i < mMap.numCells(); i++) {
                mMap.mMap[i] = 0;
            }
            mStill.fileInBank();
            mBehind.fileInBank();
            mWall.fileInBank();
            // The bank derives some flags from the description: set them on its copies.
            getObject(101)->drawBehindPlayer = true;
            getObject(102)->wallLayer = true;
            getObject(102)->permanent = true;
        }
        ~Rows() override { freeObjectBank(); }

        int cell(int inWorldX, int inWorldY) { return mMap.getMapIndex(inWorldX, inWorldY); }

        void put(int inWorldX, int inWorldY, int inID) { mMap.mMap[cell(inWorldX, inWorldY)] = inID; }

        // The person is moved into the list, so the reference must be looked up there by id; the
        // local is of no use afterwards. The casts cut toward zero: y 4.8 gives yd 4.
        LiveObject &person(int inID, doublePair inPos, double inAge) {
            LiveObject o;
            o.id = inID;
            o.currentPos = inPos;
            o.xd = (int)inPos.x;
            o.yd = (int)inPos.y;
            o.age = inAge;
            mPeople.insertByAge(std::move(o));
            return *mPeople.getGameObject(inID);
        }

        // Returns a copy of the whole log so far, not just the lines of this frame.
        std::vector<std::string> draw(const CellHighlights *inHighlights = NULL,
                                      bool inPhoto = false,
                                      doublePair inViewCenter = {0, 0}) {
            FrameWindows w = computeFrameWindows(inViewCenter, mMap);
            drawWorldRows(w, &mMap, &mSliding, &mPeople, &mRecorder, inHighlights, inPhoto,
                          &mSpeakers, &mSpeakersPos);
            return mRecorder.log;
        }

        static int indexOf(const std::vector<std::string> &inLog, const std::string &inEntry) {
            for (size_t i = 0; i < inLog.size(); i++) {
                if (inLog[i] == inEntry) {
                    return (int)i;
                }
            }
            return -1;
        }

        // The map is constructed with a pointer to the random source, so mRand has to be declared
        // before it.
        JenkinsRandomSource mRand;
        MapWindow mMap;
        SlidingObjects mSliding;
        GameObjects mPeople;
        RowRecorder mRecorder;
        SimpleVector<LiveObject *> mSpeakers;
        SimpleVector<doublePair> mSpeakersPos;
        HandMadeObject mStill, mBehind, mWall;
};

}  // namespace

// Person 2 was added second, has the higher id and stands further right, so age alone can put it
// first.
TEST_F(Rows, OnOneRowTheOlderPersonIsDrawnFirst) {
    person(1, {0, 0}, 20);
    person(2, {1, 0}, 50);
    std::vector<std::string> log = draw();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "person 2");
    EXPECT_EQ(log[1], "person 1");
}

TEST_F(Rows, AWalkerBelongsToTheRowOfItsYLessAFifth) {
    put(0, 5, 100);
    put(0, 4, 100);
    struct Case {
        double y;
        // Less a fifth, 4.6 becomes 4.4 and rounds to row 4, while 4.8 becomes 4.6 and rounds to
        // row 5. In both cases yd is 4, so the row must come from currentPos.
        int row;
    } cases[] = {{4.6, 4}, {4.8, 5}};
    for (const Case &c : cases) {
        mRecorder.log.clear();
        mPeople.clearLiveObjects();
        LiveObject &p = person(7, {0, c.y}, 30);
        // A speed above zero makes this person a walker.
        p.currentSpeed = 2;
        // One row up, so that row 5 is inside the window.
        std::vector<std::string> log = draw(NULL, false, {0, 128});
        int personAt = indexOf(log, "person 7");
        // The person comes just before the ordinary objects of its own row.
        int own = indexOf(log, "cell " + std::to_string(cell(0, c.row)));
        EXPECT_EQ(personAt + 1, own) << c.y;
    }
}

TEST_F(Rows, PeopleComeAfterBehindPartsAndBeforeWallsOfTheirRow) {
    put(0, 0, 101);
    put(1, 0, 102);
    put(2, 0, 100);
    put(0, 1, 100);
    person(3, {3, 0}, 30);
    std::vector<std::string> log = draw();
    // The higher row lies further back and comes first. Within row 0 the kind decides and not x:
    // the wall at x 1 comes after the ordinary object at x 2.
    std::vector<std::string> expected = {
        "cell " + std::to_string(cell(0, 1)),  "cell " + std::to_string(cell(0, 0)),
        "person 3", "cell " + std::to_string(cell(2, 0)), "cell " + std::to_string(cell(1, 0))};
    EXPECT_EQ(log, expected);
}

TEST_F(Rows, ASlidingObjectIsDrawnOnceInTheRowItShowsIn) {
    int i = cell(0, 2);
    mMap.mMap[i] = 100;
    mMap.mMapMoveSpeeds[i] = 3;
    // The object shows at y 2 - 0.7 = 1.3, nearest to row 1, while its cell stays in row 2. If
    // both rows took it, the log would hold two lines.
    mMap.mMapMoveOffsets[i] = {0, -0.7};
    std::vector<std::string> log = draw();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "cell " + std::to_string(i));
}

TEST_F(Rows, AnExtraSlidingObjectIsDrawnInItsCellWhichIsPutBackAfter) {
    put(2, 1, 102);
    ExtraMapObject slide;
    slide.objectID = 100;
    slide.moveSpeed = 2;
    // From cell y 1 the slide shows at 1.3, so it still falls in row 1.
    slide.moveOffset = {0, 0.3};
    mSliding.addExtraObjectMove(slide, GridPos{2, 1}, 100);
    std::vector<std::string> log = draw();
    std::string c = "cell " + std::to_string(cell(2, 1));
    // The slide (visible row 1) and then the wall of the cell itself.
    std::vector<std::string> expected = {c, c};
    EXPECT_EQ(log, expected);
    // The wall's id must be back in the cell and the slide's id back in its own record, or the
    // next frame would draw the wrong objects.
    EXPECT_EQ(mMap.mMap[cell(2, 1)], 102);
    EXPECT_EQ(mSliding.mMapExtraMovingObjects.getElement(0)->objectID, 100);
}

TEST_F(Rows, ABehindPlayerCellIsDrawnOnceButForItsHighlight) {
    put(1, 1, 101);
    CellHighlights h;
    h.curMouseOverID = 101;
    h.curMouseOverBehind = true;
    h.curMouseOverSpot = mMap.getMapPos(1, 1);
    std::vector<std::string> log = draw(&h);
    std::string c = "cell " + std::to_string(cell(1, 1));
    // The second draw of the same cell carries the highlight flag, so it adds the glow and is no
    // repeat of the object.
    std::vector<std::string> expected = {c, c + " highlight"};
    EXPECT_EQ(log, expected);

    mRecorder.log.clear();
    // In a photo the highlight pass is left out, which leaves only the plain draw.
    EXPECT_EQ(draw(&h, true).size(), 1u);
}

TEST_F(Rows, HeldObjectIsDrawnAfterItsHolder) {
    LiveObject &p = person(4, {0, 0}, 30);
    p.holdingID = 100;
    std::vector<std::string> log = draw();
    std::vector<std::string> expected = {"person 4", "held 100"};
    EXPECT_EQ(log, expected);
}

TEST_F(Rows, AHeldObjectOnItsWayToTheHandsComesAfterTheRowsObjectsBeforeItsWalls) {
    LiveObject &p = person(4, {0, 0}, 30);
    p.holdingID = 100;
    // With the override set, the held object no longer follows straight after its holder but waits
    // for the ordinary objects of the row.
    p.heldPosOverride = true;
    put(1, 0, 100);
    put(2, 0, 102);
    std::vector<std::string> log = draw();
    std::vector<std::string> expected = {"person 4", "cell " + std::to_string(cell(1, 0)),
                                         "held 100", "cell " + std::to_string(cell(2, 0))};
    EXPECT_EQ(log, expected);
}

TEST(FrameWindowsTest, ClampedAtTheMapWindowsEdge) {
    JenkinsRandomSource r(1);
    MapWindow map(&r);
    FrameWindows w = computeFrameWindows({0, 0}, map);
    EXPECT_EQ(w.xStart, 25);
    EXPECT_EQ(w.xEnd, 39);
    EXPECT_EQ(w.yStart, 26);
    EXPECT_EQ(w.yEnd, 36);
    // Moving the view 31 cells left turns 25..39 into -6..8, cut to 0..8. Moving it 30 cells up
    // turns 26..36 into 56..66, cut to 56..63.
    w = computeFrameWindows({-31 * 128, 30 * 128}, map);
    EXPECT_EQ(w.xStart, 0);
    EXPECT_EQ(w.xEnd, 8);
    EXPECT_EQ(w.yEnd, 63);
    EXPECT_EQ(w.yStart, 56);
    // The floor start is not cut at the edge, so it can be negative and is no map index as it
    // stands.
    EXPECT_EQ(w.xStartFloor, -5);
}

TEST(HeldPack, AnUnlearnedToolIsTurnedHalfAWay) {
    HandMadeObject tool(200, 1);
    tool.fileInBank();
    // Set index 0 already counts as a tool set.
    getObject(200)->toolSetIndex = 0;
    getObject(200)->heldInHand = true;
    GameObjects people;
    LiveObject holder;
    holder.id = 1;
    holder.holdingID = 200;
    ObjectAnimPack pack;
    pack.inObjectID = 200;
    pack.inRot = 0;
    pack.inPos = {0, 0};
    ASSERT_TRUE(prepareHeldPack(&holder, &people, &pack));
    // Rotation is counted in whole turns, so 0.5 is upside down. The pack is changed in place,
    // which is why inRot is set back to 0 before the second call.
    EXPECT_DOUBLE_EQ(pack.inRot, 0.5);
    EXPECT_DOUBLE_EQ(pack.inPos.y, -6);

    holder.heldLearned = true;
    pack.inRot = 0;
    ASSERT_TRUE(prepareHeldPack(&holder, &people, &pack));
    EXPECT_DOUBLE_EQ(pack.inRot, 0);
    freeObjectBank();
}

TEST(HeldPack, ADyingBabysHeldObjectIsAdded) {
    GameObjects people;
    LiveObject baby;
    baby.id = 9;
    baby.dying = true;
    baby.holdingID = 33;
    people.insertByAge(std::move(baby));
    LiveObject holder;
    // A negative holdingID names a held person: -9 is the person with id 9, who must be found in
    // the people list.
    holder.holdingID = -9;
    holder.heldPosOverride = true;
    ObjectAnimPack pack;
    pack.inObjectID = 0;
    EXPECT_FALSE(prepareHeldPack(&holder, &people, &pack));
    // A false return does not mean an untouched pack: the object in the baby's hands is still
    // handed over in it.
    EXPECT_EQ(pack.additionalHeldID, 33);
}

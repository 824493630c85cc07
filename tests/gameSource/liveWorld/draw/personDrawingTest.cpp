/*
 * Checks how one person is drawn: where the body lands on screen, how it is turned, and what comes
 * back for the caller to draw. Each test adds a person at cell (2, 3), calls drawLiveObject and
 * looks at the recorded sprites and the returned pack. The sprites are small test images loaded
 * into a real window, and a map from handle to sprite id tells them apart. Sprites, objects and
 * animations sit in global banks that are emptied after every test.
 */
#include "gameSource/liveWorld/draw/personDrawing.h"

#include <gtest/gtest.h>

#include <vector>

#include "gameSource/appState/gameState.h"
#include "gameSource/content/animationBank.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/spriteBank.h"
#include "tests/support/DrawCallRecorder.h"
#include "tests/support/FakeGameClock.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/HandMadeObject.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSpriteFolder.h"

namespace {

const int bodyID = 30, stoneID = 31, horseID = 32;

class PersonDrawingTest : public ::testing::Test {
    protected:
        // Members are destroyed in reverse order, so the change of directory ends before the
        // folder itself is removed.
        TempDir dir;
        ScopedChdir chdir{dir.path()};
        FakeGameClock clock;
        GLTestWindow window{64, 64};
        GameObjects people;
        PageState state;
        PersonDrawContext context;
        HandMadeObject body{bodyID, 1};
        HandMadeObject stone{stoneID, 1};
        HandMadeObject horse{horseID, 2};
        std::map<SpriteHandle, int> idOfHandle;

        void SetUp() override {
            ASSERT_TRUE(window.isOpen()) << window.error();
            ASSERT_TRUE(loadTestSprites(dir, {{1, "Body", 20, 20},
                                              {2, "Stone", 8, 8},
                                              {3, "Saddle", 30, 10},
                                              {4, "Mane", 30, 10}}));
            for (int id = 1; id <= 4; id++) {
                // Handles are known only once the sprites are loaded, so the map is filled here.
                idOfHandle[getSprite(id)] = id;
            }
            body.sprite(0, 1, 0, 0);
            stone.sprite(0, 2, 0, 0);
            horse.sprite(0, 3, 0, 0);
            horse.sprite(1, 4, 0, 0);
            horse->rideable = true;
            ASSERT_EQ(body.fileInBank(), bodyID);
            ASSERT_EQ(stone.fileInBank(), stoneID);
            ASSERT_EQ(horse.fileInBank(), horseID);
            // Movement per frame is scaled by this factor; 1 keeps the expected step sizes plain.
            getGameState()->frameRateFactor = 1;
            context = {&people, &state, NULL, 0, 0};
        }
        void TearDown() override {
            freeAnimationBank();
            freeObjectBank();
            freeSpriteBank();
        }

        LiveObject *addPerson(int inID, double inAge) {
            LiveObject p;
            p.id = inID;
            p.displayID = bodyID;
            p.allSpritesLoaded = true;
            p.age = inAge;
            // Age runs on from this time, so setting it to the present keeps the person at exactly
            // inAge.
            p.lastAgeSetTime = clock.now();
            // The position is in cells of 128 units, so the body is expected at (256, 384).
            p.currentPos = {2, 3};
            people.insertByAge(std::move(p));
            return people.getGameObject(inID);
        }

        std::vector<DrawCallRecorder::Draw> drawsOf(const DrawCallRecorder &inRec, int inSprite) {
            std::vector<DrawCallRecorder::Draw> out;
            for (const DrawCallRecorder::Draw &d : inRec.sprites()) {
                // Looking up an unknown handle adds it with id 0, which matches none of the ids 1
                // to 4.
                if (idOfHandle[d.sprite] == inSprite) {
                    out.push_back(d);
                }
            }
            return out;
        }
};

// An id of -1 in the pack tells the caller that there is nothing held to draw. The speaker lists
// may be NULL.
TEST_F(PersonDrawingTest, NotYetLoadedIsOnScreenButDrawsNothing) {
    LiveObject *p = addPerson(1, 20);
    p->allSpritesLoaded = false;
    DrawCallRecorder rec;
    ObjectAnimPack pack = drawLiveObject(context, p, NULL, NULL);
    EXPECT_EQ(pack.inObjectID, -1);
    EXPECT_TRUE(p->onScreen);
    EXPECT_TRUE(rec.draws().empty());
}

TEST_F(PersonDrawingTest, ActionBobReachesItsAmplitudeHalfwayThrough) {
    struct Case { int tx, ty; double dx, dy; };
    // Own cell: straight down 14.4; the cell below: 28.8; to the right: 57.6.
    const Case cases[] = {{2, 3, 0, -14.4}, {2, 2, 0, -28.8}, {3, 3, 57.6, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tx * 10 + c.ty);
        // The same id is used for each case, so the previous person has to go first.
        people.clearLiveObjects();
        LiveObject *p = addPerson(1, 20);
        p->actionTargetX = c.tx;
        p->actionTargetY = c.ty;
        p->pendingActionAnimationProgress = 0.5f;
        SimpleVector<LiveObject *> speakers;
        SimpleVector<doublePair> speakersPos;
        // Only a person with speech is entered in the speaker lists. The text is on the heap
        // because currentSpeech owns it.
        p->currentSpeech.reset(new char[3]{'h', 'i', 0});
        DrawCallRecorder rec;
        drawLiveObject(context, p, &speakers, &speakersPos);
        std::vector<DrawCallRecorder::Draw> d = drawsOf(rec, 1);
        ASSERT_EQ(d.size(), 1u);
        EXPECT_NEAR(d[0].pos.x, 256 + c.dx, 1e-9);
        EXPECT_NEAR(d[0].pos.y, 384 + c.dy, 1e-9);
        ASSERT_EQ(speakersPos.size(), 1);
        // The speaker position moves along with the bob, so the speech stays with the body.
        EXPECT_NEAR(speakersPos.getElementDirect(0).x, 256 + c.dx, 1e-9);
    }
}

TEST_F(PersonDrawingTest, NewbornLiesOnItsSideOnceLanded) {
    LiveObject *p = addPerson(1, 0.1);
    DrawCallRecorder rec;
    drawLiveObject(context, p, NULL, NULL);
    std::vector<DrawCallRecorder::Draw> d = drawsOf(rec, 1);
    ASSERT_EQ(d.size(), 1u);
    // Rotation is in whole turns, so 0.25 is a quarter turn; lying down also shifts the body 32
    // units, a quarter of a cell, to the left.
    EXPECT_DOUBLE_EQ(d[0].rot, 0.25);
    EXPECT_DOUBLE_EQ(d[0].pos.x, 256 - 32);
    // Still more than half a cell from landing: upright.
    p->heldByDropOffset = {0, 2};
    rec.clear();
    drawLiveObject(context, p, NULL, NULL);
    d = drawsOf(rec, 1);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_DOUBLE_EQ(d[0].rot, 0);
}

TEST_F(PersonDrawingTest, HeldSlideSpeedsUpAfterThirtyFrames) {
    LiveObject *p = addPerson(1, 20);
    p->holdingID = stoneID;
    p->heldPosOverride = true;
    // The object starts 8 cells to the right at the person's own height, so the slide runs left
    // and x alone measures the step.
    p->heldObjectPos = {10, 3};
    // Up to 30 steps the slide keeps its base speed, here 0.0625 of a cell per frame.
    p->heldPosSlideStepCount = 10;
    DrawCallRecorder rec;
    ObjectAnimPack pack = drawLiveObject(context, p, NULL, NULL);
    double firstStep = 10 - p->heldObjectPos.x;
    EXPECT_NEAR(firstStep, 0.0625, 1e-3);
    EXPECT_EQ(pack.inObjectID, stoneID);
    p->heldPosSlideStepCount = 60;
    // The first call has already moved the object, so the second step is measured from here.
    double before = p->heldObjectPos.x;
    drawLiveObject(context, p, NULL, NULL);
    // (60 / 30) squared: four times the step.
    EXPECT_NEAR(before - p->heldObjectPos.x, 0.25, 1e-2);
}

TEST_F(PersonDrawingTest, RiderIsDrawnNowAndTheMountComesBackAtThePersonsPosition) {
    LiveObject *p = addPerson(1, 20);
    p->holdingID = horseID;
    DrawCallRecorder rec;
    ObjectAnimPack pack = drawLiveObject(context, p, NULL, NULL);
    std::vector<DrawCallRecorder::Draw> s = rec.sprites();
    // Only the body is drawn; neither of the horse's two sprites is, since the caller draws the
    // mount from the pack.
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(idOfHandle[s[0].sprite], 1);
    EXPECT_EQ(pack.inObjectID, horseID);
    EXPECT_DOUBLE_EQ(pack.inPos.x, 256);
    EXPECT_DOUBLE_EQ(pack.inPos.y, 384);
}

}  // namespace

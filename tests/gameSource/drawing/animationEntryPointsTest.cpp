/*
 * Tests the drawing calls that take an animation type and find the records themselves. The first
 * fixture records the draws of a box with a lid, to check that contained items follow an animated
 * slot and that the layer cutoff lasts for one draw. The second draws a coloured person into a
 * real window and reads pixels back, to check places, colours, the highlight and an emotion
 * overlay. Both fixtures file sprites, objects and animations in global banks and empty them after
 * each test.
 */
#include "gameSource/drawing/animationEntryPoints.h"

#include <gtest/gtest.h>

#include <math.h>

#include <map>
#include <vector>

#include "gameSource/content/animationBank.h"
#include "gameSource/content/bodyGeometry.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/spriteBank.h"
#include "tests/support/DrawCallRecorder.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/HandMadeObject.h"
#include "tests/support/HandMadePerson.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSpriteFolder.h"

namespace {

const ClothingSet noClothing = {NULL, NULL, NULL, NULL, NULL, NULL};
enum SpriteID { boxSpriteID = 1, lidSpriteID, itemSpriteID };
const int boxID = 50, itemID = 51;

// The box is a chain: the slot hangs on the lid and the lid on the body, so a turn of the lid has
// to carry the item with it. No animation is filed in SetUp, so a test that does not call
// fileTurningLid gets the still drawing.
class AnimationEntryPointsTest : public ::testing::Test {
    protected:
        TempDir dir;
        ScopedChdir chdir{dir.path()};
        GLTestWindow window{64, 64};
        std::map<SpriteHandle, int> idOfHandle;
        // A box whose lid (sprite 1) hangs on the body and carries the one slot.
        HandMadeObject box{boxID, 2, 1};
        HandMadeObject item{itemID, 1};

        void SetUp() override {
            ASSERT_TRUE(window.isOpen()) << window.error();
            std::vector<TestSprite> sprites = {{boxSpriteID, "Box", 20, 10},
                                               {lidSpriteID, "Lid", 20, 4},
                                               {itemSpriteID, "Item", 8, 4, false, 0, 0, 0, 0,
                                                8, 2}};
            ASSERT_TRUE(loadTestSprites(dir, sprites));
            for (const TestSprite &s : sprites) {
                idOfHandle[getSprite(s.id)] = s.id;
            }
            box.sprite(0, boxSpriteID, 0, 0);
            box.sprite(1, lidSpriteID, 0, 0);
            // Both sprites lie at the origin, so the lid turns about (0, 0) and the slot, 10 to
            // the right, swings around that point.
            box->spriteParent[1] = 0;
            box->slotPos[0] = {10, 0};
            box->slotParent[0] = 1;
            item.sprite(0, itemSpriteID, 0, 0);
            ASSERT_EQ(box.fileInBank(), boxID);
            ASSERT_EQ(item.fileInBank(), itemID);
        }
        // Emptied in reverse order of filing, so that animations go before their objects and
        // objects before their sprites.
        void TearDown() override {
            freeAnimationBank();
            freeObjectBank();
            freeSpriteBank();
        }

        // The turn is in whole circles, clockwise when positive: 0.25 is a quarter turn. The
        // body's entry stays neutral. A turn of 0 gives a record that moves nothing but still
        // sends the box through the animated drawing.
        void fileTurningLid(double inTurn) {
            std::vector<SpriteAnimationRecord> entries(2);
            for (SpriteAnimationRecord &e : entries) {
                defaultRecord(&e);
            }
            entries[1].rotPhase = inTurn;
            AnimationRecord r = {};
            r.objectID = boxID;
            r.type = ground;
            r.extraIndex = -1;
            r.numSprites = 2;
            r.spriteAnim = entries.data();
            addAnimation(&r, true);
        }

        // Even with a count of 0 and a null list this calls the form that draws contents, which
        // splits the object into a layer behind the slots and one in front.
        void drawBox(AnimType inType, char inFlip, int inNumContained, int *inContained) {
            drawObjectAnim(boxID, inType, 0, 1, ground, 0, 0, nullptr, endAnimType, endAnimType,
                           {0, 0}, 0, false, inFlip, -1, 0, false, false, noClothing, nullptr,
                           inNumContained, inContained, nullptr);
        }

        // Gives the first match; a missing sprite fails the test without ending it.
        DrawCallRecorder::Draw drawOf(const DrawCallRecorder &inRec, int inSpriteID) {
            for (const DrawCallRecorder::Draw &d : inRec.sprites()) {
                if (idOfHandle[d.sprite] == inSpriteID) {
                    return d;
                }
            }
            ADD_FAILURE() << "sprite " << inSpriteID << " not drawn";
            return DrawCallRecorder::Draw();
        }
};

TEST_F(AnimationEntryPointsTest, ItemsTurnWithTheirAnimatedSlot) {
    fileTurningLid(0.25);
    int contained[1] = {itemID};
    doublePair centre = getObjectCenterOffset(getObject(itemID));
    // The item is placed with its centre on the slot, so the centre offset has to turn with it
    // before it is subtracted.
    doublePair turnedCentre = rotate(centre, -2 * M_PI * 0.25);
    // The slot at (10, 0) swings a quarter turn clockwise about the lid's still position.
    doublePair expected = sub({0, -10}, turnedCentre);
    for (char flip : {0, 1}) {
        SCOPED_TRACE((int)flip);
        DrawCallRecorder rec;
        // ground2 is drawn with the ground record.
        drawBox(ground2, flip, 1, contained);
        DrawCallRecorder::Draw d = drawOf(rec, itemSpriteID);
        // The flip mirrors x and reverses the turn, while y stays as it was.
        EXPECT_NEAR(d.pos.x, flip ? -expected.x : expected.x, 1e-9);
        EXPECT_NEAR(d.pos.y, expected.y, 1e-9);
        EXPECT_NEAR(d.rot, flip ? -0.25 : 0.25, 1e-9);
        // The behind layer is empty, so the item comes first, under the front layer.
        ASSERT_EQ(rec.sprites().size(), 3u);
        // Three draws in all: the item, then the box and its lid.
        EXPECT_EQ(idOfHandle[rec.sprites()[0].sprite], itemSpriteID);
    }
}

TEST_F(AnimationEntryPointsTest, WithoutAnimationTheStillDrawingTakesTheLayerCutoff) {
    // Lets one sprite through, so only the box body is drawn and the lid is left out.
    setAnimLayerCutoff(1);
    DrawCallRecorder rec;
    HoldingPos h = drawObjectAnim(boxID, 2, ground, 0, 1, ground, 0, 0, nullptr, endAnimType,
                                  endAnimType, {0, 0}, 0, false, false, -1, 0, false, false,
                                  noClothing, nullptr, nullptr, nullptr);
    // The box is not a person, so there is no hand to hold anything.
    EXPECT_FALSE(h.valid);
    ASSERT_EQ(rec.sprites().size(), 1u);
    EXPECT_EQ(idOfHandle[rec.sprites()[0].sprite], boxSpriteID);
    // The draw uses the cutoff up and leaves -1, so it has to be set again before each draw it
    // should affect.
    EXPECT_EQ(getAnimLayerCutoff(), -1);

    // Drawn with contents the cutoff is spent on the behind-slot layer (empty here), so the
    // front layer draws both sprites, still or animated.
    setAnimLayerCutoff(1);
    rec.clear();
    drawBox(ground, false, 0, nullptr);
    EXPECT_EQ(rec.sprites().size(), 2u);
    // A neutral record, so that the same count is now checked through the animated drawing.
    fileTurningLid(0);
    setAnimLayerCutoff(1);
    rec.clear();
    drawBox(ground, false, 0, nullptr);
    EXPECT_EQ(rec.sprites().size(), 2u);
    EXPECT_EQ(getAnimLayerCutoff(), -1);
}

const int personID = 10, headEmotSpriteID = 420, headEmotID = 421;

// The person drawn for real: blue, with a red body and a green head, whose standing
// animation moves the body (and the upper body hanging on it) 10 to the right.
class AnimatedPersonPixelsTest : public ::testing::Test {
    protected:
        TempDir dir;
        ScopedChdir chdir{dir.path()};
        GLTestWindow window{64, 64};
        HandMadeObject person{personID, numPersonSprites};
        HandMadeObject headEmot{headEmotID, 1};
        // Only the last field, the head overlay, names an object.
        Emotion emotion = {nullptr, 0, 0, 0, 0, 0, headEmotID};

        void SetUp() override {
            ASSERT_TRUE(window.isOpen()) << window.error();
            std::vector<TestSprite> sprites = personSprites();
            sprites.push_back({headEmotSpriteID, "Emot", 4, 4});
            ASSERT_TRUE(loadTestSprites(dir, sprites));
            makePerson(&person);
            // Everything is blue at first, so the red body and green head set below can be told
            // from the other sprites by channel.
            for (int i = 0; i < numPersonSprites; i++) {
                person->spriteColor[i] = {0, 0, 1};
            }
            person->spriteColor[3] = {1, 0, 0};
            person->spriteColor[6] = {0, 1, 0};
            headEmot.sprite(0, headEmotSpriteID, 0, 0);
            // Yellow shares green with the head, so red is the channel that shows where the
            // overlay lies.
            headEmot->spriteColor[0] = {1, 1, 0};
            ASSERT_EQ(person.fileInBank(), personID);
            ASSERT_EQ(headEmot.fileInBank(), headEmotID);
            std::vector<SpriteAnimationRecord> entries(numPersonSprites);
            for (SpriteAnimationRecord &e : entries) {
                defaultRecord(&e);
            }
            // Only the body gets a move; the head shifts by 10 because it hangs on the body.
            entries[3].offset = {10, 0};
            AnimationRecord r = {};
            r.objectID = personID;
            r.type = ground;
            r.extraIndex = -1;
            r.numSprites = numPersonSprites;
            r.spriteAnim = entries.data();
            addAnimation(&r, true);
            // On black, a pixel with almost no light in any channel means that nothing was drawn
            // there.
            window.clear(0, 0, 0, 1);
        }
        void TearDown() override {
            setAnimationEmotion(nullptr);
            freeAnimationBank();
            freeObjectBank();
            freeSpriteBank();
        }

        // From (0, -45) the moved body lies at (10, -5) and the head at (10, 25).
        void drawPerson(float inHighlight) {
            drawObjectAnimHighlighted(inHighlight, personID, ground, 0, 1, ground, 0, 0,
                                      nullptr, endAnimType, endAnimType, {0, -45}, 0, false,
                                      false, 30, 0, false, false, noClothing, nullptr, 0,
                                      nullptr, nullptr);
        }
};

TEST_F(AnimatedPersonPixelsTest, SpritesShowTheirColoursWhereTheAnimationPutsThem) {
    drawPerson(0);
    GLTestWindow::Pixel body = window.readWorldPixel(10, -6);
    EXPECT_GT(body.r, 200);
    EXPECT_LT(body.g + body.b, 30);
    // Taken 3 left of the head's centre, where the 4 wide head overlay of the last test does not
    // reach.
    GLTestWindow::Pixel head = window.readWorldPixel(7, 25);
    EXPECT_GT(head.g, 200);
    EXPECT_LT(head.r + head.b, 30);
    // Where the body would stand still, nothing.
    GLTestWindow::Pixel still = window.readWorldPixel(0, -7);
    // This is the body's place without the animation. Red here would mean the move was ignored.
    EXPECT_LT(still.r + still.g + still.b, 30);
}

TEST_F(AnimatedPersonPixelsTest, HighlightBrightensTheObjectOnly) {
    drawPerson(1);
    // A glow of 0.35 white over the solid body, added to its red.
    GLTestWindow::Pixel body = window.readWorldPixel(10, -6);
    // Red is already full and stays at its limit, so the glow shows in the other channels: 0.35 *
    // 255 is about 89.
    EXPECT_GT(body.r, 240);
    EXPECT_NEAR(body.g, 89, 12);
    EXPECT_NEAR(body.b, 89, 12);
    // The glow must keep to the shape of the drawn sprites: neither the body's still position nor
    // the far corner may brighten.
    GLTestWindow::Pixel outside = window.readWorldPixel(0, -7);
    EXPECT_LT(outside.r + outside.g + outside.b, 30);
    GLTestWindow::Pixel corner = window.readWorldPixel(-28, 28);
    EXPECT_LT(corner.r + corner.g + corner.b, 30);
}

TEST_F(AnimatedPersonPixelsTest, HeadEmotionLiesOverTheMovedHead) {
    setAnimationEmotion(&emotion);
    drawPerson(0);
    // The head moved with the body to (10, 25), and the overlay has to follow it there. It covers
    // x from 8 to 12, so the pixel at 7 below is still plain green.
    GLTestWindow::Pixel emot = window.readWorldPixel(10, 25);
    EXPECT_GT(emot.r, 200);
    EXPECT_GT(emot.g, 200);
    EXPECT_LT(emot.b, 30);
    GLTestWindow::Pixel head = window.readWorldPixel(7, 25);
    EXPECT_GT(head.g, 200);
    EXPECT_LT(head.r, 30);
}

}  // namespace

#include "gameSource/drawing/objectDrawing.h"

#include <gtest/gtest.h>

#include <math.h>

#include <map>
#include <vector>

#include "gameSource/content/objectBank.h"
#include "gameSource/content/spriteBank.h"
#include "tests/support/DrawCallRecorder.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/HandMadePerson.h"
#include "tests/support/TempDir.h"

namespace {

// Sprites beyond the person's: plain boxes, one multiplicative, one that keeps its
// orientation when flipped, and a box of 8 x 4 whose visible part sits in its top half.
enum ExtraSpriteID { boxSpriteID = 1, shadeSpriteID, noFlipSpriteID, itemSpriteID, lidSpriteID };

const ClothingSet noClothing = {NULL, NULL, NULL, NULL, NULL, NULL};

class ObjectDrawingTest : public ::testing::Test {
    protected:
        TempDir dir;
        ScopedChdir chdir{dir.path()};
        GLTestWindow window{64, 64};
        std::map<SpriteHandle, int> idOfHandle;

        void SetUp() override {
            ASSERT_TRUE(window.isOpen()) << window.error();
            std::vector<TestSprite> sprites = personSprites();
            sprites.push_back({boxSpriteID, "Box", 20, 10});
            sprites.push_back({shadeSpriteID, "Shade", 8, 8, true, 0, 0, 0, 0, 0, 0, 128, 128, 128});
            sprites.push_back({noFlipSpriteID, "LetterNoFlip", 8, 8});
            sprites.push_back({itemSpriteID, "Item", 8, 4, false, 0, 0, 0, 0, 8, 2});
            sprites.push_back({lidSpriteID, "Lid", 20, 4});
            ASSERT_TRUE(loadTestSprites(dir, sprites));
            for (const TestSprite &s : sprites) {
                idOfHandle[getSprite(s.id)] = s.id;
            }
        }
        void TearDown() override {
            freeObjectBank();
            freeSpriteBank();
        }

        std::vector<int> drawnIDs(const DrawCallRecorder &inRec) {
            std::vector<int> ids;
            for (const DrawCallRecorder::Draw &d : inRec.sprites()) {
                ids.push_back(idOfHandle[d.sprite]);
            }
            return ids;
        }

        // The first draw of a sprite id.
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

int part(int inIndex) {
    return personSpriteID(inIndex);
}

TEST_F(ObjectDrawingTest, ClothedPersonDrawsInLayerOrderWithAnchoredClothing) {
    HandMadeObject person(10, numPersonSprites);
    makePerson(&person);
    HandMadeOutfit outfit;
    DrawCallRecorder rec;
    HoldingPos h = drawObject(person.record(), 2, {100, 50}, 0, false, false, 30, 0, false,
                              false, outfit.set());

    // Shoes right after their feet, bottom, tunic and backpack just before the top of the back
    // arm, the hat last; the baby head is out of its age range.
    EXPECT_EQ(drawnIDs(rec),
              (std::vector<int>{part(0), backShoeSpriteID, part(1), frontShoeSpriteID, part(2),
                                part(3), bottomSpriteID, tunicSpriteID, backpackSpriteID,
                                part(4), part(5), part(6), part(7), part(8), part(9), part(10),
                                hatSpriteID}));
    struct Where {
        int spriteID;
        double x, y;
    };
    const Where where[] = {
        {part(3), 100, 90},           {tunicSpriteID, 100, 88},   {bottomSpriteID, 100, 75},
        {backpackSpriteID, 94, 90},   {backShoeSpriteID, 91, 54}, {frontShoeSpriteID, 109, 54},
        {hatSpriteID, 100, 130},      {part(7), 102, 122},
    };
    for (const Where &w : where) {
        SCOPED_TRACE(w.spriteID);
        DrawCallRecorder::Draw d = drawOf(rec, w.spriteID);
        EXPECT_EQ(d.pos.x, w.x);
        EXPECT_EQ(d.pos.y, w.y);
        EXPECT_EQ(d.zoom, 1);
        EXPECT_FALSE(d.flip);
    }
    // Held at the back hand.
    EXPECT_TRUE(h.valid);
    EXPECT_EQ(h.pos.x, 86);
    EXPECT_EQ(h.pos.y, 80);
    EXPECT_TRUE(rec.modesAllOff());
}

TEST_F(ObjectDrawingTest, FlippedRotatedAndScaledPerson) {
    HandMadeObject person(10, numPersonSprites);
    makePerson(&person);
    person->spriteRot[3] = 0.1;
    HandMadeOutfit outfit;
    ClothingSet tunicOnly = noClothing;
    tunicOnly.tunic = outfit.tunic.record();

    DrawCallRecorder rec;
    drawObject(person.record(), 2, {0, 0}, 0, false, true, 30, 0, false, false, tunicOnly);
    DrawCallRecorder::Draw body = drawOf(rec, part(3));
    EXPECT_TRUE(body.flip);
    EXPECT_DOUBLE_EQ(body.rot, -0.1);
    EXPECT_EQ(drawOf(rec, part(10)).pos.x, -14);
    // The tunic lies over the mirrored body, offset by its mirrored offset.
    outfit.tunic->clothingOffset = {3, -2};
    rec.clear();
    drawObject(person.record(), 2, {0, 0}, 0, false, true, 30, 0, false, false, tunicOnly);
    EXPECT_EQ(drawOf(rec, tunicSpriteID).pos.x, -3);
    EXPECT_EQ(drawOf(rec, tunicSpriteID).pos.y, 38);
    EXPECT_TRUE(drawOf(rec, tunicSpriteID).flip);

    // A quarter turn clockwise takes the body from straight above to the right; the scale
    // reaches the sprites, not the clothing.
    rec.clear();
    drawObject(person.record(), 2, {0, 0}, 0.25, false, false, 30, 0, false, false, tunicOnly,
               0.5);
    body = drawOf(rec, part(3));
    EXPECT_NEAR(body.pos.x, 20, 1e-9);
    EXPECT_NEAR(body.pos.y, 0, 1e-9);
    EXPECT_EQ(body.zoom, 0.5);
    EXPECT_DOUBLE_EQ(body.rot, 0.35);
    DrawCallRecorder::Draw tunic = drawOf(rec, tunicSpriteID);
    EXPECT_NEAR(tunic.pos.x, 23, 1e-9);
    EXPECT_NEAR(tunic.pos.y, -2, 1e-9);
    EXPECT_EQ(tunic.zoom, 1);
    EXPECT_EQ(tunic.rot, 0.25);
}

TEST_F(ObjectDrawingTest, BabyHeadAndBodySinkAndTheHatFollows) {
    HandMadeObject person(10, numPersonSprites);
    makePerson(&person);
    HandMadeOutfit outfit;
    ClothingSet hatOnly = noClothing;
    hatOnly.hat = outfit.hat.record();
    DrawCallRecorder rec;
    drawObject(person.record(), 2, {0, 0}, 0, false, false, 0, 0, false, false, hatOnly);
    std::vector<int> ids = drawnIDs(rec);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), part(6)), 0);
    // At age 0 the baby head (index 11) is the head: H = 60 - 40 gives a head offset of
    // -12 and the body sinks by 30; the head hangs from the body and takes both.
    EXPECT_EQ(drawOf(rec, part(3)).pos.y, 10);
    EXPECT_EQ(drawOf(rec, part(11)).pos.y, 18);
    EXPECT_EQ(drawOf(rec, part(4)).pos.y, 15);
    EXPECT_EQ(drawOf(rec, part(0)).pos.y, 4);
    EXPECT_EQ(drawOf(rec, hatSpriteID).pos.y, 28);

    // Old: the head leans toward the front foot and sinks; its children move with it.
    rec.clear();
    drawObject(person.record(), 2, {0, 0}, 0, false, true, 60, 0, false, false, hatOnly);
    EXPECT_EQ(drawOf(rec, part(6)).pos.x, -16);
    EXPECT_EQ(drawOf(rec, part(6)).pos.y, 70 - 11);
    EXPECT_EQ(drawOf(rec, part(7)).pos.x, -18);
    EXPECT_EQ(drawOf(rec, hatSpriteID).pos.x, -16);
    EXPECT_EQ(drawOf(rec, hatSpriteID).pos.y, 69);
}

TEST_F(ObjectDrawingTest, LimbHidingAndHoldingPositions) {
    HandMadeObject person(10, numPersonSprites);
    makePerson(&person);
    HandMadeOutfit outfit;
    struct Case {
        const char *name;
        int hideClosestArm;
        bool hideAllLimbs, notInPlace;
        std::vector<int> hidden;
        bool valid;
        int holdingPart;
    };
    const int backShoe = backShoeSpriteID, frontShoe = frontShoeSpriteID;
    const Case cases[] = {
        {"none", 0, false, false, {}, true, 5},
        {"front arm", 1, false, false, {part(9), part(10)}, true, 3},
        {"back arm", -1, false, false, {part(4), part(5)}, true, 3},
        {"held at body", -2, false, false, {}, true, 3},
        {"all limbs", 0, true, false,
         {part(0), part(1), part(2), part(4), part(5), part(9), part(10), backShoe, frontShoe},
         false, 0},
        {"all limbs at body", -2, true, false,
         {part(0), part(1), part(2), part(4), part(5), part(9), part(10), backShoe, frontShoe},
         true, 3},
        {"not in place yet", 1, true, true, {}, true, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DrawCallRecorder rec;
        HoldingPos h = drawObject(person.record(), 2, {0, 0}, 0, false, false, 30,
                                  c.hideClosestArm, c.hideAllLimbs, c.notInPlace, outfit.set());
        std::vector<int> ids = drawnIDs(rec);
        for (int hiddenID : c.hidden) {
            EXPECT_EQ(std::count(ids.begin(), ids.end(), hiddenID), 0) << hiddenID;
        }
        // Clothing that hangs at the top of the back arm stays, hidden arm or not.
        EXPECT_EQ(std::count(ids.begin(), ids.end(), tunicSpriteID), 1);
        EXPECT_EQ(ids.size(), 17 - c.hidden.size());
        EXPECT_EQ(h.valid, c.valid);
        if (c.valid) {
            EXPECT_EQ(h.pos.x, person->spritePos[c.holdingPart].x);
            EXPECT_EQ(h.pos.y, person->spritePos[c.holdingPart].y);
        }
    }

    // One hand: nothing to hold with unless held at the body.
    person->spriteInvisibleWhenHolding[10] = false;
    DrawCallRecorder rec;
    EXPECT_FALSE(drawObject(person.record(), 2, {0, 0}, 0, false, false, 30, 0, false, false,
                            noClothing)
                     .valid);
    // The holding rotation is the body sprite's as drawn.
    person->spriteRot[3] = 0.125;
    HoldingPos h = drawObject(person.record(), 2, {0, 0}, 0.5, false, false, 30, -2, false,
                              false, noClothing);
    EXPECT_TRUE(h.valid);
    EXPECT_DOUBLE_EQ(h.rot, 0.625);
}

TEST_F(ObjectDrawingTest, ClothingDrawnMidPassLeavesTheWearersLimbsAlone) {
    HandMadeObject person(10, numPersonSprites);
    makePerson(&person);
    // A tunic of as many sprites as the person, drawn before the back arm: its own limb
    // flags (none) must not replace the person's for the sprites still to come.
    HandMadeObject bigTunic(307, numPersonSprites);
    bigTunic->clothing = 't';
    for (int i = 0; i < numPersonSprites; i++) {
        bigTunic.sprite(i, tunicSpriteID, 0, 0);
    }
    ClothingSet worn = noClothing;
    worn.tunic = bigTunic.record();
    DrawCallRecorder rec;
    HoldingPos h = drawObject(person.record(), 2, {0, 0}, 0, false, false, 30, -1, true, false,
                              worn);
    std::vector<int> ids = drawnIDs(rec);
    for (int hidden : {0, 1, 2, 4, 5, 9, 10}) {
        EXPECT_EQ(std::count(ids.begin(), ids.end(), part(hidden)), 0) << hidden;
    }
    EXPECT_EQ(std::count(ids.begin(), ids.end(), tunicSpriteID), numPersonSprites);
    EXPECT_TRUE(h.valid);
    EXPECT_EQ(h.pos.y, 40);
}

TEST_F(ObjectDrawingTest, LayerSelectionCutoffAndClothingVisibility) {
    HandMadeObject thing(20, 5);
    for (int i = 0; i < 5; i++) {
        thing.sprite(i, boxSpriteID, i, 0);
    }
    thing->spriteBehindSlots[1] = true;
    thing->spriteBehindSlots[3] = true;
    // A non-person: with any arm value but 0 the holding position is sprite 0.
    DrawCallRecorder rec;
    HoldingPos h = drawObject(thing.record(), 0, {0, 0}, 0, false, false, -1, -2, false, false,
                              noClothing);
    ASSERT_EQ(rec.sprites().size(), 2u);
    EXPECT_EQ(rec.sprites()[0].pos.x, 1);
    EXPECT_FALSE(h.valid);
    rec.clear();
    h = drawObject(thing.record(), 1, {0, 0}, 0, false, false, -1, -2, false, false, noClothing);
    EXPECT_EQ(rec.sprites().size(), 3u);
    EXPECT_TRUE(h.valid);
    EXPECT_EQ(h.pos.x, 0);

    rec.clear();
    setObjectDrawLayerCutoff(2);
    drawObject(thing.record(), 2, {0, 0}, 0, false, false, -1, 0, false, false, noClothing);
    EXPECT_EQ(rec.sprites().size(), 2u);
    drawObject(thing.record(), 2, {0, 0}, 0, false, false, -1, 0, false, false, noClothing);
    EXPECT_EQ(rec.sprites().size(), 7u);

    // A person whose sprites are not behind the slots draws only the hat in layer 0.
    HandMadeObject person(10, numPersonSprites);
    makePerson(&person);
    HandMadeOutfit outfit;
    rec.clear();
    drawObject(person.record(), 0, {0, 0}, 0, false, false, 30, 0, false, false, outfit.set());
    EXPECT_EQ(drawnIDs(rec), std::vector<int>{hatSpriteID});

    // Clothing sprites hidden while worn (1) or shown only while worn (2).
    HandMadeObject coat(21, 3);
    coat->clothing = 't';
    coat.sprite(0, boxSpriteID, 0, 0);
    coat.sprite(1, shadeSpriteID, 0, 0);
    coat.sprite(2, noFlipSpriteID, 0, 0);
    coat->spriteInvisibleWhenWorn[1] = 1;
    coat->spriteInvisibleWhenWorn[2] = 2;
    rec.clear();
    drawObject(coat.record(), 2, {0, 0}, 0, true, false, -1, 0, false, false, noClothing);
    EXPECT_EQ(drawnIDs(rec), (std::vector<int>{boxSpriteID, noFlipSpriteID}));
    rec.clear();
    drawObject(coat.record(), 2, {0, 0}, 0, false, false, -1, 0, false, false, noClothing);
    EXPECT_EQ(drawnIDs(rec), (std::vector<int>{boxSpriteID, shadeSpriteID}));
}

TEST_F(ObjectDrawingTest, ColoursBlendModesAndKeptOrientation) {
    HandMadeObject thing(20, 4);
    thing.sprite(0, boxSpriteID, 0, 0);
    thing->spriteColor[0] = {0.5f, 0.25f, 1};
    thing.sprite(1, shadeSpriteID, 0, 0);
    thing.sprite(2, boxSpriteID, 0, 0);
    thing->spriteAdditiveBlend = new char[4]{0, 0, 1, 0};
    thing.sprite(3, noFlipSpriteID, 5, 0);
    thing->spriteHFlip[3] = false;

    DrawCallRecorder rec;
    drawObject(thing.record(), 2, {0, 0}, 0, false, false, -1, 0, false, false, noClothing);
    std::vector<DrawCallRecorder::Draw> d = rec.sprites();
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[0].color.r, 0.5f);
    EXPECT_EQ(d[0].color.g, 0.25f);
    EXPECT_EQ(d[0].color.a, 1);
    EXPECT_TRUE(d[1].multiplicative);
    EXPECT_FALSE(d[1].additiveTexture);
    EXPECT_EQ(d[1].color.a, 0);
    EXPECT_TRUE(d[2].additive);
    EXPECT_FALSE(d[3].additive || d[3].multiplicative);
    EXPECT_TRUE(rec.modesAllOff());

    // Under a global fade the multiplicative sprite goes through additive colouring instead.
    rec.clear();
    rec.setTotalFade(0.5f);
    drawObject(thing.record(), 2, {0, 0}, 0, false, false, -1, 0, false, false, noClothing);
    d = rec.sprites();
    EXPECT_TRUE(d[1].additiveTexture);
    EXPECT_EQ(d[1].color.r, 0);
    EXPECT_EQ(d[1].color.a, 0);
    EXPECT_TRUE(rec.modesAllOff());

    // The override colour replaces every tint, alpha included.
    rec.clear();
    setSpriteColorOverride(true, {0, 1, 0, 0.5f});
    drawObject(thing.record(), 2, {0, 0}, 0, false, false, -1, 0, false, false, noClothing);
    setSpriteColorOverride(false, {1, 1, 1, 1});
    EXPECT_EQ(rec.sprites()[0].color.g, 1);
    EXPECT_EQ(rec.sprites()[0].color.r, 0);
    EXPECT_EQ(rec.sprites()[0].color.a, 0.5f);

    // Flipped: the kept-orientation sprite is not mirrored (unless its own flip says so) and
    // takes its x from the numeral positions when the object has them.
    struct Case {
        bool hFlip;
        bool hasNoFlipX;
        double x;
        bool drawnFlipped;
    };
    const Case cases[] = {{false, false, -5, false},
                          {true, false, -5, true},
                          {false, true, -7, false}};
    for (const Case &c : cases) {
        thing->spriteHFlip[3] = c.hFlip;
        delete[] thing->spriteNoFlipXPos;
        thing->spriteNoFlipXPos = c.hasNoFlipX ? new double[4]{0, 0, 0, 7} : NULL;
        rec.clear();
        drawObject(thing.record(), 2, {0, 0}, 0, false, true, -1, 0, false, false, noClothing);
        EXPECT_EQ(rec.sprites()[3].pos.x, c.x);
        EXPECT_EQ(rec.sprites()[3].flip, c.drawnFlipped);
        EXPECT_TRUE(rec.sprites()[0].flip);
    }
    // noFlip objects are never mirrored.
    thing->noFlip = true;
    rec.clear();
    drawObject(thing.record(), 2, {0, 0}, 0, false, true, -1, 0, false, false, noClothing);
    EXPECT_FALSE(rec.sprites()[0].flip);
    EXPECT_EQ(rec.sprites()[3].pos.x, 5);
}

TEST_F(ObjectDrawingTest, MissingSpritesDrawNothingButTheRestGoesOn) {
    HandMadeObject empty(22, 0);
    DrawCallRecorder rec;
    HoldingPos h = drawObject(empty.record(), 2, {3, 4}, 0, false, false, 30, -2, false, false,
                              noClothing);
    EXPECT_FALSE(h.valid);
    EXPECT_TRUE(rec.draws().empty());
    empty->person = true;
    h = drawObject(empty.record(), 2, {3, 4}, 0, false, false, 30, -2, false, false, noClothing);
    EXPECT_FALSE(h.valid);

    // A sprite id without a record: nothing is drawn for it, the holding position still is.
    HandMadeObject ghost(23, 1);
    ghost.sprite(0, 777, 2, 2);
    h = drawObject(ghost.record(), 2, {0, 0}, 0, false, false, -1, -2, false, false, noClothing);
    EXPECT_TRUE(rec.sprites().empty());
    EXPECT_TRUE(h.valid);
    EXPECT_EQ(h.pos.x, 2);
}

class ContainerDrawingTest : public ObjectDrawingTest {
    protected:
        HandMadeObject box{30, 2, 3};
        HandMadeObject item{31, 1, 2};
        HandMadeObject pebble{32, 1};

        void SetUp() override {
            ObjectDrawingTest::SetUp();
            box.sprite(0, lidSpriteID, 0, 12);
            box.sprite(1, boxSpriteID, 0, 0);
            box->spriteBehindSlots[1] = true;
            box->slotPos[0] = {-10, 5};
            box->slotPos[1] = {0, 5};
            box->slotPos[2] = {10, 5};
            box->slotVert[2] = true;
            item.sprite(0, itemSpriteID, 0, 0);
            item->spriteInvisibleWhenContained[0] = false;
            item->slotPos[0] = {-2, 0};
            item->slotPos[1] = {2, 0};
            pebble.sprite(0, shadeSpriteID, 0, 0);
            pebble->spriteInvisibleWhenContained[0] = true;
            ASSERT_EQ(item.fileInBank(), 31);
            ASSERT_EQ(pebble.fileInBank(), 32);
        }
};

TEST_F(ContainerDrawingTest, ItemsSitInTheirSlotsBetweenTheTwoLayers) {
    int contained[4] = {31, 31, 31, 31};
    DrawCallRecorder rec;
    HoldingPos h = drawObject(box.record(), {100, 0}, 0, false, false, -1, -2, false, false,
                              noClothing, 4, contained, NULL);
    // Behind layer, three of the four items (three slots), front layer.
    EXPECT_EQ(drawnIDs(rec), (std::vector<int>{boxSpriteID, itemSpriteID, itemSpriteID,
                                               itemSpriteID, lidSpriteID}));
    EXPECT_TRUE(h.valid);
    EXPECT_EQ(h.pos.y, 12);

    // One front sprite: items are centred on their centre offset.
    doublePair centre = getObjectCenterOffset(getObject(31));
    std::vector<DrawCallRecorder::Draw> d = rec.sprites();
    EXPECT_EQ(d[1].pos.x, 100 - 10 - centre.x);
    EXPECT_EQ(d[1].pos.y, 5 - centre.y);
    // The vertical slot turns the item (and its centring) by its offset plus a quarter.
    EXPECT_DOUBLE_EQ(d[3].rot, 0.25);
    doublePair turned = rotate(centre, -2 * M_PI * 0.25);
    EXPECT_NEAR(d[3].pos.x, 110 - turned.x, 1e-9);
    EXPECT_NEAR(d[3].pos.y, 5 - turned.y, 1e-9);

    // All sprites behind the slots: bottom-centre offsets (of a wide sprite over a narrow
    // one, so that the two centres differ).
    HandMadeObject stack(33, 2);
    stack.sprite(0, itemSpriteID, 0, -10);
    stack.sprite(1, boxSpriteID, 0, 0);
    ASSERT_EQ(stack.fileInBank(), 33);
    int stacked[1] = {33};
    box->spriteBehindSlots[0] = true;
    rec.clear();
    drawObject(box.record(), {0, 0}, 0, false, false, -1, 0, false, false, noClothing, 1,
               stacked, NULL);
    doublePair bottom = getObjectBottomCenterOffset(getObject(33));
    EXPECT_NE(bottom.y, getObjectCenterOffset(getObject(33)).y);
    EXPECT_EQ(drawnIDs(rec),
              (std::vector<int>{lidSpriteID, boxSpriteID, itemSpriteID, boxSpriteID}));
    EXPECT_EQ(rec.sprites()[3].pos.y, 5 - bottom.y);
    EXPECT_EQ(rec.sprites()[3].pos.x, -10 - bottom.x);

    // Flipped and turned: the slot offset is mirrored after turning the other way.
    box->spriteBehindSlots[0] = false;
    rec.clear();
    drawObject(box.record(), {0, 0}, 0.25, false, true, -1, 0, false, false, noClothing, 1,
               contained, NULL);
    doublePair off = rotate(sub(box->slotPos[0], centre), 2 * M_PI * 0.25);
    EXPECT_NEAR(rec.sprites()[1].pos.x, -off.x, 1e-9);
    EXPECT_NEAR(rec.sprites()[1].pos.y, off.y, 1e-9);
    EXPECT_TRUE(rec.sprites()[1].flip);
}

TEST_F(ContainerDrawingTest, HiddenSlotsMissingObjectsAndContainedOnlySprites) {
    int contained[3] = {32, 9999, 31};
    DrawCallRecorder rec;
    drawObject(box.record(), {0, 0}, 0, false, false, -1, 0, false, false, noClothing, 3,
               contained, NULL);
    // The pebble hides while contained; the id without object is skipped.
    EXPECT_EQ(drawnIDs(rec), (std::vector<int>{boxSpriteID, itemSpriteID, lidSpriteID}));
    EXPECT_FALSE(isDrawnObjectContained());

    box->slotsInvis = true;
    rec.clear();
    drawObject(box.record(), {0, 0}, 0, false, false, -1, 0, false, false, noClothing, 3,
               contained, NULL);
    EXPECT_EQ(drawnIDs(rec), (std::vector<int>{boxSpriteID, lidSpriteID}));
}

TEST_F(ContainerDrawingTest, SubContainedItemsSitInsideTheirItem) {
    pebble->spriteInvisibleWhenContained[0] = false;
    ASSERT_EQ(pebble.fileInBank(), 32);
    item->spriteBehindSlots[0] = true;
    ASSERT_EQ(item.fileInBank(), 31);
    int contained[2] = {31, 31};
    SimpleVector<int> sub[2];
    sub[1].push_back(32);
    sub[1].push_back(32);
    sub[1].push_back(32);
    DrawCallRecorder rec;
    drawObject(box.record(), {0, 0}, 0, false, false, -1, 0, false, false, noClothing, 2,
               contained, sub);
    // Slot 0 plainly; slot 1: its behind layer, two pebbles (two slots), its front layer
    // (empty here).
    EXPECT_EQ(drawnIDs(rec), (std::vector<int>{boxSpriteID, itemSpriteID, itemSpriteID,
                                               shadeSpriteID, shadeSpriteID, lidSpriteID}));
    std::vector<DrawCallRecorder::Draw> d = rec.sprites();
    doublePair pebbleCentre = getObjectCenterOffset(getObject(32));
    EXPECT_EQ(d[3].pos.x, d[2].pos.x - 2 - pebbleCentre.x);
    EXPECT_EQ(d[4].pos.x, d[2].pos.x + 2 - pebbleCentre.x);
}

TEST(HeldObjects, ArmParametersAndHeldRotations) {
    HandMadeObject thing(40, 0);
    struct ArmCase {
        bool inHand, rideable;
        int hideClosestArm;
        bool hideAll;
    };
    const ArmCase arms[] = {{true, false, 0, false}, {false, true, 0, true},
                            {false, false, -2, false}};
    for (const ArmCase &c : arms) {
        thing->heldInHand = c.inHand;
        thing->rideable = c.rideable;
        int hide = 7;
        char all = 7;
        getArmHoldingParameters(thing.record(), &hide, &all);
        EXPECT_EQ(hide, c.hideClosestArm);
        EXPECT_EQ((bool)all, c.hideAll);
    }
    int hide = 7;
    char all = 7;
    getArmHoldingParameters(NULL, &hide, &all);
    EXPECT_EQ(hide, 0);
    EXPECT_FALSE(all);

    thing->heldInHand = true;
    thing->rideable = false;
    thing->heldOffset = {10, 0};
    struct RotCase {
        double holdingRot;
        double heldRot;
    };
    const RotCase rots[] = {{1.25, 0.25}, {-1.5, -0.5}, {1, 1},      {-1, -1},
                            {0, 0},       {2, 1},       {3.75, 0.75}, {1e300, 1},
                            {-1e300, -1}, {NAN, 0},     {INFINITY, 0}};
    for (const RotCase &c : rots) {
        SCOPED_TRACE(c.holdingRot);
        HoldingPos h = {true, {100, 100}, c.holdingRot};
        doublePair pos;
        double rot = 9;
        computeHeldDrawPos(h, {0, 0}, thing.record(), false, &pos, &rot);
        EXPECT_EQ(rot, c.heldRot);
        EXPECT_TRUE(std::isfinite(pos.x) && std::isfinite(pos.y));
    }
    doublePair pos;
    double rot;
    // Unturned, then a quarter turn clockwise takes the offset from the right to below.
    computeHeldDrawPos({true, {100, 100}, 0}, {0, 0}, thing.record(), false, &pos, &rot);
    EXPECT_EQ(pos.x, 110);
    EXPECT_EQ(pos.y, 100);
    computeHeldDrawPos({true, {100, 100}, 0.25}, {0, 0}, thing.record(), false, &pos, &rot);
    EXPECT_NEAR(pos.x, 100, 1e-9);
    EXPECT_NEAR(pos.y, 90, 1e-9);
    // Flipped: mirrored offset, mirrored rotation.
    computeHeldDrawPos({true, {100, 100}, 0.25}, {0, 0}, thing.record(), true, &pos, &rot);
    EXPECT_NEAR(pos.x, 100, 1e-9);
    EXPECT_NEAR(pos.y, 90, 1e-9);
    EXPECT_EQ(rot, -0.25);
    // Invalid holding position: anchored at inPos, never turned. Rideable: never turned.
    computeHeldDrawPos({false, {100, 100}, 0.25}, {5, 5}, thing.record(), false, &pos, &rot);
    EXPECT_EQ(pos.x, 15);
    EXPECT_EQ(rot, 0);
    thing->rideable = true;
    computeHeldDrawPos({true, {100, 100}, 0.25}, {5, 5}, thing.record(), false, &pos, &rot);
    EXPECT_EQ(pos.x, 110);
    EXPECT_EQ(rot, 0);
    computeHeldDrawPos({true, {100, 100}, 0.25}, {5, 5}, NULL, false, &pos, &rot);
    EXPECT_EQ(pos.x, 100);
    EXPECT_EQ(rot, 0);
}

TEST(SplitDrawing, SkipFlagsSelectOnePassAndComeBack) {
    HandMadeObject thing(41, 4);
    thing->spriteBehindPlayer = new char[4]{1, 0, 1, 0};
    thing->spriteSkipDrawing[3] = true;
    struct Case {
        bool drawBehind, skipAll;
        std::vector<char> flags;
    };
    const Case cases[] = {{false, false, {1, 0, 1, 1}},
                          {true, false, {0, 1, 0, 1}},
                          {false, true, {1, 1, 1, 1}}};
    for (const Case &c : cases) {
        prepareToSkipSprites(thing.record(), c.drawBehind, c.skipAll);
        EXPECT_EQ(std::vector<char>(thing->spriteSkipDrawing, thing->spriteSkipDrawing + 4),
                  c.flags);
        restoreSkipDrawing(thing.record());
        EXPECT_EQ(std::vector<char>(thing->spriteSkipDrawing, thing->spriteSkipDrawing + 4),
                  (std::vector<char>{0, 0, 0, 1}));
    }
    // A larger object grows the saved copy.
    HandMadeObject big(42, 40);
    big->spriteSkipDrawing[39] = true;
    prepareToSkipSprites(big.record(), false, true);
    restoreSkipDrawing(big.record());
    EXPECT_EQ(big->spriteSkipDrawing[38], 0);
    EXPECT_EQ(big->spriteSkipDrawing[39], 1);
}

TEST_F(ObjectDrawingTest, PixelsOfAClothedPersonInARealWindow) {
    HandMadeObject person(10, numPersonSprites);
    makePerson(&person);
    HandMadeOutfit outfit;
    ClothingSet hatOnly = noClothing;
    hatOnly.hat = outfit.hat.record();
    for (int i = 0; i < numPersonSprites; i++) {
        person->spriteColor[i] = {1, 0, 0};
    }
    outfit.hat->spriteColor[0] = {0, 0, 1};
    window.clear(0, 0, 0, 1);
    // Drawn from (0, -50): the body lies at (0, -10), the head at (0, 20) and the hat
    // (12 x 12) over it at (0, 30), reaching into the top of the 64 x 64 window.
    drawObject(person.record(), 2, {0, -50}, 0, false, false, 30, 0, false, false, hatOnly);
    GLTestWindow::Pixel body = window.readWorldPixel(0, -10);
    EXPECT_GT(body.r, 200);
    EXPECT_LT(body.b, 50);
    GLTestWindow::Pixel hat = window.readWorldPixel(0, 28);
    EXPECT_GT(hat.b, 200);
    EXPECT_LT(hat.r, 50);
    GLTestWindow::Pixel empty = window.readWorldPixel(-28, 0);
    EXPECT_LT(empty.r + empty.g + empty.b, 30);

    // A multiplicative sprite of half grey over the body halves its red.
    HandMadeObject shade(43, 1);
    shade.sprite(0, shadeSpriteID, 0, 0);
    drawObject(shade.record(), 2, {0, -10}, 0, false, false, -1, 0, false, false, noClothing);
    GLTestWindow::Pixel shaded = window.readWorldPixel(0, -10);
    EXPECT_GT(shaded.r, 100);
    EXPECT_LT(shaded.r, 160);
    EXPECT_LT(shaded.g, 20);
}

}  // namespace

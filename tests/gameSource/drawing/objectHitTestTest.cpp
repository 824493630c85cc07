/*
 * Checks which part of an object lies under a point, how wide and tall an object counts as, and
 * whether one object's sprites occur in another. The tests use small synthetic sprites with known
 * opaque areas, so each expected number can be worked out by hand. A fixture loads those sprites
 * from a temporary directory and empties the global banks after each test. Objects passed as a
 * record need no filing, but those looked up by id must go through fileInBank first. Picking tests
 * send a point through hitAt.
 */
#include "gameSource/drawing/objectHitTest.h"

#include <gtest/gtest.h>

#include <vector>

#include "gameSource/content/animationBank.h"
#include "gameSource/content/spriteBank.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/HandMadePerson.h"
#include "tests/support/TempDir.h"

namespace {

// Plate: 40 x 20, all opaque. Bar: 20 x 4, all opaque. Shade: multiplicative. Notch: 20 x 20,
// opaque in its right half only. Low: 20 x 20, opaque from row 8 down. Ghost: metadata
// without a picture, so its hit map never loads.
enum HitSpriteID { plateID = 1, barID, shadeID, notchID, lowID, ghostID };

// An index of -1 means that kind of part was not hit. A distance of 0 is a direct hit, a small
// positive one is the distance to an empty slot, and 9999999 means nothing was found.
struct Hit {
    double d;
    int sprite, clothing, slot;
};

class ObjectHitTest : public ::testing::Test {
    protected:
        // Order matters: chdir takes its path from dir, and members are destroyed in reverse, so
        // the working directory is released before the directory itself goes.
        TempDir dir;
        ScopedChdir chdir{dir.path()};
        GLTestWindow window{32, 32};

        void SetUp() override {
            ASSERT_TRUE(window.isOpen()) << window.error();
            std::vector<TestSprite> sprites = personSprites();
            sprites.push_back({plateID, "Plate", 40, 20});
            sprites.push_back({barID, "Bar", 20, 4});
            sprites.push_back({shadeID, "Shade", 20, 20, true});
            // The last four numbers bound the opaque area as left, top, right and bottom: here
            // columns 10 to 20 over the full height.
            sprites.push_back({notchID, "Notch", 20, 20, false, 0, 0, 10, 0, 20, 20});
            sprites.push_back({lowID, "Low", 20, 20, false, 0, 0, 0, 8, 20, 20});
            ASSERT_TRUE(loadTestSprites(dir, sprites));
            // The ghost gets only its text file, written after the first load, so the bank has to
            // be emptied and loaded again to pick it up. The two checks below prove that the
            // record exists while its hit map does not.
            dir.write("sprites/" + std::to_string(ghostID) + ".txt", "Ghost 0");
            freeSpriteBank();
            loadTestSprites(dir, {});
            ASSERT_NE(getSpriteRecord(ghostID), nullptr);
            ASSERT_EQ(getSpriteRecord(ghostID)->hitMap, nullptr);
        }
        // The banks are global and outlive the fixture, so sprites and objects left in them would
        // be visible to the next test.
        void TearDown() override {
            freeAnimationBank();
            freeObjectBank();
            freeSpriteBank();
        }

        // Puts the arguments that vary most first and defaults the rest to an unclothed, unworn
        // object with no age and no picked layer.
        Hit hitAt(ObjectRecord *inObject, double inX, double inY, char inFlip = false,
                  SimpleVector<int> *inContained = NULL, bool inEmptySlots = false,
                  ClothingSet *inClothing = NULL, SimpleVector<int> *inClothingContained = NULL,
                  double inAge = -1, int inPicked = -1, bool inTransparent = false,
                  char inWorn = false) {
            Hit h;
            h.d = getClosestObjectPart(inObject, inClothing, inContained, inClothingContained,
                                       inWorn, inAge, inPicked, inFlip, (float)inX, (float)inY,
                                       &h.sprite, &h.clothing, &h.slot, inTransparent,
                                       inEmptySlots);
            return h;
        }
};

// Distances are compared without tolerance. That works because the expected ones are whole numbers
// (0, 10, 15 and 9999999) that floating point holds exactly.
void expectHit(Hit inHit, double inD, int inSprite, int inClothing, int inSlot) {
    EXPECT_EQ(inHit.d, inD);
    EXPECT_EQ(inHit.sprite, inSprite);
    EXPECT_EQ(inHit.clothing, inClothing);
    EXPECT_EQ(inHit.slot, inSlot);
}

TEST_F(ObjectHitTest, BehindSlotSpritesGiveWayToNearSlots) {
    HandMadeObject tray(10, 1, 1);
    // The plate reaches x -20 to 20.
    tray.sprite(0, plateID, 0, 0);
    tray->spriteBehindSlots[0] = true;
    // The slot sits 5 beyond the plate's right edge, so some points are near the slot while still
    // on the plate.
    tray->slotPos[0] = {25, 0};
    HandMadeObject stick(11, 1);
    stick.sprite(0, barID, 0, 0);
    ASSERT_EQ(stick.fileInBank(), 11);
    SimpleVector<int> contents;
    contents.push_back(11);
    // An empty list, as opposed to NULL, is passed together with the empty-slots flag below, which
    // makes the bare slot a candidate.
    SimpleVector<int> nothing;

    {
        SCOPED_TRACE("empty tray");
        expectHit(hitAt(tray.record(), -15, 0), 0, 0, -1, -1);
        // 10 from the empty slot beats the plate; 20 away the plate stands.
        expectHit(hitAt(tray.record(), 15, 0, false, &nothing, true), 10, -1, -1, 0);
        expectHit(hitAt(tray.record(), 5, 0, false, &nothing, true), 0, 0, -1, -1);
        // Off everything: the distance to the slot, or nothing at all.
        expectHit(hitAt(tray.record(), 40, 0, false, &nothing, true), 15, -1, -1, 0);
        // The same point as above, but without the empty-slots flag the slot is no candidate and
        // the distance keeps its "nothing found" value.
        expectHit(hitAt(tray.record(), 40, 0), 9999999, -1, -1, -1);
    }
    {
        SCOPED_TRACE("stick in the slot");
        // The stick is centred on its centre offset (-1, -1): it sits at (26, 1), from 16 to
        // 36.
        expectHit(hitAt(tray.record(), 18, 1, false, &contents), 0, 0, -1, 0);
        // At x 18 plate and stick overlap, so the result carries both sprite 0 and slot 0. At x 30
        // the plate has ended and only the slot is reported.
        expectHit(hitAt(tray.record(), 30, 1, false, &contents), 0, -1, -1, 0);
        // Flipped, the slot and the stick are mirrored.
        expectHit(hitAt(tray.record(), -30, 1, true, &contents), 0, -1, -1, 0);
        // The mirrored stick runs from -36 to -16, so the place where it lay unflipped is now
        // bare.
        expectHit(hitAt(tray.record(), 30, 1, true, &contents), 9999999, -1, -1, -1);
    }
    {
        SCOPED_TRACE("vertical slot");
        tray->slotVert[0] = true;
        // Turned a quarter with its centring: the stick stands upright at (26, -1).
        expectHit(hitAt(tray.record(), 26, 7, false, &contents), 0, -1, -1, 0);
        // x 35 would be on the lying stick (16 to 36), but it is 9 from the middle of the upright
        // one, which is only 4 wide.
        expectHit(hitAt(tray.record(), 35, -1, false, &contents), 9999999, -1, -1, -1);
        // Restored because the next block probes the lying stick again.
        tray->slotVert[0] = false;
    }
    {
        SCOPED_TRACE("front sprite");
        // Same point and contents as the first stick check: with the plate in front, the sprite
        // hides the stick and no slot is reported.
        tray->spriteBehindSlots[0] = false;
        expectHit(hitAt(tray.record(), 18, 1, false, &contents), 0, 0, -1, -1);
    }
    {
        SCOPED_TRACE("contained id without object");
        SimpleVector<int> lost;
        // The slot is occupied by an id that has no object, so it counts neither as a stick to hit
        // nor as an empty slot, even with the empty-slots flag on.
        lost.push_back(9999);
        expectHit(hitAt(tray.record(), 30, 1, false, &lost, true), 9999999, -1, -1, -1);
    }
}

TEST_F(ObjectHitTest, ClothingPiecesAndTheirContents) {
    HandMadeObject person(20, numPersonSprites);
    makePerson(&person);
    HandMadeOutfit outfit;
    outfit.hat->clothingOffset = {0, 5};
    outfit.backpack->slotPos[0] = {-10, 0};
    HandMadeObject stick(21, 1);
    stick.sprite(0, barID, 0, 0);
    ASSERT_EQ(stick.fileInBank(), 21);
    // One list per clothing piece, in the same order as the clothing index of a hit; 5 is the
    // backpack.
    SimpleVector<int> clothingContained[6];
    clothingContained[5].push_back(21);
    ClothingSet worn = outfit.set();
    ObjectRecord *p = person.record();

    // Every case is a direct hit, so the distance is not listed. A hit on clothing leaves the
    // sprite at -1, and a hit on the body leaves the clothing at -1. The slot counts within the
    // clothing piece, not within the person.
    struct Case {
        const char *name;
        double x, y;
        char flip;
        int sprite, clothing, slot;
    };
    const Case cases[] = {
        // The hat (75 +- 6) covers the top of the head (70 +- 4).
        {"hat over head", 0, 72, false, -1, 0, -1},
        {"head below the hat", -3, 67, false, 6, -1, -1},
        {"tunic over body", 0, 40, false, -1, 1, -1},
        {"front shoe", 14, 4, false, -1, 2, -1},
        {"back shoe", -14, 4, false, -1, 3, -1},
        {"bottom", 0, 22, false, -1, 4, -1},
        // The backpack's stick lies at (-15, 41), reaching out to -25.
        {"backpack content", -22, 41, false, -1, 5, 0},
        {"backpack sprite over its content", -6, 41, false, -1, 5, -1},
        {"flipped backpack content", 22, 41, true, -1, 5, 0},
        {"flipped hat", 0, 72, true, -1, 0, -1},
        {"front hand", 14, 30, false, 10, -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Hit h = hitAt(p, c.x, c.y, c.flip, NULL, false, &worn, clothingContained, 30);
        expectHit(h, 0, c.sprite, c.clothing, c.slot);
    }
    // Without the contents the same point finds nothing.
    Hit h = hitAt(p, -22, 41, false, NULL, false, &worn, NULL, 30);
    EXPECT_EQ(h.clothing, -1);
}

TEST_F(ObjectHitTest, AgesPickedLayersAndTransparentSprites) {
    HandMadeObject person(20, numPersonSprites);
    makePerson(&person);
    ObjectRecord *p = person.record();
    // The baby head at (0, 60) is out of range at 30 unless picked.
    expectHit(hitAt(p, 0, 60, false, NULL, false, NULL, NULL, 30), 9999999, -1, -1, -1);
    // Same point and age as above; naming layer 11 as the picked one lifts the age limit for it.
    expectHit(hitAt(p, 0, 60, false, NULL, false, NULL, NULL, 30, 11), 0, 11, -1, -1);
    // At age 1 the head sinks by 11 and the body by 29 (28.5 away from zero): the baby head
    // is found at y 20, in front of the hips.
    expectHit(hitAt(p, 0, 22, false, NULL, false, NULL, NULL, 1), 0, 11, -1, -1);

    HandMadeObject shadow(22, 1);
    shadow.sprite(0, shadeID, 0, 0);
    expectHit(hitAt(shadow.record(), 0, 0), 9999999, -1, -1, -1);
    // Multiplicative sprites are passed over unless the caller asks for transparent ones, as the
    // last argument does here.
    expectHit(hitAt(shadow.record(), 0, 0, false, NULL, false, NULL, NULL, -1, -1, true), 0, 0,
              -1, -1);

    HandMadeObject ghost(23, 1);
    // No sprite 5555 is loaded. An object that refers to a missing sprite must simply yield no
    // hit.
    ghost.sprite(0, 5555, 0, 0);
    expectHit(hitAt(ghost.record(), 0, 0), 9999999, -1, -1, -1);
}

TEST_F(ObjectHitTest, FlippedAndRotatedSprites) {
    // The picture spans x 0 to 20, with its opaque half from 10 to 20, or from 7 after the growth.
    // So 15 hits and 2 misses.
    HandMadeObject flag(30, 1);
    // Opaque right half; the hit map grows it three pixels.
    flag.sprite(0, notchID, 10, 0);
    // Rotation is in whole turns. hFlip mirrors the sprite about its own centre at x 10, while
    // flip mirrors the entire object about x 0. With hFlip alone the opaque half covers 0 to 10,
    // so 5 hits and 16 misses; adding flip moves the hit to -5.
    struct Case {
        const char *name;
        double rot;
        char hFlip, flip;
        double x, y;
        bool hit;
    };
    const Case cases[] = {
        {"plain right", 0, 0, 0, 15, 0, true},
        {"plain left", 0, 0, 0, 2, 0, false},
        {"flipped right", 0, 0, 1, -15, 0, true},
        {"flipped left", 0, 0, 1, -2, 0, false},
        {"sprite flip", 0, 1, 0, 5, 0, true},
        {"sprite flip other side", 0, 1, 0, 16, 0, false},
        {"sprite flip and flipped", 0, 1, 1, -5, 0, true},
        // A quarter turn clockwise takes the right half to the bottom.
        {"turned bottom", 0.25, 0, 0, 10, -6, true},
        {"turned top", 0.25, 0, 0, 10, 6, false},
        {"turned and flipped bottom", 0.25, 0, 1, -10, -6, true},
        {"turned and flipped top", 0.25, 0, 1, -10, 6, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One object serves all cases, so both fields are set each time and nothing carries over
        // from the case before.
        flag->spriteRot[0] = c.rot;
        flag->spriteHFlip[0] = c.hFlip;
        Hit h = hitAt(flag.record(), c.x, c.y, c.flip);
        EXPECT_EQ(h.sprite, c.hit ? 0 : -1);
    }
}

TEST_F(ObjectHitTest, WornClothingTiltsWithItsHeldAnimation) {
    HandMadeObject coat(40, 2);
    coat->clothing = 't';
    coat.sprite(0, notchID, 0, 0);
    coat.sprite(1, barID, 0, 30);
    ASSERT_EQ(coat.fileInBank(), 40);
    // The animation covers only the first sprite.
    SpriteAnimationRecord tilt;
    // Everything but the phase is zero, so the animation is a constant quarter turn without
    // movement.
    zeroRecord(&tilt);
    tilt.rotPhase = 0.25;
    AnimationRecord anim = {};
    anim.objectID = 40;
    anim.type = held;
    anim.extraIndex = -1;
    // One fewer than the coat has sprites. The record array holds a single entry, so the second
    // sprite must be handled without reading an entry for it.
    anim.numSprites = 1;
    anim.spriteAnim = &tilt;
    addAnimation(&anim, true);
    ASSERT_NE(getAnimation(40, held), nullptr);

    ObjectRecord *c = getObject(40);
    Hit h = hitAt(c, 0, -6, false, NULL, false, NULL, NULL, -1, -1, false, true);
    EXPECT_EQ(h.sprite, 0);
    // This point tells tilted from untilted. Untilted, x 3 is in the opaque right half; tilted,
    // that half lies at the bottom and y 6 is above its grown edge at 3. The point before hits
    // either way.
    h = hitAt(c, 3, 6, false, NULL, false, NULL, NULL, -1, -1, false, true);
    EXPECT_EQ(h.sprite, -1);
    // Not worn: not tilted.
    h = hitAt(c, 3, 6);
    EXPECT_EQ(h.sprite, 0);
    // The bar has no animation entry and is still found at its resting place.
    h = hitAt(c, 0, 30, false, NULL, false, NULL, NULL, -1, -1, false, true);
    EXPECT_EQ(h.sprite, 1);
}

TEST_F(ObjectHitTest, DiameterAndHeight) {
    // The diameter is twice the farthest reach: the larger offset on either axis plus half the
    // sprite's longer side. The plate at (3, -5) reaches 5 + 20 = 25, giving 50. A missing sprite
    // adds nothing, however far out it is placed.
    struct Case {
        int spriteID;
        double x, y;
        int diameter;
    };
    // maxD 40 gives a reach of 20; 20.5 rounds to even.
    const Case cases[] = {{plateID, 3, -5, 50}, {plateID, 0.5, 0, 40}, {plateID, 1.5, 0, 44},
                          {barID, 0, 0, 20},   {5555, 100, 0, 0}};
    for (const Case &c : cases) {
        HandMadeObject o(50, 1);
        o.sprite(0, c.spriteID, c.x, c.y);
        EXPECT_EQ(getMaxDiameter(o.record()), c.diameter) << c.spriteID << " " << c.x;
    }
    HandMadeObject none(51, 0);
    EXPECT_EQ(getMaxDiameter(none.record()), 0);

    // The tops are 5 + 10 = 15 for the notch, 12 + 5 = 17 for the low sprite and 10 for the shade,
    // so the answer is 17. Counting the shade's picture would give 20.
    HandMadeObject tall(52, 3);
    // Notch reaches its top row: 10 above its position. Low's first hit row is 5 after the
    // growth: 5 above. Shade counts nothing above its position (its picture would reach 10).
    tall.sprite(0, notchID, 0, 5);
    tall.sprite(1, lowID, 0, 12);
    tall.sprite(2, shadeID, 0, 10);
    ASSERT_EQ(tall.fileInBank(), 52);
    // -1 marks the height as not measured yet, so the next call has to work it out and store it.
    getObject(52)->cachedHeight = -1;
    EXPECT_EQ(getObjectHeight(52), 17);
    EXPECT_EQ(getObject(52)->cachedHeight, 17);
    // The same measure taken straight from sprite arrays, without an object id or a stored height.
    EXPECT_EQ(recomputeObjectHeight(3, tall->sprites, tall->spritePos), 17);

    // The plate's top is at -30 + 10 = -20, but a height never drops below 0. An id without an
    // object also gives 0.
    HandMadeObject sunk(53, 1);
    sunk.sprite(0, plateID, 0, -30);
    ASSERT_EQ(sunk.fileInBank(), 53);
    getObject(53)->cachedHeight = -1;
    EXPECT_EQ(getObjectHeight(53), 0);
    EXPECT_EQ(getObjectHeight(9999), 0);

    // A sprite whose hit map has not arrived counts half its height, and is not kept.
    HandMadeObject waiting(54, 1);
    waiting.sprite(0, ghostID, 0, 10);
    ASSERT_EQ(waiting.fileInBank(), 54);
    getObject(54)->cachedHeight = -1;
    int h = getObjectHeight(54);
    EXPECT_EQ(h, 10 + getSpriteRecord(ghostID)->h / 2);
    // Still -1, so a later call measures again instead of keeping the estimate.
    EXPECT_EQ(getObject(54)->cachedHeight, -1);
}

TEST_F(ObjectHitTest, SpriteSubsets) {
    HandMadeObject whole(60, 3);
    whole.sprite(0, plateID, 0, 0);
    whole.sprite(1, barID, 10, 0);
    whole.sprite(2, notchID, 0, 10);
    whole->spriteColor[2] = {1, 0, 0};
    ASSERT_EQ(whole.fileInBank(), 60);

    // Bar and notch are both shifted by (100, 50) from their places in the whole, so their
    // relative layout is unchanged.
    HandMadeObject part(61, 2);
    part.sprite(0, barID, 110, 50);
    part.sprite(1, notchID, 100, 60);
    part->spriteColor[1] = {1, 0, 0};
    ASSERT_EQ(part.fileInBank(), 61);

    HandMadeObject turned(62, 2);
    turned.sprite(0, barID, 10, 0);
    turned.sprite(1, notchID, 0, 10);
    turned->spriteRot[1] = 0.5;
    turned->spriteColor[1] = {1, 0, 0};
    ASSERT_EQ(turned.fileInBank(), 62);

    // With only one sprite there is no layout to compare, so neither its far position nor its odd
    // rotation prevents a match. Only its colour does, unless colours are ignored.
    HandMadeObject single(63, 1);
    single.sprite(0, notchID, 500, 500);
    single->spriteRot[0] = 0.3;
    ASSERT_EQ(single.fileInBank(), 63);

    HandMadeObject empty(64, 0);
    ASSERT_EQ(empty.fileInBank(), 64);

    typedef std::vector<std::pair<int, int>> Mapping;
    // Turns the result into pairs of (index in the part, index in the whole) that can be compared
    // with the table in one step.
    auto mappingOf = [](SimpleVector<SubsetSpriteIndexMap> &inMap) {
        Mapping m;
        for (int i = 0; i < inMap.size(); i++) {
            m.push_back({inMap.getElementDirect(i).subIndex, inMap.getElementDirect(i).superIndex});
        }
        return m;
    };
    // A failed match must leave the mapping empty, even where some sprites fit: in "turned part"
    // the bar matches and only the notch does not.
    struct Case {
        const char *name;
        int superID, subID;
        bool ignoreColors;
        bool result;
        Mapping mapping;
    };
    const Case cases[] = {
        {"itself", 60, 60, false, true, {{0, 0}, {1, 1}, {2, 2}}},
        {"moved part", 60, 61, false, true, {{0, 1}, {1, 2}}},
        {"turned part", 60, 62, false, false, {}},
        {"one sprite anywhere", 60, 63, false, false, {}},
        {"one sprite colours ignored", 60, 63, true, true, {{0, 2}}},
        {"no sprites", 60, 64, false, true, {}},
        {"larger in smaller", 61, 60, false, false, {}},
        {"missing", 60, 9999, false, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SimpleVector<SubsetSpriteIndexMap> map;
        EXPECT_EQ(isSpriteSubset(c.superID, c.subID, c.ignoreColors, &map), c.result);
        EXPECT_EQ(mappingOf(map), c.mapping);
        // The mapping is optional, and leaving it out must not change the answer.
        EXPECT_EQ(isSpriteSubset(c.superID, c.subID, c.ignoreColors), c.result);
    }
    // Colours: the moved part matches only while its tint agrees, unless ignored.
    getObject(61)->spriteColor[1] = {0, 1, 0};
    // Changed only after the table has run, since "moved part" there relies on the tints agreeing.
    EXPECT_FALSE(isSpriteSubset(60, 61, false));
    EXPECT_TRUE(isSpriteSubset(60, 61, true));
    FloatRGB a = {0.5f, 0.25f, 1}, b = {0.5f, 0.25f, 1}, other = {0.5f, 0.25f, 0.99f};
    EXPECT_TRUE(equal(a, b));
    EXPECT_FALSE(equal(a, other));
}

}  // namespace

/*
 * Draws a hand-made person and some one-sprite objects through the animated drawing and checks the
 * recorded draw calls: which sprites, in what order, where, at what turn and in what colour.
 * Sprites, objects and animations live in global banks, while emotion, badge, layer fades, shadows
 * and highlights are set through global setters before a draw. A test therefore files its objects
 * and animations first, sets that state and then draws under a recorder. The fixture's TearDown
 * empties the banks again.
 */
#include "gameSource/drawing/animatedDrawing.h"

#include <gtest/gtest.h>

#include <math.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "gameSource/content/animationBank.h"
#include "gameSource/drawing/animationEntryPoints.h"
#include "gameSource/drawing/animationFrames.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/spriteBank.h"
#include "tests/support/DrawCallRecorder.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/HandMadePerson.h"
#include "tests/support/TempDir.h"

namespace {

const ClothingSet noClothing = {NULL, NULL, NULL, NULL, NULL, NULL};

// Emotion overlays: one object (and one sprite of the same number) per field.
enum EmotID { eyeEmotID = 401, mouthEmotID, faceEmotID, bodyEmotID, headEmotID, otherEmotID };
const int badgeID = 410, badgeSpriteID = 411, shadeSpriteID = 412, shadowSpriteID = 413;

// Lets the tests name a person's sprite by its index in the object, while the recorder's results
// are compared by bank id.
int part(int inIndex) {
    return personSpriteID(inIndex);
}

// An animation record of the object with neutral entries, filed in the bank.
void fileAnimation(int inObjectID, AnimType inType, int inNumSprites,
                   void (*inSet)(SpriteAnimationRecord *inEntries) = nullptr) {
    std::vector<SpriteAnimationRecord> entries(inNumSprites);
    for (SpriteAnimationRecord &e : entries) {
        defaultRecord(&e);
    }
    // Runs after the neutral defaults are in place, so a test sets only the fields it wants to
    // change.
    if (inSet != nullptr) {
        inSet(entries.data());
    }
    AnimationRecord r = {};
    r.objectID = inObjectID;
    r.type = inType;
    r.extraIndex = -1;
    r.numSprites = inNumSprites;
    // An animation without sprites gets a null pointer, not whatever data() gives for an empty
    // vector.
    r.spriteAnim = entries.empty() ? nullptr : entries.data();
    addAnimation(&r, true);
}

// Members are built in the order written and destroyed in reverse: the folder has to exist before
// the change into it, and the window is there before SetUp loads sprites. Each test gets a fresh
// fixture, but the banks and setters it works on are global, so TearDown has to undo them.
class AnimatedDrawingTest : public ::testing::Test {
    protected:
        TempDir dir;
        ScopedChdir chdir{dir.path()};
        GLTestWindow window{64, 64};
        // The recorder reports sprite handles; this turns them back into bank ids that a test can
        // name.
        std::map<SpriteHandle, int> idOfHandle;
        HandMadeObject person{10, numPersonSprites};
        HandMadeOutfit outfit;
        // Held by pointer so that an object returned by addOneSpriteObject keeps its address when
        // the vector grows.
        std::vector<std::unique_ptr<HandMadeObject>> extras;
        // The order here is not that of the enum: the other overlay comes third, before face, body
        // and head.
        Emotion emotion = {nullptr, eyeEmotID, mouthEmotID, otherEmotID, faceEmotID,
                           bodyEmotID, headEmotID};

        // Sprites are loaded first because their handles are read next, and the objects are filed
        // last, once they are fully built.
        void SetUp() override {
            ASSERT_TRUE(window.isOpen()) << window.error();
            std::vector<TestSprite> sprites = personSprites();
            // The ids run on from 401 to 406, so this loop reaches every overlay only while
            // eyeEmotID is first and otherEmotID last in the enum.
            for (int id = eyeEmotID; id <= otherEmotID; id++) {
                sprites.push_back({id, "Emot", 4, 4});
            }
            sprites.push_back({badgeSpriteID, "Badge", 4, 4});
            sprites.push_back({shadeSpriteID, "Shade", 8, 8, true});
            sprites.push_back({shadowSpriteID, "ShadowBlob", 8, 8});
            ASSERT_TRUE(loadTestSprites(dir, sprites));
            for (const TestSprite &s : sprites) {
                idOfHandle[getSprite(s.id)] = s.id;
            }
            makePerson(&person);
            // Shifts the eye overlay from the head: with the head drawn at (100, 120) it is
            // expected at (102, 122).
            person->mainEyesOffset = {2, 2};
            for (int id = eyeEmotID; id <= otherEmotID; id++) {
                addOneSpriteObject(id, id);
            }
            addOneSpriteObject(badgeID, badgeSpriteID)->record()->clothingOffset = {1, 1};
            fileAll();
        }
        // The emotion handed to the setter is a member of this fixture, so it is withdrawn before
        // the fixture goes. The banks are then emptied in reverse order of use: animations, the
        // objects they belong to, and last the sprites.
        void TearDown() override {
            setAnimationEmotion(nullptr);
            setAnimationBadge(-1, false);
            setClothingHighlightFades(nullptr);
            hidePersonShadows(false);
            freeAnimationBank();
            freeObjectBank();
            freeSpriteBank();
        }

        // The object is only built here. A test that adds one must call fileAll before drawing it,
        // as SetUp does.
        HandMadeObject *addOneSpriteObject(int inID, int inSpriteID) {
            extras.emplace_back(new HandMadeObject(inID, 1));
            extras.back()->sprite(0, inSpriteID, 0, 0);
            return extras.back().get();
        }

        // Files the person, the outfit and the extras again after a change.
        void fileAll() {
            // A failed ASSERT leaves only this function; the calling test goes on.
            ASSERT_EQ(person.fileInBank(), 10);
            for (HandMadeObject *o : {&outfit.hat, &outfit.tunic, &outfit.frontShoe,
                                      &outfit.backShoe, &outfit.bottom, &outfit.backpack}) {
                ASSERT_GE(o->fileInBank(), 0);
            }
            for (auto &o : extras) {
                ASSERT_GE(o->fileInBank(), 0);
            }
            // The bank derives eyes, mouth and the eyes offset from the sprites; take the
            // hand-made ones.
            ObjectRecord *filed = getObject(10, true);
            ASSERT_NE(filed, nullptr);
            filed->mainEyesOffset = person->mainEyesOffset;
            // Without this copy, a test that changes an eye or mouth flag on the hand-made person
            // would see no effect in the drawing, which uses the filed record.
            for (int i = 0; i < numPersonSprites; i++) {
                filed->spriteIsEyes[i] = person->spriteIsEyes[i];
                filed->spriteIsMouth[i] = person->spriteIsMouth[i];
            }
        }

        // Draws the person at (100, 50) and age 30, so the body, 40 up, is expected at (100, 90)
        // and the head, 70 up, at (100, 120). The ground record also serves as the second
        // animation and is looked up on each call, so a test files it first.
        HoldingPos drawPerson(AnimationRecord *inAnim, ClothingSet inClothing,
                              char inFlip = false, char inHideAllLimbs = false,
                              int inLayer = 2) {
            AnimationRecord *still = getAnimation(10, ground);
            return drawObjectAnim(10, inLayer, inAnim, 0, 1, still, 0, 0, nullptr, still,
                                  nullptr, nullptr, {100, 50}, 0, false, inFlip, 30, 0,
                                  inHideAllLimbs, false, inClothing, nullptr, nullptr,
                                  nullptr);
        }

        // Keeps the order of drawing and any repeats, so it serves for counts as well as for
        // checks of what lies over what.
        std::vector<int> drawnIDs(const DrawCallRecorder &inRec) {
            std::vector<int> ids;
            for (const DrawCallRecorder::Draw &d : inRec.sprites()) {
                ids.push_back(idOfHandle[d.sprite]);
            }
            return ids;
        }

        // Gives the first match when a sprite is drawn more than once. A missing sprite marks the
        // test as failed but does not stop it; the caller goes on with an empty draw.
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

// With neutral entries, the animated drawing has to match drawObject sprite by sprite, in order,
// place, turn and flip, and give the same holding position. One recorder serves both: the still
// draws are copied out before it is cleared.
TEST_F(AnimatedDrawingTest, StillAnimationDrawsLikeTheStillDrawing) {
    fileAnimation(10, ground, numPersonSprites);
    for (char flip : {0, 1}) {
        SCOPED_TRACE((int)flip);
        DrawCallRecorder still;
        HoldingPos hs = drawObject(person.record(), 2, {100, 50}, 0, false, flip, 30, 0, false,
                                   false, outfit.set());
        std::vector<DrawCallRecorder::Draw> expected = still.sprites();
        still.clear();
        HoldingPos ha = drawPerson(getAnimation(10, ground), outfit.set(), flip);
        std::vector<DrawCallRecorder::Draw> got = still.sprites();
        // Must stop the test on a mismatch, since the loop below indexes both lists with one
        // counter.
        ASSERT_EQ(got.size(), expected.size());
        for (size_t k = 0; k < got.size(); k++) {
            SCOPED_TRACE(idOfHandle[got[k].sprite]);
            EXPECT_EQ(got[k].sprite, expected[k].sprite);
            EXPECT_NEAR(got[k].pos.x, expected[k].pos.x, 1e-9);
            EXPECT_NEAR(got[k].pos.y, expected[k].pos.y, 1e-9);
            EXPECT_NEAR(got[k].rot, expected[k].rot, 1e-9);
            EXPECT_EQ(got[k].flip, expected[k].flip);
        }
        EXPECT_EQ(ha.valid, hs.valid);
        EXPECT_NEAR(ha.pos.x, hs.pos.x, 1e-9);
        EXPECT_NEAR(ha.pos.y, hs.pos.y, 1e-9);
        EXPECT_TRUE(still.modesAllOff());
    }
}

TEST_F(AnimatedDrawingTest, ClothingFollowsTheTurnedBodyAndNestedDrawsKeepThePose) {
    // The body leans 0.1 turns and the hips rise by 5; the tunic's own held animation
    // moves it far, which must not leak into the person's later sprites.
    fileAnimation(10, ground, numPersonSprites, [](SpriteAnimationRecord *e) {
        // Sprite 3 is the body and sprite 2 the hips.
        e[3].rotPhase = 0.1;
        e[2].offset = {0, 5};
    });
    // Object 302 is the tunic.
    fileAnimation(302, held, 1, [](SpriteAnimationRecord *e) { e[0].offset = {500, 500}; });
    outfit.tunic->clothingOffset = {0, -2};
    ClothingSet tunicOnly = noClothing;
    tunicOnly.tunic = outfit.tunic.record();

    for (char flip : {0, 1}) {
        SCOPED_TRACE((int)flip);
        // Flipping mirrors x and reverses the turn, so one sign covers both cases.
        double sign = flip ? -1 : 1;
        DrawCallRecorder rec;
        drawPerson(getAnimation(10, ground), tunicOnly, flip);
        DrawCallRecorder::Draw tunic = drawOf(rec, tunicSpriteID);
        EXPECT_NEAR(tunic.rot, 0.1 * sign, 1e-9);
        // The offset turns with the body. Unflipped, (0, -2) turned clockwise by 0.1 of a circle,
        // 36 degrees, becomes about (-1.18, -1.62). The tunic's own move of (500, 500) becomes
        // about (698.40, 110.62), which puts the tunic near (797.2, 199.0).
        doublePair offset = rotate({0, -2}, -2 * M_PI * 0.1 * sign);
        doublePair tunicMove = rotate({500 * sign, 500}, -2 * M_PI * 0.1 * sign);
        EXPECT_NEAR(tunic.pos.x, 100 + offset.x + tunicMove.x, 1e-9);
        EXPECT_NEAR(tunic.pos.y, 90 + offset.y + tunicMove.y, 1e-9);

        // The back arm hangs from the turned body; drawn after the tunic, it still comes
        // from the person's pose.
        doublePair arm = rotate({-12 * sign, 5}, -2 * M_PI * 0.1 * sign);
        DrawCallRecorder::Draw backArm = drawOf(rec, part(4));
        EXPECT_NEAR(backArm.pos.x, 100 + arm.x, 1e-9);
        EXPECT_NEAR(backArm.pos.y, 90 + arm.y, 1e-9);
        // The hips stand at 70 when still, and the animation adds 5. A leaked tunic move would
        // show here as hundreds of units.
        EXPECT_NEAR(drawOf(rec, part(2)).pos.y, 75, 1e-9);
    }
}

TEST_F(AnimatedDrawingTest, HidingAllLimbsHidesTheLegsOnly) {
    fileAnimation(10, ground, numPersonSprites);
    DrawCallRecorder rec;
    // The last argument is inHideAllLimbs; flip stays off. The arms must still be drawn, once
    // each.
    drawPerson(getAnimation(10, ground), noClothing, false, true);
    std::vector<int> ids = drawnIDs(rec);
    for (int legPart : {0, 1, 2}) {
        EXPECT_EQ(std::count(ids.begin(), ids.end(), part(legPart)), 0) << legPart;
    }
    for (int armPart : {4, 5, 9, 10}) {
        EXPECT_EQ(std::count(ids.begin(), ids.end(), part(armPart)), 1) << armPart;
    }
}

TEST_F(AnimatedDrawingTest, EmotionsLieOnFaceHeadAndBody) {
    fileAnimation(10, ground, numPersonSprites);
    // Stays in force for each draw below until it is set to null.
    setAnimationEmotion(&emotion);
    DrawCallRecorder rec;
    drawPerson(getAnimation(10, ground), noClothing);
    // The mouth sprite gives way to the mouth overlay at the head; the face overlay follows
    // the eyes; body overlays go before the back arm, the head overlay last.
    EXPECT_EQ(drawnIDs(rec),
              (std::vector<int>{part(0), part(1), part(2), part(3), bodyEmotID, part(4),
                                part(5), part(6), mouthEmotID, otherEmotID, part(7), eyeEmotID,
                                faceEmotID, part(9), part(10), headEmotID}));
    // The places follow from the person's position: the head is at 50 + 70 = 120, the eyes 2
    // beyond it each way, and the body at 50 + 40 = 90.
    EXPECT_EQ(drawOf(rec, eyeEmotID).pos.x, 102);
    EXPECT_EQ(drawOf(rec, eyeEmotID).pos.y, 122);
    EXPECT_EQ(drawOf(rec, headEmotID).pos.y, 120);
    EXPECT_EQ(drawOf(rec, bodyEmotID).pos.y, 90);

    // Without eyes the face overlay comes with the head sprite.
    person->spriteIsEyes[7] = false;
    fileAll();
    rec.clear();
    drawPerson(getAnimation(10, ground), noClothing);
    std::vector<int> ids = drawnIDs(rec);
    std::vector<int> afterHead(std::find(ids.begin(), ids.end(), part(6)), ids.end());
    // If the head were not drawn, the list would be empty; stopping here protects the index below.
    ASSERT_GE(afterHead.size(), 4u);
    EXPECT_EQ(afterHead[1], faceEmotID);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), eyeEmotID), 0);

    // A list that is cleared shows nothing and the mouth comes back.
    setAnimationEmotion(nullptr);
    rec.clear();
    drawPerson(getAnimation(10, ground), noClothing);
    ids = drawnIDs(rec);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), part(8)), 1);
    // All 11 sprites of the person and no overlay.
    EXPECT_EQ(ids.size(), 11u);
}

TEST_F(AnimatedDrawingTest, BadgeNeedsATunicAndRestoresTheColourOverride) {
    fileAnimation(10, ground, numPersonSprites);
    FloatColor red = {1, 0, 0, 1};
    // False asks for a tunic to carry the badge; true, used at the end, shows it without one.
    setAnimationBadge(badgeID, false);
    setAnimationBadgeColor(red);
    DrawCallRecorder rec;
    drawPerson(getAnimation(10, ground), noClothing);
    std::vector<int> ids = drawnIDs(rec);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), badgeSpriteID), 0);

    ClothingSet tunicOnly = noClothing;
    tunicOnly.tunic = outfit.tunic.record();
    FloatColor green = {0, 1, 0, 1};
    // The badge has to come out red even while the caller forces green on all sprites, and the
    // caller's override must be back in place after it.
    for (char overrideOn : {0, 1}) {
        SCOPED_TRACE((int)overrideOn);
        setSpriteColorOverride(overrideOn, green);
        rec.clear();
        drawPerson(getAnimation(10, ground), tunicOnly);
        DrawCallRecorder::Draw badge = drawOf(rec, badgeSpriteID);
        EXPECT_EQ(badge.color.r, 1);
        EXPECT_EQ(badge.color.g, 0);
        // The body at (100, 90) plus the badge's clothing offset of (1, 1).
        EXPECT_EQ(badge.pos.x, 101);
        EXPECT_EQ(badge.pos.y, 91);
        // The sprites after it are back in their own colours (or the caller's override).
        EXPECT_EQ(drawOf(rec, part(4)).color.g, 1);
        // Green is 1 in both cases, as the sprite's own colour is white, so red is the channel
        // that tells the override from the plain colour.
        EXPECT_EQ(drawOf(rec, part(4)).color.r, overrideOn ? 0 : 1);
        EXPECT_EQ(getSpriteColorOverrideOn(), overrideOn);
    }
    // The override is global and TearDown does not reset it, so the test has to.
    setSpriteColorOverride(false, green);

    // A bare badge shows without a tunic.
    setAnimationBadge(badgeID, true);
    rec.clear();
    drawPerson(getAnimation(10, ground), noClothing);
    ids = drawnIDs(rec);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), badgeSpriteID), 1);
}

TEST_F(AnimatedDrawingTest, ShadowsHideOnPersonsOnly) {
    // The hips sprite becomes the shadow. Object 20 uses the same sprite without being a person,
    // so the two draws differ only in what owns the shadow.
    person->sprites[2] = shadowSpriteID;
    HandMadeObject *thing = addOneSpriteObject(20, shadowSpriteID);
    fileAll();
    fileAnimation(10, ground, numPersonSprites);
    fileAnimation(20, ground, 1);
    hidePersonShadows(true);
    DrawCallRecorder rec;
    drawPerson(getAnimation(10, ground), noClothing);
    std::vector<int> ids = drawnIDs(rec);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), shadowSpriteID), 0);
    rec.clear();
    drawObjectAnim(thing->record()->id, 2, getAnimation(20, ground), 0, 1, nullptr, 0, 0,
                   nullptr, nullptr, nullptr, nullptr, {0, 0}, 0, false, false, -1, 0, false,
                   false, noClothing, nullptr, nullptr, nullptr);
    EXPECT_EQ(rec.sprites().size(), 1u);
}

TEST_F(AnimatedDrawingTest, FadingMultiplicativeSpriteAndCountedLayerFades) {
    addOneSpriteObject(21, shadeSpriteID);
    fileAll();
    fileAnimation(21, ground, 1, [](SpriteAnimationRecord *e) { e[0].fadeMax = 0.25; });
    DrawCallRecorder rec;
    auto draw = [&]() {
        drawObjectAnim(21, 2, getAnimation(21, ground), 0, 1, nullptr, 0, 0, nullptr, nullptr,
                       nullptr, nullptr, {0, 0}, 0, false, false, -1, 0, false, false,
                       noClothing, nullptr, nullptr, nullptr);
    };
    draw();
    DrawCallRecorder::Draw d = drawOf(rec, shadeSpriteID);
    EXPECT_TRUE(d.multiplicative);
    EXPECT_TRUE(d.additiveTexture);
    // A multiplicative sprite carries its fade in the colour: 1 - 0.25 = 0.75, with alpha 0.
    EXPECT_FLOAT_EQ(d.color.r, 0.75f);
    EXPECT_EQ(d.color.a, 0);
    EXPECT_TRUE(rec.modesAllOff());

    // Layer fades reach only the sprites they have entries for, and are gone afterwards.
    float *fades = new float[1];
    fades[0] = 0.5f;
    // The count of 0 leaves the one sprite without an entry, so the 0.5 must not be applied, yet
    // the draw still uses up the fades.
    setAnimationLayerFades(fades, 0);
    rec.clear();
    draw();
    EXPECT_EQ(getAnimLayerFades(), nullptr);
    EXPECT_EQ(std::count(rec.log().begin(), rec.log().end(), "fade"), 0);
}

TEST_F(AnimatedDrawingTest, LayerFadesOutliveTheNestedDrawsOfTheirDraw) {
    fileAnimation(10, ground, numPersonSprites);
    // The tunic animates too, so its own draw runs while the person's fades are in use.
    fileAnimation(302, held, 1);
    float *fades = new float[numPersonSprites];
    for (int i = 0; i < numPersonSprites; i++) {
        fades[i] = 0.5f;
    }
    setAnimationLayerFades(fades, numPersonSprites);
    DrawCallRecorder rec;
    // The pieces are drawn mid-pass; reading the fades afterwards must still be valid.
    drawPerson(getAnimation(10, ground), outfit.set());
    EXPECT_EQ(getAnimLayerFades(), nullptr);
    // Sprite 10 comes after the tunic, so its 0.5 shows that the nested draw neither released nor
    // replaced the person's fades. The tunic itself stays opaque, as the fades belong to the
    // person alone.
    EXPECT_EQ(drawOf(rec, part(10)).color.a, 0.5f);
    EXPECT_EQ(drawOf(rec, tunicSpriteID).color.a, 1.0f);

    // The still fallback releases them too.
    setAnimationLayerFades(new float[1], 1);
    // One sprite more than the animated drawing can take, which forces the still fallback.
    HandMadeObject huge(30, maxAnimatedSprites + 1);
    ASSERT_EQ(huge.fileInBank(), 30);
    fileAnimation(30, ground, 1);
    drawObjectAnim(30, 2, getAnimation(30, ground), 0, 1, nullptr, 0, 0, nullptr, nullptr,
                   nullptr, nullptr, {0, 0}, 0, false, false, -1, 0, false, false, noClothing,
                   nullptr, nullptr, nullptr);
    EXPECT_EQ(getAnimLayerFades(), nullptr);
}

TEST_F(AnimatedDrawingTest, HighlightDrawsFivePassesWithThreeGlowsAndDoesNotNest) {
    fileAnimation(10, ground, numPersonSprites);
    ClothingSet tunicOnly = noClothing;
    tunicOnly.tunic = outfit.tunic.record();
    // Takes animation types instead of records, and a contents list that is null with a count of
    // 0, which still selects the drawing in two layer passes.
    auto drawHighlighted = [&](float inFade) {
        drawObjectAnimHighlighted(inFade, 10, ground, 0, 1, ground, 0, 0, nullptr, endAnimType,
                                  endAnimType, {100, 50}, 0, false, false, 30, 0, false, false,
                                  tunicOnly, nullptr, 0, nullptr, nullptr);
    };
    DrawCallRecorder rec;
    drawHighlighted(0);
    // Drawn with its contents, the person takes two layer passes, and worn pieces are drawn
    // in each: 11 person sprites and the tunic twice.
    size_t once = rec.sprites().size();
    EXPECT_EQ(once, 13u);
    EXPECT_EQ(std::count(rec.log().begin(), rec.log().end(), "stencil adding"), 0);

    // The tunic carries a highlight of its own: outside the person's passes it draws six
    // times with five stencil set-ups and three glows; inside them it draws plainly.
    float tunicHighlight[6] = {0, 1, 0, 0, 0, 0};
    setClothingHighlightFades(tunicHighlight);
    rec.clear();
    drawHighlighted(0.8f);
    // The ordinary draw gives 11 person sprites and, in both layer passes, a tunic drawn six
    // times: 11 + 12 = 23. The five highlight passes add 13 each, 65 in all, for a total of 88. A
    // tunic that highlighted itself inside those passes would push the count higher.
    EXPECT_EQ(rec.sprites().size(), (11 + 2 * 6) + 5 * once);
    const std::vector<std::string> &log = rec.log();
    // Two highlighted tunics with five set-ups each and the person's own five make 15; the glows
    // make 2 * 3 + 3 = 9 in the same way.
    EXPECT_EQ(std::count(log.begin(), log.end(), "stencil adding"), 2 * 5 + 5);
    EXPECT_EQ(std::count(log.begin(), log.end(), "square"), 2 * 3 + 3);
    EXPECT_TRUE(rec.modesAllOff());
}

}  // namespace

/*
 * Checks that a draw call stored as an ObjectAnimPack can be replayed later with the same result
 * as drawing at once. drawObjectAnimPacked takes the arguments, copies the caller's lists and
 * notes the emotions in force; drawObjectAnim(pack) then sets those emotions, draws, and puts the
 * earlier ones back. A DrawCallRecorder collects what reaches the screen, so direct and replayed
 * draws can be compared entry by entry. The fixture loads sprites, then files objects, then
 * animations, and the tests depend on all three banks being filled.
 */
#include "gameSource/drawing/objectAnimPack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "gameSource/content/animationBank.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/drawing/objectDrawing.h"
#include "gameSource/content/spriteBank.h"
#include "tests/support/DrawCallRecorder.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/HandMadePerson.h"
#include "tests/support/TempDir.h"

namespace {

const ClothingSet noClothing = {NULL, NULL, NULL, NULL, NULL, NULL};
const int personID = 10;
const int boxID = 50, bagID = 51, itemID = 52, heldID = 53;
const int boxSpriteID = 1, bagSpriteID = 2, itemSpriteID = 3, heldSpriteID = 4;
// Each of these numbers serves as an object ID and also as the ID of that object's sprite, so a
// count of the sprite tells how often the emotion was drawn.
const int bodyEmotID = 401, headEmotID = 402;

// Files a record whose sprites all turn at the given rate and whose slots all sway sideways. The
// lists are locals that end with this call, so the tests rely on addAnimation keeping no pointer
// into them.
void fileAnimation(int inObjectID, AnimType inType, int inNumSprites, int inNumSlots,
                   double inRotPerSec) {
    std::vector<SpriteAnimationRecord> sprites(inNumSprites), slots(inNumSlots);
    for (SpriteAnimationRecord &e : sprites) {
        defaultRecord(&e);
        e.rotPerSec = inRotPerSec;
    }
    for (SpriteAnimationRecord &e : slots) {
        defaultRecord(&e);
        e.xOscPerSec = 1;
        e.xAmp = 3;
    }
    AnimationRecord r = {};
    r.objectID = inObjectID;
    r.type = inType;
    r.extraIndex = -1;
    r.numSprites = inNumSprites;
    r.spriteAnim = sprites.empty() ? nullptr : sprites.data();
    r.numSlots = inNumSlots;
    r.slotAnim = slots.empty() ? nullptr : slots.data();
    addAnimation(&r, true);
}

// Sprite draws and every state switch, in order, to the bit.
void expectSameDraws(const std::vector<DrawCallRecorder::Draw> &inGot,
                     const std::vector<DrawCallRecorder::Draw> &inExpected) {
    // An ASSERT leaves just this helper, not the calling test, but it does keep the loop from
    // reading past the shorter list.
    ASSERT_EQ(inGot.size(), inExpected.size());
    for (size_t k = 0; k < inGot.size(); k++) {
        SCOPED_TRACE(k);
        EXPECT_EQ(inGot[k].kind, inExpected[k].kind);
        EXPECT_EQ(inGot[k].sprite, inExpected[k].sprite);
        // Exact comparison of floating-point values works because both draws run the same
        // arithmetic on the same inputs. A difference in the last bit means that some argument was
        // stored or passed on differently.
        EXPECT_EQ(inGot[k].pos.x, inExpected[k].pos.x);
        EXPECT_EQ(inGot[k].pos.y, inExpected[k].pos.y);
        EXPECT_EQ(inGot[k].rot, inExpected[k].rot);
        EXPECT_EQ(inGot[k].flip, inExpected[k].flip);
        EXPECT_EQ(inGot[k].color.r, inExpected[k].color.r);
        EXPECT_EQ(inGot[k].color.a, inExpected[k].color.a);
        EXPECT_EQ(inGot[k].multiplicative, inExpected[k].multiplicative);
        EXPECT_EQ(inGot[k].stencil, inExpected[k].stencil);
    }
}

// The lists a caller hands to a draw with contents, on the heap so that freeing them early
// shows up under the address sanitizer.
struct CallerLists {
    // One list for each of the six pieces of clothing; index 5 is the backpack.
    std::unique_ptr<SimpleVector<int>[]> clothing{new SimpleVector<int>[6]};
    std::unique_ptr<int[]> contained{new int[1]};
    // Runs parallel to contained: sub[0] lists what lies inside contained[0], here an item inside
    // the bag.
    std::unique_ptr<SimpleVector<int>[]> sub{new SimpleVector<int>[1]};
    CallerLists() {
        clothing[5].push_back(itemID);
        contained[0] = bagID;
        sub[0].push_back(itemID);
    }
};

// Opens a GL window and fills the sprite, object and animation banks for each test. Members are
// built in the order written and destroyed in reverse: chdir needs the path of dir and is undone
// before dir goes, and the window outlives TearDown, which still frees sprites.
class ObjectAnimPackTest : public ::testing::Test {
    protected:
        TempDir dir;
        ScopedChdir chdir{dir.path()};
        GLTestWindow window{64, 64};
        HandMadeObject person{personID, numPersonSprites};
        HandMadeOutfit outfit;
        HandMadeObject box{boxID, 1, 1}, bag{bagID, 1, 1}, item{itemID, 1}, held{heldID, 1};
        HandMadeObject bodyEmot{bodyEmotID, 1}, headEmot{headEmotID, 1};
        // Nothing but body and head emotion objects, with null and zeros elsewhere, so each use of
        // this emotion adds exactly one body sprite and one head sprite.
        Emotion emotion = {nullptr, 0, 0, 0, 0, bodyEmotID, headEmotID};

        void SetUp() override {
            // Has to hold before sprites are loaded. An ASSERT in SetUp stops the test body from
            // running without its banks.
            ASSERT_TRUE(window.isOpen()) << window.error();
            std::vector<TestSprite> sprites = personSprites();
            sprites.push_back({boxSpriteID, "Box", 20, 10});
            sprites.push_back({bagSpriteID, "Bag", 10, 10});
            sprites.push_back({itemSpriteID, "Item", 4, 4});
            sprites.push_back({heldSpriteID, "Held", 6, 6});
            sprites.push_back({bodyEmotID, "Emot", 4, 4});
            sprites.push_back({headEmotID, "Emot", 4, 4});
            ASSERT_TRUE(loadTestSprites(dir, sprites));
            makePerson(&person);
            box.sprite(0, boxSpriteID, 0, 0);
            box->slotPos[0] = {5, 0};
            bag.sprite(0, bagSpriteID, 0, 0);
            bag->slotPos[0] = {0, 2};
            item.sprite(0, itemSpriteID, 0, 0);
            held.sprite(0, heldSpriteID, 0, 0);
            bodyEmot.sprite(0, bodyEmotID, 0, 0);
            headEmot.sprite(0, headEmotID, 0, 0);
            for (HandMadeObject *o : {&person, &box, &bag, &item, &held, &bodyEmot, &headEmot,
                                      &outfit.hat, &outfit.tunic, &outfit.frontShoe,
                                      &outfit.backShoe, &outfit.bottom, &outfit.backpack}) {
                ASSERT_GE(o->fileInBank(), 0);
            }
            // Animated so that times and fades reach the draw.
            fileAnimation(personID, moving, numPersonSprites, 0, 0.3);
            // The box gets an animated slot too, so the bag inside it moves with the frame time
            // and a wrongly stored time would show up in the contents as well.
            fileAnimation(boxID, moving, 1, 1, 0.2);
        }
        void TearDown() override {
            // The emotion list is global and holds a pointer to a member of this fixture, so it
            // must be emptied before the fixture is destroyed.
            setAnimationEmotion(nullptr);
            freeAnimationBank();
            freeObjectBank();
            freeSpriteBank();
        }

        // The person in full clothing with a backpack holding an item, walking into its
        // standing pose, flipped.
        ObjectAnimPack packPerson(SimpleVector<int> *inClothingContained, char *outFrozenUsed) {
            // The values here must stay equal to those in drawPerson, or the comparison of the two
            // draws loses its meaning. Null for the contained IDs makes the replay use the draw
            // without contents, the one that yields a holding position.
            return drawObjectAnimPacked(personID, moving, 0.4, 0.6, ground, 0.2, 0.3,
                                        outFrozenUsed, endAnimType, endAnimType, {20, -10},
                                        0.05, false, true, 30, 0, false, false, clothingOf(),
                                        inClothingContained, 0, nullptr, nullptr);
        }
        void drawPerson(SimpleVector<int> *inClothingContained, char *outFrozenUsed) {
            drawObjectAnim(personID, 2, moving, 0.4, 0.6, ground, 0.2, 0.3, outFrozenUsed,
                           endAnimType, endAnimType, {20, -10}, 0.05, false, true, 30, 0,
                           false, false, clothingOf(), inClothingContained, nullptr, nullptr);
        }
        // The form with contents: one contained object and its own list. It must match drawBox
        // argument for argument.
        ObjectAnimPack packBox(CallerLists *inLists) {
            return drawObjectAnimPacked(boxID, moving, 0.7, 1, ground, 0, 0, nullptr,
                                        endAnimType, endAnimType, {-5, 3}, 0.1, false, false,
                                        -1, 0, false, false, noClothing, nullptr, 1,
                                        inLists->contained.get(), inLists->sub.get());
        }
        void drawBox(CallerLists *inLists) {
            drawObjectAnim(boxID, moving, 0.7, 1, ground, 0, 0, nullptr, endAnimType,
                           endAnimType, {-5, 3}, 0.1, false, false, -1, 0, false, false,
                           noClothing, nullptr, 1, inLists->contained.get(),
                           inLists->sub.get());
        }
        ClothingSet clothingOf() {
            // Looks the clothing up in the object bank, so it works just after SetUp has filed the
            // outfit.
            ClothingSet c = {getObject(301), getObject(302), getObject(303),
                             getObject(304), getObject(305), getObject(306)};
            return c;
        }
};

// Draws directly first and keeps the recording, then packs the same calls, takes away everything
// the caller owned and replays. The order matters: the replay may rely on nothing but the packs,
// the banks and the emotion object, which is held by pointer and has to stay alive.
TEST_F(ObjectAnimPackTest, ReplayDrawsWhatTheDirectDrawDrewAfterTheCallerFreedItsLists) {
    setAnimationEmotion(&emotion);
    DrawCallRecorder expected;
    {
        CallerLists lists;
        char frozenUsed = false;
        drawPerson(lists.clothing.get(), &frozenUsed);
        drawBox(&lists);
    }
    // Copied out, because the recorder is cleared before the replay.
    std::vector<DrawCallRecorder::Draw> direct = expected.draws();
    std::vector<std::string> directLog = expected.log();
    // The draw shows the emotion, the item in the worn backpack and the one in the bag.
    auto timesDrawn = [&](int inSpriteID) {
        return std::count_if(direct.begin(), direct.end(), [&](const DrawCallRecorder::Draw &d) {
            return d.kind == DrawCallRecorder::spriteDraw && d.sprite == getSprite(inSpriteID);
        });
    };
    // Shows that the reference draw really contains the parts under test. Without this, two draws
    // that both left out the contents would compare as equal.
    EXPECT_EQ(timesDrawn(bodyEmotID), 1);
    EXPECT_EQ(timesDrawn(headEmotID), 1);
    EXPECT_EQ(timesDrawn(itemSpriteID), 2);
    EXPECT_EQ(timesDrawn(bagSpriteID), 1);

    char frozenUsed = false;
    std::unique_ptr<CallerLists> lists(new CallerLists);
    ObjectAnimPack person = packPerson(lists->clothing.get(), &frozenUsed);
    ObjectAnimPack box = packBox(lists.get());
    // Different addresses show that the packs made their own lists, so the caller may free its
    // lists as soon as packing returns.
    EXPECT_NE(person.inClothingContained, lists->clothing.get());
    EXPECT_NE(box.inContainedIDs, lists->contained.get());
    EXPECT_NE(box.inSubContained, lists->sub.get());
    lists.reset();
    // Packing draws nothing; the emotion in force then goes with the pack.
    EXPECT_EQ(expected.draws().size(), direct.size());
    // No emotion is in force from here on, so those seen in the replay can come from the packs
    // alone.
    setAnimationEmotion(nullptr);

    expected.clear();
    drawObjectAnim(person);
    drawObjectAnim(box);
    EXPECT_EQ(expected.log(), directLog);
    expectSameDraws(expected.draws(), direct);
    // The emotion list in force before the replay is back.
    EXPECT_EQ(getAnimationEmotions()->size(), 0);
}

// Covers what the replay does with additionalHeldID. The direct draw comes first, before the
// recorder exists, and supplies the hand from which the expected place of the held object is
// worked out.
TEST_F(ObjectAnimPackTest, HeldObjectOnlyWithoutContentsAndNothingForIdsUpToZero) {
    HoldingPos hand = drawObjectAnim(personID, 2, moving, 0.4, 0.6, ground, 0.2, 0.3, nullptr,
                                     endAnimType, endAnimType, {20, -10}, 0.05, false, true,
                                     30, 0, false, false, clothingOf(), nullptr, nullptr,
                                     nullptr);
    ASSERT_TRUE(hand.valid);
    doublePair heldPos;
    double heldRot;
    computeHeldDrawPos(hand, {20, -10}, getObject(heldID), true, &heldPos, &heldRot);

    DrawCallRecorder rec;
    ObjectAnimPack p = packPerson(nullptr, nullptr);
    p.additionalHeldID = heldID;
    drawObjectAnim(p);
    std::vector<DrawCallRecorder::Draw> sprites = rec.sprites();
    ASSERT_FALSE(sprites.empty());
    // The held object is drawn after the person, so its sprite must be the last one. A small
    // tolerance is allowed, since the expected position was computed separately. The flip comes
    // from the person, who faces the other way.
    EXPECT_EQ(sprites.back().sprite, getSprite(heldSpriteID));
    EXPECT_NEAR(sprites.back().pos.x, heldPos.x, 1e-9);
    EXPECT_NEAR(sprites.back().pos.y, heldPos.y, 1e-9);
    EXPECT_NEAR(sprites.back().rot, heldRot, 1e-9);
    EXPECT_TRUE(sprites.back().flip);

    // Given contents (even none), the draw yields no holding position, so nothing is held.
    int noIDs[1] = {0};
    ObjectAnimPack withContents =
        drawObjectAnimPacked(personID, moving, 0.4, 0.6, ground, 0.2, 0.3, nullptr,
                             endAnimType, endAnimType, {20, -10}, 0.05, false, true, 30, 0,
                             false, false, clothingOf(), nullptr, 0, noIDs, nullptr);
    withContents.additionalHeldID = heldID;
    rec.clear();
    drawObjectAnim(withContents);
    // Makes sure the person was drawn at all; an empty list would pass the loop below without
    // checking anything.
    ASSERT_FALSE(rec.sprites().empty());
    for (const DrawCallRecorder::Draw &d : rec.sprites()) {
        EXPECT_NE(d.sprite, getSprite(heldSpriteID));
    }

    // A pack of no object draws nothing, its held object neither, and leaves the emotions.
    setAnimationEmotion(&emotion);
    for (int id : {0, -1, -250}) {
        SCOPED_TRACE(id);
        ObjectAnimPack empty = packPerson(nullptr, nullptr);
        empty.inObjectID = id;
        empty.additionalHeldID = heldID;
        // With an empty list in the pack, a replay that installed it and did not restore the old
        // one would leave 0 emotions. The 1 expected below shows that the list in force is
        // untouched.
        empty.setEmots.deleteAll();
        rec.clear();
        drawObjectAnim(empty);
        // Looks at draws() and not sprites(), so even a change of drawing state counts as
        // something drawn.
        EXPECT_TRUE(rec.draws().empty());
        EXPECT_EQ(getAnimationEmotions()->size(), 1);
    }
    rec.clear();
    drawObjectAnim(ObjectAnimPack());
    EXPECT_TRUE(rec.draws().empty());
}

// Packs are kept by value in vectors, so copying, assigning and destroying them must treat their
// lists as owned. If two packs shared a list, it would be freed twice or changed from both sides.
TEST_F(ObjectAnimPackTest, PacksHeldByValueInAVectorCopyTheirLists) {
    SimpleVector<ObjectAnimPack> packs;
    {
        CallerLists lists;
        setAnimationEmotion(&emotion);
        // Past the vector's first capacity, so that it grows (copying every pack) and
        // deletes from the middle (assigning packs over each other).
        for (int i = 0; i < 40; i++) {
            ObjectAnimPack p = packBox(&lists);
            p.inPos.x = i;
            // Marks each pack with its own number. If the packs shared the caller's list, the
            // marks would pile up there and the size would not be 2 for every pack.
            p.inSubContained[0].push_back(1000 + i);
            packs.push_back(p);
        }
        setAnimationEmotion(nullptr);
    }
    ASSERT_TRUE(packs.deleteElement(3));
    SimpleVector<ObjectAnimPack> copy = packs;
    // Destroys the originals, so the checks below read memory that belongs to the copies.
    packs.deleteAll();
    ASSERT_EQ(copy.size(), 39);
    for (int k = 0; k < copy.size(); k++) {
        ObjectAnimPack *p = copy.getElement(k);
        // Element 3 was deleted, so the later ones moved down by one: k = 2 is still pack 2, but k
        // = 3 is pack 4.
        int i = k < 3 ? k : k + 1;
        SCOPED_TRACE(i);
        EXPECT_EQ(p->inPos.x, i);
        EXPECT_EQ(p->inNumContained, 1);
        EXPECT_EQ(p->inContainedIDs[0], bagID);
        ASSERT_EQ(p->inSubContained[0].size(), 2);
        EXPECT_EQ(p->inSubContained[0].getElementDirect(0), itemID);
        EXPECT_EQ(p->inSubContained[0].getElementDirect(1), 1000 + i);
        ASSERT_EQ(p->setEmots.size(), 1);
        EXPECT_EQ(p->setEmots.getElementDirect(0), &emotion);
    }
    // Copies do not share lists: changing one leaves the other alone.
    ObjectAnimPack a = *copy.getElement(0);
    ObjectAnimPack b;
    b = a;
    ObjectAnimPack &alsoB = b;
    // Assigns b to itself through a reference. An assignment that freed its own lists before
    // copying would lose them here.
    b = alsoB;
    b.inContainedIDs[0] = itemID;
    b.inSubContained[0].deleteAll();
    EXPECT_EQ(a.inContainedIDs[0], bagID);
    EXPECT_EQ(a.inSubContained[0].size(), 2);
    EXPECT_EQ(copy.getElement(0)->inSubContained[0].size(), 2);

    // A replayed copy draws like the pack it came from.
    DrawCallRecorder first;
    drawObjectAnim(a);
    std::vector<DrawCallRecorder::Draw> fromA = first.draws();
    // The box, the bag in its slot and the item in the bag's one slot.
    ASSERT_EQ(fromA.size(), 3u);
    first.clear();
    drawObjectAnim(*copy.getElement(0));
    expectSameDraws(first.draws(), fromA);
}

// A pack stores a few emotions inside itself and longer lists elsewhere, so both forms and the
// change from one to the other have to be copied correctly. The same emotion is used six times,
// which also shows that repeated entries are kept and drawn each time.
TEST_F(ObjectAnimPackTest, LongEmotionListsSurviveCopiesAndReplayWhole) {
    // Longer than a pack holds in place, and a short one to be written over.
    SimpleVector<Emotion *> extras;
    for (int i = 0; i < 5; i++) {
        extras.push_back(&emotion);
    }
    setAnimationEmotion(&emotion);
    addExtraAnimationEmotions(&extras);
    ObjectAnimPack longPack = packPerson(nullptr, nullptr);
    // Replaces the whole list, extras included, so the second pack starts with just one emotion.
    setAnimationEmotion(&emotion);
    ObjectAnimPack shortPack = packPerson(nullptr, nullptr);
    setAnimationEmotion(nullptr);
    ASSERT_EQ(longPack.setEmots.size(), 6);
    ASSERT_EQ(shortPack.setEmots.size(), 1);

    ObjectAnimPack copied = longPack;
    // Writes a long list over a short one. Afterwards both sources are emptied, one by deleteAll
    // and one by assigning a default pack, so shortPack must own all six entries itself.
    shortPack = copied;
    longPack.setEmots.deleteAll();
    copied = ObjectAnimPack();
    ASSERT_EQ(shortPack.setEmots.size(), 6);
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(shortPack.setEmots.getElementDirect(i), &emotion);
    }
    // Index 6 is just past the end; the list answers with null instead of reading beyond its
    // entries.
    EXPECT_EQ(shortPack.setEmots.getElementDirect(6), nullptr);

    DrawCallRecorder rec;
    drawObjectAnim(shortPack);
    int bodyEmots = 0;
    for (const DrawCallRecorder::Draw &d : rec.sprites()) {
        bodyEmots += d.sprite == getSprite(bodyEmotID);
    }
    EXPECT_EQ(bodyEmots, 6);
    EXPECT_EQ(getAnimationEmotions()->size(), 0);
}

}  // namespace

/*
 * Writes small object folders into a temporary directory, loads them and checks what the object
 * queries answer. The fixture makes that directory the working one, so a test writes its objects
 * first and constructs the LoadedBank second; objects written later would not be in the bank.
 * Queries then take plain ids or records fetched from the bank, while the clothing test needs no
 * bank and works on records of its own. Arrays and strings that the queries hand out are freed by
 * the tests.
 */
#include "gameSource/content/objectQueries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameSource/content/objectMetadata.h"
#include "tests/gameSource/content/objectFixture.h"
#include "tests/support/TempDir.h"

using objectFixture::LoadedBank;
using objectFixture::Obj;

namespace {

class ObjectQueriesTest : public ::testing::Test {
    protected:
        // Declared before chdir, whose initializer uses its path. Destruction runs in reverse, so
        // the working directory is let go before the folder.
        TempDir dir;
        ScopedChdir chdir{dir.path()};

        void write(const std::vector<Obj> &inObjects) {
            objectFixture::writeObjects(dir, inObjects);
        }
};

}  // namespace

TEST(ClothingSets, PlacesByIndexAndTheAddedPiece) {
    ObjectRecord hat{}, shoe{}, pack{}, otherPack{};
    ClothingSet set = getEmptyClothingSet();
    // Runs one step past both ends of the slots 0 to 5, so the empty set must answer null for
    // indexes outside the range as well.
    for (int i = -1; i <= 6; i++) {
        EXPECT_EQ(clothingByIndex(set, i), nullptr);
    }
    setClothingByIndex(&set, 0, &hat);
    setClothingByIndex(&set, 2, &shoe);
    setClothingByIndex(&set, 6, &otherPack);
    setClothingByIndex(&set, -1, &otherPack);
    EXPECT_EQ(set.hat, &hat);
    EXPECT_EQ(set.frontShoe, &shoe);
    EXPECT_EQ(clothingByIndex(set, 6), nullptr);

    ClothingSet same = set;
    EXPECT_EQ(getClothingAdded(&set, &same), nullptr);
    ClothingSet packed = set;
    setClothingByIndex(&packed, 5, &pack);
    EXPECT_EQ(getClothingAdded(&set, &packed), &pack);
    // Taking a piece off adds nothing.
    EXPECT_EQ(getClothingAdded(&packed, &set), nullptr);
}

TEST_F(ObjectQueriesTest, DefaultRuleMetadataAndSimpleFlags) {
    Obj box{300, "Box monumentCall"};
    box.numSlots = 2;
    box.containable = true;
    Obj fallback{5, "Stone +default"};
    fallback.numSlots = 1;
    write({box, fallback, {6, "Step stone monumentStep"},
           {7, "The Apocalypse begins"}});
    LoadedBank bank;

    struct Case { int id; int slots; int monument; bool containable; };
    // Ids packed with metadata must answer like plain 300. The monument values follow the
    // description: 3 for monumentCall, 1 for monumentStep and 0 for neither.
    const Case cases[] = {
        {300, 2, 3, true},
        {packMetadataID(300, 5), 2, 3, true},
        {packMetadataID(300, maxMetadataID), 2, 3, true},
        {6, 0, 1, false},
        // No record: the default object answers.
        {0, 1, 0, false},
        {9999, 1, 0, false},
        {-3, 1, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(getNumContainerSlots(c.id), c.slots);
        EXPECT_EQ(getMonumentStatus(c.id), c.monument);
        EXPECT_EQ((bool)isContainable(c.id), c.containable);
    }
    EXPECT_TRUE(isApocalypseTrigger(7));
    EXPECT_FALSE(isApocalypseTrigger(300));
    // The age limit is inclusive: 3 is enough for the box and 2.5 is not.
    EXPECT_TRUE(canPickup(300, 3));
    EXPECT_FALSE(canPickup(300, 2.5));

    int n = 0;
    ObjectRecord **all = getAllObjects(&n);
    // The records come in rising id order, 5, 6, 7, 300, so index 3 holds the box. Only the array
    // belongs to the caller.
    ASSERT_EQ(n, 4);
    EXPECT_EQ(all[0]->id, 5);
    EXPECT_EQ(all[3]->id, 300);
    delete [] all;
}

TEST_F(ObjectQueriesTest, RoadClassesAndUseParents) {
    Obj well{10, "Well"};
    // Three uses make the bank generate use dummies; the test reads two of them, so fewer uses
    // would leave nothing to compare.
    well.numUses = 3;
    write({well, {11, "Bucket"}, {20, "Dirt road"}, {21, "Stone road +road20"},
           {22, "Brick road +road20"}, {23, "Path"}, {24, "Trail"}});
    LoadedBank bank;
    int useA = getObject(10, true)->useDummyIDs[0];
    int useB = getObject(10, true)->useDummyIDs[1];

    struct Case { int a, b; bool same; };
    // Sharing a parent needs a family of use dummies: 11 compared with itself fails because it has
    // none, and the parent 10 compared with itself fails too.
    const Case useCases[] = {
        {useA, useB, true}, {10, useA, true}, {useB, 10, true},
        {useA, 11, false}, {11, 11, false}, {10, 10, false},
    };
    for (const Case &c : useCases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
        EXPECT_EQ((bool)bothSameUseParent(c.a, c.b), c.same);
    }
    EXPECT_EQ(getObjectParent(useB), 10);
    EXPECT_EQ(getObjectParent(11), 11);
    EXPECT_EQ(getObjectParent(-1), -1);
    EXPECT_EQ(getObjectParent(0), 0);

    // The tag +road20 puts 21 and 22 in the class of object 20, in either argument order. An
    // object without the tag matches only itself, so 23 and 24 differ, and 0 does not even match
    // 0.
    const Case roadCases[] = {
        {20, 21, true}, {21, 20, true}, {21, 22, true}, {23, 23, true},
        {23, 24, false}, {20, 23, false}, {0, 0, false}, {-1, 20, false},
    };
    for (const Case &c : roadCases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
        EXPECT_EQ((bool)sameRoadClass(c.a, c.b), c.same);
    }
}

TEST_F(ObjectQueriesTest, SerialNumbersCycleThroughVariableObjectsPerCategory) {
    write({{10, "Ticket $3 +varSerialNumber4"}, {11, "Coupon $2 +varSerialNumber"},
           {12, "Badge $2"}});
    LoadedBank bank;
    ObjectRecord *ticket = getObject(10, true);
    ObjectRecord *coupon = getObject(11, true);
    const int *t = ticket->variableDummyIDs;
    const int *c = coupon->variableDummyIDs;

    std::vector<int> picks;
    // Three children are cycled, so the fourth pick is t[0] again. The child's request then moves
    // the same counter on to t[1], while the coupon starts its own at c[0].
    for (int i = 0; i < 4; i++) {
        picks.push_back(getNextVarSerialNumberChild(ticket));
    }
    // A child asks for its parent's counter.
    picks.push_back(getNextVarSerialNumberChild(getObject(t[0], true)));
    picks.push_back(getNextVarSerialNumberChild(coupon));
    picks.push_back(getNextVarSerialNumberChild(coupon));
    EXPECT_EQ(picks, (std::vector<int>{t[0], t[1], t[2], t[0], t[1], c[0], c[1]}));
    // The badge has a variable but no +varSerialNumber tag, so the query gives back its own id.
    EXPECT_EQ(getNextVarSerialNumberChild(getObject(12, true)), 12);
}

TEST_F(ObjectQueriesTest, BiomeTextAndSortedDistinctBiomes) {
    write({{10, "Fern", "4,1"}, {11, "Moss", "1,9,0"}});
    LoadedBank bank;
    char *text = getBiomesString(getObject(11, true));
    EXPECT_STREQ(text, "1,9,0");
    delete [] text;

    SimpleVector<int> biomes;
    // Biome 1 occurs in both objects and must appear once: 4,1 and 1,9,0 merge into 0, 1, 4, 9.
    getAllBiomes(&biomes);
    std::vector<int> list;
    for (int i = 0; i < biomes.size(); i++) {
        list.push_back(biomes.getElementDirect(i));
    }
    EXPECT_EQ(list, (std::vector<int>{0, 1, 4, 9}));
}

TEST_F(ObjectQueriesTest, SpriteAndSoundUse) {
    Obj drum{10, "Drum"};
    drum.sprites = {{44, 0, 0}};
    // Two sounds in one usage string; asking for 13 shows that the search goes past the first
    // entry.
    drum.creationSound = "12:0.500000#13:1.000000";
    write({drum});
    LoadedBank bank;
    EXPECT_TRUE(isSpriteUsed(44));
    EXPECT_FALSE(isSpriteUsed(45));
    EXPECT_TRUE(isSoundUsedByObject(13));
    EXPECT_FALSE(isSoundUsedByObject(14));

    getObject(10, true)->toolLearned = true;
    clearToolLearnedStatus();
    EXPECT_FALSE(getObject(10, true)->toolLearned);
}

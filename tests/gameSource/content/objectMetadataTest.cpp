/*
 * Checks how metadata ids are packed into object ids, handed out by a counter and carried through
 * transitions. The first tests call the packing functions and the counter without any bank. The
 * transition test needs three banks, loaded in the order objects, categories, transitions, and
 * then compares the results of getMetaTrans with the rules on disk.
 */
#include "gameSource/content/objectMetadata.h"

#include <gtest/gtest.h>

#include <climits>

#include "gameSource/content/categoryBank.h"
#include "gameSource/content/transitionBank.h"
#include "tests/gameSource/content/objectFixture.h"
#include "tests/support/TempDir.h"

using objectFixture::LoadedBank;

// Packing has to be reversible: both parts come back unchanged, up to the largest pair.
TEST(ObjectMetadata, PacksAndExtractsUpToTheBitLimits) {
    struct Case { int objectID, metadataID; };
    const Case cases[] = {
        {1, 1},
        {300, 5},
        {131070, 16382},
        {objectIDMask, maxMetadataID},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.objectID);
        int packed = packMetadataID(c.objectID, c.metadataID);
        // The sign bit must stay clear, because negative ids are passed through as ids without
        // metadata.
        EXPECT_GT(packed, 0);
        EXPECT_EQ(extractObjectID(packed), c.objectID);
        EXPECT_EQ(extractMetadataID(packed), c.metadataID);
    }
    // The largest pair fills every bit of a signed int and no more.
    EXPECT_EQ(packMetadataID(objectIDMask, maxMetadataID), INT_MAX);
}

// When either part is out of range the object id comes back as it was, instead of with cut-off
// bits. Metadata 0 means none, so packing it changes nothing.
TEST(ObjectMetadata, LeavesIdsThatCannotCarryMetadataUnpacked) {
    struct Case { int objectID, metadataID, packed; };
    const Case cases[] = {
        {300, 0, 300},
        {300, maxMetadataID + 1, 300},
        {300, -2, 300},
        {0, 5, 0},
        {-1, 5, -1},
        {objectIDMask + 1, 5, objectIDMask + 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.objectID << " " << c.metadataID);
        EXPECT_EQ(packMetadataID(c.objectID, c.metadataID), c.packed);
    }
    EXPECT_EQ(extractObjectID(-5), -5);
    EXPECT_EQ(extractMetadataID(-5), 0);
    EXPECT_EQ(extractObjectID(0), 0);
    EXPECT_EQ(extractMetadataID(0), 0);
    // A plain id reads as metadata 0, the same answer as for zero and negative ids.
    EXPECT_EQ(extractMetadataID(300), 0);
}

// The counter hands out 1 up to maxMetadataID and then starts again at 1. It skips 0, which would
// mean no metadata.
TEST(ObjectMetadata, CounterWrapsAndRestartsOnValuesFromOutside) {
    setLastMetadataID(maxMetadataID - 1);
    EXPECT_EQ(getNewMetadataID(), maxMetadataID);
    EXPECT_EQ(getNewMetadataID(), 1);
    EXPECT_EQ(getNewMetadataID(), 2);

    struct Case { int last, next; };
    const Case cases[] = {
        {0, 1},
        {41, 42},
        {maxMetadataID, 1},
        {maxMetadataID + 1, 1},
        {INT_MAX, 1},
        {-7, 1},
    };
    // A stored value outside the range restarts the counter at 1. INT_MAX is the edge case, since
    // adding 1 to it would overflow a signed int.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.last);
        setLastMetadataID(c.last);
        EXPECT_EQ(getNewMetadataID(), c.next);
    }
}

namespace {

// The object bank is a local of the test body, so it is already freed when TearDown releases the
// transitions and categories. TearDown also runs when an ASSERT ends the test early.
class MetaTransTest : public ::testing::Test {
    protected:
        TempDir dir;
        ScopedChdir chdir{dir.path()};

        void TearDown() override {
            freeTransBank();
            freeCategoryBank();
        }

        // Loads the categories before the transitions, because a rule's result may be the id of a
        // category.
        void load() {
            char rebuilding;
            initCategoryBankStart(&rebuilding);
            while (initCategoryBankStep() < 1.0f) {
            }
            initCategoryBankFinish();
            initTransBankStart(&rebuilding, false, false, false, false);
            while (initTransBankStep() < 1.0f) {
            }
            initTransBankFinish();
        }
};

}  // namespace

// The lookup works on bare object ids, and the metadata then goes to a result tagged "&written".
// If both inputs carry metadata the actor's wins: pen 7 on paper 9 gives a letter with 7. If both
// results are tagged, the new target stays bare, as with 3 and 4. For ink on a letter the pick
// from set 50 comes first, since the note it yields is what carries the 12.
TEST_F(MetaTransTest, StripsPicksAndPassesMetadataOn) {
    objectFixture::writeObjects(dir, {{1, "Pen"}, {2, "Paper"}, {3, "Letter &written"},
                                      {4, "Ink"}, {5, "Scrap"}, {6, "Note &written"}});
    // Pen on paper: the pen stays and the paper becomes a letter.
    dir.write("transitions/1_2.txt", "1 3");
    // A letter on ink: both results may carry metadata, the new actor takes it.
    dir.write("transitions/3_4.txt", "6 3");
    // Ink on a letter gives a pick from the set 50, which holds only the note.
    dir.write("transitions/4_3.txt", "50 5");
    dir.write("categories/50.txt", "parentID=50\nprobSet\nnumObjects=1\n6 1.0");
    LoadedBank bank;
    load();

    struct Case { int actor, target; int newActor, newTarget; };
    const Case cases[] = {
        {1, packMetadataID(2, 9), 1, packMetadataID(3, 9)},
        {packMetadataID(1, 7), packMetadataID(2, 9), 1, packMetadataID(3, 7)},
        {packMetadataID(3, 4), 4, packMetadataID(6, 4), 3},
        {4, packMetadataID(3, 12), packMetadataID(6, 12), 5},
        {1, 2, 1, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.actor << " " << c.target);
        TransRecord *t = getMetaTrans(c.actor, c.target);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->newActor, c.newActor);
        EXPECT_EQ(t->newTarget, c.newTarget);
        // The returned record names the actor without its metadata.
        EXPECT_EQ(t->actor, extractObjectID(c.actor));
    }
    EXPECT_EQ(getMetaTrans(2, 1), nullptr);
    // The bank's own rule keeps its results.
    EXPECT_EQ(getTrans(4, 3)->newActor, 50);

    // A copy lives until 100 further calls.
    TransRecord *first = getMetaTrans(1, packMetadataID(2, 9));
    for (int i = 0; i < 99; i++) {
        getMetaTrans(3, 4);
    }
    EXPECT_EQ(first->newTarget, packMetadataID(3, 9));
    getMetaTrans(3, 4);
    EXPECT_EQ(first->newTarget, 3);
}

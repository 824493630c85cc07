/*
 * Checks the lists of persons, foods and death markers and the functions that pick from them. The
 * fixture writes a fixed cast of objects, loads the bank and seeds the random source, so the draws
 * repeat from run to run. Random pickers are called many times and the results gathered in sets or
 * counts, which are compared with the objects that may appear. The last test uses a bank without
 * any persons or markers.
 */
#include "gameSource/content/objectPickers.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "gameSource/content/objectBankAccess.h"
#include "tests/gameSource/content/objectFixture.h"
#include "tests/support/TempDir.h"

using objectFixture::LoadedBank;
using objectFixture::Obj;

namespace {

// The race number is also what marks the object as a person.
Obj person(int inID, int inRace, bool inMale) {
    Obj o(inID, "Person");
    o.person = inRace;
    o.male = inMale;
    return o;
}

// Accepts a null list and gives an empty vector for it.
std::vector<int> listOf(SimpleVector<int> *inList) {
    std::vector<int> out;
    for (int i = 0; inList != NULL && i < inList->size(); i++) {
        out.push_back(inList->getElementDirect(i));
    }
    return out;
}

// Race 1 alternates once reordered; race 2 has one girl among four boys; race 150 is filed
// under 100; race 3 has two persons and race 4 one.
class ObjectPickersTest : public ::testing::Test {
    protected:
        TempDir dir;
        ScopedChdir chdir{dir.path()};

        void SetUp() override {
            Obj unspawned = person(50, 1, false);
            // A girl of race 1 who must be missing from the lists and picks below.
            unspawned.noSpawn = true;
            Obj grave(60, "Grave");
            grave.deathMarker = true;
            // The word fromDeath separates the bones from the grave, which is a marker as well.
            Obj bones(61, "Bones fromDeath");
            bones.deathMarker = true;
            Obj berry(80, "Berry");
            berry.foodValue = 5;
            Obj pie(81, "Pie");
            pie.foodValue = 12;
            objectFixture::writeObjects(
                dir, {person(10, 1, false), person(11, 1, false), person(12, 1, true),
                      person(13, 1, true), person(14, 1, true), person(15, 1, false),
                      person(20, 2, false), person(21, 2, true), person(22, 2, true),
                      person(23, 2, true), person(24, 2, true), person(30, 150, true),
                      person(31, 3, false), person(32, 3, true), person(40, 4, false),
                      unspawned, grave, bones, {70, "Rock"}, berry, pie});
            // Created here and not as a plain member, because the files must be written first.
            // TearDown deletes it while the temporary folder is still there.
            mBank = new LoadedBank();
            setObjectRandomSeed(1234);
        }
        void TearDown() override { delete mBank; }

        LoadedBank *mBank = nullptr;
};

}  // namespace

TEST_F(ObjectPickersTest, RaceListsAlternateGirlsAndBoys) {
    // By id race 1 has girls 10, 11, 15 and boys 12, 13, 14, which interleave from the first girl
    // on. Race 2 runs out of girls after 20, so the remaining boys follow in order.
    EXPECT_EQ(listOf(getRacePersonObjectIDList(1)), (std::vector<int>{10, 12, 11, 13, 15, 14}));
    EXPECT_EQ(listOf(getRacePersonObjectIDList(2)), (std::vector<int>{20, 21, 22, 23, 24}));
    EXPECT_EQ(listOf(getRacePersonObjectIDList(100)), (std::vector<int>{30}));
    int n = 0;
    int *races = getRaces(&n);
    EXPECT_EQ(std::vector<int>(races, races + n), (std::vector<int>{1, 2, 3, 4, 100}));
    // The array of races belongs to the caller.
    delete [] races;
}

TEST_F(ObjectPickersTest, FoodAndDeathListsHoldTheirObjects) {
    std::vector<int> food = listOf(getAllPossibleFoodIDs());
    EXPECT_EQ(std::set<int>(food.begin(), food.end()), (std::set<int>{80, 81}));
    EXPECT_EQ(getMaxFoodValue(), 12);
    // Both objects are death markers, but just the one with fromDeath in its description is a
    // possible death.
    EXPECT_EQ(listOf(getAllPossibleDeathIDs()), (std::vector<int>{61}));
    std::vector<int> markers = listOf(getDeathMarkerObjectIDList());
    EXPECT_EQ(std::set<int>(markers.begin(), markers.end()), (std::set<int>{60, 61}));
}

TEST_F(ObjectPickersTest, PickersStayInTheirListsAndFollowTheSeed) {
    std::set<int> persons, females, ofRace2, markers;
    std::vector<int> firstRun;
    // With 15 persons, 400 draws give each about 27 hits, enough for the sets to fill up
    // completely.
    for (int i = 0; i < 400; i++) {
        persons.insert(getRandomPersonObject());
        females.insert(getRandomFemalePersonObject());
        ofRace2.insert(getRandomPersonObjectOfRace(2));
        markers.insert(getRandomDeathMarker());
    }
    // Six of race 1, five of race 2, two of race 3 and one each of races 4 and 150; the girl with
    // noSpawn is left out.
    EXPECT_EQ(persons.size(), 15u);
    EXPECT_EQ(persons.count(50), 0u);
    EXPECT_EQ(females, (std::set<int>{10, 11, 15, 20, 31, 40}));
    EXPECT_EQ(ofRace2, (std::set<int>{20, 21, 22, 23, 24}));
    EXPECT_EQ(markers, (std::set<int>{60, 61}));

    // Race 150 is looked up under 100, where its one person is filed. A race without persons and a
    // negative race give -1.
    EXPECT_EQ(getRandomPersonObjectOfRace(150), 30);
    EXPECT_EQ(getRandomPersonObjectOfRace(7), -1);
    EXPECT_EQ(getRandomPersonObjectOfRace(-1), -1);

    setObjectRandomSeed(99);
    for (int i = 0; i < 20; i++) {
        firstRun.push_back(getRandomPersonObject());
    }
    // Setting the same seed again must replay the same sequence.
    setObjectRandomSeed(99);
    for (int i = 0; i < 20; i++) {
        EXPECT_EQ(getRandomPersonObject(), firstRun[i]);
    }
}

// Neighbours are counted by place in the reordered race list, not by id, and the span sets how far
// to look on both sides.
TEST_F(ObjectPickersTest, FamilyMembersAreNeighboursBalancedBySex) {
    // Mother 22 with span 2 collects 21, 23, 20 and 24; the only girl is counted twice.
    std::map<int, int> counts;
    for (int i = 0; i < 2000; i++) {
        counts[getRandomFamilyMember(2, 22, 2)]++;
    }
    EXPECT_EQ(counts.count(22), 0u);
    EXPECT_EQ(counts.size(), 4u);
    // The pool is 21, 23, 20, 24 and 20 again, so 20 comes up in two of five draws, about 800 of
    // 2000. The bounds of 600 and 1000 leave room for chance.
    EXPECT_GT(counts[20], 2000 * 3 / 10);
    EXPECT_LT(counts[20], 2000 * 5 / 10);
    for (int i = 0; i < 50; i++) {
        EXPECT_EQ(getRandomFamilyMember(2, 22, 2, true), 20);
    }
    // With span 1 mother 11 has only brothers near her: forcing a girl changes nothing.
    for (int i = 0; i < 50; i++) {
        // The list runs 10, 12, 11, 13, 15, 14, so the places beside 11 hold 12 and 13, both boys.
        int m = getRandomFamilyMember(1, 11, 1, true);
        EXPECT_TRUE(m == 12 || m == 13) << m;
    }

    // A race with one person gives that person back, even as its own mother. With two persons the
    // result is the other one, and an unknown or negative race gives -1.
    struct Case { int race, mother; int expected; };
    const Case cases[] = {
        {4, 40, 40},
        {3, 31, 32},
        {3, 32, 31},
        {150, 30, 30},
        {9, 40, -1},
        {-1, 40, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.race << " " << c.mother);
        EXPECT_EQ(getRandomFamilyMember(c.race, c.mother, 3), c.expected);
    }
    // A mother not in the list gets any member of the race.
    std::set<int> anyone;
    for (int i = 0; i < 200; i++) {
        anyone.insert(getRandomFamilyMember(2, 70, 1));
    }
    EXPECT_EQ(anyone, (std::set<int>{20, 21, 22, 23, 24}));
}

// Steps through the person list as a ring. An id that is not in it, such as the rock 70, leads to
// the first person going forward and to the last going back.
TEST_F(ObjectPickersTest, NextAndPreviousWrapAround) {
    std::vector<int> list = listOf(getPersonObjectIDList());
    ASSERT_EQ(list.size(), 15u);
    struct Case { int current, next, prev; };
    const Case cases[] = {
        {list[0], list[1], list.back()},
        {list.back(), list[0], list[list.size() - 2]},
        {70, list[0], list.back()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.current);
        EXPECT_EQ(getNextPersonObject(c.current), c.next);
        EXPECT_EQ(getPrevPersonObject(c.current), c.prev);
    }
}

// A rock is neither a person nor a marker, so each picker has an empty list and must answer -1
// without drawing from it.
TEST(ObjectPickersEmpty, EmptyListsGiveMinusOne) {
    TempDir dir;
    ScopedChdir chdir(dir.path());
    objectFixture::writeObjects(dir, {{5, "Rock"}});
    LoadedBank bank;
    EXPECT_EQ(getRandomPersonObject(), -1);
    EXPECT_EQ(getRandomFemalePersonObject(), -1);
    EXPECT_EQ(getRandomDeathMarker(), -1);
    EXPECT_EQ(getNextPersonObject(5), -1);
    EXPECT_EQ(getPrevPersonObject(5), -1);
    EXPECT_EQ(getRandomFamilyMember(1, 5, 2), -1);
    // Starts at 7 so that the 0 below has to come from getRaces. The returned array is deleted
    // even when there are no races.
    int n = 7;
    int *races = getRaces(&n);
    EXPECT_EQ(n, 0);
    delete [] races;
}

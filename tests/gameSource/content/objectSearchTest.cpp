/*
 * Checks paging, text search, deletion and word matching over object banks loaded from a temporary
 * folder. Helpers turn the returned arrays and vectors into plain id lists and free them, so tests
 * compare values and hold no record pointers. Text search is switched on before the bank loads,
 * because loading is when descriptions are indexed, and the fixture switches it off afterwards
 * since the switch outlives the bank. The word matching test also loads transitions after the
 * objects, as its choices depend on object depth.
 */
#include "gameSource/content/objectSearch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameSource/content/transitionBank.h"
#include "tests/gameSource/content/objectFixture.h"
#include "tests/support/TempDir.h"

using objectFixture::LoadedBank;
using objectFixture::Obj;

namespace {

struct Page {
    std::vector<int> ids;
    int remaining;
};

// Flattens one result page into ids. The array is deleted here but the records stay with the bank.
// Both counts start at -1, so a remaining count that was not written shows up as a wrong value.
Page search(const char *inText, int inSkip, int inGet) {
    int numResults = -1, remaining = -1;
    ObjectRecord **results = searchObjects(inText, inSkip, inGet, &numResults, &remaining);
    Page page{{}, remaining};
    for (int i = 0; i < numResults; i++) {
        page.ids.push_back(results[i]->id);
    }
    delete [] results;
    return page;
}

// Both ends are included, so range(5, 1) gives 5, 4, 3, 2, 1.
std::vector<int> range(int inFrom, int inDownTo) {
    std::vector<int> out;
    for (int i = inFrom; i >= inDownTo; i--) {
        out.push_back(i);
    }
    return out;
}

class ObjectSearchTest : public ::testing::Test {
    protected:
        TempDir dir;
        ScopedChdir chdir{dir.path()};

        void TearDown() override { enableObjectSearch(false); }
};

}  // namespace

TEST_F(ObjectSearchTest, EmptySearchPagesByDescendingId) {
    std::vector<Obj> objects;
    for (int id = 1; id <= 250; id++) {
        objects.push_back(Obj(id, "Thing"));
    }
    objectFixture::writeObjects(dir, objects);
    LoadedBank bank;

    struct Case { int skip, get; std::vector<int> ids; int remaining; };
    // Skipping 200 of the 250 records passes ids 250 to 51, so that page starts at 50. Skipping
    // 245 leaves five records for a request of ten, and skipping 300 gives an empty page.
    const Case cases[] = {
        // The walk stops at id 240.
        {0, 10, range(250, 241), 240},
        // Below 100 the exact number of records left is given.
        {200, 10, range(50, 41), 40},
        {245, 10, range(5, 1), 0},
        {300, 10, {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.skip);
        Page page = search("", c.skip, c.get);
        EXPECT_EQ(page.ids, c.ids);
        EXPECT_EQ(page.remaining, c.remaining);
    }
}

TEST_F(ObjectSearchTest, TextSearchIgnoresCaseAndPages) {
    objectFixture::writeObjects(dir, {{1, "Flat Stone"}, {2, "Round stone"}, {3, "Stick"},
                                      {4, "STONE wall"}, {5, "Bowl of $2 stones"}});
    enableObjectSearch(true);
    LoadedBank bank;

    // Objects 1, 2, 4 and 5 contain the word; Stick does not. Skipping one of these four and
    // taking two therefore leaves one remaining in the next check.
    EXPECT_EQ(search("StOnE", 0, 10).ids.size(), 4u);
    Page middle = search("stone", 1, 2);
    EXPECT_EQ(middle.ids.size(), 2u);
    EXPECT_EQ(middle.remaining, 1);
    Page past = search("stone", 10, 2);
    EXPECT_TRUE(past.ids.empty());
    EXPECT_EQ(past.remaining, 0);
    EXPECT_TRUE(search("pebble", 0, 5).ids.empty());
    // The parent is found under its new description; generated objects are not indexed.
    EXPECT_EQ(search("bowl of - ?", 0, 5).ids, (std::vector<int>{5}));
    EXPECT_TRUE(search("$2", 0, 5).ids.empty());
}

TEST_F(ObjectSearchTest, DeletingAnObjectRemovesItsFileAndItsRecord) {
    objectFixture::writeObjects(dir, {{1, "Flat Stone"}, {2, "Bowl of $2 stones"}});
    enableObjectSearch(true);
    LoadedBank bank;
    // The cache must exist at this point, or finding it empty after the deletions would prove
    // nothing.
    ASSERT_TRUE(dir.read("objects/cache.fcz").size() > 0);

    deleteObjectFromBank(2);
    deleteObjectFromBank(1);
    EXPECT_EQ(getObject(1, true), nullptr);
    EXPECT_EQ(getObject(2, true), nullptr);
    EXPECT_EQ(dir.read("objects/1.txt"), "");
    EXPECT_EQ(dir.read("objects/cache.fcz"), "");
    // A record whose description changed after indexing must leave the index too.
    EXPECT_TRUE(search("bowl", 0, 5).ids.empty());
    EXPECT_TRUE(search("stone", 0, 5).ids.empty());
}

TEST(DescriptionComment, CutsAtTheFirstHash) {
    struct Case { const char *text, *cut; };
    const Case cases[] = {{"Bowl #full #x", "Bowl "}, {"Plain", "Plain"}, {"#", ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        std::string s = c.text;
        // The function cuts the text in place, so it gets a writable copy with its own terminator
        // instead of the literal.
        std::vector<char> buffer(s.begin(), s.end());
        buffer.push_back('\0');
        stripDescriptionComment(buffer.data());
        EXPECT_STREQ(buffer.data(), c.cut);
    }
}

namespace {

// A map chance above zero makes the object occur naturally, which puts it at depth 0, where the
// depth count starts.
Obj natural(int inID, const std::string &inDescription) {
    Obj o(inID, inDescription);
    o.mapChance = 0.5;
    return o;
}

// Start, steps until 1.0, then finish, as for the other banks. The object bank must be loaded
// already, and the caller ends with freeTransBank.
void loadRules() {
    char rebuilding;
    initTransBankStart(&rebuilding, false, false, false, false);
    while (initTransBankStep() < 1.0f) {
    }
    initTransBankFinish();
}

// Asks for at most 20 matches and takes ownership of the returned vector. The hit count is copied
// out only when the caller passes a pointer.
std::vector<int> matching(const char *inWords, int inIgnore, int *outHits = nullptr) {
    int hits = -1;
    SimpleVector<int> *found = findObjectsMatchingWords(inWords, inIgnore, 20, &hits);
    std::vector<int> ids;
    for (int i = 0; i < found->size(); i++) {
        ids.push_back(found->getElementDirect(i));
    }
    delete found;
    if (outHits != nullptr) {
        *outHits = hits;
    }
    return ids;
}

}  // namespace

TEST_F(ObjectSearchTest, WordMatchesKeepTheShallowestDepthAndPreferExactOnes) {
    // Depths: flint 0, sharp flint 1, flint knife and old flint knife 2, made tool 3.
    objectFixture::writeObjects(
        dir, {natural(1, "Flint"), {2, "Sharp Flint #chipped"}, {3, "Flint Knife"},
              natural(4, "Flinty Rock"), {5, "Old Flint Knife"}, {6, "Made tool"}});
    // The file name holds the two objects that meet and the text what they become. Flint 1 gives
    // 2, and 2 with flint gives 3, so 3 lies two steps from nature; 5 comes straight from the
    // natural rock 4.
    dir.write("transitions/0_1.txt", "0 2");
    dir.write("transitions/2_1.txt", "0 3");
    dir.write("transitions/0_4.txt", "0 5");
    dir.write("transitions/5_1.txt", "0 6");
    enableObjectSearch(true);
    LoadedBank bank;
    loadRules();
    // Asserted first because the later choice of 5 over 3 rests on these two depths.
    ASSERT_EQ(getObjectDepth(3), 2);
    ASSERT_EQ(getObjectDepth(5), 1);

    int hits = 0;
    EXPECT_EQ(matching("FLINT", 0, &hits), (std::vector<int>{1}));
    // The hits count every description containing these letters, 1 to 5 with Flinty Rock included,
    // although only one id is returned.
    EXPECT_EQ(hits, 5);
    // From the sharp flint on, the shallowest word match at depth 1 or more.
    EXPECT_EQ(matching("FLINT", 2), (std::vector<int>{5}));
    // The exact match wins although a word match lies shallower.
    EXPECT_EQ(matching("FLINT KNIFE", 0), (std::vector<int>{3}));
    EXPECT_EQ(matching("SHARP FLINT", 0), (std::vector<int>{2}));
    // Inside a longer word, or in lower case, nothing matches.
    EXPECT_TRUE(matching("FLIN", 0).empty());
    EXPECT_TRUE(matching("flint", 0).empty());
    freeTransBank();
}

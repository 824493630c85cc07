#include "gameSource/content/categoryBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <deque>
#include <string>
#include <vector>

#include "brassLoom/util/random/RandomSource.h"
#include "gameSource/content/objectBank.h"
#include "tests/support/TempDir.h"

namespace {

// Hands out the floats it was given, in order.
class FixedRandom : public RandomSource {
    public:
        std::deque<float> mValues;
        // Taking the front of an empty deque is undefined, so a test must queue one value for each
        // draw it expects.
        float getRandomFloat() override {
            float v = mValues.front();
            mValues.pop_front();
            return v;
        }
        double getRandomDouble() override { return getRandomFloat(); }
        unsigned int getRandomInt() override { return 0; }
        unsigned int getIntMax() override { return 1; }
        int getRandomBoundedInt(int inStart, int) override { return inStart; }
        double getRandomBoundedDouble(double inStart, double) override { return inStart; }
        bool getRandomBoolean() override { return false; }
};

// Loads in the order the bank requires: start gives the number of steps, that many steps run, then
// finish. The files must be written before this is called.
void loadBank() {
    char rebuilding = false;
    int n = initCategoryBankStart(&rebuilding);
    for (int i = 0; i < n; i++) {
        initCategoryBankStep();
    }
    // This is one step beyond the count, and it must still report full progress. When start
    // returns 0 the loop is skipped and this is the only step made.
    EXPECT_EQ(initCategoryBankStep(), 1.0f);
    initCategoryBankFinish();
}

// A missing category and one without members both give an empty vector, so tests that must tell
// them apart call getCategory themselves.
std::vector<int> members(int inParentID) {
    std::vector<int> v;
    CategoryRecord *c = getCategory(inParentID);
    for (int i = 0; c != NULL && i < c->objectIDSet.size(); i++) {
        v.push_back(c->objectIDSet.getElementDirect(i));
    }
    return v;
}

// Weights come in member order, so entry i belongs to entry i of members().
std::vector<float> weights(int inParentID) {
    std::vector<float> v;
    CategoryRecord *c = getCategory(inParentID);
    for (int i = 0; c != NULL && i < c->objectWeights.size(); i++) {
        v.push_back(c->objectWeights.getElementDirect(i));
    }
    return v;
}

std::vector<int> categoriesOf(int inObjectID) {
    std::vector<int> v;
    for (int i = 0; i < getNumCategoriesForObject(inObjectID); i++) {
        v.push_back(getCategoryForObject(inObjectID, i));
    }
    return v;
}

// ASSERT_EQ returns from this helper only: a size mismatch skips the comparison below, but the
// calling test carries on.
void expectWeights(int inParentID, const std::vector<float> &inExpected) {
    std::vector<float> got = weights(inParentID);
    ASSERT_EQ(got.size(), inExpected.size());
    for (size_t i = 0; i < got.size(); i++) {
        EXPECT_NEAR(got[i], inExpected[i], 1e-6) << "weight " << i;
    }
}

class CategoryBankTest : public ::testing::Test {
    protected:
        TempDir mDir;
        // Declared after mDir because it needs its path. Members are destroyed in reverse, so the
        // working directory is restored before the temporary one goes away.
        ScopedChdir mChdir{mDir.path()};
        void TearDown() override {
            // A FixedRandom is local to a test body and is already destroyed here, so the bank
            // must let go of its pointer.
            setCategoryRandomSource(NULL);
            freeCategoryBank();
        }
};

}  // namespace

TEST_F(CategoryBankTest, LoadsThePlainPatternAndProbabilityKinds) {
    mDir.write("categories/100.txt", "parentID=100\nnumObjects=3\n4\n0\n8");
    mDir.write("categories/101.txt", "parentID=101\npattern\nnumObjects=3\n4\n7\n4");
    mDir.write("categories/102.txt", "parentID=102\nprobSet\nnumObjects=2\n7 0.25\n8 0.5");
    mDir.write("categories/5.txt", "parentID=5\nnumObjects=0");
    loadBank();

    EXPECT_EQ(members(100), std::vector<int>({4, 8}));  // id 0 dropped
    EXPECT_FALSE(getCategory(100)->isPattern || getCategory(100)->isProbabilitySet);
    EXPECT_TRUE(getCategory(101)->isPattern);
    EXPECT_EQ(members(101), std::vector<int>({4, 7, 4}));
    EXPECT_TRUE(isProbabilitySet(102));
    EXPECT_FALSE(isProbabilitySet(101));
    expectWeights(102, {0.25f, 0.5f});
    // A plain category still has one weight per member, each zero. There are two, not three,
    // because the dropped id 0 gets no weight either.
    expectWeights(100, {0, 0});

    // The reverse map in load order, a pattern's parent once per occurrence.
    std::vector<int> of4 = categoriesOf(4);
    // Object 4 is listed once in 100 and twice in 101, which makes three entries, so index 3 below
    // is the first one out of range.
    EXPECT_EQ(of4.size(), 3u);
    EXPECT_EQ(std::count(of4.begin(), of4.end(), 101), 2);
    EXPECT_EQ(getCategoryForObject(4, 3), -1);
    EXPECT_EQ(getCategoryForObject(99999, 0), -1);

    // An empty category is in the forward map but marks nothing as used.
    ASSERT_NE(getCategory(5), nullptr);
    EXPECT_FALSE(isObjectUsedInCategories(5));
    // An id counts as used either as a parent that has members, like 100, or as a member, like 7.
    // The id 6 is neither.
    EXPECT_TRUE(isObjectUsedInCategories(100));
    EXPECT_TRUE(isObjectUsedInCategories(7));
    EXPECT_FALSE(isObjectUsedInCategories(6));
    EXPECT_EQ(getCategory(-1), nullptr);
    EXPECT_EQ(getReverseCategory(1 << 20), nullptr);
}

// A parent id that is zero, negative or too large rejects the whole file, as does a missing
// numObjects line. A count larger than the list keeps the members that are there, and a member id
// out of range is dropped while its neighbours stay.
TEST_F(CategoryBankTest, BadFilesAreSkippedOrCutShort) {
    mDir.write("categories/a.txt", "parentID=0\nnumObjects=1\n4");
    mDir.write("categories/b.txt", "parentID=-3\nnumObjects=1\n4");
    mDir.write("categories/c.txt", "parentID=20\nnumObjects=50\n6\n7");
    mDir.write("categories/d.txt", "parentID=21");
    mDir.write("categories/e.txt", "parentID=22\nnumObjects=2\n131072\n9");
    mDir.write("categories/f.txt", "parentID=200000\nnumObjects=1\n4");
    loadBank();
    EXPECT_EQ(getCategory(0), nullptr);
    // Files a, b and f all list object 4, so a count of zero shows that none of the three reached
    // the reverse map.
    EXPECT_EQ(getNumCategoriesForObject(4), 0);
    EXPECT_EQ(members(20), std::vector<int>({6, 7}));
    EXPECT_EQ(getCategory(21), nullptr);
    EXPECT_EQ(members(22), std::vector<int>({9}));
}

TEST_F(CategoryBankTest, ALaterFileOfTheSameParentReplacesTheEarlier) {
    mDir.write("categories/a.txt", "parentID=30\nnumObjects=2\n4\n5");
    mDir.write("categories/b.txt", "parentID=30\nnumObjects=1\n6");
    loadBank();
    EXPECT_EQ(members(30), std::vector<int>({6}));
    // Replacing a record must also clear its reverse entries, or 4 and 5 would still point to a
    // category that no longer lists them.
    EXPECT_EQ(getNumCategoriesForObject(4), 0);
    EXPECT_EQ(getNumCategoriesForObject(5), 0);
    EXPECT_EQ(categoriesOf(6), std::vector<int>({30}));
}

TEST_F(CategoryBankTest, PicksByWeightWithTheInjectedSource) {
    mDir.write("categories/40.txt", "parentID=40\nprobSet\nnumObjects=2\n7 0.25\n8 0.5");
    loadBank();
    FixedRandom random;
    setCategoryRandomSource(&random);
    struct Case {
        float drawn;
        int picked;
    };
    // The weights add up to the limits 0.25 and 0.75. A draw equal to a limit still picks that
    // member, so 0.25 gives 7 and 0.26 gives 8. Above 0.75 no member is left and the category's
    // own id, 40, comes back. Both limits are exact in binary, so the equal cases do not depend on
    // rounding.
    const Case cases[] = {{0.0f, 7}, {0.25f, 7}, {0.26f, 8}, {0.75f, 8}, {0.76f, 40},
                          {1.0f, 40}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.drawn);
        random.mValues.push_back(c.drawn);
        EXPECT_EQ(pickFromProbSet(40), c.picked);
    }
    // No category: the id itself, and nothing is drawn.
    EXPECT_EQ(pickFromProbSet(41), 41);
    EXPECT_EQ(pickFromProbSet(-2), -2);
    EXPECT_TRUE(random.mValues.empty());
}

TEST_F(CategoryBankTest, WeightsRebalanceToOne) {
    loadBank();
    addCategoryToObject(7, 50);
    // The weights sum to zero when the flag is set, and the only member receives the whole missing
    // 1.0.
    setCategoryIsProbabilitySet(50, true);
    expectWeights(50, {1.0f});
    // A new member of a full set gets nothing.
    addCategoryToObject(8, 50);
    addCategoryToObject(9, 50);
    expectWeights(50, {1.0f, 0, 0});

    makeWeightUniform(50);
    float third = 1.0f / 3.0f;
    expectWeights(50, {third, third, third});

    // Each call rebalances the others at once. From thirds, setting 7 to 0.5 cuts 8 to about
    // 0.167; setting 8 to 0.25 cuts 7 to about 0.417; setting 9 to 0.25 leaves 0.083 spare, which
    // brings 7 back to 0.5.
    setMemberWeight(50, 7, 0.5f);
    setMemberWeight(50, 8, 0.25f);
    setMemberWeight(50, 9, 0.25f);
    expectWeights(50, {0.5f, 0.25f, 0.25f});
    // The excess is taken from the first members, never the held one.
    setMemberWeight(50, 8, 0.7f);
    expectWeights(50, {0.05f, 0.7f, 0.25f});
    // A shortfall goes to the first member that can take it.
    setMemberWeight(50, 8, 0.1f);
    expectWeights(50, {0.65f, 0.1f, 0.25f});

    // Removing from all categories leaves the others as they were.
    removeObjectFromAllCategories(9);
    // Removal does not rebalance: the remaining weights sum to 0.75.
    expectWeights(50, {0.65f, 0.1f});
    EXPECT_EQ(getReverseCategory(9), nullptr);

    // Clearing the flag zeroes the weights; a pattern never has any.
    setCategoryIsProbabilitySet(50, false);
    expectWeights(50, {0, 0});
}

TEST_F(CategoryBankTest, EditsAreWrittenAndReadBack) {
    loadBank();
    addCategoryToObject(7, 60);
    addCategoryToObject(8, 60);
    addCategoryToObject(7, 60);  // already a member: nothing
    setCategoryIsProbabilitySet(60, true);
    makeWeightUniform(60);
    addCategoryToObject(4, 61);
    setCategoryIsPattern(61, true);
    addCategoryToObject(4, 61);  // a pattern takes it twice
    addCategoryToObject(7, 62);
    // Swaps the member at index 0 with the next, so 60 becomes 8, 7. Both weights are 0.5 and stay
    // equal.
    moveCategoryMemberDown(60, 7, 0);
    // This reorders the reverse list of object 7, not a category's members: 62 was added after 60
    // and now comes first.
    moveCategoryUp(7, 62);
    // Plants a cache so that the edit on the next line can be seen to remove it. Edits change a
    // file's text but not its name, so a cache left in place could go on serving old text.
    mDir.write("categories/cache.fcz", "stale");
    addCategoryToObject(9, 62);

    EXPECT_EQ(mDir.read("categories/cache.fcz"), "");
    EXPECT_EQ(mDir.read("categories/60.txt"),
              "parentID=60\nprobSet\nnumObjects=2\n8 0.500000\n7 0.500000");
    EXPECT_EQ(mDir.read("categories/61.txt"), "parentID=61\npattern\nnumObjects=2\n4\n4");
    EXPECT_EQ(mDir.read("categories/62.txt"), "parentID=62\nnumObjects=2\n7\n9");
    EXPECT_EQ(categoriesOf(7), std::vector<int>({62, 60}));

    // Dropping the bank and loading again shows that the files alone carry the members, their
    // order, the kind and the weights.
    freeCategoryBank();
    loadBank();
    EXPECT_EQ(members(60), std::vector<int>({8, 7}));
    expectWeights(60, {0.5f, 0.5f});
    EXPECT_TRUE(getCategory(61)->isPattern);
    EXPECT_EQ(members(61), std::vector<int>({4, 4}));
    EXPECT_EQ(categoriesOf(4), std::vector<int>({61, 61}));

    // Removing the last member deletes the file; deleting a category frees it.
    removeObjectFromCategory(61, 4, 1);
    removeCategoryFromObject(4, 61);
    EXPECT_EQ(mDir.read("categories/61.txt"), "");
    EXPECT_EQ(getNumCategoriesForObject(4), 0);
    deleteCategoryFromBank(62);
    EXPECT_EQ(getCategory(62), nullptr);
    EXPECT_EQ(mDir.read("categories/62.txt"), "");
    EXPECT_EQ(categoriesOf(7), std::vector<int>({60}));
}

TEST_F(CategoryBankTest, EditsIgnoreBadIdsAndIndices) {
    mDir.write("categories/70.txt", "parentID=70\nnumObjects=2\n4\n5");
    loadBank();
    addCategoryToObject(4, 0);
    addCategoryToObject(0, 70);
    addCategoryToObject(-4, 70);
    addCategoryToObject(4, -70);
    // Every call from here to the checks must do nothing: an index is out of range or does not
    // hold the named object, a move starts at the end it heads for, or an id is 0.
    removeObjectFromCategory(70, 5, 7);
    removeObjectFromCategory(70, 5, -1);
    removeObjectFromCategory(70, 4, 1);  // the member at 1 is 5
    moveCategoryMemberUp(70, 4, 0);
    moveCategoryMemberUp(70, 5, 9);
    moveCategoryMemberDown(70, 5, 1);
    moveCategoryMemberDown(70, 4, -1);
    setMemberWeight(70, 4, 0.5f);  // not a probability set
    removeCategoryFromObject(4, 0);
    moveCategoryUp(4, 0);
    EXPECT_EQ(members(70), std::vector<int>({4, 5}));
    EXPECT_EQ(getCategory(0), nullptr);
    EXPECT_EQ(getReverseCategory(0), nullptr);
    expectWeights(70, {0, 0});
    // Nothing was written.
    EXPECT_EQ(mDir.read("categories/70.txt"), "parentID=70\nnumObjects=2\n4\n5");

    // Here the id and index agree, so the move works. The calls above were therefore refused for
    // their arguments, not because editing was off.
    moveCategoryMemberUp(70, 5, 1);
    EXPECT_EQ(members(70), std::vector<int>({5, 4}));
}

TEST_F(CategoryBankTest, AFolderThatCannotBeMadeStopsEditing) {
    loadBank();
    // A regular file takes the folder's name, so the directory cannot be created. The addition
    // must then leave no trace in either map, rather than hold a category that has no file.
    mDir.write("categories", "a file");
    addCategoryToObject(4, 80);
    EXPECT_EQ(getCategory(80), nullptr);
    EXPECT_EQ(getNumCategoriesForObject(4), 0);
}

TEST(CategoryBankContent, TheProjectsCategoriesLoad) {
    // The project's files are copied here so that loading them cannot write into the source tree.
    TempDir dir;
    ScopedChdir chdir(dir.path());
    std::string folder = sourcePath("data/categories");
    DIR *d = opendir(folder.c_str());
    ASSERT_NE(d, nullptr);
    int numFiles = 0;
    while (struct dirent *e = readdir(d)) {
        std::string n = e->d_name;
        if (n.find(".txt") == std::string::npos) {
            continue;
        }
        FILE *f = fopen((folder + "/" + n).c_str(), "rb");
        std::string text;
        char buffer[4096];
        size_t got;
        while ((got = fread(buffer, 1, sizeof(buffer), f)) > 0) {
            text.append(buffer, got);
        }
        fclose(f);
        dir.write("categories/" + n, text);
        numFiles++;
    }
    closedir(d);
    // Without this, an empty source folder would pass the loop below unnoticed.
    ASSERT_GT(numFiles, 0);
    loadBank();
    int kinds[3] = {0, 0, 0};
    for (int id = 1; id < objectIDLimit; id++) {
        CategoryRecord *c = getCategory(id);
        if (c == NULL) {
            continue;
        }
        EXPECT_GT(c->objectIDSet.size(), 0);
        // Slot 0 counts plain categories, 1 patterns and 2 probability sets.
        kinds[c->isPattern ? 1 : (c->isProbabilitySet ? 2 : 0)]++;
        if (c->isProbabilitySet) {
            float sum = 0;
            for (float w : weights(id)) {
                sum += w;
            }
            // The tolerance is wider than in expectWeights because rounding builds up over the
            // sum.
            EXPECT_NEAR(sum, 1.0f, 1e-5);
        }
    }
    // Each kind must occur at least once, or the check on probability sums might never have run.
    EXPECT_GT(kinds[0], 0);
    EXPECT_GT(kinds[1], 0);
    EXPECT_GT(kinds[2], 0);
    // This test has no fixture, so it frees the shared bank itself.
    freeCategoryBank();
}

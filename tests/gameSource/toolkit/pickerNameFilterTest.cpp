#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "brassLoom/util/stringUtils.h"
#include "gameSource/toolkit/picker.h"
#include "tests/gameSource/toolkit/toolkitFixture.h"

namespace {

// Things named by the test, each name in storage of its own exactly as long as the name, so
// that a look past a name's end is caught by the sanitizers. Found by a case-blind search.
class NamedPickable : public Pickable {
    public:
        explicit NamedPickable(const std::vector<std::string> &inNames) {
            for (const std::string &n : inNames) {
                char *copy = new char[n.size() + 1];
                memcpy(copy, n.c_str(), n.size() + 1);
                mNames.push_back(std::unique_ptr<char[]>(copy));
            }
        }

        void **search(const char *inSearch, int inNumToSkip, int inNumToGet, int *outNumResults,
                      int *outNumRemaining) override {
            std::vector<void *> found;
            for (std::unique_ptr<char[]> &name : mNames) {
                if (stringLocateIgnoreCase(name.get(), inSearch) != NULL) {
                    found.push_back(&name);
                }
            }
            int first = std::min(inNumToSkip, (int)found.size());
            int n = std::min(inNumToGet, (int)found.size() - first);
            void **page = new void *[n > 0 ? n : 1];
            std::copy(found.begin() + first, found.begin() + first + n, page);
            *outNumResults = n;
            *outNumRemaining = (int)found.size() - first - n;
            return page;
        }
        void draw(void *, doublePair) override {}
        int getID(void *inThing) override {
            return (int)((std::unique_ptr<char[]> *)inThing - mNames.data());
        }
        char canDelete(int) override { return false; }
        const char *getText(void *inThing) override {
            return ((std::unique_ptr<char[]> *)inThing)->get();
        }
        SimpleVector<int> *getStack() override { return &mStack; }

    private:
        std::vector<std::unique_ptr<char[]>> mNames;
        SimpleVector<int> mStack;
};

class ProbedPicker : public Picker {
    public:
        using Picker::Picker;
        // Every kept thing, paging through with the picker's own skip until a page is short or
        // the skip falls back from past the end.
        std::vector<int> keptIDs(const char *inSearch) {
            mSearchField.setText(inSearch);
            std::vector<int> ids;
            for (int skip = 0;; skip += 5) {
                mSkip = skip;
                redoSearch(false);
                if (mSkip != skip) {
                    return ids;
                }
                for (int i = 0; i < mNumResults; i++) {
                    ids.push_back(mPickable->getID(mResults[i]));
                }
                if (mNumResults < 5) {
                    return ids;
                }
            }
        }
};

class PickerNameFilterTest : public ToolkitTest {
    protected:
        void SetUp() override {
            ToolkitTest::SetUp();
            mSmallFont.reset(new Font("font_32_64.tga", 3, 8, false, 8));
            setSmallFont(mSmallFont.get());
        }
        void TearDown() override {
            setSmallFont(NULL);
            ToolkitTest::TearDown();
        }
        std::unique_ptr<Font> mSmallFont;
};

std::vector<int> ids(std::initializer_list<int> inIDs) {
    return std::vector<int>(inIDs);
}

// The ids from inFirst to inLast.
std::vector<int> idRange(int inFirst, int inLast) {
    std::vector<int> ids;
    for (int i = inFirst; i <= inLast; i++) {
        ids.push_back(i);
    }
    return ids;
}

}  // namespace

// The further words are looked for at every place of a name, letter case ignored: across the
// 16-byte steps of a name, at its very end, in a name too long for the quick look and with
// words of one letter.
TEST_F(PickerNameFilterTest, FurtherWordsMatchAnywhereInTheNameWhateverItsLength) {
    NamedPickable things({
        "Berry Bush",                                          // 0
        "berry pie",                                           // 1
        "BERRY  bush  PIE",                                    // 2
        "berry " + std::string(230, 'x') + " bUsh",            // 3: long
        "berry" + std::string(9, 'y') + "BUSH pi",             // 4: "bush" across bytes 16
        "berry bus",                                           // 5: the word cut at the end
        "berry " + std::string(30, 'z') + "bush",              // 6: ends with the word
        "berry " + std::string(240, 'x') + "pie bush",         // 7: long, excluded
        "bush",                                                // 8: not a berry
    });
    ProbedPicker picker(&things, 0, 0);
    struct Case {
        const char *search;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {"berry bush", ids({0, 2, 3, 4, 6, 7})},
        {"berry bush -pie", ids({0, 3, 4, 6})},
        {"berry -u", ids({1})},
        {"berry h", ids({0, 2, 3, 4, 6, 7})},
        {"berry ush -bush", ids({})},
        {"berry pi -pie", ids({4})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.search);
        EXPECT_EQ(picker.keptIDs(c.search), c.ids);
    }
}

// Names of every length from 1 to 20 bytes, a capital B as the last byte: the further words
// are found at the very end of a name of any length, and nothing after a name's end counts.
TEST_F(PickerNameFilterTest, FurtherWordsAtTheEndOfNamesOfEveryShortLength) {
    std::vector<std::string> names;
    for (int length = 1; length <= 20; length++) {
        names.push_back(std::string(length - 1, 'x') + "B");    // id length - 1
    }
    NamedPickable things(names);
    ProbedPicker picker(&things, 0, 0);
    // A further word of k letters x and a b is held by the names of k or more x, and the same
    // word excluded leaves those of fewer.
    for (int k : {1, 3, 6, 7, 8, 14, 15, 16, 18, 19}) {
        std::string word = std::string(k, 'x') + "b";
        SCOPED_TRACE(word);
        EXPECT_EQ(picker.keptIDs(("x " + word).c_str()), idRange(k, 19));
        EXPECT_EQ(picker.keptIDs(("x -" + word).c_str()), idRange(1, k - 1));
    }
    EXPECT_EQ(picker.keptIDs("x b"), idRange(1, 19));
    EXPECT_EQ(picker.keptIDs("x -b"), idRange(1, 0));
    EXPECT_EQ(picker.keptIDs("x bx"), idRange(1, 0));
    EXPECT_EQ(picker.keptIDs("xxxxxxxxxxx b"), idRange(11, 19));
}

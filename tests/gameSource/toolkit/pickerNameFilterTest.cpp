#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "brassLoom/util/stringUtils.h"
#include "gameSource/toolkit/picker.h"
#include "tests/gameSource/toolkit/toolkitFixture.h"

namespace {

// Things named by the test, found by a case-blind search of their names in the order given.
class NamedPickable : public Pickable {
    public:
        explicit NamedPickable(std::vector<std::string> inNames) : mNames(inNames) {}

        void **search(const char *inSearch, int inNumToSkip, int inNumToGet, int *outNumResults,
                      int *outNumRemaining) override {
            std::vector<void *> found;
            for (std::string &name : mNames) {
                if (stringLocateIgnoreCase(name.c_str(), inSearch) != NULL) {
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
            return (int)((std::string *)inThing - mNames.data());
        }
        char canDelete(int) override { return false; }
        const char *getText(void *inThing) override { return ((std::string *)inThing)->c_str(); }
        SimpleVector<int> *getStack() override { return &mStack; }

    private:
        std::vector<std::string> mNames;
        SimpleVector<int> mStack;
};

class ProbedPicker : public Picker {
    public:
        using Picker::Picker;
        // Every kept thing, paging through with the picker's own skip.
        std::vector<int> keptIDs(const char *inSearch) {
            mSearchField.setText(inSearch);
            std::vector<int> ids;
            for (mSkip = 0;; mSkip += 5) {
                redoSearch(false);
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

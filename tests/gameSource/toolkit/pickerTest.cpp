#include "gameSource/toolkit/picker.h"

#include <SDL.h>
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "brassLoom/game/drawUtils.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/toolkit/objectPickable.h"
#include "tests/gameSource/toolkit/toolkitFixture.h"

namespace {

// The picker with its children in reach.
class ProbedPicker : public Picker {
    public:
        using Picker::Picker;
        TextField *field() { return &mSearchField; }
        bool nextShown() { return mNextButton.isVisible(); }
        bool prevShown() { return mPrevButton.isVisible(); }
        int skip() { return mSkip; }
        std::vector<int> pageIDs() {
            std::vector<int> ids;
            for (int i = 0; i < mNumResults; i++) {
                ids.push_back(mPickable->getID(mResults[i]));
            }
            return ids;
        }
};

// What the live world does with its picker, in small: a page that owns one over the objects
// and notes the object picked each time the picker tells it.
class PickerPage : public GamePage, public ActionListener {
    public:
        PickerPage() : picker(&objects, 0, 0) {
            addComponent(&picker);
            picker.addActionListener(this);
        }
        ~PickerPage() { removeComponent(&picker); }

        void actionPerformed(GUIComponent *inTarget) override {
            if (inTarget == &picker) {
                picked.push_back(picker.getSelectedObject());
            }
        }

        ObjectPickable objects;
        ProbedPicker picker;
        std::vector<int> picked;
};

std::vector<int> ids(std::initializer_list<int> inIDs) {
    return std::vector<int>(inIDs);
}

// The project's objects (data/objects) in a working folder of the test's own, loaded with the
// search on, and the small font the buttons use.
class PickerTest : public ToolkitTest {
    protected:
        void SetUp() override {
            ToolkitTest::SetUp();
            std::string from = sourcePath("data/objects");
            DIR *dir = opendir(from.c_str());
            ASSERT_NE(dir, nullptr);
            while (dirent *e = readdir(dir)) {
                std::string name = e->d_name;
                if (name.size() > 4 && name.substr(name.size() - 4) == ".txt") {
                    std::ifstream in(from + "/" + name, std::ios::binary);
                    std::stringstream s;
                    s << in.rdbuf();
                    ASSERT_TRUE(mDir.write("objects/" + name, s.str()));
                }
            }
            closedir(dir);
            enableObjectSearch(true);
            char rebuilding;
            initObjectBankStart(&rebuilding, false, false);
            while (initObjectBankStep() < 1.0f) {
            }
            initObjectBankFinish();
            mSmallFont.reset(new Font("font_32_64.tga", 3, 8, false, 8));
            setSmallFont(mSmallFont.get());
            mPage.reset(new PickerPage());
        }

        void TearDown() override {
            SDL_SetModState(KMOD_NONE);
            mPage.reset();
            TextField::unfocusAll();
            setSmallFont(NULL);
            freeObjectBank();
            enableObjectSearch(false);
            ToolkitTest::TearDown();
        }

        ProbedPicker &picker() { return mPage->picker; }

        // Typed into the field, which searches on every change.
        void search(const std::string &inText) {
            TextField *f = picker().field();
            f->focus();
            f->setText("");
            for (unsigned char c : inText) {
                f->keyDown(c);
            }
            if (inText.empty()) {
                picker().actionPerformed(f);
            }
            TextField::unfocusAll();
        }

        void click(int inSlot) {
            float y = (float)(40 - 64 * inSlot);
            mPage->base_pointerDown(0, y);
            mPage->base_pointerUp(0, y);
        }

        void pressButton(double inX) {
            mPage->base_pointerDown((float)inX, -290);
            mPage->base_pointerUp((float)inX, -290);
        }

        std::unique_ptr<Font> mSmallFont;
        std::unique_ptr<PickerPage> mPage;
};

TEST_F(PickerTest, SeveralWordsIncludeAndExcludeByName) {
    struct Case {
        const char *search;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {"bell", ids({10, 11, 12, 13})},
        {"bell -silent", ids({10, 12, 13})},
        {"tower bell", ids({10, 11})},
        {"BELL Tower -SILENT", ids({10})},
        {"berry -bush", ids({4})},
        {"  berry   -   ", ids({3, 4})},
        {"bell -bell", ids({})},
        // No word to include, or a "." in the text: one plain search of the whole text.
        {" -bell -", ids({})},
        {"s. t", ids({})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.search);
        search(c.search);
        std::vector<int> got = picker().pageIDs();
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.ids);
        EXPECT_FALSE(picker().nextShown());
        EXPECT_FALSE(picker().prevShown());
    }
    // A text of many spaces and dashes stays a bounded search.
    std::string spaces(20000, ' ');
    for (int i = 0; i < 20000; i += 7) {
        spaces[i] = '-';
    }
    picker().field()->setText(spaces.c_str());
    picker().actionPerformed(picker().field());
    EXPECT_TRUE(picker().pageIDs().empty());
}

TEST_F(PickerTest, PagingStepsFiveTwentyFiveAndOneTwentyFiveAndFallsBack) {
    search("");
    EXPECT_EQ(picker().pageIDs(), ids({20, 19, 18, 17, 16}));
    EXPECT_TRUE(picker().nextShown());
    EXPECT_FALSE(picker().prevShown());
    pressButton(60);
    EXPECT_EQ(picker().skip(), 5);
    EXPECT_EQ(picker().pageIDs(), ids({15, 14, 13, 12, 11}));
    EXPECT_TRUE(picker().prevShown());
    // With the command key: 25 on, past the end, back to the last page that has results.
    SDL_SetModState(KMOD_LCTRL);
    pressButton(60);
    EXPECT_EQ(picker().skip(), 15);
    EXPECT_EQ(picker().pageIDs(), ids({5, 4, 3, 2, 1}));
    EXPECT_FALSE(picker().nextShown());
    pressButton(-60);
    EXPECT_EQ(picker().skip(), 0);
    // With shift too: 125.
    SDL_SetModState((SDLMod)(KMOD_LCTRL | KMOD_LSHIFT));
    pressButton(60);
    EXPECT_EQ(picker().skip(), 15);
    SDL_SetModState(KMOD_NONE);
    pressButton(-60);
    EXPECT_EQ(picker().skip(), 10);
    EXPECT_EQ(picker().pageIDs(), ids({10, 9, 8, 7, 6}));
}

TEST_F(PickerTest, ClicksSelectAndFireAndTheRecentListKeepsThePickOnTop) {
    search("bell");
    std::vector<int> bells = picker().pageIDs();
    ASSERT_EQ(bells.size(), 4u);
    click(1);
    click(1);
    click(3);
    // Past the page's things, then there again: only the first of those fires.
    click(4);
    EXPECT_EQ(mPage->picked, ids({bells[1], bells[1], bells[3], -1}));
    click(4);
    EXPECT_EQ(mPage->picked.size(), 4u);
    EXPECT_EQ(picker().getSelectedObject(), -1);

    click(0);
    search(".");
    EXPECT_EQ(picker().pageIDs(), ids({bells[0], bells[3], bells[1]}));
    // Picking from the recent list moves the thing to the top and keeps it selected there.
    click(2);
    EXPECT_EQ(picker().pageIDs(), ids({bells[1], bells[0], bells[3]}));
    EXPECT_EQ(picker().getSelectedObject(), bells[1]);
    // A press that began outside the panel picks nothing.
    mPage->base_pointerDown(500, 0);
    mPage->base_pointerUp(0, 40 - 64);
    EXPECT_EQ(picker().getSelectedObject(), bells[1]);
}

TEST_F(PickerTest, BracketsMoveTheSelectionAcrossPages) {
    search("");
    pressButton(60);
    click(0);
    EXPECT_EQ(picker().getSelectedObject(), 15);
    picker().keyDown('[');
    EXPECT_EQ(picker().skip(), 0);
    EXPECT_EQ(picker().getSelectedObject(), 16);
    picker().keyDown(']');
    EXPECT_EQ(picker().skip(), 5);
    EXPECT_EQ(picker().getSelectedObject(), 15);
    picker().keyDown(']');
    EXPECT_EQ(picker().getSelectedObject(), 14);
    // On the first page's first thing "[" stays; on the last page's last thing "]" stays.
    search("");
    click(0);
    picker().keyDown('[');
    EXPECT_EQ(picker().getSelectedObject(), 20);
    // Not while the search field has the focus.
    picker().field()->focus();
    picker().keyDown(']');
    EXPECT_EQ(picker().getSelectedObject(), 20);
}

TEST_F(PickerTest, RecentIdsWithoutAnObjectAreSkippedAndShortPagesSelectTheirLast) {
    ObjectPickable objects;
    // Most recent first: 2, 900, 3, 901, 4 on the first page, 5 and 6 on the second.
    for (int id : {6, 5, 4, 901, 3, 900, 2}) {
        objects.usePickable(id);
    }
    search(".");
    EXPECT_EQ(picker().pageIDs(), ids({2, 3, 4}));
    EXPECT_TRUE(picker().nextShown());
    click(0);
    picker().keyDown(']');
    picker().keyDown(']');
    EXPECT_EQ(picker().getSelectedObject(), 4);
    picker().keyDown(']');
    EXPECT_EQ(picker().skip(), 5);
    EXPECT_EQ(picker().pageIDs(), ids({5, 6}));
    EXPECT_EQ(picker().getSelectedObject(), 5);
    // Back onto a page of three things: its last one.
    picker().keyDown('[');
    EXPECT_EQ(picker().skip(), 0);
    EXPECT_EQ(picker().getSelectedObject(), 4);
    mWindow->clear(0, 0, 0, 1);
    mPage->base_draw({0, 0}, 128);
}

TEST_F(PickerTest, UpAndDownInTheFieldWalkThroughPastSearches) {
    search("bell");
    click(0);
    search("");
    pressButton(60);
    search("berry");
    TextField *f = picker().field();
    f->focus();
    auto fieldText = [&]() {
        char *t = f->getText();
        std::string s = t;
        delete [] t;
        return s;
    };
    // The history holds "bell" (skip 0) and "" (skip 5); typing made no entry.
    mPage->base_specialKeyDown(101);
    EXPECT_EQ(fieldText(), "bell");
    EXPECT_EQ(picker().skip(), 0);
    EXPECT_EQ(picker().pageIDs().size(), 4u);
    mPage->base_specialKeyDown(101);
    EXPECT_EQ(fieldText(), "bell");
    mPage->base_specialKeyDown(103);
    EXPECT_EQ(fieldText(), "");
    EXPECT_EQ(picker().skip(), 5);
    EXPECT_EQ(picker().pageIDs(), ids({15, 14, 13, 12, 11}));
    mPage->base_specialKeyDown(103);
    EXPECT_EQ(fieldText(), "");
    // Not while the field is unfocused.
    TextField::unfocusAll();
    mPage->base_specialKeyDown(101);
    EXPECT_EQ(fieldText(), "");
}

TEST_F(PickerTest, ThePanelShowsTheSelectedBand) {
    search("bell");
    click(1);
    mWindow->clear(0, 0, 0, 1);
    mPage->base_draw({0, 0}, 128);
    // The second slot's band reaches y = 8; the first slot above it is the grey panel.
    GLTestWindow::Pixel band = mWindow->readWorldPixel(-60, 4);
    GLTestWindow::Pixel panel = mWindow->readWorldPixel(-60, 20);
    EXPECT_EQ(band.r, 255);
    EXPECT_NEAR(panel.r, 191, 2);
}

}  // namespace

/*
 * Drives buttons through a page with pointer and key events, and checks what their listeners hear,
 * which tip the page holds and which pixels are drawn. The fixture puts one button on a page, and
 * short step strings are turned into the page's base_ pointer calls, so events take the page's
 * route to the button. Later tests add text buttons whose size comes from the font, and key
 * equivalents that depend on SDL's modifier state.
 */
#include "gameSource/toolkit/buttons.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <math.h>

#include <string>
#include <vector>

#include "tests/gameSource/toolkit/toolkitFixture.h"

namespace {

// Holds a button 40 wide and 20 high centred on the origin, so it spans -20 to 20 across and -10
// to 10 up, with a listener that records the source of each firing.
class ButtonTest : public ToolkitTest {
    protected:
        void SetUp() override {
            ToolkitTest::SetUp();
            mButton.reset(new Button(0, 0, 40, 20, 2));
            mButton->setMouseOverTip("press me");
            mButton->addActionListener(&mListener);
            mPage.reset(new RecordingPage());
            mPage->addComponent(mButton.get());
        }

        void TearDown() override {
            // Both objects are freed here, before the base class tears down; left to the members'
            // own destructors, they would go after it.
            mButton.reset();
            mPage.reset();
            ToolkitTest::TearDown();
        }

        // Runs "d x y" (down), "g x y" (drag), "u x y" (up), "m x y" (move) on the page.
        void run(const std::vector<std::string> &inSteps) {
            for (const std::string &s : inSteps) {
                char kind = 0;
                float x = 0, y = 0;
                // A malformed step leaves run but not the calling test, because ASSERT returns
                // from the function it stands in.
                ASSERT_EQ(sscanf(s.c_str(), "%c %f %f", &kind, &x, &y), 3) << s;
                switch (kind) {
                    case 'd':
                        mPage->base_pointerDown(x, y);
                        break;
                    case 'g':
                        mPage->base_pointerDrag(x, y);
                        break;
                    case 'u':
                        mPage->base_pointerUp(x, y);
                        break;
                    // Any letter other than d, g or u counts as a move.
                    default:
                        mPage->base_pointerMove(x, y);
                        break;
                }
            }
        }

        std::unique_ptr<Button> mButton;
        std::unique_ptr<RecordingPage> mPage;
        RecordingListener mListener;
};

TEST_F(ButtonTest, FiresOnceWhenAPressThatBeganOnItEndsOnIt) {
    struct Case {
        const char *name;
        std::vector<std::string> steps;
        int fires;
    };
    // The points follow from the button's half size: 19 9 is just inside the corner, 50 0 is well
    // outside, and x = 20 lies on the edge and counts as outside, so that press does not arm the
    // button and the release at the centre fires nothing.
    const Case cases[] = {
        {"click", {"d 0 0", "u 0 0"}, 1},
        {"leave and return", {"d 0 0", "g 50 0", "g 19 9", "u 19 9"}, 1},
        {"released outside", {"d 0 0", "g 50 0", "u 50 0"}, 0},
        {"began outside", {"d 50 0", "g 0 0", "u 0 0"}, 0},
        {"edge is outside", {"d 20 0", "u 0 0"}, 0},
        {"two clicks", {"d 1 1", "u 1 1", "d -1 -1", "u -1 -1"}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The button and the listener serve all the cases, so old firings are dropped first. The
        // drag check at the end of the loop shows that no press is carried into the next case.
        mListener.fired.clear();
        run(c.steps);
        EXPECT_EQ((int)mListener.fired.size(), c.fires);
        for (GUIComponent *source : mListener.fired) {
            EXPECT_EQ(source, static_cast<GUIComponent *>(mButton.get()));
        }
        EXPECT_FALSE(mButton->isMouseDragOver());
    }
}

TEST_F(ButtonTest, TheTipFollowsThePointerAndVanishesAfterAClick) {
    run({"m 0 0"});
    EXPECT_TRUE(mButton->isMouseOver());
    EXPECT_STREQ(mPage->tip(), "press me");
    // x = 30 is past the right edge at 20. The withdrawn tip stays available as the last tip.
    run({"m 30 0"});
    EXPECT_FALSE(mButton->isMouseOver());
    EXPECT_EQ(mPage->tip(), nullptr);
    EXPECT_STREQ(mPage->lastTip(), "press me");

    // Pressed and dragged out, the button stops looking pressed and withdraws its tip.
    run({"d 0 0"});
    EXPECT_TRUE(mButton->isMouseDragOver());
    EXPECT_STREQ(mPage->tip(), "press me");
    run({"g 30 0"});
    EXPECT_FALSE(mButton->isMouseOver());
    EXPECT_EQ(mPage->tip(), nullptr);
    // Coming back with the pointer still down keeps the press alive, so this release counts as a
    // click.
    run({"g 0 0", "u 0 0"});
    EXPECT_EQ(mListener.fired.size(), 1u);
    // The empty tip replaces the shown one at once, without a fade.
    EXPECT_STREQ(mPage->tip(), "");
    EXPECT_TRUE(mButton->isMouseOver());
    // The next move inside the button is what brings the tip back after a click.
    run({"m 1 0"});
    EXPECT_STREQ(mPage->tip(), "press me");

    // Hiding the button withdraws its tip and forgets the hover.
    mButton->setVisible(false);
    EXPECT_EQ(mPage->tip(), nullptr);
    EXPECT_FALSE(mButton->isMouseOver());
}

TEST_F(ButtonTest, ADisabledButtonIsVeiledAndDeaf) {
    // A white fill makes the veil measurable: about 255 when active, and about half of that when
    // disabled.
    mButton->setFillColor(1, 1, 1, 1);
    viewAt(0, 0);
    mWindow->clear(0, 0, 0, 1);
    mPage->base_draw({0, 0}, 1280);
    GLTestWindow::Pixel bright = mWindow->readWorldPixel(5, 5);
    mButton->setActive(false);
    EXPECT_FALSE(mButton->isActive());
    mWindow->clear(0, 0, 0, 1);
    mPage->base_draw({0, 0}, 1280);
    GLTestWindow::Pixel veiled = mWindow->readWorldPixel(5, 5);
    EXPECT_GT(bright.r, 240);
    EXPECT_NEAR(veiled.r, bright.r / 2, 6);
    // The border is veiled too: grey 0.5 becomes 0.25.
    EXPECT_NEAR(mWindow->readWorldPixel(-19, 0).r, 64, 6);

    run({"m 0 0", "d 0 0", "u 0 0"});
    EXPECT_TRUE(mListener.fired.empty());
    EXPECT_FALSE(mButton->isMouseOver());
    EXPECT_EQ(mPage->tip(), nullptr);
}

TEST_F(ButtonTest, BracketsLeaveTheMiddleOfTheBorderOpen) {
    setButtonStyle(mButton.get());
    // The edges now lie at x = -40 and 40 and y = -10 and 10, so the points read below at height 9
    // are one unit under the top edge.
    mButton->setSize(80, 20);
    viewAt(0, 0);
    // Blue is used for the background because neither the border check nor the black fill can be
    // mistaken for it.
    mWindow->clear(0, 0, 1, 1);
    mPage->base_draw({0, 0}, 1280);
    // The border shows at the left end; at the top middle the background shows through; the
    // fill is black.
    EXPECT_GT(mWindow->readWorldPixel(-39, 9).r, 100);
    EXPECT_LT(mWindow->readWorldPixel(0, 9).r, 20);
    EXPECT_GT(mWindow->readWorldPixel(0, 9).b, 240);
    EXPECT_LT(mWindow->readWorldPixel(0, 0).b, 20);
}

TEST_F(ButtonTest, FarOffPointersAndUnknownKeysAreIgnored) {
    // Both coordinates run through this list, giving 36 pairs, each sent as a move, a press, a
    // drag and a release. NAN compares false with everything, so a bounds test written as "not
    // outside" would let it in.
    const float far[] = {1e30f, -1e30f, 3.4e38f, INFINITY, -INFINITY, NAN};
    for (float x : far) {
        for (float y : far) {
            mPage->base_pointerMove(x, y);
            mPage->base_pointerDown(x, y);
            mPage->base_pointerDrag(x, y);
            mPage->base_pointerUp(x, y);
        }
    }
    EXPECT_TRUE(mListener.fired.empty());
    EXPECT_FALSE(mButton->isMouseOver());
    for (int code : {-1, 0, 99, 108, 112, 255, 65536}) {
        mPage->base_specialKeyDown(code);
        mPage->base_specialKeyUp(code);
    }
    EXPECT_TRUE(mListener.fired.empty());
}

TEST_F(ButtonTest, TextButtonsTakeTheirSizeFromTheLabel) {
    TextButton button(mFont.get(), 0, 0, "Quit");
    double height = mFont->getFontHeight();
    double width = mFont->measureString("Quit");
    // By default the margins add one font height across and one down. At a height of 16 that is
    // the text width plus 16, and 32 high.
    EXPECT_DOUBLE_EQ(button.getWidth(), width + height);
    EXPECT_DOUBLE_EQ(button.getHeight(), 2 * height);
    button.setPadding(10, 4);
    // An eighth of the font height is added to the padding on each side. At a height of 16 this
    // gives the text width plus 24, and a height of 28.
    EXPECT_DOUBLE_EQ(button.getWidth(), width + 2 * (height / 8 + 10));
    EXPECT_DOUBLE_EQ(button.getHeight(), height + 2 * (height / 8 + 4));
    // A null label measures as no text. The expected width is the default margin again, not the
    // one from setPadding above.
    button.setLabelText(NULL);
    EXPECT_DOUBLE_EQ(button.getWidth(), height);
}

TEST_F(ButtonTest, KeyEquivalentsFireOnControlCodesAndWithTheCommandKey) {
    KeyEquivalentTextButton paste(mFont.get(), 0, 0, "Paste", 'v', 'V');
    KeyEquivalentTextButton other(mFont.get(), 0, 0, "Other", 'q', 'Q');
    RecordingListener pasted, othered;
    paste.addActionListener(&pasted);
    other.addActionListener(&othered);
    mPage->addComponent(&paste);
    mPage->addComponent(&other);

    // The modifier state belongs to SDL and is shared by the whole process, so it is set before
    // use and put back to none after the cases.
    SDL_SetModState(KMOD_NONE);
    struct Case {
        unsigned char key;
        SDLMod mods;
        size_t pasteFires;
    };
    const Case cases[] = {
        {22, KMOD_NONE, 1},   // Ctrl+V as its control code, modifier not reported
        {'v', KMOD_NONE, 0},  // typed alone
        {'V', KMOD_NONE, 0},
        {'v', KMOD_LALT, 1},
        {'V', KMOD_LALT, 1},
        {'v', KMOD_LCTRL, 1},
        {'x', KMOD_LALT, 0},
        {17, KMOD_NONE, 0},   // the control code of a letter outside the table
    };
    // V is the 22nd letter, hence control code 22, which must fire without a modifier. Plain
    // letters need Ctrl or Alt held. Code 17 stands for Q and is expected to fire neither button,
    // although the second one has q and Q as its keys.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        pasted.fired.clear();
        SDL_SetModState(c.mods);
        mPage->base_keyDown(c.key);
        EXPECT_EQ(pasted.fired.size(), c.pasteFires);
    }
    SDL_SetModState(KMOD_NONE);
    EXPECT_TRUE(othered.fired.empty());
    // Every key code, hover untouched, and a hidden button hears nothing.
    for (int k = 0; k < 256; k++) {
        mPage->base_keyDown((unsigned char)k);
    }
    EXPECT_FALSE(paste.isMouseOver());
    paste.setVisible(false);
    // The sweep included code 22, so its firings are dropped before the hidden button is tried.
    pasted.fired.clear();
    mPage->base_keyDown(22);
    EXPECT_TRUE(pasted.fired.empty());
}

}  // namespace

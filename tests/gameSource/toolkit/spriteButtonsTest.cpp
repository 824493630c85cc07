/*
 * Drives image buttons through a page the way a mouse would: pointer events go to the page's base_
 * methods, and the tests read back the toggle state, the fired events, the page's tip and a pixel
 * of the drawn frame. Other tests call the buttons directly to check their size, their active area
 * and who frees a sprite. Images are loaded by file name, so a name that does not load is a case
 * of its own.
 */
#include "gameSource/toolkit/spriteButtons.h"

#include <gtest/gtest.h>

#include <vector>

#include "gameSource/toolkit/checkboxButton.h"
#include "tests/gameSource/toolkit/toolkitFixture.h"

namespace {

using SpriteButtonTest = ToolkitTest;

// Notes the toggle state each time the button fires.
class ToggleListener : public ActionListener {
    public:
        explicit ToggleListener(SpriteToggleButton *inButton) : mButton(inButton) {
        }
        // Reads the state during the callback, so the tests also pin the order: the button flips
        // first and fires afterwards.
        void actionPerformed(GUIComponent *) override {
            states.push_back(mButton->getToggled());
        }
        std::vector<bool> states;

    private:
        SpriteToggleButton *mButton;
};

TEST_F(SpriteButtonTest, AToggleClickedTwiceIsBackWhereItStarted) {
    RecordingPage page;
    // The check box images are 9 x 9; at scale 2 a toggle button is 36 x 36.
    SpriteToggleButton toggle("checkMarkOff.tga", "checkMark.tga", 0, 0, 2);
    EXPECT_DOUBLE_EQ(toggle.getWidth(), 36);
    toggle.setMouseOverTip("turn on");
    toggle.setMouseOverTipB("turn off");
    ToggleListener listener(&toggle);
    toggle.addActionListener(&listener);
    page.addComponent(&toggle);

    // Clears before drawing so that light left from an earlier frame cannot count; world point (0,
    // 0) is the button's centre.
    auto centreLit = [&]() {
        viewAt(0, 0);
        mWindow->clear(0, 0, 0, 1);
        page.base_draw({0, 0}, 1280);
        return mWindow->readWorldPixel(0, 0).r > 200;
    };
    EXPECT_FALSE(centreLit());

    page.base_pointerDown(1, 1);
    page.base_pointerUp(1, 1);
    EXPECT_TRUE(toggle.getToggled());
    EXPECT_EQ(listener.states, std::vector<bool>{true});
    // The tip has already changed on release, with no pointer move in between.
    EXPECT_STREQ(page.tip(), "turn off");
    EXPECT_TRUE(centreLit());

    page.base_pointerDown(1, 1);
    page.base_pointerUp(1, 1);
    EXPECT_FALSE(toggle.getToggled());
    EXPECT_EQ(listener.states, (std::vector<bool>{true, false}));
    EXPECT_STREQ(page.tip(), "turn on");
    EXPECT_FALSE(centreLit());

    // Pressed and released outside, or pressed outside and released on it: nothing.
    page.base_pointerDown(50, 0);
    page.base_pointerUp(50, 0);
    page.base_pointerDown(50, 0);
    page.base_pointerDrag(0, 0);
    page.base_pointerUp(0, 0);
    // The third way: pressed on the button, released outside. Its half width is 18, so x = 50 is
    // well clear of it.
    page.base_pointerDown(0, 0);
    page.base_pointerUp(50, 0);
    EXPECT_FALSE(toggle.getToggled());
    EXPECT_EQ(listener.states.size(), 2u);

    // Setting the state swaps image and tip without firing.
    toggle.setToggled(true);
    // The second call must change nothing: if each call swapped the images, two of them would
    // bring the dark one back.
    toggle.setToggled(true);
    EXPECT_TRUE(centreLit());
    page.base_pointerMove(0, 0);
    EXPECT_STREQ(page.tip(), "turn off");
    EXPECT_EQ(listener.states.size(), 2u);
}

TEST_F(SpriteButtonTest, AMissingImageLeavesAOneByOneButtonWithoutASprite) {
    RecordingPage page;
    SpriteButton missing("noSuchImage.tga", 0, 0, 3);
    EXPECT_DOUBLE_EQ(missing.getWidth(), 1);
    EXPECT_DOUBLE_EQ(missing.getHeight(), 1);
    SpriteToggleButton halfMissing("checkMark.tga", "noSuchImage.tga", 20, 0, 1);
    // 9 x 2 x 1 = 18: the image that did load sets the size.
    EXPECT_DOUBLE_EQ(halfMissing.getWidth(), 18);
    page.addComponent(&missing);
    page.addComponent(&halfMissing);
    // Turned on, this button has no image to show; drawing must cope with that, and a click at its
    // centre must still turn it off.
    halfMissing.setToggled(true);
    page.base_draw({0, 0}, 1280);
    page.base_pointerDown(20, 0);
    page.base_pointerUp(20, 0);
    EXPECT_FALSE(halfMissing.getToggled());
}

TEST_F(SpriteButtonTest, ASpriteTheButtonOwnsIsFreedOnceWhenReplaced) {
    SpriteButton button("checkMark.tga", 0, 0, 1);
    std::vector<unsigned char> rgba(4 * 4 * 4, 255);
    SpriteHandle kept = fillSprite(rgba.data(), 4, 4);
    SpriteHandle owned = fillSprite(rgba.data(), 4, 4);
    // The loaded sprite is freed here, the owned one by the next call, the kept one by us.
    button.setSprite(owned, true);
    button.setSprite(kept, false);
    // Makes the button let go of the kept sprite before freeSprite() destroys it on the next line.
    button.setSprite(NULL, false);
    freeSprite(kept);
    SpriteButton borrowed(NULL, 4, 5, 0, 0, 2);
    // Twice the sprite's size times the scale: 4 x 2 x 2 = 16 wide and 5 x 2 x 2 = 20 high.
    EXPECT_DOUBLE_EQ(borrowed.getWidth(), 16);
    EXPECT_DOUBLE_EQ(borrowed.getHeight(), 20);
}

TEST_F(SpriteButtonTest, ACheckBoxIsActiveOnlyOverItsDrawnImage) {
    CheckboxButton box(0, 0, 4);
    // 9 x 4 = 36, without the doubling of the other buttons. The box reaches 18 from its centre,
    // so 17 is inside and 19 is not.
    EXPECT_DOUBLE_EQ(box.getWidth(), 36);
    EXPECT_DOUBLE_EQ(box.getHeight(), 36);
    EXPECT_TRUE(box.isInside(17, -17));
    EXPECT_FALSE(box.isInside(19, 0));
}

}  // namespace

/*
 * Checks that a set of radio buttons keeps exactly one box ticked and tells its listeners only
 * when a click changes the choice. Clicks are a press and a release sent through a page, so they
 * take the normal route through the component tree, while other tests call the set directly. Each
 * check compares the selected index with the ticks of the boxes themselves, since the two could
 * drift apart. Sets without items are covered as well.
 */
#include "gameSource/toolkit/radioButtonSet.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/gameSource/toolkit/toolkitFixture.h"

namespace {

using RadioButtonSetTest = ToolkitTest;

class OpenRadioButtonSet : public RadioButtonSet {
    public:
        using RadioButtonSet::RadioButtonSet;

        // Reads the boxes one by one instead of deriving the ticks from the selected index, so a
        // second ticked box or a missing tick shows up.
        std::vector<bool> ticks() {
            std::vector<bool> t;
            for (int i = 0; i < mNumItems; i++) {
                t.push_back(mCheckboxes[i]->getToggled());
            }
            return t;
        }
};

const char *names[] = {"system", "drawn", "both"};

TEST_F(RadioButtonSetTest, OnlyAClickOnAnotherItemSelectsAndFires) {
    RecordingPage page;
    // Boxes at y 0, -40 and -80 of the set, 36 units square at scale 4.
    OpenRadioButtonSet set(mFont.get(), 100, 0, 3, names, true, 4);
    RecordingListener listener;
    set.addActionListener(&listener);
    page.addComponent(&set);
    EXPECT_EQ(set.getSelectedItem(), 0);
    EXPECT_EQ(set.ticks(), (std::vector<bool>{true, false, false}));

    // The ticked item stays ticked and nothing fires.
    page.base_pointerDown(100, 0);
    page.base_pointerUp(100, 0);
    EXPECT_EQ(set.ticks(), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(listener.fired.empty());

    // Relative to the set this is 5 -78, which is 5 and 2 units off the centre of the third box
    // and well within its half width of 18.
    page.base_pointerDown(105, -78);
    page.base_pointerUp(105, -78);
    EXPECT_EQ(set.getSelectedItem(), 2);
    EXPECT_EQ(set.ticks(), (std::vector<bool>{false, false, true}));
    ASSERT_EQ(listener.fired.size(), 1u);
    // The action names the set as its source, not the box that was clicked. The cast gives both
    // sides of the comparison the same pointer type.
    EXPECT_EQ(listener.fired[0], static_cast<GUIComponent *>(&set));

    // Between the boxes nothing happens.
    page.base_pointerDown(100, -20);
    page.base_pointerUp(100, -20);
    EXPECT_EQ(listener.fired.size(), 1u);
}

TEST_F(RadioButtonSetTest, SetSelectedItemTicksExactlyOneAndIgnoresIndicesOutside) {
    OpenRadioButtonSet set(mFont.get(), 0, 0, 3, names, false, 2);
    RecordingListener listener;
    set.addActionListener(&listener);
    set.setSelectedItem(1);
    EXPECT_EQ(set.getSelectedItem(), 1);
    EXPECT_EQ(set.ticks(), (std::vector<bool>{false, true, false}));
    // With three items, 3 is the first index past the end.
    for (int outside : {-1, 3, 1000}) {
        SCOPED_TRACE(outside);
        set.setSelectedItem(outside);
        EXPECT_EQ(set.getSelectedItem(), 1);
        EXPECT_EQ(set.ticks(), (std::vector<bool>{false, true, false}));
    }
    // Covers the valid call too: selecting from code never fires, only a click does.
    EXPECT_TRUE(listener.fired.empty());

    set.setActive(false);
    EXPECT_FALSE(set.isActive());
    set.setActive(true);
    EXPECT_TRUE(set.isActive());
    // An action from something that is not one of its boxes changes nothing.
    set.actionPerformed(&set);
    EXPECT_EQ(set.ticks(), (std::vector<bool>{false, true, false}));
}

TEST_F(RadioButtonSetTest, LabelsSitBesideTheBoxesAndAnEmptySetDrawsNothing) {
    RecordingPage page;
    viewAt(0, 0);
    OpenRadioButtonSet right(mFont.get(), 0, 0, 1, names, true, 4);
    page.addComponent(&right);
    mWindow->clear(0, 0, 0, 1);
    page.base_draw({0, 0}, 1280);
    int rightOfBox = 0, leftOfBox = 0;
    // The box reaches 18 units from its centre, so columns from 26 on hold only label pixels. The
    // same columns mirrored to the left must stay dark.
    for (int x = 26; x < 60; x++) {
        for (int y = -15; y < 12; y++) {
            rightOfBox += mWindow->readWorldPixel(x, y).r > 100;
            leftOfBox += mWindow->readWorldPixel(-x, y).r > 100;
        }
    }
    EXPECT_GT(rightOfBox, 20);
    EXPECT_EQ(leftOfBox, 0);
    // Taken off the page so its box and label are not drawn again when the whole window must stay
    // dark below.
    page.removeComponent(&right);

    // The names may be NULL here because there is no item to label.
    OpenRadioButtonSet empty(mFont.get(), 0, 0, 0, NULL, true, 4);
    page.addComponent(&empty);
    EXPECT_FALSE(empty.isActive());
    empty.setSelectedItem(0);
    EXPECT_EQ(empty.ticks().size(), 0u);
    mWindow->clear(0, 0, 0, 1);
    page.base_draw({0, 0}, 1280);
    page.base_pointerDown(0, 0);
    page.base_pointerUp(0, 0);
    EXPECT_EQ(litPixels(), 0);

    // A negative count gives an inactive set, just as zero does, even though names are supplied.
    OpenRadioButtonSet negative(mFont.get(), 0, 0, -5, names, true, 4);
    EXPECT_FALSE(negative.isActive());
}

}  // namespace

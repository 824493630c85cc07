/*
 * Drives the slider with pointer, focus and typing calls, then checks its value, the text in its
 * field, the events it fires and the pixels it draws. The probing subclass opens up the bar's ends
 * and the field, so that pointer positions are reckoned from where the bar really starts and text
 * can be typed straight in. The numbers after a slider's position are its border, bar width and
 * bar height, followed by the low and high value.
 */
#include "gameSource/toolkit/valueSlider.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/gameSource/toolkit/toolkitFixture.h"

namespace {

// The slider as a test sees it: where its bar lies and what its field shows.
class ProbedSlider : public ValueSlider {
    public:
        using ValueSlider::ValueSlider;
        double barStart() const { return mBarStartX; }
        double barEnd() const { return mBarEndX; }
        TextField *field() { return &mValueField; }
        // The field hands out a new[] array that the caller owns, so the text is copied before the
        // array is deleted.
        std::string fieldText() {
            char *t = mValueField.getText();
            std::string s = t;
            delete [] t;
            return s;
        }
};

class ValueSliderTest : public ToolkitTest {
    protected:
        // Focus is static state of TextField and would carry over into the next test, so it is
        // dropped before the base class takes the main font away.
        void TearDown() override {
            TextField::unfocusAll();
            ToolkitTest::TearDown();
        }
};

TEST_F(ValueSliderTest, TheFieldShowsDigitsByTheRange) {
    struct Case {
        double low, high;
        int forced;
        const char *text;
    };
    // The end with the larger magnitude sets the digits: -10 to 1 shows two, just as 0 to 10 does.
    // With zero digits forced, 0.5 must read "0" and not "1".
    const Case cases[] = {
        {0, 1, -1, "0.500"},   {0, 10, -1, "0.50"},  {0, 100, -1, "0.5"},
        {-10, 1, -1, "0.50"},  {-100, 1, -1, "0.5"}, {0, 1, 0, "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ProbedSlider slider(mFont.get(), 0, 0, 2, 100, 20, c.low, c.high, "v");
        EXPECT_EQ(slider.fieldText(), "");
        // A forced count of -1 leaves the digits chosen from the range in place.
        if (c.forced >= 0) {
            slider.forceDecimalDigits(c.forced);
        }
        slider.setValue(0.5);
        EXPECT_EQ(slider.fieldText(), c.text);
    }
}

TEST_F(ValueSliderTest, ATypedNumberIsClampedWhenTheFieldLosesTheFocus) {
    ProbedSlider slider(mFont.get(), 0, 0, 2, 100, 20, 0, 1, NULL);
    RecordingListener listener;
    slider.addActionListener(&listener);
    struct Case {
        const char *typed;
        double value;
        const char *shown;
    };
    // Text is rewritten only when clamping changes the number: "5" becomes "1.000", but "0.5"
    // stays as typed and is not padded to "0.500". Empty text counts as 0 and stays empty.
    const Case cases[] = {{"5", 1, "1.000"}, {"0.5", 0.5, "0.5"}, {"-3", 0, "0.000"},
                          {"", 0, ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        slider.field()->setText(c.typed);
        slider.field()->focus();
        slider.field()->unfocus();
        EXPECT_DOUBLE_EQ(slider.getValue(), c.value);
        EXPECT_EQ(slider.fieldText(), c.shown);
    }
    // One event for each case, the empty text included.
    EXPECT_EQ(listener.fired.size(), 4u);
    EXPECT_EQ(listener.fired[0], &slider);
}

TEST_F(ValueSliderTest, AClickFiresThreeTimesAndDragsPinAtBothEnds) {
    ProbedSlider slider(mFont.get(), 0, 0, 2, 100, 20, 0, 10, NULL);
    RecordingListener listener;
    slider.addActionListener(&listener);
    double start = slider.barStart();
    // The inside of the bar runs from start + 2 to start + 98.
    slider.pointerDown(start + 50, 0);
    EXPECT_TRUE(slider.isPointerDown());
    // The press lies 50 - 2 = 48 units into an inside 100 - 2 * 2 = 96 wide, so the value is half
    // of 10.
    EXPECT_DOUBLE_EQ(slider.getValue(), 10 * 48 / 96.0);
    slider.pointerUp(start + 50, 0);
    EXPECT_FALSE(slider.isPointerDown());
    EXPECT_EQ(listener.fired.size(), 3u);

    slider.pointerDown(start + 10, 0);
    // The drag leaves the bar upwards as well, yet still counts because the press began on it.
    slider.pointerDrag(start + 500, 50);
    EXPECT_DOUBLE_EQ(slider.getValue(), 10);
    slider.pointerDrag(start - 500, 0);
    EXPECT_DOUBLE_EQ(slider.getValue(), 0);
    slider.pointerUp(start - 500, 0);
    EXPECT_EQ(slider.fieldText(), "0.00");

    // A press beside the bar moves nothing, and neither do drags after it.
    listener.fired.clear();
    slider.setValue(3);
    // The bar is 20 high and centred on y 0, so 30 lies well outside it.
    slider.pointerDown(start + 50, 30);
    slider.pointerDrag(start + 80, 0);
    slider.pointerUp(start + 80, 0);
    EXPECT_DOUBLE_EQ(slider.getValue(), 3);
    EXPECT_TRUE(listener.fired.empty());
}

TEST_F(ValueSliderTest, AnEmptyRangeOrABarWithoutRoomNeverDivides) {
    ProbedSlider flat(mFont.get(), 0, 0, 2, 100, 20, 4, 4, NULL);
    flat.pointerDown(flat.barStart() + 50, 0);
    flat.pointerUp(flat.barStart() + 50, 0);
    EXPECT_DOUBLE_EQ(flat.getValue(), 4);
    // Two borders of 5 use up the whole width of 10, which leaves an inside of zero width to
    // divide by.
    ProbedSlider narrow(mFont.get(), 0, 0, 5, 10, 20, 0, 1, NULL);
    narrow.setValue(0.25);
    narrow.pointerDown(narrow.barStart() + 5, 0);
    narrow.pointerUp(narrow.barStart() + 5, 0);
    EXPECT_DOUBLE_EQ(narrow.getValue(), 0.25);
    mWindow->clear(0, 0, 0, 1);
    flat.draw();
    narrow.draw();

    // A high value below the low value is the low value.
    ProbedSlider slider(mFont.get(), 0, 0, 2, 100, 20, 2, 10, NULL);
    slider.setValue(8);
    // The limit becomes 2, and the value of 8 has to follow it down.
    slider.setHighValue(1);
    EXPECT_DOUBLE_EQ(slider.getHighValue(), 2);
    EXPECT_DOUBLE_EQ(slider.getValue(), 2);
}

TEST_F(ValueSliderTest, TheBarFillsTheValuesFractionInsideItsFrame) {
    ProbedSlider slider(mFont.get(), 0, 0, 2, 100, 20, 0, 1, NULL);
    slider.setValue(0.5);
    double start = slider.barStart();
    viewAt(start + 50, 0);
    // Blue is in neither the fill nor the back, so a spot the slider failed to paint would show.
    mWindow->clear(0, 0, 1, 1);
    slider.draw();
    auto at = [&](double inX, double inY) {
        return mWindow->readWorldPixel(inX - (start + 50), inY);
    };
    // Frame white, fill yellow over the first half of the inside, back black after it.
    GLTestWindow::Pixel frame = at(start + 1, 0), fill = at(start + 20, 0),
                        back = at(start + 80, 0), edge = at(start + 50, 9);
    EXPECT_EQ(frame.r + frame.g + frame.b, 255 * 3);
    EXPECT_NEAR(fill.r, 204, 2);
    EXPECT_NEAR(fill.b, 0, 2);
    EXPECT_EQ(back.r + back.g + back.b, 0);
    EXPECT_EQ(edge.r + edge.g + edge.b, 255 * 3);
}

}  // namespace

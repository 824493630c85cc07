/*
 * A slider that pairs a typed number field with a draggable bar, both showing one value kept
 * between a low and a high limit. Dragging turns the pointer's x into a value and rewrites the
 * field, while a number entered in the field is clamped and moves the bar. Both routes notify the
 * slider's listeners; setting the value or the high limit from code does not.
 */
#include "gameSource/toolkit/valueSlider.h"

#include "brassLoom/game/drawUtils.h"
#include "brassLoom/game/gameGraphics.h"

ValueSlider::ValueSlider(Font *inDisplayFont, double inX, double inY, double inBorder,
                         double inWidth, double inHeight, double inLowValue,
                         double inHighValue, const char *inLabelText)
    : PageComponent(inX, inY), mFillColor(0.8f, 0.8f, 0, 1), mBackFillColor(0, 0, 0, 1),
      mFont(inDisplayFont),
      mValueField(inDisplayFont, 0, 0, 5, false, inLabelText, ".0123456789-", NULL),
      mLowValue(inLowValue), mHighValue(inHighValue < inLowValue ? inLowValue : inHighValue),
      mValue(inLowValue), mBarBorder(inBorder), mPointerDown(false),
      mForceDecimalDigits(false), mDecimalDigits(0) {
    // The bar is placed from the field's right edge, so it starts 20 units beyond the field
    // whatever width the font gives it.
    addComponent(&mValueField);
    mValueField.addActionListener(this);
    mValueField.setFireOnLoseFocus(true);
    mBarStartX = mValueField.getRightEdgeX() + 20;
    mBarEndX = mBarStartX + inWidth;
    mBarStartY = -inHeight / 2;
    mBarEndY = inHeight / 2;
}

ValueSlider::~ValueSlider() {
    // The field is a member, destroyed before the base class part, so it is detached while it
    // still exists.
    removeComponent(&mValueField);
}

double ValueSlider::clamp(double inValue) {
    if (inValue < mLowValue) {
        return mLowValue;
    }
    if (inValue > mHighValue) {
        return mHighValue;
    }
    return inValue;
}

// Wider limits get fewer decimals unless a count is forced: 0 to 1 shows three, 0 to 50 two, and
// -100 to 0 one.
void ValueSlider::writeField() {
    int digits;
    if (mForceDecimalDigits) {
        digits = mDecimalDigits;
    } else if (mLowValue <= -100 || mHighValue >= 100) {
        digits = 1;
    } else if (mLowValue <= -10 || mHighValue >= 10) {
        digits = 2;
    } else {
        digits = 3;
    }
    mValueField.setFloat((float)mValue, digits, false);
}

void ValueSlider::setValue(double inValue) {
    mValue = clamp(inValue);
    writeField();
}

double ValueSlider::getValue() {
    return mValue;
}

double ValueSlider::getHighValue() {
    return mHighValue;
}

char ValueSlider::isPointerDown() {
    return mPointerDown;
}

void ValueSlider::setHighValue(double inHighValue) {
    mHighValue = inHighValue < mLowValue ? mLowValue : inHighValue;
    if (mValue > mHighValue) {
        mValue = mHighValue;
    }
    writeField();
}

void ValueSlider::setFillColor(Color inColor) {
    mFillColor = inColor;
}

void ValueSlider::setBackFillColor(Color inColor) {
    mBackFillColor = inColor;
}

void ValueSlider::toggleField(char inFieldVisible) {
    mValueField.setVisible(inFieldVisible);
}

// Takes effect at the next rewrite of the field; the text already shown stays.
void ValueSlider::forceDecimalDigits(int inNumDigitsAfterDecimal) {
    mForceDecimalDigits = true;
    mDecimalDigits = inNumDigitsAfterDecimal;
}

char ValueSlider::onBar(float inX, float inY) {
    // The grab area reaches two borders past each end, which makes the extreme values easy to hit;
    // the drag clamps the overshoot.
    return inX > mBarStartX - 2 * mBarBorder && inX < mBarEndX + 2 * mBarBorder &&
           inY > mBarStartY && inY < mBarEndY;
}

void ValueSlider::pointerDown(float inX, float inY) {
    if (onBar(inX, inY)) {
        mPointerDown = true;
    }
    pointerDrag(inX, inY);
}

void ValueSlider::pointerDrag(float inX, float inY) {
    (void)inY;
    if (!mPointerDown) {
        return;
    }
    double insetLength = mBarEndX - mBarStartX - 2 * mBarBorder;
    double range = mHighValue - mLowValue;
    // A bar without room inside its frame, or an empty range, has no position to value.
    if (insetLength > 0 && range > 0) {
        // With limits 0 and 10, a bar from 100 to 204 and a border of 2, the inset length is 100,
        // so x = 127 gives 10 * 25 / 100 = 2.5.
        mValue = clamp(mLowValue + range * (inX - mBarStartX - mBarBorder) / insetLength);
    }
    writeField();
    fireActionPerformed(this);
}

void ValueSlider::pointerUp(float inX, float inY) {
    pointerDrag(inX, inY);
    char wasDown = mPointerDown;
    // Cleared before the last notification, so a listener that asks isPointerDown can tell the
    // final value from those sent during the drag.
    mPointerDown = false;
    if (wasDown) {
        fireActionPerformed(this);
    }
}

void ValueSlider::actionPerformed(GUIComponent *inTarget) {
    if (inTarget != &mValueField) {
        return;
    }
    double typed = mValueField.getFloat();
    mValue = clamp(typed);
    // The typed text is left as entered unless clamping changed the number.
    if (mValue != typed) {
        writeField();
    }
    fireActionPerformed(this);
}

void ValueSlider::draw() {
    setDrawColor(1, 1, 1, 1);
    drawRect(mBarStartX, mBarStartY, mBarEndX, mBarEndY);
    double left = mBarStartX + mBarBorder, right = mBarEndX - mBarBorder;
    double bottom = mBarStartY + mBarBorder, top = mBarEndY - mBarBorder;
    if (right <= left || top <= bottom) {
        return;
    }
    setDrawColor(mBackFillColor.r, mBackFillColor.g, mBackFillColor.b, 1);
    drawRect(left, bottom, right, top);
    double range = mHighValue - mLowValue;
    if (range <= 0) {
        return;
    }
    // The value stays within the limits, so the fraction runs from 0 to 1 and the fill never
    // leaves the frame.
    double fraction = (mValue - mLowValue) / range;
    if (fraction > 0) {
        setDrawColor(mFillColor.r, mFillColor.g, mFillColor.b, mFillColor.a);
        drawRect(left, bottom, left + fraction * (right - left), top);
    }
}

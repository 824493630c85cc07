#ifndef TANDREL_GAMESOURCE_TOOLKIT_VALUESLIDER_H
#define TANDREL_GAMESOURCE_TOOLKIT_VALUESLIDER_H

#include "brassLoom/game/Font.h"
#include "brassLoom/graphics/Color.h"
#include "brassLoom/ui/ActionListener.h"
#include "brassLoom/ui/ActionListenerList.h"
#include "gameSource/toolkit/pageComponent.h"
#include "gameSource/toolkit/textField.h"

// A horizontal bar showing a number between a low and a high value, set by pressing or
// dragging along the bar or by typing into the numeric field left of it (read when the field
// loses the focus). The field shows 1, 2 or 3 digits after the point by the size of the range
// (or a forced count). Every change is told to the listeners with the slider as source: a
// click on the bar tells them three times (press, and twice on release), a drag once per step.
//
// A range of zero or a bar no longer than its frame never divides: the fill stays empty and
// the bar leaves the value as it is. Positions are in the slider's coordinates, the field at
// (0, 0). Needs a GL context. Main thread only.
class ValueSlider : public PageComponent, public ActionListenerList, public ActionListener {
    public:
        // The field is 5 characters wide with the label; the bar starts 20 units right of it,
        // inWidth long and inHeight high around y = 0, in a white frame inBorder thick. The
        // value starts at the low value; the field stays empty until a value is set.
        ValueSlider(Font *inDisplayFont, double inX, double inY, double inBorder,
                    double inWidth, double inHeight, double inLowValue, double inHighValue,
                    const char *inLabelText);
        virtual ~ValueSlider();

        // Clamped to the range, and written into the field.
        void setValue(double inValue);
        double getValue();
        double getHighValue();
        char isPointerDown();

        // A high value below the low value is taken as the low value. The value is lowered to
        // it when above; the field is rewritten.
        void setHighValue(double inHighValue);

        void setFillColor(Color inColor);
        // Its alpha is not used: the back is drawn opaque.
        void setBackFillColor(Color inColor);

        void toggleField(char inFieldVisible);

        // From now on the field shows this many digits after the point.
        void forceDecimalDigits(int inNumDigitsAfterDecimal);

        virtual void draw() override;
        virtual void pointerDown(float inX, float inY) override;
        virtual void pointerDrag(float inX, float inY) override;
        virtual void pointerUp(float inX, float inY) override;

        // The field lost the focus: its number (0 when none), clamped, becomes the value.
        virtual void actionPerformed(GUIComponent *inTarget) override;

    protected:
        void writeField();
        double clamp(double inValue);
        char onBar(float inX, float inY);

        Color mFillColor;
        Color mBackFillColor;
        Font *mFont;
        TextField mValueField;
        double mLowValue, mHighValue;
        double mValue;
        double mBarBorder;
        double mBarStartX, mBarEndX, mBarStartY, mBarEndY;
        char mPointerDown;
        char mForceDecimalDigits;
        int mDecimalDigits;
};

#endif

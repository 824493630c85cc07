#ifndef TANDREL_GAMESOURCE_TOOLKIT_BUTTONS_H
#define TANDREL_GAMESOURCE_TOOLKIT_BUTTONS_H

#include "brassLoom/game/gameGraphics.h"
#include "brassLoom/math/doublePair.h"
#include "brassLoom/ui/ActionListenerList.h"
#include "gameSource/toolkit/pageComponent.h"

class Font;

// The push buttons of the pages. A button is a rectangle centred on its position that lights
// up under the pointer and fires its listeners (with itself as the source) when a press that
// began on it ends on it, also after leaving and coming back; a press that began outside never
// fires. While hovered or pressed over it shows its tip on the page. A disabled button is drawn
// under a half-black veil and receives no events. Main thread only.
class Button : public PageComponent, public ActionListenerList {
    public:
        // Centred at (inX, inY) in its parent, inWide by inHigh, with a border inPixelSize
        // thick.
        Button(double inX, double inY, double inWide, double inHigh, double inPixelSize);
        virtual ~Button();

        // Hiding also forgets the hover and press state and withdraws the button's tip.
        virtual void setVisible(char inIsVisible) override;
        virtual char isActive() override;
        virtual void clearState() override;
        virtual void step() override;
        virtual void draw() override;
        virtual void pointerMove(float inX, float inY) override;
        virtual void pointerDown(float inX, float inY) override;
        virtual void pointerDrag(float inX, float inY) override;
        virtual void pointerUp(float inX, float inY) override;

        virtual void setPixelSize(double inPixelSize);
        // Keeps a copy; NULL for none.
        virtual void setMouseOverTip(const char *inTipMessage);
        virtual double getWidth();
        virtual double getHeight();
        virtual void setSize(double inWide, double inHigh);
        virtual void setDragOverColor(float inR, float inG, float inB, float inA);
        virtual void setNoHoverColor(float inR, float inG, float inB, float inA);
        virtual void setHoverColor(float inR, float inG, float inB, float inA);
        virtual void setFillColor(float inR, float inG, float inB, float inA);
        virtual void setDragOverFillColor(float inR, float inG, float inB, float inA);
        virtual void setHoverBorderColor(float inR, float inG, float inB, float inA);
        // Below 0: a full border; else two brackets, left and right, each this long.
        virtual void setBracketCoverLength(double inLength);
        // Where the contents are drawn, relative to the centre.
        virtual void setContentsShift(doublePair inShift);
        virtual void setDrawBackground(char inDraw);
        // Hovered or pressed over.
        virtual char isMouseOver();
        virtual char isMouseDragOver();
        virtual void setActive(char inActive);

        // Draws the contents at local (0, 0) in the current draw colour; nothing here.
        virtual void drawContents();
        virtual void drawBorder();

        // Strictly inside the rectangle, in the button's own coordinates.
        char isInside(float inX, float inY);

    protected:
        char mActive;
        char mHover;
        char mPressStartedHere;
        char mDragOver;
        double mWide, mHigh;
        double mPixWidth;
        char *mMouseOverTip;
        FloatColor mDragOverColor;
        FloatColor mHoverColor;
        FloatColor mNoHoverColor;
        FloatColor mFillColor;
        FloatColor mDragOverFillColor;
        FloatColor mHoverBorderColor;
        double mBracketCoverLength;
        doublePair mContentsShift;
        char mDrawBackground;
};

// The game's common look: white contents and border, black fill, bracket corners 16 long,
// contents 2 units down.
void setButtonStyle(Button *inButton);

// A button labelled with text in a font (not owned), sized to the label.
class TextButton : public Button {
    public:
        TextButton(Font *inDisplayFont, double inX, double inY, const char *inLabelText);
        virtual ~TextButton();

        // Keeps a copy; the button becomes the label's width plus one font height wide and two
        // font heights high.
        void setLabelText(const char *inLabelText);

        // The label's width plus twice (border + horizontal padding) wide, one font height plus
        // twice (border + vertical padding) high.
        void setPadding(double inHorizontalPadding, double inVerticalPadding);

        virtual void drawContents() override;

    protected:
        Font *mFont;
        char *mLabelText;
};

// A text button that also fires on a keyboard shortcut while it is visible and active: either
// key with the command key (Ctrl, Alt or Meta) held, or the control code of key A ("z", "x",
// "w", "v", "e" and "a"), which arrives with Ctrl held whether or not the modifier state is
// reported.
class KeyEquivalentTextButton : public TextButton {
    public:
        KeyEquivalentTextButton(Font *inDisplayFont, double inX, double inY,
                                const char *inLabelText, unsigned char inKeyA,
                                unsigned char inKeyB);

        virtual void keyDown(unsigned char inASCII) override;

    protected:
        unsigned char mKeyA;
        unsigned char mKeyB;
};

#endif

#ifndef BRASSLOOM_GRAPHICS_OPENGL_GUI_TEXTFIELDGL_H
#define BRASSLOOM_GRAPHICS_OPENGL_GUI_TEXTFIELDGL_H

#include "brassLoom/graphics/Color.h"
#include "brassLoom/graphics/openGL/gui/GUIComponentGL.h"
#include "brassLoom/ui/ActionListenerList.h"

class TextGL;

// A one-line text field with a cursor. Every character cell is as wide as the field is high.
// Typing inserts at the cursor (printable Latin-1 only, up to the length limit), Backspace
// and Delete remove the character before it, the left and right arrows move it, and a click
// places it. Its listeners hear of every edit, with the field as source.
class TextFieldGL : public GUIComponentGL, public ActionListenerList {
    public:
        // Takes the four colours over and copies the string; the text renderer is not taken
        // over (NULL draws no text). A negative length limit is none.
        TextFieldGL(double inAnchorX, double inAnchorY, double inWidth, double inHeight,
                    double inBorderWidth, const char *inString, TextGL *inText,
                    Color *inBorderColor, Color *inFocusedBorderColor,
                    Color *inBackgroundColor, Color *inCursorColor, int inLengthLimit = -1,
                    bool inForceUppercase = false);
        virtual ~TextFieldGL();

        // The field's own string.
        const char *getText() { return mString; }
        // Copies the string; a cursor past its end moves to the end.
        void setText(const char *inString);
        int getCursorPosition() { return mCursorPosition; }
        // Clamped to 0..length.
        void setCursorPosition(int inCharPosition);
        // The next key press is swallowed.
        void ignoreNextKey() { mIgnoreNextKey = true; }

        virtual void setFocus(bool inFocus) override;
        virtual bool isFocused() override;
        // The box grown by twice the border width on every side.
        virtual bool isInside(double inX, double inY) override;

        virtual void fireRedraw() override;
        virtual void mousePressed(double inX, double inY) override;
        virtual void mouseReleased(double inX, double inY) override;
        virtual void keyPressed(unsigned char inKey, double inX, double inY) override;
        virtual void specialKeyPressed(int inKey, double inX, double inY) override;

    protected:
        int length();
        void insertCharacter(unsigned char inKey);
        void deleteBeforeCursor();
        // Width of the first inNumChars characters in field units.
        double prefixWidth(int inNumChars);

        TextGL *mText;
        char *mString;
        Color *mBorderColor;
        Color *mFocusedBorderColor;
        Color *mBackgroundColor;
        Color *mCursorColor;
        Color *mCurrentBorderColor;
        int mLengthLimit;
        bool mForceUppercase;
        bool mFocused;
        int mCursorPosition;
        double mBorderWidth;
        bool mIgnoreNextKey;
        bool mPressStartedOnUs;
};

#endif

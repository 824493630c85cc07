#ifndef TANDREL_GAMESOURCE_TOOLKIT_TEXTFIELD_H
#define TANDREL_GAMESOURCE_TOOLKIT_TEXTFIELD_H

#include "brassLoom/game/Font.h"
#include "brassLoom/game/FontMetrics.h"
#include "brassLoom/game/gameGraphics.h"
#include "brassLoom/ui/ActionListenerList.h"
#include "gameSource/toolkit/pageComponent.h"

// What a one-line field shows of a text wider than its box: the drawn text is
// text[start, end) and the cursor falls at cursor - start within it. The part before the
// cursor is cut at the front and the part after it at the back as needed, each part keeping at
// most half the inner width when both are too wide.
struct FieldFit {
    int start;
    int end;
    int cursorDrawPosition;
    char frontCut;
    char backCut;
};

// The fit of a text of inLength bytes with the cursor at inCursor (0 to inLength) into an
// inner width, measured with the font's metrics. Costs O(n log n) measured characters, so a
// huge text stays bounded.
FieldFit fitFieldText(FontMetrics *inMetrics, const char *inText, int inLength, int inCursor,
                      double inInnerWidth);

// The one-line text entry of the game. Every typed character passes a filter (an optional
// upper-case rule, a forbidden set, and an allowed set or, without one, anything but a
// carriage return). At most one field holds the keyboard focus at a time; a focused field
// takes typing, repeats backspace and the arrows while they are held (first after 30 steps,
// then every 3rd), edits by words with the command key, selects with shift and the arrows
// when allowed, and pastes the clipboard with command + V when allowed. Its listeners are
// told (with the field as source) on Enter when a carriage return is not accepted, on every
// change when asked, and when it loses the focus when asked.
//
// A field can keep a secret: while such a field holds the focus the shell records every typed
// character as a placeholder, so that a recorded run never holds what was typed into it.
//
// Positions are in the field's coordinates, (0, 0) at the centre of its box. The texture that
// covers hidden contents is "hiddenFieldTexture.tga" of the "graphics" folder; without it a
// hidden field shows its empty box. Needs a GL context. Main thread only.
class TextField : public PageComponent, public ActionListenerList {
    public:
        // inCharsWide characters of the widest accepted one set the box's width. The three
        // strings are copied; NULL stays NULL.
        TextField(Font *inDisplayFont, double inX, double inY, int inCharsWide,
                  char inForceCaps, const char *inLabelText, const char *inAllowedChars,
                  const char *inForbiddenChars);
        virtual ~TextField();

        // Replaces the text by the characters of inText the filter accepts; clears the
        // selection, puts the cursor at the end, stops the key repeats. Fires nothing.
        void setText(const char *inText);
        // A new copy of the text; the caller frees it.
        char *getText();

        // -1 for no limit.
        void setMaxLength(int inLimit);
        int getMaxLength();
        char isAtLimit();

        virtual void setActive(char inActive);
        virtual char isActive() override;

        void setContentsHidden(char inHidden);
        void setIgnoreArrowKeys(char inIgnore);
        void setIgnoreMouse(char inIgnore);
        void setFireOnAnyTextChange(char inFireOnAny);
        void setFireOnLoseFocus(char inFireOnLeave);
        void setLabelSide(char inLabelOnRight);
        void setLabelTop(char inLabelOnTop);
        void setShiftArrowsCanSelect(char inCanSelect);
        void usePasteShortcut(char inUsePaste);

        // While on and the field holds the focus, the shell records typed characters as
        // inPlaceholder (control codes and delete as they are). Pick a placeholder the
        // field's filter accepts, so that a played-back run types as many characters as were
        // typed. Switched off when the field loses the focus and when it is deleted.
        void setSecretTyping(char inSecret, char inPlaceholder = '*');

        int getCursorPosition();
        void cursorReset();
        // The x of the box's right edge in the parent's coordinates.
        double getRightEdgeX();

        // Takes the focus from any other field (which may fire if it fires on leaving) and
        // reveals hidden contents.
        virtual void focus();
        // Gives up the focus and stops the key repeats; fires when it held the focus and
        // fires on leaving.
        virtual void unfocus();
        virtual char isFocused();

        static char isAnyFocused();
        static void unfocusAll();

        // The text read as a decimal integer, 0 when it holds none; a number beyond int gives
        // the nearest int.
        int getInt();
        // The text read as a float, 0 when it holds none.
        float getFloat();
        void setInt(int inI);
        // Formats with "%f" (inDigitsAfterDecimal -1) or with that many digits; inTrimZeros
        // drops trailing zeros but keeps one digit after the point.
        void setFloat(float inF, int inDigitsAfterDecimal = -1, char inTrimZeros = false);

        char isAnythingSelected();
        // A new copy of the selected text, or NULL.
        char *getSelectedText();

        // Replace a selection, then insert at the cursor; a maximum length is kept. They do
        // not filter: callers filter first.
        void insertCharacter(unsigned char inASCII);
        void insertString(const char *inString);

        // The key-repeat delays of every field, in steps (30 and 2 at start).
        static void setDeleteRepeatDelays(int inFirstDelaySteps, int inNextDelaySteps);

        virtual void step() override;
        virtual void draw() override;
        virtual void pointerUp(float inX, float inY) override;
        virtual void keyDown(unsigned char inASCII) override;
        virtual void keyUp(unsigned char inASCII) override;
        virtual void specialKeyDown(int inKeyCode) override;
        virtual void specialKeyUp(int inKeyCode) override;

    protected:
        // The byte as the filter passes it, or 0 when rejected.
        unsigned char processCharacter(unsigned char inASCII);

        void deleteHit();
        void leftHit();
        void rightHit();
        void stopKeyRepeats();
        void clearSelection();
        // Puts the ends in order after the adjusted end moved.
        void orderSelection();
        void deleteRange(int inStart, int inEnd);
        void insertBytes(const char *inBytes, int inLength);
        void pasteClipboard();
        void applySecretTyping(char inOn);

        char mActive;
        char mContentsHidden;
        SpriteHandle mHiddenSprite;
        Font *mFont;
        int mCharsWide;
        int mMaxLength;
        char mFireOnAnyChange;
        char mFireOnLeave;
        char mForceCaps;
        char *mLabelText;
        char *mAllowedChars;
        char *mForbiddenChars;
        double mWide, mHigh;
        double mBorderWide;
        double mCharWidth;
        char mFocused;
        char *mText;
        int mTextLen;
        int mCursorPosition;
        char mIgnoreArrowKeys;
        char mIgnoreMouse;
        char *mDrawnText;
        int mCursorDrawPosition;
        double mDrawnTextX;
        int mHoldDeleteSteps;
        char mFirstDeleteRepeatDone;
        int mHoldArrowSteps[2];
        char mFirstArrowRepeatDone[2];
        char mLabelOnRight;
        char mLabelOnTop;
        int mSelectionStart, mSelectionEnd;
        int *mSelectionAdjusting;
        char mShiftPlusArrowsCanSelect;
        int mCursorFlashSteps;
        char mUsePasteShortcut;
        char mSecretTyping;
        char mSecretPlaceholder;

        static TextField *sFocusedTextField;
        static int sDeleteFirstDelaySteps;
        static int sDeleteNextDelaySteps;

    private:
        void drawLabel(double inPixel);
        void drawShade(double inEdgeX, double inInnerX, double inBottom, double inTop);
};

#endif

/*
 * Edits, draws and measures a single line of text held in a heap string that is replaced or
 * shifted on each edit. Key handlers change the string and the cursor together, then notify the
 * listeners; the mouse handlers place the cursor from measured character widths. The cursor stays
 * within 0..length throughout, and the copying and measuring code relies on that for its bounds.
 */
#include "brassLoom/graphics/openGL/gui/TextFieldGL.h"

#include <ctype.h>
#include <string.h>

#include "brassLoom/graphics/openGL/gui/GUIPanelGL.h"
#include "brassLoom/graphics/openGL/gui/TextGL.h"
#include "brassLoom/util/stringUtils.h"

namespace {

// The first two codes are compared in keyPressed, the arrow codes in specialKeyPressed. The two
// sets must not be mixed, since 100 and 102 are also the letters d and f in keyPressed.
const int backspaceKey = 8;
const int deleteKey = 127;
const int leftArrowKey = 100;
const int rightArrowKey = 102;

// Codes 127 to 159 are control characters in Latin-1, so they are left out along with those below
// 32.
bool isInsertable(unsigned char inKey) {
    return (inKey >= 32 && inKey <= 126) || inKey >= 160;
}

}  // namespace

TextFieldGL::TextFieldGL(double inAnchorX, double inAnchorY, double inWidth, double inHeight,
                         double inBorderWidth, const char *inString, TextGL *inText,
                         Color *inBorderColor, Color *inFocusedBorderColor,
                         Color *inBackgroundColor, Color *inCursorColor, int inLengthLimit,
                         bool inForceUppercase)
        : GUIComponentGL(inAnchorX, inAnchorY, inWidth, inHeight), mText(inText),
          mString(stringDuplicate(inString)), mBorderColor(inBorderColor),
          mFocusedBorderColor(inFocusedBorderColor), mBackgroundColor(inBackgroundColor),
          mCursorColor(inCursorColor), mCurrentBorderColor(inBorderColor),
          mLengthLimit(inLengthLimit), mForceUppercase(inForceUppercase), mFocused(false),
          mCursorPosition(0), mBorderWidth(inBorderWidth), mIgnoreNextKey(false),
          mPressStartedOnUs(false) {}

// mCurrentBorderColor is not deleted, because it points at one of the two border colours.
TextFieldGL::~TextFieldGL() {
    delete [] mString;
    delete mBorderColor;
    delete mFocusedBorderColor;
    delete mBackgroundColor;
    delete mCursorColor;
}

int TextFieldGL::length() {
    return (int)strlen(mString);
}

void TextFieldGL::setText(const char *inString) {
    char *copy = stringDuplicate(inString);
    delete [] mString;
    mString = copy;
    // A shorter text must not leave the cursor past its end, where editing would reach
    // outside the string.
    if (mCursorPosition > length()) {
        mCursorPosition = length();
    }
}

void TextFieldGL::setCursorPosition(int inCharPosition) {
    if (inCharPosition < 0) {
        inCharPosition = 0;
    }
    if (inCharPosition > length()) {
        inCharPosition = length();
    }
    mCursorPosition = inCharPosition;
}

void TextFieldGL::setFocus(bool inFocus) {
    mFocused = inFocus;
    mCurrentBorderColor = inFocus ? mFocusedBorderColor : mBorderColor;
}

bool TextFieldGL::isFocused() {
    return mFocused;
}

bool TextFieldGL::isInside(double inX, double inY) {
    double grow = 2 * mBorderWidth;
    return inX >= mAnchorX - grow && inX < mAnchorX + mWidth + grow && inY >= mAnchorY - grow &&
           inY < mAnchorY + mHeight + grow;
}

// inNumChars must lie in 0..length, as the terminator is written at that index of the copy. The
// renderer measures in cell widths, and a cell is mHeight wide here.
double TextFieldGL::prefixWidth(int inNumChars) {
    if (mText == NULL) {
        return 0;
    }
    char *prefix = stringDuplicate(mString);
    prefix[inNumChars] = '\0';
    double width = mHeight * mText->measureTextWidth(prefix);
    delete [] prefix;
    return width;
}

void TextFieldGL::fireRedraw() {
    // Two nested boxes make the border: with a border width of 1 the outer one reaches 2 beyond
    // the field and the background 1, leaving a ring 1 wide.
    double outer = 2 * mBorderWidth;
    fillGUIBox(mAnchorX - outer, mAnchorY - outer, mWidth + 2 * outer, mHeight + 2 * outer,
               mCurrentBorderColor);
    fillGUIBox(mAnchorX - mBorderWidth, mAnchorY - mBorderWidth, mWidth + 2 * mBorderWidth,
               mHeight + 2 * mBorderWidth, mBackgroundColor);
    if (mText != NULL) {
        mText->drawText(mString, mAnchorX, mAnchorY, mHeight * length(), mHeight);
    }
    if (mFocused) {
        // A copy, so that forcing full opacity leaves the field's own colour alone.
        Color cursor = *mCursorColor;
        cursor.a = 1;
        double center = mAnchorX + prefixWidth(mCursorPosition);
        fillGUIBox(center - mBorderWidth / 2, mAnchorY, mBorderWidth, mHeight, &cursor);
    }
}

void TextFieldGL::mousePressed(double inX, double inY) {
    (void)inX;
    (void)inY;
    if (mEnabled) {
        mPressStartedOnUs = true;
    }
}

void TextFieldGL::mouseReleased(double inX, double inY) {
    if (mPressStartedOnUs && isInside(inX, inY)) {
        // Finds the first character whose middle, moved right by a tenth of the height, lies
        // beyond the click. With height 10 and characters one cell wide, a click at 5 gives 0 + 1
        // + 5 = 6 > 5, so position 0; a click at 7 fails that and stops at position 1. A click
        // past the last character keeps len.
        double offset = 0.1 * mHeight;
        int len = length();
        int position = len;
        for (int i = 0; i <= len; i++) {
            double half = 0;
            if (i < len && mText != NULL) {
                unsigned char c = (unsigned char)mString[i];
                half = mHeight *
                       (mText->getEndWidthFraction(c) - mText->getStartWidthFraction(c)) / 2;
            }
            if (prefixWidth(i) + offset + half > inX - mAnchorX) {
                position = i;
                break;
            }
        }
        mCursorPosition = position;
    }
    // Cleared for a release outside as well, so a later release without a press here does not move
    // the cursor.
    mPressStartedOnUs = false;
}

void TextFieldGL::insertCharacter(unsigned char inKey) {
    int len = length();
    if (mLengthLimit >= 0 && len >= mLengthLimit) {
        return;
    }
    if (mForceUppercase) {
        inKey = (unsigned char)toupper(inKey);
    }
    // Room for the new character and the terminator; the second copy below brings the old
    // terminator along.
    char *longer = new char[len + 2];
    memcpy(longer, mString, (size_t)mCursorPosition);
    longer[mCursorPosition] = (char)inKey;
    memcpy(longer + mCursorPosition + 1, mString + mCursorPosition,
           (size_t)(len - mCursorPosition + 1));
    delete [] mString;
    mString = longer;
    mCursorPosition++;
    // Sent last, so listeners already see the new text and cursor.
    fireActionPerformed(this);
}

void TextFieldGL::deleteBeforeCursor() {
    int len = length();
    if (mCursorPosition <= 0 || len == 0) {
        return;
    }
    // The ranges overlap, hence memmove; the extra byte moves the terminator too.
    memmove(mString + mCursorPosition - 1, mString + mCursorPosition,
            (size_t)(len - mCursorPosition + 1));
    mCursorPosition--;
    fireActionPerformed(this);
}

void TextFieldGL::keyPressed(unsigned char inKey, double inX, double inY) {
    (void)inX;
    (void)inY;
    // Swallows one ordinary key of whichever kind; arrow keys neither use up the flag nor are
    // stopped by it.
    if (mIgnoreNextKey) {
        mIgnoreNextKey = false;
        return;
    }
    if (inKey == backspaceKey || inKey == deleteKey) {
        deleteBeforeCursor();
    } else if (isInsertable(inKey)) {
        insertCharacter(inKey);
    }
}

void TextFieldGL::specialKeyPressed(int inKey, double inX, double inY) {
    (void)inX;
    (void)inY;
    if (inKey == leftArrowKey) {
        setCursorPosition(mCursorPosition - 1);
    } else if (inKey == rightArrowKey) {
        setCursorPosition(mCursorPosition + 1);
    }
}

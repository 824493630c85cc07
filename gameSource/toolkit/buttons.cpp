/*
 * Turns pointer events, given in the button's own coordinates, into hover, press and drag-over
 * flags that both the drawing and the firing read. A press inside arms the button, dragging tracks
 * whether the pointer is still over it, and a release fires the listeners only when armed and
 * inside. Text buttons derive their size from font and label at the moment of the call, so a
 * changed label or border thickness needs the padding applied again afterwards. The keyboard
 * variant fires the same listeners without touching the flags.
 */
#include "gameSource/toolkit/buttons.h"

#include <math.h>

#include "brassLoom/game/Font.h"
#include "brassLoom/game/drawUtils.h"
#include "brassLoom/game/gameView.h"
#include "brassLoom/util/stringUtils.h"

namespace {

FloatColor makeColor(float inR, float inG, float inB, float inA) {
    FloatColor c = {inR, inG, inB, inA};
    return c;
}

struct ControlCode {
    unsigned char letter;
    unsigned char code;
};

// The codes the shortcut letters arrive as while Ctrl is held.
const ControlCode controlCodes[] = {
    {'z', 26}, {'x', 24}, {'w', 23}, {'v', 22}, {'e', 5}, {'a', 1},
};

// Letters match in lower case only: 'z' with 26 gives true, while a letter without a table entry
// gives false for every code.
bool isControlCodeOf(unsigned char inLetter, unsigned char inASCII) {
    for (const ControlCode &c : controlCodes) {
        if (c.letter == inLetter) {
            return c.code == inASCII;
        }
    }
    return false;
}

}  // namespace

Button::Button(double inX, double inY, double inWide, double inHigh, double inPixelSize)
    : PageComponent(inX, inY), mActive(true), mHover(false), mPressStartedHere(false),
      mDragOver(false), mWide(inWide), mHigh(inHigh), mPixWidth(inPixelSize),
      mMouseOverTip(NULL), mDragOverColor(makeColor(0.828f, 0.647f, 0.212f, 1)),
      mHoverColor(makeColor(0.886f, 0.764f, 0.475f, 1)), mNoHoverColor(makeColor(1, 1, 1, 1)),
      mFillColor(makeColor(0.25f, 0.25f, 0.25f, 1)),
      mDragOverFillColor(makeColor(0.1f, 0.1f, 0.1f, 1)),
      mHoverBorderColor(makeColor(0.75f, 0.75f, 0.75f, 1)), mBracketCoverLength(-1),
      mDrawBackground(true) {
    mContentsShift.x = 0;
    mContentsShift.y = 0;
}

Button::~Button() {
    delete [] mMouseOverTip;
}

void Button::setVisible(char inIsVisible) {
    PageComponent::setVisible(inIsVisible);
    if (!inIsVisible) {
        // Without this, a button hidden in mid-press would still be armed when shown again.
        clearState();
        if (mMouseOverTip != NULL) {
            clearToolTip(mMouseOverTip);
        }
    }
}

char Button::isActive() {
    return mActive;
}

void Button::clearState() {
    mHover = false;
    mPressStartedHere = false;
    mDragOver = false;
}

void Button::step() {
}

void Button::draw() {
    if (mDrawBackground) {
        if (mHover && !mDragOver) {
            setDrawColor(mHoverBorderColor);
        } else if (mDragOver) {
            setDrawColor(0.25f, 0.25f, 0.25f, 1);
        } else {
            setDrawColor(0.5f, 0.5f, 0.5f, 1);
        }
        drawBorder();
        setDrawColor(mDragOver ? mDragOverFillColor : mFillColor);
        // Painted over the border, leaving a rim mPixWidth thick: at width 100 and thickness 2 the
        // border spans -50 to 50 and the fill -48 to 48. This also hollows the solid bars of
        // drawBorder into brackets.
        drawRect(-mWide / 2 + mPixWidth, -mHigh / 2 + mPixWidth, mWide / 2 - mPixWidth,
                 mHigh / 2 - mPixWidth);
    }
    if (mDragOver) {
        setDrawColor(mDragOverColor);
    } else if (mHover) {
        setDrawColor(mHoverColor);
    } else {
        setDrawColor(mNoHoverColor);
    }
    doublePair center = getViewCenterPosition();
    // Moving the view one way moves the contents the other: a shift of (0, -2) raises the view
    // centre by 2, so the contents appear 2 lower. The saved centre is put back before the veil,
    // which must line up with the border.
    setViewCenterPosition((float)(center.x - mContentsShift.x),
                          (float)(center.y - mContentsShift.y));
    drawContents();
    setViewCenterPosition((float)center.x, (float)center.y);

    if (!mActive) {
        setDrawColor(0, 0, 0, 0.5f);
        drawRect(-mWide / 2, -mHigh / 2, mWide / 2, mHigh / 2);
    }
}

void Button::drawBorder() {
    if (mBracketCoverLength < 0) {
        drawRect(-mWide / 2, -mHigh / 2, mWide / 2, mHigh / 2);
        return;
    }
    // Two bars of full height: at width 100 and length 16 they cover -50 to -34 and 34 to 50.
    drawRect(-mWide / 2, -mHigh / 2, -mWide / 2 + mBracketCoverLength, mHigh / 2);
    drawRect(mWide / 2 - mBracketCoverLength, -mHigh / 2, mWide / 2, mHigh / 2);
}

void Button::pointerMove(float inX, float inY) {
    if (isInside(inX, inY)) {
        mHover = true;
        if (mMouseOverTip != NULL) {
            setToolTip(mMouseOverTip);
        }
        return;
    }
    // Only the move that leaves the button withdraws the tip; doing so on every outside move could
    // wipe a tip shown by another component.
    if (mHover) {
        setToolTip(NULL);
    }
    mHover = false;
}

void Button::pointerDown(float inX, float inY) {
    if (isInside(inX, inY)) {
        mPressStartedHere = true;
        // Shows the pressed look and the tip at once, without waiting for the pointer to move.
        pointerDrag(inX, inY);
    }
}

void Button::pointerDrag(float inX, float inY) {
    if (mPressStartedHere && isInside(inX, inY)) {
        if (mMouseOverTip != NULL) {
            setToolTip(mMouseOverTip);
        }
        mDragOver = true;
    } else {
        // mPressStartedHere stays set here, so dragging back in lights the button again and a
        // release there still fires.
        if (mDragOver) {
            setToolTip(NULL);
        }
        mDragOver = false;
    }
    mHover = false;
}

void Button::pointerUp(float inX, float inY) {
    // Decided before the flags are reset, since the reset must also happen for a release outside.
    bool fire = mPressStartedHere && isInside(inX, inY);
    mPressStartedHere = false;
    mDragOver = false;
    if (!fire) {
        return;
    }
    // Dragging cleared the hover, but the pointer is still over the button.
    mHover = true;
    // The empty tip makes the shown one vanish at once instead of fading.
    setToolTip("");
    // Last: a listener may hide or remove the button.
    fireActionPerformed(this);
}

void Button::setPixelSize(double inPixelSize) {
    mPixWidth = inPixelSize;
}

void Button::setMouseOverTip(const char *inTipMessage) {
    // Copied before the old tip is freed, so the argument may be the current tip itself.
    char *copy = inTipMessage == NULL ? NULL : stringDuplicate(inTipMessage);
    delete [] mMouseOverTip;
    mMouseOverTip = copy;
}

double Button::getWidth() {
    return mWide;
}

double Button::getHeight() {
    return mHigh;
}

void Button::setSize(double inWide, double inHigh) {
    mWide = inWide;
    mHigh = inHigh;
}

void Button::setDragOverColor(float inR, float inG, float inB, float inA) {
    mDragOverColor = makeColor(inR, inG, inB, inA);
}

void Button::setNoHoverColor(float inR, float inG, float inB, float inA) {
    mNoHoverColor = makeColor(inR, inG, inB, inA);
}

void Button::setHoverColor(float inR, float inG, float inB, float inA) {
    mHoverColor = makeColor(inR, inG, inB, inA);
}

void Button::setFillColor(float inR, float inG, float inB, float inA) {
    mFillColor = makeColor(inR, inG, inB, inA);
}

void Button::setDragOverFillColor(float inR, float inG, float inB, float inA) {
    mDragOverFillColor = makeColor(inR, inG, inB, inA);
}

void Button::setHoverBorderColor(float inR, float inG, float inB, float inA) {
    mHoverBorderColor = makeColor(inR, inG, inB, inA);
}

void Button::setBracketCoverLength(double inLength) {
    mBracketCoverLength = inLength;
}

void Button::setContentsShift(doublePair inShift) {
    mContentsShift = inShift;
}

void Button::setDrawBackground(char inDraw) {
    mDrawBackground = inDraw;
}

char Button::isMouseOver() {
    return mHover || mDragOver;
}

char Button::isMouseDragOver() {
    return mDragOver;
}

void Button::setActive(char inActive) {
    mActive = inActive;
}

void Button::drawContents() {
}

char Button::isInside(float inX, float inY) {
    // Coordinates are relative to the centre, so one comparison covers both sides; a button of
    // zero width or height contains no point.
    return fabs(inX) < mWide / 2 && fabs(inY) < mHigh / 2;
}

// With contents and fill the same in every state, only the border shows it: grey 0.5 at rest,
// white under the pointer, 0.25 while pressed over.
void setButtonStyle(Button *inButton) {
    inButton->setHoverColor(1, 1, 1, 1);
    inButton->setNoHoverColor(1, 1, 1, 1);
    inButton->setDragOverColor(1, 1, 1, 1);
    inButton->setFillColor(0, 0, 0, 1);
    inButton->setDragOverFillColor(0, 0, 0, 1);
    inButton->setBracketCoverLength(16);
    inButton->setHoverBorderColor(1, 1, 1, 1);
    doublePair shift = {0, -2};
    inButton->setContentsShift(shift);
}

// The 1 by 1 size is provisional: setLabelText replaces it, and needs mFont set and mLabelText
// NULL beforehand because it measures with the one and frees the other.
TextButton::TextButton(Font *inDisplayFont, double inX, double inY, const char *inLabelText)
    : Button(inX, inY, 1, 1, inDisplayFont->getFontHeight() / 8), mFont(inDisplayFont),
      mLabelText(NULL) {
    setLabelText(inLabelText);
}

TextButton::~TextButton() {
    delete [] mLabelText;
}

// NULL becomes an empty label, so measuring and drawing have a string to work on. Any size from
// setPadding or setSize is overwritten: a label 80 wide in a font 16 high gives 96 by 32.
void TextButton::setLabelText(const char *inLabelText) {
    char *copy = stringDuplicate(inLabelText == NULL ? "" : inLabelText);
    delete [] mLabelText;
    mLabelText = copy;
    double height = mFont->getFontHeight();
    mWide = mFont->measureString(mLabelText) + height;
    mHigh = 2 * height;
}

// Uses the current mPixWidth, so setPixelSize belongs before it. A label 80 wide, font height 16,
// border 2 and paddings 6 and 4 give 96 by 28.
void TextButton::setPadding(double inHorizontalPadding, double inVerticalPadding) {
    mWide = mFont->measureString(mLabelText) + 2 * (mPixWidth + inHorizontalPadding);
    mHigh = mFont->getFontHeight() + 2 * (mPixWidth + inVerticalPadding);
}

void TextButton::drawContents() {
    doublePair origin = {0, 0};
    mFont->drawString(mLabelText, origin, alignCenter);
}

KeyEquivalentTextButton::KeyEquivalentTextButton(Font *inDisplayFont, double inX, double inY,
                                                 const char *inLabelText,
                                                 unsigned char inKeyA, unsigned char inKeyB)
    : TextButton(inDisplayFont, inX, inY, inLabelText), mKeyA(inKeyA), mKeyB(inKeyB) {
}

void KeyEquivalentTextButton::keyDown(unsigned char inASCII) {
    // Control codes are looked up for mKeyA alone; mKeyB counts only as the plain character with
    // the command key held. Joining the tests into one condition fires once even if several match.
    bool fire = isControlCodeOf(mKeyA, inASCII) ||
                (isCommandKeyDown() && (inASCII == mKeyA || inASCII == mKeyB));
    if (fire) {
        fireActionPerformed(this);
    }
}

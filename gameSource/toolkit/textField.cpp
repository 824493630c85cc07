/*
 * Keeps a single line of filtered text with a cursor and a selection, edits it from keys, pointer
 * and clipboard, and draws the part around the cursor that fits the box. Typed, pasted and set
 * characters pass through processCharacter, and edits end in deleteRange or insertBytes, which
 * keep mText terminated and mTextLen in step. step() counts frames to repeat held keys through
 * deleteHit, leftHit and rightHit. draw() stores the visible slice, its x and the cursor's place
 * in it, which pointerUp later uses to turn a click into a text position. One static pointer
 * records the focused field across all instances.
 */
#include "gameSource/toolkit/textField.h"

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include "brassLoom/game/drawUtils.h"
#include "brassLoom/game/gameView.h"
#include "brassLoom/game/osServices.h"
#include "brassLoom/util/stringUtils.h"

TextField *TextField::sFocusedTextField = NULL;
// Both delays are counted in calls to step() and shared by every field. The arrow keys repeat with
// them too, despite the names.
int TextField::sDeleteFirstDelaySteps = 30;
int TextField::sDeleteNextDelaySteps = 2;

namespace {

const unsigned char carriageReturn = 13;

// Only spaces and carriage returns separate words, so a tab or a punctuation mark counts as part
// of a word in word-wise moves and deletes.
bool isWordGap(char inC) {
    return inC == ' ' || inC == '\r';
}

double measureRange(FontMetrics *inMetrics, const char *inText, int inStart, int inEnd) {
    // An empty range returns before the text pointer is touched, so pointerUp can pass a NULL
    // mDrawnText with a length of 0 before the first draw.
    if (inEnd <= inStart) {
        return 0;
    }
    return inMetrics->measureString(inText + inStart, inEnd - inStart);
}

// The smallest start in [inLow, inHigh] for which the range from it to inEnd fits; widths
// only shrink as the start moves right.
int firstStartThatFits(FontMetrics *inMetrics, const char *inText, int inLow, int inHigh,
                       int inEnd, double inLimit) {
    // Binary search that never tests inHigh itself: when nothing smaller fits, inHigh is returned,
    // so the caller must pass an inHigh that is acceptable as it stands.
    while (inLow < inHigh) {
        int mid = inLow + (inHigh - inLow) / 2;
        if (measureRange(inMetrics, inText, mid, inEnd) <= inLimit) {
            inHigh = mid;
        } else {
            inLow = mid + 1;
        }
    }
    return inLow;
}

// The largest end in [inLow, inHigh] for which the range from inStart to it fits.
int lastEndThatFits(FontMetrics *inMetrics, const char *inText, int inStart, int inLow,
                    int inHigh, double inLimit) {
    while (inLow < inHigh) {
        // Rounding up is what ends the loop. With inLow 4 and inHigh 5, rounding down would give
        // mid 4, and a fit would set inLow to 4 again forever. The starting inLow is returned
        // untested when nothing longer fits.
        int mid = inLow + (inHigh - inLow + 1) / 2;
        if (measureRange(inMetrics, inText, inStart, mid) <= inLimit) {
            inLow = mid;
        } else {
            inHigh = mid - 1;
        }
    }
    return inLow;
}

}  // namespace

// Picks the slice text[start, end) to show. Text that fits is shown whole; otherwise the side of
// the cursor wider than half the box is cut. With characters 1 unit wide, 20 of them and an inner
// width of 10: cursor 10 shows 5 to 15, cursor 18 shows 10 to 20, and cursor 3 shows 0 to 10.
FieldFit fitFieldText(FontMetrics *inMetrics, const char *inText, int inLength, int inCursor,
                      double inInnerWidth) {
    FieldFit fit = {0, inLength, inCursor, false, false};
    double half = inInnerWidth / 2;
    if (measureRange(inMetrics, inText, 0, inLength) <= inInnerWidth) {
        return fit;
    }
    bool beforeWide = measureRange(inMetrics, inText, 0, inCursor) > half;
    bool afterWide = measureRange(inMetrics, inText, inCursor, inLength) > half;
    if (beforeWide && afterWide) {
        // Each side gets its own half of the width, which lets draw() put the cursor exactly in
        // the middle of the box.
        fit.start = firstStartThatFits(inMetrics, inText, 0, inCursor, inCursor, half);
        fit.end = lastEndThatFits(inMetrics, inText, inCursor, inCursor, inLength, half);
    } else if (beforeWide) {
        // The text after the cursor is at most half the width, so it stays whole and the front
        // takes up the remaining room. The search stops at the cursor, which therefore stays
        // inside the slice.
        fit.start = firstStartThatFits(inMetrics, inText, 0, inCursor, inLength, inInnerWidth);
    } else if (afterWide) {
        fit.end = lastEndThatFits(inMetrics, inText, 0, inCursor, inLength, inInnerWidth);
    }
    fit.frontCut = fit.start > 0;
    fit.backCut = fit.end < inLength;
    // The cursor's index within the slice. pointerUp relies on this difference to get from a drawn
    // position back to a text position.
    fit.cursorDrawPosition = inCursor - fit.start;
    return fit;
}

TextField::TextField(Font *inDisplayFont, double inX, double inY, int inCharsWide,
                     char inForceCaps, const char *inLabelText, const char *inAllowedChars,
                     const char *inForbiddenChars)
    : PageComponent(inX, inY), mActive(true), mContentsHidden(false), mHiddenSprite(NULL),
      mFont(inDisplayFont), mCharsWide(inCharsWide), mMaxLength(-1), mFireOnAnyChange(false),
      mFireOnLeave(false), mForceCaps(inForceCaps),
      mLabelText(inLabelText != NULL ? stringDuplicate(inLabelText) : NULL),
      mAllowedChars(inAllowedChars != NULL ? stringDuplicate(inAllowedChars) : NULL),
      mForbiddenChars(inForbiddenChars != NULL ? stringDuplicate(inForbiddenChars) : NULL),
      mWide(0), mHigh(0), mBorderWide(0), mCharWidth(0), mFocused(false),
      mText(stringDuplicate("")), mTextLen(0), mCursorPosition(0), mIgnoreArrowKeys(false),
      mIgnoreMouse(false), mDrawnText(NULL), mCursorDrawPosition(0), mDrawnTextX(0),
      mHoldDeleteSteps(-1), mFirstDeleteRepeatDone(false), mLabelOnRight(false),
      mLabelOnTop(false), mSelectionStart(-1), mSelectionEnd(-1),
      mSelectionAdjusting(&mSelectionEnd), mShiftPlusArrowsCanSelect(false),
      mCursorFlashSteps(0), mUsePasteShortcut(false), mSecretTyping(false),
      mSecretPlaceholder('*') {
    // A hold counter of -1 means the key is not held; 0 or more counts the steps since the last
    // action. Index 0 is the left arrow, index 1 the right.
    mHoldArrowSteps[0] = mHoldArrowSteps[1] = -1;
    mFirstArrowRepeatDone[0] = mFirstArrowRepeatDone[1] = false;
    mHiddenSprite = loadSprite("hiddenFieldTexture.tga", false);

    // This is the font's height, not the width of a character, and the other measures scale from
    // it. A height of 32 gives a border of 8, a field height of 48 and, in draw(), an outline 4
    // thick.
    mCharWidth = mFont->getFontHeight();
    mBorderWide = mCharWidth / 4;
    mHigh = mFont->getFontHeight() + 2 * mBorderWide;

    unsigned char widest = 0;
    double widestWidth = -1;
    // The box is sized for the widest character the filter lets through, so the filter members
    // must be set before this loop runs. With forced capitals, a lower-case letter is measured as
    // its capital.
    for (int c = 32; c < 256; c++) {
        unsigned char accepted = processCharacter((unsigned char)c);
        if (accepted == 0) {
            continue;
        }
        char one[2] = {(char)accepted, '\0'};
        double w = mFont->measureString(one);
        if (w > widestWidth) {
            widestWidth = w;
            widest = accepted;
        }
    }
    double boxText = 0;
    if (widest != 0 && inCharsWide > 0) {
        char *copies = new char[inCharsWide + 1];
        memset(copies, widest, inCharsWide);
        copies[inCharsWide] = '\0';
        // The whole run is measured at once rather than multiplying one width, so that whatever
        // the font puts between characters is included.
        boxText = mFont->measureString(copies);
        delete [] copies;
    }
    mWide = 2 * mBorderWide + boxText;
    // The field's coordinates have their origin at its centre, so the inner left edge is negative.
    // draw() replaces this value.
    mDrawnTextX = -(mWide / 2 - mBorderWide);
}

TextField::~TextField() {
    if (sFocusedTextField == this) {
        sFocusedTextField = NULL;
    }
    // Recorded typing is obscured only while a secret field has focus, so a field destroyed with
    // focus has to switch it off, as unfocus() would have done.
    if (mFocused) {
        applySecretTyping(false);
    }
    delete [] mText;
    delete [] mLabelText;
    delete [] mAllowedChars;
    delete [] mForbiddenChars;
    delete [] mDrawnText;
    if (mHiddenSprite != NULL) {
        freeSprite(mHiddenSprite);
    }
}

// Returns the character to store, or 0 for a rejected one. Capitals are forced before the lists
// are searched, so with mForceCaps an allowed list must hold 'A' for a typed 'a' to pass.
unsigned char TextField::processCharacter(unsigned char inASCII) {
    unsigned char c = inASCII;
    if (mForceCaps && c >= 'a' && c <= 'z') {
        c = (unsigned char)(c - 'a' + 'A');
    }
    if (c == 0) {
        return 0;
    }
    if (mForbiddenChars != NULL && strchr(mForbiddenChars, c) != NULL) {
        return 0;
    }
    if (mAllowedChars == NULL) {
        // Without an allowed list everything not forbidden passes except the carriage return; that
        // needs an explicit entry in the list, which also changes what Enter does in keyDown.
        return c == carriageReturn ? 0 : c;
    }
    return strchr(mAllowedChars, c) != NULL ? c : 0;
}

// Filters the text but neither applies mMaxLength nor tells listeners. The cursor goes to the end,
// and held keys stop so that a repeat doesn't go on editing the new text.
void TextField::setText(const char *inText) {
    int length = (int)strlen(inText);
    char *kept = new char[length + 1];
    int n = 0;
    for (int i = 0; i < length; i++) {
        unsigned char c = processCharacter((unsigned char)inText[i]);
        if (c != 0) {
            kept[n++] = (char)c;
        }
    }
    kept[n] = '\0';
    // The old buffer is freed only after the copy is finished, so inText may point into mText
    // itself.
    delete [] mText;
    mText = kept;
    mTextLen = n;
    clearSelection();
    mCursorPosition = mTextLen;
    stopKeyRepeats();
}

char *TextField::getText() {
    // The caller owns the copy and frees it with delete [].
    return stringDuplicate(mText);
}

void TextField::setMaxLength(int inLimit) {
    // A limit of -1 means none. Text that is already longer is kept, and the insert methods then
    // add nothing until enough has been deleted.
    mMaxLength = inLimit;
}

int TextField::getMaxLength() {
    return mMaxLength;
}

char TextField::isAtLimit() {
    return mMaxLength != -1 && mTextLen == mMaxLength;
}

void TextField::setActive(char inActive) {
    mActive = inActive;
}

char TextField::isActive() {
    return mActive;
}

void TextField::setContentsHidden(char inHidden) {
    mContentsHidden = inHidden;
}

void TextField::setIgnoreArrowKeys(char inIgnore) {
    mIgnoreArrowKeys = inIgnore;
}

void TextField::setIgnoreMouse(char inIgnore) {
    mIgnoreMouse = inIgnore;
}

void TextField::setFireOnAnyTextChange(char inFireOnAny) {
    mFireOnAnyChange = inFireOnAny;
}

void TextField::setFireOnLoseFocus(char inFireOnLeave) {
    mFireOnLeave = inFireOnLeave;
}

void TextField::setLabelSide(char inLabelOnRight) {
    mLabelOnRight = inLabelOnRight;
}

void TextField::setLabelTop(char inLabelOnTop) {
    mLabelOnTop = inLabelOnTop;
}

void TextField::setShiftArrowsCanSelect(char inCanSelect) {
    mShiftPlusArrowsCanSelect = inCanSelect;
}

void TextField::usePasteShortcut(char inUsePaste) {
    mUsePasteShortcut = inUsePaste;
}

void TextField::setSecretTyping(char inSecret, char inPlaceholder) {
    // Obscuring has to end before mSecretTyping is cleared, because applySecretTyping does nothing
    // once that flag is false. Switching on works the other way round: flag and placeholder are
    // stored first.
    if (mFocused && mSecretTyping && !inSecret) {
        applySecretTyping(false);
    }
    mSecretTyping = inSecret;
    mSecretPlaceholder = inPlaceholder;
    if (mFocused && mSecretTyping) {
        applySecretTyping(true);
    }
}

void TextField::applySecretTyping(char inOn) {
    if (mSecretTyping) {
        obscureRecordedTyping(inOn, mSecretPlaceholder);
    }
}

int TextField::getCursorPosition() {
    return mCursorPosition;
}

void TextField::cursorReset() {
    mCursorPosition = 0;
}

double TextField::getRightEdgeX() {
    // mX is the centre of the field, so half the width reaches its edge in the parent's
    // coordinates.
    return mX + mWide / 2;
}

void TextField::focus() {
    // The previous field loses focus first, so its unfocus() clears the static pointer and tells
    // its listeners before this field takes over. In the reverse order, this field's obscured
    // typing would be switched off again by the previous one.
    if (sFocusedTextField != NULL && sFocusedTextField != this) {
        sFocusedTextField->unfocus();
    }
    mFocused = true;
    sFocusedTextField = this;
    mContentsHidden = false;
    applySecretTyping(true);
}

void TextField::unfocus() {
    if (mFocused) {
        applySecretTyping(false);
    }
    mFocused = false;
    // step() doesn't test the focus, so a key held at this moment would otherwise go on deleting
    // or moving in a field that no longer receives its release.
    stopKeyRepeats();
    if (sFocusedTextField == this) {
        // Cleared before the listeners run, so a listener that asks isAnyFocused() gets false.
        sFocusedTextField = NULL;
        if (mFireOnLeave) {
            fireActionPerformed(this);
        }
    }
}

char TextField::isFocused() {
    return mFocused;
}

char TextField::isAnyFocused() {
    return sFocusedTextField != NULL;
}

void TextField::unfocusAll() {
    if (sFocusedTextField != NULL) {
        sFocusedTextField->unfocus();
    }
    sFocusedTextField = NULL;
}

int TextField::getInt() {
    char *end;
    errno = 0;
    long value = strtol(mText, &end, 10);
    // No digits at the start gives 0, while "12ab" gives 12. Values beyond int are clamped:
    // "3000000000" becomes INT_MAX.
    if (end == mText) {
        return 0;
    }
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return (int)value;
}

float TextField::getFloat() {
    char *end;
    float value = strtof(mText, &end);
    return end == mText ? 0 : value;
}

void TextField::setInt(int inI) {
    char *text = autoSprintf("%d", inI);
    setText(text);
    delete [] text;
}

void TextField::setFloat(float inF, int inDigitsAfterDecimal, char inTrimZeros) {
    char *text;
    if (inDigitsAfterDecimal == -1) {
        text = autoSprintf("%f", inF);
    } else {
        // The format is built first: 2 digits make "%.2f", which then formats the number.
        char *format = autoSprintf("%%.%df", inDigitsAfterDecimal);
        text = autoSprintf(format, inF);
        delete [] format;
    }
    char *point = strchr(text, '.');
    if (inTrimZeros && point != NULL) {
        int length = (int)strlen(text);
        // One digit after the point is kept even if it is a zero: "1.500000" is trimmed to "1.5",
        // and "2.000" to "2.0". With 0 digits asked for there is no point, and nothing is trimmed.
        int lastKept = (int)(point - text) + 1;
        while (length - 1 > lastKept && text[length - 1] == '0') {
            length--;
        }
        text[length] = '\0';
    }
    setText(text);
    delete [] text;
}

char TextField::isAnythingSelected() {
    // A selection with equal ends counts as none. Code that passes this test also relies on start
    // being below end, which orderSelection restores after each move.
    return mSelectionStart != -1 && mSelectionEnd != -1 && mSelectionStart != mSelectionEnd;
}

char *TextField::getSelectedText() {
    if (!isAnythingSelected()) {
        return NULL;
    }
    int length = mSelectionEnd - mSelectionStart;
    char *text = new char[length + 1];
    memcpy(text, mText + mSelectionStart, length);
    text[length] = '\0';
    return text;
}

void TextField::clearSelection() {
    mSelectionStart = -1;
    mSelectionEnd = -1;
}

// Needs 0 <= inStart <= inEnd <= mTextLen. The extra byte carries the terminator along, and
// memmove is needed because the two parts can overlap. The cursor is left alone, so the caller
// must set it.
void TextField::deleteRange(int inStart, int inEnd) {
    memmove(mText + inStart, mText + inEnd, mTextLen - inEnd + 1);
    mTextLen -= inEnd - inStart;
}

// Builds a new buffer of the exact size, copying the tail with its terminator, and leaves the
// cursor after the new bytes. Filter and length limit are the caller's task.
void TextField::insertBytes(const char *inBytes, int inLength) {
    char *text = new char[mTextLen + inLength + 1];
    memcpy(text, mText, mCursorPosition);
    memcpy(text + mCursorPosition, inBytes, inLength);
    memcpy(text + mCursorPosition + inLength, mText + mCursorPosition,
           mTextLen - mCursorPosition + 1);
    delete [] mText;
    mText = text;
    mTextLen += inLength;
    mCursorPosition += inLength;
}

void TextField::insertCharacter(unsigned char inASCII) {
    // The selection goes first, so that its room counts: a full field with three characters
    // selected still takes a typed one.
    if (isAnythingSelected()) {
        deleteHit();
    }
    if (mMaxLength != -1 && mTextLen >= mMaxLength) {
        return;
    }
    char c = (char)inASCII;
    insertBytes(&c, 1);
}

void TextField::insertString(const char *inString) {
    if (isAnythingSelected()) {
        deleteHit();
    }
    int length = (int)strlen(inString);
    // Only what fits is inserted, so a long string never pushes the text after the cursor
    // out of a limited field.
    if (mMaxLength != -1) {
        // With a limit of 10 and 8 characters held, inserting "hello" adds only "he". The clamp to
        // 0 covers text that is already over its limit.
        int room = mMaxLength - mTextLen;
        if (room < 0) {
            room = 0;
        }
        if (length > room) {
            length = room;
        }
    }
    if (length > 0) {
        insertBytes(inString, length);
    }
}

void TextField::pasteClipboard() {
    char *clip = getClipboardText();
    if (isAnythingSelected()) {
        deleteHit();
    }
    int room = INT_MAX;
    if (mMaxLength != -1) {
        // This can be negative when the text exceeds its limit; the loop below then accepts
        // nothing.
        room = mMaxLength - mTextLen;
    }
    // Filtered in one pass and inserted at once: what inserting byte by byte would give,
    // without a copy of the text per byte.
    int clipLength = (int)strlen(clip);
    char *accepted = new char[clipLength + 1];
    int n = 0;
    for (int i = 0; i < clipLength && n < room; i++) {
        // Only accepted characters count against the room, so rejected ones in the clipboard don't
        // use up the limit.
        unsigned char c = processCharacter((unsigned char)clip[i]);
        if (c != 0) {
            accepted[n++] = (char)c;
        }
    }
    accepted[n] = '\0';
    if (n > 0) {
        insertBytes(accepted, n);
    }
    delete [] accepted;
    delete [] clip;
}

void TextField::stopKeyRepeats() {
    mHoldDeleteSteps = -1;
    mFirstDeleteRepeatDone = false;
    for (int i = 0; i < 2; i++) {
        mHoldArrowSteps[i] = -1;
        mFirstArrowRepeatDone[i] = false;
    }
}

void TextField::setDeleteRepeatDelays(int inFirstDelaySteps, int inNextDelaySteps) {
    sDeleteFirstDelaySteps = inFirstDelaySteps;
    sDeleteNextDelaySteps = inNextDelaySteps;
}

void TextField::deleteHit() {
    // At position 0 there is nothing before the cursor, but a selection starting there must still
    // be deleted.
    if (mCursorPosition == 0 && !isAnythingSelected()) {
        return;
    }
    mCursorFlashSteps = 0;
    if (isAnythingSelected()) {
        deleteRange(mSelectionStart, mSelectionEnd);
        mCursorPosition = mSelectionStart;
    } else if (isCommandKeyDown()) {
        int mark = mCursorPosition;
        // The word before the cursor goes first, then the gap before that word: "one two" with the
        // cursor at 7 moves mark to 4, then 3, leaving "one". After a trailing space only the gap
        // is removed.
        while (mark > 0 && !isWordGap(mText[mark - 1])) {
            mark--;
        }
        while (mark > 0 && isWordGap(mText[mark - 1])) {
            mark--;
        }
        deleteRange(mark, mCursorPosition);
        mCursorPosition = mark;
    } else {
        deleteRange(mCursorPosition - 1, mCursorPosition);
        mCursorPosition--;
    }
    clearSelection();
    if (mFireOnAnyChange) {
        // Listeners run last, when text, cursor and selection agree again, so they may read or
        // change the field.
        fireActionPerformed(this);
    }
}

// Puts the ends in order after the moving one has crossed the other. mSelectionAdjusting must
// follow its value: with 5 to 7 selected and the end moved to 2, the selection becomes 2 to 5 and
// the start is now the moving end.
void TextField::orderSelection() {
    if (mSelectionStart > mSelectionEnd) {
        int t = mSelectionStart;
        mSelectionStart = mSelectionEnd;
        mSelectionEnd = t;
        mSelectionAdjusting =
            mSelectionAdjusting == &mSelectionStart ? &mSelectionEnd : &mSelectionStart;
    } else if (mSelectionStart == mSelectionEnd) {
        mSelectionAdjusting = &mSelectionEnd;
    }
}

void TextField::leftHit() {
    mCursorFlashSteps = 0;
    bool selecting = isShiftKeyDown() && mShiftPlusArrowsCanSelect;
    if (selecting) {
        if (isAnythingSelected()) {
            // Continues from the end that was moving, wherever the cursor stands, so the opposite
            // end stays anchored.
            mCursorPosition = *mSelectionAdjusting;
        } else {
            mSelectionStart = mSelectionEnd = mCursorPosition;
            mSelectionAdjusting = &mSelectionStart;
        }
    } else {
        if (isAnythingSelected()) {
            // Without shift, a plain left move collapses the selection to its start: for 3 to 7
            // the cursor is put at 4 and the step below takes it to 3. rightHit mirrors this with
            // the end.
            mCursorPosition = mSelectionStart + 1;
        }
        clearSelection();
    }
    if (isCommandKeyDown()) {
        // Skipping the word and then the gap lands the cursor at the end of the previous word:
        // from 7 in "one two" to 3.
        while (mCursorPosition > 0 && !isWordGap(mText[mCursorPosition - 1])) {
            mCursorPosition--;
        }
        while (mCursorPosition > 0 && isWordGap(mText[mCursorPosition - 1])) {
            mCursorPosition--;
        }
    } else if (mCursorPosition > 0) {
        mCursorPosition--;
    }
    if (selecting) {
        *mSelectionAdjusting = mCursorPosition;
        orderSelection();
    }
}

void TextField::rightHit() {
    mCursorFlashSteps = 0;
    bool selecting = isShiftKeyDown() && mShiftPlusArrowsCanSelect;
    if (selecting) {
        if (isAnythingSelected()) {
            mCursorPosition = *mSelectionAdjusting;
        } else {
            mSelectionStart = mSelectionEnd = mCursorPosition;
            mSelectionAdjusting = &mSelectionEnd;
        }
    } else {
        if (isAnythingSelected()) {
            mCursorPosition = mSelectionEnd - 1;
        }
        clearSelection();
    }
    if (isCommandKeyDown()) {
        // Here the gap is skipped first, so the cursor lands at the end of the next word: from 3
        // in "one two" to 7.
        while (mCursorPosition < mTextLen && isWordGap(mText[mCursorPosition])) {
            mCursorPosition++;
        }
        while (mCursorPosition < mTextLen && !isWordGap(mText[mCursorPosition])) {
            mCursorPosition++;
        }
    } else if (mCursorPosition < mTextLen) {
        mCursorPosition++;
    }
    if (selecting) {
        *mSelectionAdjusting = mCursorPosition;
        orderSelection();
    }
}

void TextField::keyDown(unsigned char inASCII) {
    if (!mFocused) {
        return;
    }
    mCursorFlashSteps = 0;
    if (isCommandKeyDown()) {
        if (mUsePasteShortcut && (inASCII == 'v' || inASCII == 22) && isClipboardSupported()) {
            pasteClipboard();
            stopKeyRepeats();
            if (mFireOnAnyChange) {
                fireActionPerformed(this);
            }
        }
        // Letters with the command key held are shortcuts and must not be typed. Other keys go on,
        // which lets deleteHit delete a whole word.
        if ((inASCII >= 'A' && inASCII <= 'Z') || (inASCII >= 'a' && inASCII <= 'z')) {
            return;
        }
    }
    if (inASCII == 8 || inASCII == 127) {
        deleteHit();
        // The first deletion happens at once, and step() counts from 0 towards the first repeat.
        // The arrow counters are stopped so that only one key repeats at a time.
        mHoldDeleteSteps = 0;
        for (int i = 0; i < 2; i++) {
            mHoldArrowSteps[i] = -1;
            mFirstArrowRepeatDone[i] = false;
        }
    } else if (inASCII == carriageReturn) {
        if (processCharacter(carriageReturn) != 0) {
            insertCharacter(carriageReturn);
            stopKeyRepeats();
            if (mFireOnAnyChange) {
                fireActionPerformed(this);
            }
        } else {
            // When the filter refuses a carriage return, Enter acts as a confirmation and tells
            // listeners even if mFireOnAnyChange is off.
            fireActionPerformed(this);
        }
    } else if (inASCII >= 32) {
        unsigned char c = processCharacter(inASCII);
        if (c != 0) {
            insertCharacter(c);
        }
        stopKeyRepeats();
        if (mFireOnAnyChange) {
            fireActionPerformed(this);
        }
    }
}

// There is no focus test, so a release always ends the repeat.
void TextField::keyUp(unsigned char inASCII) {
    if (inASCII == 8 || inASCII == 127) {
        mHoldDeleteSteps = -1;
        mFirstDeleteRepeatDone = false;
    }
}

void TextField::specialKeyDown(int inKeyCode) {
    if (!mFocused) {
        return;
    }
    mCursorFlashSteps = 0;
    if (mIgnoreArrowKeys || (inKeyCode != 100 && inKeyCode != 102)) {
        return;
    }
    if (inKeyCode == 100) {
        leftHit();
    } else {
        rightHit();
    }
    // Both directions are stopped before the pressed one is started, so holding the two arrows
    // together repeats only the later one.
    for (int i = 0; i < 2; i++) {
        mHoldArrowSteps[i] = -1;
        mFirstArrowRepeatDone[i] = false;
    }
    mHoldArrowSteps[inKeyCode == 100 ? 0 : 1] = 0;
}

void TextField::specialKeyUp(int inKeyCode) {
    if (inKeyCode == 100 || inKeyCode == 102) {
        int i = inKeyCode == 100 ? 0 : 1;
        mHoldArrowSteps[i] = -1;
        mFirstArrowRepeatDone[i] = false;
    }
}

void TextField::step() {
    mCursorFlashSteps++;
    if (mHoldDeleteSteps > -1) {
        mHoldDeleteSteps++;
        int delay = mFirstDeleteRepeatDone ? sDeleteNextDelaySteps : sDeleteFirstDelaySteps;
        // The test is strict, so a delay of 30 gives the first repeat on the 31st step, and a
        // delay of 2 then gives one every 3 steps.
        if (mHoldDeleteSteps > delay) {
            mHoldDeleteSteps = 0;
            mFirstDeleteRepeatDone = true;
            deleteHit();
        }
    }
    for (int i = 0; i < 2; i++) {
        if (mHoldArrowSteps[i] > -1) {
            mHoldArrowSteps[i]++;
            int delay =
                mFirstArrowRepeatDone[i] ? sDeleteNextDelaySteps : sDeleteFirstDelaySteps;
            if (mHoldArrowSteps[i] > delay) {
                mHoldArrowSteps[i] = 0;
                mFirstArrowRepeatDone[i] = true;
                if (i == 0) {
                    leftHit();
                } else {
                    rightHit();
                }
            }
        }
    }
}

void TextField::pointerUp(float inX, float inY) {
    if (mIgnoreMouse) {
        return;
    }
    if (!(inX > -mWide / 2 && inX < mWide / 2 && inY > -mHigh / 2 && inY < mHigh / 2)) {
        return;
    }
    // Read before focus(), which clears the flag. A click on hidden contents only reveals and
    // focuses the field, because no slice on screen matches the click yet.
    char wasHidden = mContentsHidden;
    focus();
    if (wasHidden) {
        return;
    }
    int drawnLength = mDrawnText != NULL ? (int)strlen(mDrawnText) : 0;
    double halfSpacing = mFont->getCharSpacing() / 2;
    int best = 0;
    double bestDistance = -1;
    for (int i = 0; i <= drawnLength; i++) {
        // Each candidate is a gap between drawn characters, shifted by half the character spacing.
        // The nearest to the click wins, and a tie keeps the earlier gap.
        double gap = mDrawnTextX + measureRange(mFont->getMetrics(), mDrawnText, 0, i) +
                     halfSpacing;
        double d = gap > inX ? gap - inX : inX - gap;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    // Moving by the difference avoids storing the slice's start: with the cursor at 10 drawn at
    // index 5, a click on gap 8 moves it to 13.
    mCursorPosition += best - mCursorDrawPosition;
    // The text may have changed since the draw the gaps come from.
    if (mCursorPosition < 0) {
        mCursorPosition = 0;
    }
    if (mCursorPosition > mTextLen) {
        mCursorPosition = mTextLen;
    }
}

void TextField::drawLabel(double inPixel) {
    if (mLabelText == NULL) {
        return;
    }
    setDrawColor(1, 1, 1, 1);
    if (mLabelOnTop) {
        double y = mHigh / 2 + 2 * mBorderWide;
        if (mLabelOnRight) {
            mFont->drawString(mLabelText, {mWide / 2 - inPixel, y}, alignRight);
        } else {
            mFont->drawString(mLabelText, {-mWide / 2 + inPixel, y}, alignLeft);
        }
    } else if (mLabelOnRight) {
        mFont->drawString(mLabelText, {mWide / 2 + mBorderWide, 0}, alignLeft);
    } else {
        mFont->drawString(mLabelText, {-mWide / 2 - mBorderWide, 0}, alignRight);
    }
}

// Draws a quad that fades from opaque at inEdgeX to clear at inInnerX, which may lie on either
// side. Its grey equals the fill in draw(), so cut text seems to fade out; change the two
// together.
void TextField::drawShade(double inEdgeX, double inInnerX, double inBottom, double inTop) {
    double vertices[8] = {inEdgeX, inBottom, inEdgeX, inTop, inInnerX, inTop, inInnerX,
                          inBottom};
    float colors[16] = {0.25f, 0.25f, 0.25f, 1, 0.25f, 0.25f, 0.25f, 1,
                        0.25f, 0.25f, 0.25f, 0, 0.25f, 0.25f, 0.25f, 0};
    drawQuads(1, vertices, colors);
}

void TextField::draw() {
    double p = mCharWidth / 8;
    double left = -mWide / 2, right = mWide / 2;
    double bottom = -mHigh / 2, top = mHigh / 2;
    double fillLeft = left + p, fillRight = right - p;
    double fillBottom = bottom + p, fillTop = top - p;

    if (mFocused) {
        setDrawColor(1, 1, 1, 1);
    } else {
        setDrawColor(0.5f, 0.5f, 0.5f, 1);
    }
    // The outline is this full rectangle with the smaller fill drawn over it, so the order
    // matters.
    drawRect(left, bottom, right, top);
    setDrawColor(0.25f, 0.25f, 0.25f, 1);
    drawRect(fillLeft, fillBottom, fillRight, fillTop);

    if (mContentsHidden && mHiddenSprite != NULL) {
        // The stencil confines the sprite to the fill, so it can't cover the outline whatever its
        // size.
        startAddingToStencil(false, true);
        drawRect(fillLeft, fillBottom, fillRight, fillTop);
        startDrawingThroughStencil(false);
        setDrawColor(1, 1, 1, 1);
        drawSprite(mHiddenSprite, {0, 0}, 1.0);
        stopStencil();
    }

    drawLabel(p);
    if (mContentsHidden) {
        return;
    }
    {
        FontMetrics *metrics = mFont->getMetrics();
        double w = mWide - 2 * mBorderWide;
        double h = w / 2;
        double innerLeft = -mWide / 2 + mBorderWide;
        double innerRight = mWide / 2 - mBorderWide;
        FieldFit fit = fitFieldText(metrics, mText, mTextLen, mCursorPosition, w);
        delete [] mDrawnText;
        int drawnLength = fit.end - fit.start;
        mDrawnText = new char[drawnLength + 1];
        memcpy(mDrawnText, mText + fit.start, drawnLength);
        mDrawnText[drawnLength] = '\0';
        mCursorDrawPosition = fit.cursorDrawPosition;

        double beforeWidth = measureRange(metrics, mDrawnText, 0, mCursorDrawPosition);
        double afterWidth =
            measureRange(metrics, mDrawnText, mCursorDrawPosition, drawnLength);
        double cursorOffset;
        if (fit.frontCut && fit.backCut) {
            // Puts the cursor's gap at x 0. The offset h, counted from the inner left edge, gives
            // the same point, since that edge is at -h.
            mDrawnTextX = -beforeWidth;
            cursorOffset = h;
        } else if (fit.frontCut) {
            // With only the front cut, the text is aligned to the inner right edge and the cursor
            // is measured back from there, moved left by p when a character follows it.
            mDrawnTextX = innerRight - measureRange(metrics, mDrawnText, 0, drawnLength);
            cursorOffset = w - afterWidth - (drawnLength > mCursorDrawPosition ? p : 0);
        } else {
            mDrawnTextX = innerLeft;
            cursorOffset = mCursorDrawPosition > 0 ? beforeWidth : -p;
        }
        setDrawColor(1, 1, 1, 1);
        mFont->drawString(mDrawnText, {mDrawnTextX, 0}, alignLeft);

        double shadeWidth = 4 * mCharWidth;
        // Limits each shade to half the fill, so in a narrow field the two meet in the middle
        // instead of overlapping.
        if (shadeWidth > (fillRight - fillLeft) / 2) {
            shadeWidth = (fillRight - fillLeft) / 2;
        }
        if (fit.frontCut) {
            drawShade(fillLeft, fillLeft + shadeWidth, fillBottom, fillTop);
        }
        if (fit.backCut) {
            drawShade(fillRight, fillRight - shadeWidth, fillBottom, fillTop);
        }

        if (mFocused) {
            double x = innerLeft + cursorOffset;
            setDrawColor(0, 0, 0, 0.5f);
            drawRect(x, fillBottom - p, x + p, fillTop + p);
        }
    }

    if (!mActive) {
        // Drawn last so that it darkens the outline, label side and text alike within the box.
        setDrawColor(0, 0, 0, 0.5f);
        drawRect(left, bottom, right, top);
    }
}

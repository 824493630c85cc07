/*
 * Wraps the text of a multi-line field, shows a window of lines around the cursor, and handles
 * moves by line and page, pointer selection and spelling marks. The free functions work out
 * window, slide and cursor targets from plain values. draw ties them together: it wraps the text
 * again, picks the window, updates the slide and the targets, then paints the lines. Key and
 * pointer handlers run between draws on the last draw's lines and targets, so stored indexes are
 * clamped to the present text. step repeats held arrows and eases the slide toward zero.
 */
#include "gameSource/toolkit/textArea.h"

#include <math.h>
#include <string.h>

#include "brassLoom/game/drawUtils.h"
#include "brassLoom/game/gameGraphics.h"
#include "brassLoom/game/gameView.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/toolkit/spellCheck.h"

namespace {

const char carriageReturn = '\r';

double advanceOf(FontMetrics *inMetrics, unsigned char inC) {
    doublePair unused;
    return inMetrics->positionCharacter(inC, {0, 0}, &unused);
}

// The width text[inStart, inEnd) grows to when text[inEnd] is appended.
double widened(FontMetrics *inMetrics, const char *inText, int inStart, int inEnd,
               double inWidth) {
    unsigned char c = (unsigned char)inText[inEnd];
    // The first character has no neighbour to keep a gap from, and inWidth is ignored for it.
    if (inEnd == inStart) {
        return advanceOf(inMetrics, c);
    }
    return inWidth + inMetrics->getPairGap((unsigned char)inText[inEnd - 1], c) +
           advanceOf(inMetrics, c);
}

bool isGap(char inC) {
    return inC == ' ' || inC == carriageReturn;
}

double frameRateFactor() {
    return getGameState()->frameRateFactor;
}

// inLength itself is a valid result, since a cursor may stand after the last character. For line
// numbers draw passes the last index instead of the count.
int clampIndex(int inIndex, int inLength) {
    if (inIndex < 0) {
        return 0;
    }
    return inIndex > inLength ? inLength : inIndex;
}

}  // namespace

// A line covers the bytes from inStart up to but not including inEnd. In "ab\rcd" the lines are 0
// to 2, ending with a break, and 3 to 5; the carriage return belongs to neither.
void AreaWrap::addLine(int inStart, int inEnd, char inEndsWithBreak, double inWidth) {
    AreaLine line = {inStart, inEnd, inEndsWithBreak, inWidth};
    mLines.push_back(line);
}

// Fills lines greedily, token by token. The running lineWidth always belongs to the text from
// lineStart to the token being placed, and lineEmpty tells a line without text yet from one whose
// text measures zero.
void AreaWrap::wrap(FontMetrics *inMetrics, const char *inText, int inLength, double inWidth) {
    mLines.deleteAll();
    mLength = inLength;
    int lineStart = 0;
    double lineWidth = 0;
    bool lineEmpty = true;
    int i = 0;
    while (i < inLength) {
        if (inText[i] == carriageReturn) {
            addLine(lineStart, i, true, lineEmpty ? 0 : lineWidth);
            i++;
            lineStart = i;
            lineWidth = 0;
            lineEmpty = true;
            continue;
        }
        // A word and the spaces after it, or a run of spaces of its own.
        int j = i;
        if (inText[j] != ' ') {
            while (j < inLength && !isGap(inText[j])) {
                j++;
            }
        }
        while (j < inLength && inText[j] == ' ') {
            j++;
        }
        // Pieces narrower than the width: the whole token, or its characters in runs.
        int pieceStart = i;
        double pieceWidth = 0;
        // The extra round at c == j places the last piece and reads no character. With width 50
        // and characters 20 wide without gaps, a six-letter word is cut whenever a third character
        // would make 60, which gives three lines of two.
        for (int c = i; c <= j; c++) {
            bool endOfPiece = c == j;
            double grown = 0;
            if (!endOfPiece) {
                grown = widened(inMetrics, inText, pieceStart, c, pieceWidth);
                // A piece keeps at least one character, however wide.
                if (grown < inWidth || c == pieceStart) {
                    pieceWidth = grown;
                    continue;
                }
            }
            // The comparison is strict, so a piece that would fill the line exactly moves to the
            // next one. An empty line takes its piece without this test, which keeps the loop from
            // adding empty lines for an overwide character.
            if (!lineEmpty && !(lineWidth + pieceWidth < inWidth)) {
                // The line ends without a break, so its end index is also the start of the next
                // line; lineOf and computeCursorTargets depend on that.
                addLine(lineStart, pieceStart, false, lineWidth);
                lineStart = pieceStart;
                lineEmpty = true;
            }
            if (lineEmpty) {
                lineWidth = pieceWidth;
                lineEmpty = false;
            } else {
                // The gap between the two neighbouring characters is counted too, as widened does
                // inside a piece.
                lineWidth += inMetrics->getPairGap((unsigned char)inText[pieceStart - 1],
                                                   (unsigned char)inText[pieceStart]) +
                             pieceWidth;
            }
            if (!endOfPiece) {
                // The character that did not fit opens the next piece, so its advance is the new
                // width.
                pieceStart = c;
                pieceWidth = advanceOf(inMetrics, (unsigned char)inText[c]);
            }
        }
        i = j;
    }
    // Empty text still yields one line from 0 to 0, so that lineOf and the drawing code have a
    // line to work with.
    if (!lineEmpty || mLines.size() == 0) {
        addLine(lineStart, inLength, false, lineEmpty ? 0 : lineWidth);
    }
}

int AreaWrap::lineOf(int inTextIndex) {
    int n = mLines.size();
    int low = 0, high = n - 1;
    while (low < high) {
        // Rounded up, because low = mid would otherwise repeat forever once high is low + 1.
        int mid = low + (high - low + 1) / 2;
        if (mLines.getElementDirect(mid).start <= inTextIndex) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    return low;
}

int AreaWrap::positionInLine(int inTextIndex) {
    AreaLine line = mLines.getElementDirect(lineOf(inTextIndex));
    if (inTextIndex < line.start) {
        return 0;
    }
    // An index beyond the line's end, such as one past the last line, is held at the end so that
    // measuring stays within the line.
    if (inTextIndex > line.end) {
        return line.end - line.start;
    }
    return inTextIndex - line.start;
}

double measurePrefix(FontMetrics *inMetrics, const char *inText, int inStart, int inCount) {
    if (inCount <= 0) {
        return 0;
    }
    return inMetrics->measureString(inText + inStart, inCount);
}

AreaWindow chooseAreaWindow(int inNumLines, int inMaxLines, int inCursorLine) {
    int k = inMaxLines < 1 ? 1 : inMaxLines;
    AreaWindow w;
    w.before = k / 2;
    w.after = k - w.before - 1;
    int n = inNumLines, j = inCursorLine;
    if (n <= k) {
        w.first = 0;
        w.last = n - 1;
    } else if (j <= w.before) {
        w.first = 0;
        w.last = k - 1;
    } else if (n - 1 - j <= w.after) {
        w.first = n - k;
        w.last = n - 1;
    } else {
        w.first = j - w.before;
        w.last = j + w.after;
    }
    return w;
}

// When the window moves, the lines would jump; the offset shifts them back to where they were
// drawn, and easeAreaSlide then lets them glide. A positive offset raises the lines, as after a
// move up. The slide's fields describe the previous draw until the end of the function, where they
// take on the new window.
void updateAreaSlide(AreaSlide *inOutSlide, AreaWindow inWindow, int inNumLines, int inMaxLines,
                     int inCursorLine, double inLineHeight, char inPlaceAtOnce) {
    AreaSlide *s = inOutSlide;
    int m = s->currentLine, j = inCursorLine, n = inNumLines;
    double fh = inLineHeight;
    int distance = j > m ? j - m : m - j;
    if (inPlaceAtOnce) {
        s->offset = 0;
    } else if (j != m && s->offset == 0 && distance < inMaxLines) {
        if (j < m) {
            if (s->smoothUp || inWindow.last != s->lastVisible) {
                s->offset += fh * (m - j);
                if (inWindow.first == 0) {
                    s->offset -= fh * (inWindow.before - j);
                }
                if (s->lastVisible == n - 1) {
                    s->offset -= fh * (inWindow.after + m - n + 1);
                }
            }
        } else if (s->smoothDown || inWindow.first != s->firstVisible) {
            s->offset -= fh * (j - m);
            if (inWindow.last == n - 1) {
                s->offset += fh * (inWindow.after + j - inWindow.last);
            }
            if (s->firstVisible == 0) {
                s->offset += fh * (inWindow.before - m);
            }
        }
    }
    // The flags say whether the next one-line move in a direction will scroll. With text hidden on
    // both sides either move does; at the top a move down does once the cursor has reached its
    // middle row, and at the bottom a move up likewise.
    bool hiddenAbove = inWindow.first > 0;
    bool hiddenBelow = inWindow.last < n - 1;
    s->smoothUp = false;
    s->smoothDown = false;
    if (hiddenAbove && hiddenBelow) {
        s->smoothUp = true;
        s->smoothDown = true;
    } else if (inWindow.first == 0 && j - inWindow.first == inWindow.before && hiddenBelow) {
        s->smoothDown = true;
    } else if (inWindow.last == n - 1 && inWindow.last - j == inWindow.after && hiddenAbove) {
        s->smoothUp = true;
    }
    s->firstVisible = inWindow.first;
    s->lastVisible = inWindow.last;
    s->currentLine = j;
}

double easeAreaSlide(double inOffset, double inLineHeight, char inUpHeld, char inDownHeld,
                     double inFrameRateFactor) {
    // Zero is the rest state, and the pointer handlers test for exactly that value before they
    // accept a hit.
    if (inOffset == 0) {
        return 0;
    }
    double size = fabs(inOffset);
    double fh = inLineHeight;
    double divisor;
    // While the key for this direction is held the speed stays constant, a fifth of a line at
    // frame rate factor 1, so that repeated moves run together instead of slowing down at each
    // line.
    if ((inOffset > 0 && inUpHeld) || (inOffset < 0 && inDownHeld)) {
        divisor = 5;
    } else if (size > fh / 4) {
        divisor = 4;
    } else if (size > fh / 8) {
        divisor = 8;
    } else if (size > fh / 16) {
        divisor = 16;
    } else {
        divisor = 32;
    }
    double step = fh / divisor * inFrameRateFactor;
    // The last step is cut to end at zero, so the offset cannot swing over to the other sign.
    if (size <= step) {
        return 0;
    }
    return inOffset > 0 ? inOffset - step : inOffset + step;
}

// Finds for each wrapped line the text index whose x is closest to the cursor's, which is where a
// vertical move to that line lands. The lines in inWrap must have been made from this same text.
void computeCursorTargets(AreaWrap *inWrap, FontMetrics *inMetrics, const char *inText,
                          int inLength, int inCursor, SimpleVector<int> *outTargets,
                          SimpleVector<int> *outLinePositions) {
    outTargets->deleteAll();
    outLinePositions->deleteAll();
    AreaLine cursorLine = inWrap->getLine(inWrap->lineOf(inCursor));
    double cursorX = measurePrefix(inMetrics, inText, cursorLine.start,
                                   inWrap->positionInLine(inCursor));
    for (int l = 0; l < inWrap->getNumLines(); l++) {
        AreaLine line = inWrap->getLine(l);
        const unsigned char *c = (const unsigned char *)inText + line.start;
        // Characters come off the line's end; each takes its advance and its gap with the one
        // before.
        int pos = line.end - line.start;
        double w = line.width;
        while (pos > 0) {
            double shorter = 0;
            // With one character left the remaining width is exactly zero, free of rounding left
            // over from the subtractions.
            if (pos > 1) {
                shorter = w - advanceOf(inMetrics, c[pos - 1]) -
                          inMetrics->getPairGap(c[pos - 2], c[pos - 1]);
            }
            // Widths shrink from the line's end, so the walk stops when the next one is no closer.
            // With advances of 10 and cursorX 23, a line of five goes 50, 40, 30, 20 and stops
            // there, at position 2.
            if (!(fabs(shorter - cursorX) < fabs(w - cursorX))) {
                break;
            }
            pos--;
            w = shorter;
        }
        int target = line.start + pos;
        // The end of a soft-wrapped line counts as the start of the next, so the target steps back
        // one character to stay on its own line. At the end of the text there is no next line and
        // the target may stay.
        if (!line.endsWithBreak && target == line.end && target != inLength && target != 0) {
            target--;
        }
        outTargets->push_back(target);
        outLinePositions->push_back(target - line.start);
    }
}

TextArea::TextArea(Font *inLabelFont, Font *inDisplayFont, double inX, double inY,
                   double inWide, double inHigh, char inForceCaps, const char *inLabelText,
                   const char *inAllowedChars, const char *inForbiddenChars)
    : TextField(inDisplayFont, inX, inY, 1, inForceCaps, inLabelText, inAllowedChars,
                inForbiddenChars),
      mWide(inWide), mHigh(inHigh), mLabelFont(inLabelFont), mSpellCheckOn(false),
      mCurrentLine(0), mLastDrawnText(stringDuplicate("")), mRecomputeCursorPositions(false),
      mLastComputedCursorText(stringDuplicate("")), mVertSlideOffset(0),
      mSmoothSlidingUp(false), mSmoothSlidingDown(false), mSnapMove(false),
      mTopShadingFade(0), mBottomShadingFade(0), mMaxLinesShown(0), mFirstVisibleLine(0),
      mLastVisibleLine(0), mPointerDownInside(false), mStepsSinceTextChanged(0),
      mEverDrawn(false) {
    // -1 means that the arrow is not held; from 0 up the value counts steps since the press or the
    // last repeat.
    mHoldVertArrowSteps[0] = mHoldVertArrowSteps[1] = -1;
    mFirstVertArrowRepeatDone[0] = mFirstVertArrowRepeatDone[1] = false;
    setShiftArrowsCanSelect(true);
    // Gives the key handlers one empty line to work with before the first draw.
    mLineStrings.wrap(mFont->getMetrics(), "", 0, mWide);
}

TextArea::~TextArea() {
    delete [] mLastComputedCursorText;
    delete [] mLastDrawnText;
}

void TextArea::enableSpellCheck(char inSpellCheckOn) {
    mSpellCheckOn = inSpellCheckOn;
}

int TextArea::targetOf(int inLine) {
    // Without targets, as before the first draw, the cursor stays where it is.
    int n = mCursorTargetPositions.size();
    if (n == 0) {
        return clampIndex(mCursorPosition, mTextLen);
    }
    if (inLine < 0) {
        inLine = 0;
    }
    if (inLine >= n) {
        inLine = n - 1;
    }
    // The targets date from the last draw, and the text may have become shorter since.
    return clampIndex(mCursorTargetPositions.getElementDirect(inLine), mTextLen);
}

// The targets stay as they are during vertical moves, so the cursor returns to its old column
// after passing a short line. Changed text, or the flag set by moves that choose a new column, has
// them taken again from the cursor's present place.
void TextArea::recomputeTargetsIfNeeded() {
    if (!mRecomputeCursorPositions && strcmp(mText, mLastComputedCursorText) == 0) {
        return;
    }
    computeCursorTargets(&mLineStrings, mFont->getMetrics(), mText, mTextLen,
                         mCursorPosition, &mCursorTargetPositions,
                         &mCursorTargetLinePositions);
    delete [] mLastComputedCursorText;
    mLastComputedCursorText = stringDuplicate(mText);
    mRecomputeCursorPositions = false;
}

// Comes before a cursor move, with finishSelectionMove after it. With shift down the cursor is put
// on the selection's moving end, so the move carries that end along; without shift an existing
// selection collapses to its edge in the direction of the move.
void TextArea::prepareSelectionForMove(char inTowardStart) {
    if (isShiftKeyDown()) {
        if (isAnythingSelected()) {
            mCursorPosition = *mSelectionAdjusting;
        } else {
            // A new selection begins empty at the cursor, and the direction decides which end will
            // move.
            mSelectionStart = mSelectionEnd = mCursorPosition;
            mSelectionAdjusting = inTowardStart ? &mSelectionStart : &mSelectionEnd;
        }
    } else if (isAnythingSelected()) {
        mCursorPosition = inTowardStart ? mSelectionStart : mSelectionEnd;
        clearSelection();
    }
}

void TextArea::finishSelectionMove() {
    if (isShiftKeyDown() && mSelectionStart != -1 && mSelectionEnd != -1) {
        *mSelectionAdjusting = mCursorPosition;
        // The moving end may have passed the fixed one, so the pair is put in order again.
        orderSelection();
    }
}

void TextArea::upHit() {
    mCursorFlashSteps = 0;
    prepareSelectionForMove(true);
    int lastLine = mLineStrings.getNumLines() - 1;
    if (mCurrentLine > lastLine) {
        mCurrentLine = lastLine;
    }
    if (isCommandKeyDown()) {
        // Goes to the start of the paragraph and then back over breaks and spaces. In "one\rtwo" a
        // cursor at 6 goes to 4 and on to 3, the end of "one".
        while (mCursorPosition > 0 && mText[mCursorPosition - 1] != carriageReturn) {
            mCursorPosition--;
        }
        while (mCursorPosition > 0 && isGap(mText[mCursorPosition - 1])) {
            mCursorPosition--;
        }
        mSnapMove = true;
        mRecomputeCursorPositions = true;
    } else if (mCurrentLine > 0) {
        // The cursor changes line only from its own line's target. If it stands elsewhere, for
        // instance where a selection has just collapsed, it stays there.
        if (mCursorPosition == targetOf(mCurrentLine)) {
            mCurrentLine--;
            mCursorPosition = targetOf(mCurrentLine);
            // The line number and the offset change together here, so the next draw sees no line
            // change and updateAreaSlide does not add the shift again.
            if (mSmoothSlidingUp) {
                mVertSlideOffset += mFont->getFontHeight();
            }
        }
    } else {
        mCursorPosition = 0;
        mRecomputeCursorPositions = true;
    }
    finishSelectionMove();
}

void TextArea::downHit() {
    mCursorFlashSteps = 0;
    prepareSelectionForMove(false);
    int lastLine = mLineStrings.getNumLines() - 1;
    if (mCurrentLine > lastLine) {
        mCurrentLine = lastLine;
    }
    if (isCommandKeyDown()) {
        // Skips the gap first, so that a cursor at a paragraph's end moves on: in "one\rtwo" it
        // goes from 3 to 4 and then to 7.
        while (mCursorPosition < mTextLen && isGap(mText[mCursorPosition])) {
            mCursorPosition++;
        }
        while (mCursorPosition < mTextLen && mText[mCursorPosition] != carriageReturn) {
            mCursorPosition++;
        }
        mSnapMove = true;
        mRecomputeCursorPositions = true;
    } else if (mCurrentLine < lastLine) {
        if (mCursorPosition == targetOf(mCurrentLine)) {
            mCurrentLine++;
            mCursorPosition = targetOf(mCurrentLine);
            if (mSmoothSlidingDown) {
                mVertSlideOffset -= mFont->getFontHeight();
            }
        }
    } else {
        mCursorPosition = mTextLen;
        mRecomputeCursorPositions = true;
    }
    finishSelectionMove();
}

// A move past either end goes to the very start or end of the text; any other keeps the column
// through the line's target.
void TextArea::pageMove(int inLines) {
    int lastLine = mLineStrings.getNumLines() - 1;
    int line = mCurrentLine + inLines;
    if (line < 0) {
        mCurrentLine = 0;
        mCursorPosition = 0;
    } else if (line > lastLine) {
        mCurrentLine = lastLine;
        mCursorPosition = mTextLen;
    } else {
        mCurrentLine = line;
        mCursorPosition = targetOf(line);
    }
}

void TextArea::specialKeyDown(int inKeyCode) {
    TextField::specialKeyDown(inKeyCode);
    if (!mFocused) {
        return;
    }
    int page = mMaxLinesShown - 1;
    switch (inKeyCode) {
        case 101:
        case 103:
            if (!mIgnoreArrowKeys) {
                if (inKeyCode == 101) {
                    upHit();
                } else {
                    downHit();
                }
                // Both counters are cleared before the pressed key's starts, so that of two held
                // arrows just the last pressed repeats.
                for (int i = 0; i < 2; i++) {
                    mHoldVertArrowSteps[i] = -1;
                    mFirstVertArrowRepeatDone[i] = false;
                }
                mHoldVertArrowSteps[inKeyCode == 101 ? 0 : 1] = 0;
            }
            break;
        case 104:
        case 105:
            mCursorFlashSteps = 0;
            prepareSelectionForMove(inKeyCode == 104);
            pageMove(inKeyCode == 104 ? -page : page);
            finishSelectionMove();
            mSnapMove = true;
            break;
        case 106:
        case 107:
            mCursorFlashSteps = 0;
            prepareSelectionForMove(inKeyCode == 106);
            mCursorPosition = inKeyCode == 106 ? 0 : mTextLen;
            finishSelectionMove();
            mSnapMove = true;
            break;
        default:
            break;
    }
}

void TextArea::specialKeyUp(int inKeyCode) {
    TextField::specialKeyUp(inKeyCode);
    if (inKeyCode == 100 || inKeyCode == 102) {
        // The next draw then takes the column for vertical moves from where the cursor now stands.
        mRecomputeCursorPositions = true;
    } else if (inKeyCode == 101 || inKeyCode == 103) {
        int i = inKeyCode == 101 ? 0 : 1;
        mHoldVertArrowSteps[i] = -1;
        mFirstVertArrowRepeatDone[i] = false;
    }
}

void TextArea::step() {
    TextField::step();
    for (int i = 0; i < 2; i++) {
        if (mHoldVertArrowSteps[i] > -1) {
            mHoldVertArrowSteps[i]++;
            // The first repeat waits for the longer-named first delay, later ones for twice the
            // next delay. The comparison is strict, so a delay of 10 repeats on the 11th step.
            int delay = mFirstVertArrowRepeatDone[i] ? 2 * sDeleteNextDelaySteps
                                                      : sDeleteFirstDelaySteps;
            if (mHoldVertArrowSteps[i] > delay) {
                mHoldVertArrowSteps[i] = 0;
                mFirstVertArrowRepeatDone[i] = true;
                if (i == 0) {
                    upHit();
                } else {
                    downHit();
                }
            }
        }
    }
    // Eased after the repeats, so that a shift added by upHit or downHit in this step already
    // begins to shrink.
    mVertSlideOffset =
        easeAreaSlide(mVertSlideOffset, mFont->getFontHeight(), mHoldVertArrowSteps[0] != -1,
                      mHoldVertArrowSteps[1] != -1, frameRateFactor());
    mStepsSinceTextChanged++;
}

char TextArea::insideRegion(float inX, float inY) {
    // Coordinates are relative to the area's centre, and the margin of 3 * p is the border that
    // draw paints around the text.
    double p = mCharWidth / 8;
    return fabs(inX) < mWide / 2 + 3 * p && fabs(inY) < mHigh / 2 + 3 * p;
}

int TextArea::getClickHitCursorIndex(float inX, float inY) {
    double fh = mFont->getFontHeight();
    // Row 0 is the line height just below the top edge. With mHigh 100 and a line height of 20, y
    // = 15 gives 35 / 20 - 0.5 = 1.25, so row 1, which spans 30 down to 10.
    int lineInWindow = (int)lround((mHigh / 2 - inY) / fh - 0.5);
    if (lineInWindow < 0 || lineInWindow > mMaxLinesShown - 1 || mTextLen == 0) {
        return -1;
    }
    int lineIndex = mFirstVisibleLine + lineInWindow;
    if (lineIndex > mLastVisibleLine || lineIndex >= mLineStrings.getNumLines()) {
        return -1;
    }
    AreaLine line = mLineStrings.getLine(lineIndex);
    // The lines are the last draw's; the text may have changed since.
    int start = clampIndex(line.start, mTextLen);
    int end = clampIndex(line.end, mTextLen);
    int count = end - start;
    int lastGap = count;
    // The place after a trailing space is not offered: on a soft-wrapped line that index would put
    // the cursor on the next line.
    if (count > 0 && mText[end - 1] == ' ') {
        lastGap = count - 1;
    }
    double halfSpacing = mFont->getCharSpacing() / 2;
    double x = inX + mWide / 2;
    int best = 0;
    double bestDistance = -1;
    // Measures every gap between characters from the line's start and keeps the nearest; on a tie
    // the earlier one stays.
    for (int g = 0; g <= lastGap; g++) {
        double gapX = measurePrefix(mFont->getMetrics(), mText, start, g) + halfSpacing;
        double d = fabs(gapX - x);
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = g;
        }
    }
    return start + best;
}

void TextArea::pointerDown(float inX, float inY) {
    if (!insideRegion(inX, inY)) {
        mPointerDownInside = false;
        return;
    }
    mPointerDownInside = true;
    focus();
    // During a slide the rows on screen do not match the window's lines, so a press gives focus
    // but picks no position.
    if (mVertSlideOffset != 0) {
        return;
    }
    int hit = getClickHitCursorIndex(inX, inY);
    if (hit == -1) {
        return;
    }
    if (!isShiftKeyDown()) {
        // An empty selection at the press marks the fixed point, and pointerDrag then moves the
        // other end.
        mSelectionStart = mSelectionEnd = hit;
        mSelectionAdjusting = &mSelectionEnd;
    } else if (!isAnythingSelected()) {
        mSelectionStart = clampIndex(mCursorPosition, mTextLen);
        mSelectionEnd = hit;
        mSelectionAdjusting = &mSelectionEnd;
        orderSelection();
    } else if (hit < mSelectionStart) {
        mSelectionStart = hit;
        mSelectionAdjusting = &mSelectionStart;
    } else if (hit > mSelectionEnd) {
        mSelectionEnd = hit;
        mSelectionAdjusting = &mSelectionEnd;
    }
}

void TextArea::pointerDrag(float inX, float inY) {
    // The press must have begun in the area and have set a selection, otherwise there is no end to
    // drag.
    if (!mPointerDownInside || !insideRegion(inX, inY) || mVertSlideOffset != 0 ||
        mSelectionStart == -1) {
        return;
    }
    int hit = getClickHitCursorIndex(inX, inY);
    if (hit == -1) {
        return;
    }
    *mSelectionAdjusting = hit;
    orderSelection();
}

void TextArea::pointerUp(float inX, float inY) {
    mPointerDownInside = false;
    if (!insideRegion(inX, inY)) {
        return;
    }
    focus();
    mCursorFlashSteps = 0;
    if (mVertSlideOffset != 0) {
        return;
    }
    if (isAnythingSelected()) {
        // The cursor goes to the middle of the selection, 7 for 4 to 10, and the window chosen by
        // the next draw follows it.
        mCursorPosition = clampIndex((mSelectionStart + mSelectionEnd) / 2, mTextLen);
    } else {
        // Drops the empty selection that pointerDown left behind, so that a plain click just sets
        // the cursor.
        clearSelection();
        int hit = getClickHitCursorIndex(inX, inY);
        if (hit != -1) {
            mCursorPosition = hit;
        }
    }
    mRecomputeCursorPositions = true;
}

void TextArea::drawCursorMark(double inX, double inY, float inR, float inG, float inB) {
    double fh = mFont->getFontHeight();
    double p = mCharWidth / 8;
    setDrawColor(inR, inG, inB, 0.75f);
    drawRect(inX, inY - fh / 2, inX + p, inY + 0.55 * fh);
}

void TextArea::drawSpellingMarks(AreaLine inLine, double inY, double inX0) {
    double fh = mFont->getFontHeight();
    FontMetrics *metrics = mFont->getMetrics();
    int i = inLine.start;
    while (i < inLine.end) {
        while (i < inLine.end && mText[i] == ' ') {
            i++;
        }
        int wordStart = i;
        while (i < inLine.end && mText[i] != ' ') {
            i++;
        }
        if (i == wordStart) {
            continue;
        }
        // The word being typed is left alone until typing pauses.
        if (mCursorPosition >= wordStart && mCursorPosition <= i &&
            mStepsSinceTextChanged < 30 / frameRateFactor()) {
            continue;
        }
        // checkWord needs a terminated string, so the byte after the word is swapped out for the
        // call and put back before the text is measured. At the end of the text that byte is the
        // terminator itself.
        char saved = mText[i];
        mText[i] = '\0';
        char correct = checkWord(mText + wordStart);
        mText[i] = saved;
        if (!correct) {
            // Both ends are measured from the line's start, so the gaps between the characters
            // before the word count as well.
            double a = inX0 + measurePrefix(metrics, mText, inLine.start, wordStart - inLine.start);
            double b = inX0 + measurePrefix(metrics, mText, inLine.start, i - inLine.start);
            double top = inY - fh / 4;
            setDrawColor(1, 0, 0, 1);
            drawRect(a, top - fh / 16, b, top);
        }
    }
}

void TextArea::drawLine(int inLine, double inY, double inX0, char inFlashOn,
                        SimpleVector<double> *outSelRects) {
    FontMetrics *metrics = mFont->getMetrics();
    double fh = mFont->getFontHeight();
    double p = mCharWidth / 8;
    double halfSpacing = mFont->getCharSpacing() / 2;
    AreaLine line = mLineStrings.getLine(inLine);
    // Done before the text, so that the letters are painted over the marks.
    if (mSpellCheckOn && isSpellCheckReady()) {
        drawSpellingMarks(line, inY, inX0);
    }
    int count = line.end - line.start;
    // Ends the string at the line for drawString; the byte must be back before the wrapping or
    // spelling code reads mText again.
    char saved = mText[line.end];
    mText[line.end] = '\0';
    setDrawColor(1, 1, 1, 1);
    mFont->drawString(mText + line.start, {inX0, inY}, alignLeft);
    mText[line.end] = saved;

    if (mLineStrings.lineOf(mCursorPosition) == inLine) {
        double w = measurePrefix(metrics, mText, line.start,
                                 mLineStrings.positionInLine(mCursorPosition));
        // At the line's start the mark moves left by its own width, clear of the first character.
        double x = inX0 + w - (w == 0 ? p : 0);
        if (mFocused && !isAnythingSelected() && !mPointerDownInside) {
            if (inFlashOn) {
                drawCursorMark(x, inY, 1, 1, 0);
            } else {
                drawCursorMark(x, inY, 0, 0, 0);
            }
        }
        mCurrentLine = inLine;
    }

    if (mSelectionStart == -1 || mSelectionEnd == -1 || !mFocused) {
        return;
    }
    int startLine = mLineStrings.lineOf(mSelectionStart);
    int endLine = mLineStrings.lineOf(mSelectionEnd);
    if (mSelectionStart == mSelectionEnd) {
        // While the pointer is down the normal cursor is hidden, and this mark shows where the
        // selection would start.
        if (mPointerDownInside && startLine == inLine) {
            double w = measurePrefix(metrics, mText, line.start,
                                     mLineStrings.positionInLine(mSelectionStart));
            drawCursorMark(inX0 + w - (w == 0 ? p : 0), inY, 0, 0, 0);
        }
        return;
    }
    if (inLine < startLine || inLine > endLine) {
        return;
    }
    // The first and last selected lines are cut at the selection's ends; a line between them is
    // covered from 0 to its full count.
    int from = inLine == startLine ? mLineStrings.positionInLine(mSelectionStart) : 0;
    int to = inLine == endLine ? mLineStrings.positionInLine(mSelectionEnd) : count;
    double x1 = from == 0 ? inX0 - halfSpacing
                          : inX0 + measurePrefix(metrics, mText, line.start, from) + halfSpacing;
    double x2 = inX0 + measurePrefix(metrics, mText, line.start, to) + halfSpacing;
    setDrawColor(1, 1, 0, 0.25f);
    drawRect(x1, inY - fh / 2, x2, inY + fh / 2);
    // draw collects these rectangles to shade a rim around the whole selection once the lines are
    // done.
    double rect[4] = {x1, inY - fh / 2, x2, inY + fh / 2};
    outSelRects->appendArray(rect, 4);
}

void TextArea::drawEdgeShade(double inEdgeY, double inInnerY, double inLeft, double inRight,
                             float inFade) {
    // The two corners on the edge carry inFade and the two inner ones zero alpha, so the shade
    // fades out toward the text.
    double vertices[8] = {inLeft, inEdgeY, inRight, inEdgeY, inRight, inInnerY, inLeft,
                          inInnerY};
    float colors[16] = {0.25f, 0.25f, 0.25f, inFade, 0.25f, 0.25f, 0.25f, inFade,
                        0.25f, 0.25f, 0.25f, 0,      0.25f, 0.25f, 0.25f, 0};
    drawQuads(1, vertices, colors);
}

void TextArea::draw() {
    double frf = frameRateFactor();
    int flashSteps = (int)(30 / frf);
    // A large frame rate factor would make this zero, and it is a divisor below. At factor 1 the
    // cursor is lit for 30 steps and dark for 30.
    if (flashSteps < 1) {
        flashSteps = 1;
    }
    char flashOn = (mCursorFlashSteps / flashSteps) % 2 == 0;
    double p = mCharWidth / 8;
    double fh = mFont->getFontHeight();
    double borderX = mWide / 2 + 3 * p, borderY = mHigh / 2 + 3 * p;
    double fillX = mWide / 2 + 2 * p, fillY = mHigh / 2 + 2 * p;
    double x0 = -mWide / 2;

    if (mFocused) {
        setDrawColor(1, 1, 1, 1);
    } else {
        setDrawColor(0.5f, 0.5f, 0.5f, 1);
    }
    drawRect(-borderX, -borderY, borderX, borderY);
    if (mLabelText != NULL && mLabelFont != NULL) {
        setDrawColor(1, 1, 1, 1);
        mLabelFont->drawString(mLabelText, {-(mWide / 2 + 2 * p), mHigh / 2 + 7 * p},
                               alignLeft);
    }
    setDrawColor(0.25f, 0.25f, 0.25f, 1);
    // The fill doubles as the stencil for the lines, which cuts off those that slide or stick out
    // past its edge.
    startAddingToStencil(true, true);
    drawRect(-fillX, -fillY, fillX, fillY);
    startDrawingThroughStencil(false);

    // The clamp comes before wrapping and the line search, since the text may have been shortened
    // since the last draw.
    mCursorPosition = clampIndex(mCursorPosition, mTextLen);
    mLineStrings.wrap(mFont->getMetrics(), mText, mTextLen, mWide);
    int n = mLineStrings.getNumLines();
    // A partly fitting row is not counted: a height of 110 with lines of 20 gives 5.
    int k = (int)(mHigh / fh);
    if (k < 1) {
        k = 1;
    }
    mMaxLinesShown = k;
    int j = mLineStrings.lineOf(mCursorPosition);
    AreaWindow window = chooseAreaWindow(n, k, j);
    char textChanged = strcmp(mText, mLastDrawnText) != 0;
    if (textChanged) {
        mStepsSinceTextChanged = 0;
        delete [] mLastDrawnText;
        mLastDrawnText = stringDuplicate(mText);
    }
    AreaSlide slide = {mVertSlideOffset, mSmoothSlidingUp, mSmoothSlidingDown,
                       clampIndex(mCurrentLine, n - 1), mFirstVisibleLine, mLastVisibleLine};
    // After an edit or a jump the window is placed at once; other moves may slide.
    updateAreaSlide(&slide, window, n, k, j, fh, textChanged || mSnapMove);
    mVertSlideOffset = slide.offset;
    mSmoothSlidingUp = slide.smoothUp;
    mSmoothSlidingDown = slide.smoothDown;
    mFirstVisibleLine = slide.firstVisible;
    mLastVisibleLine = slide.lastVisible;
    mCurrentLine = slide.currentLine;
    // Must follow the wrap and the cursor clamp, as the targets are measured on those lines.
    recomputeTargetsIfNeeded();

    // One more line on either side fills the partial rows at the edges. A positive offset raises
    // the lines and uncovers later ones, a negative one uncovers earlier ones, so a slide of
    // several lines needs that many more.
    int drawFirst = window.first > 0 ? window.first - 1 : 0;
    int drawLast = window.last < n - 1 ? window.last + 1 : window.last;
    if (mVertSlideOffset > fh) {
        drawLast += (int)lround(mVertSlideOffset / fh);
    } else if (mVertSlideOffset < -fh) {
        drawFirst -= (int)lround(-mVertSlideOffset / fh);
    }
    drawFirst = clampIndex(drawFirst, n - 1);
    drawLast = clampIndex(drawLast, n - 1);
    SimpleVector<double> selRects;
    for (int l = drawFirst; l <= drawLast; l++) {
        double y = mHigh / 2 - fh / 2 - (l - window.first) * fh + mVertSlideOffset;
        drawLine(l, y, x0, flashOn, &selRects);
    }
    stopStencil();

    if (selRects.size() > 0) {
        double grow = mFont->getCharSpacing() / 2;
        // The widened rectangles are added first and the plain ones removed afterwards, which
        // leaves a rim. Doing both line by line would let a later line's margin cover part of the
        // line before it.
        startAddingToStencil(false, true);
        for (int r = 0; r < selRects.size(); r += 4) {
            drawRect(selRects.getElementDirect(r) - grow, selRects.getElementDirect(r + 1) - grow,
                     selRects.getElementDirect(r + 2) + grow,
                     selRects.getElementDirect(r + 3) + grow);
        }
        startAddingToStencil(false, false);
        for (int r = 0; r < selRects.size(); r += 4) {
            drawRect(selRects.getElementDirect(r), selRects.getElementDirect(r + 1),
                     selRects.getElementDirect(r + 2), selRects.getElementDirect(r + 3));
        }
        startDrawingThroughStencil(false);
        setDrawColor(0, 0, 0, 0.3f);
        drawRect(-fillX, -fillY, fillX, fillY);
        stopStencil();
    }

    float fadeStep = (float)(0.1 * frf);
    bool hiddenAbove = window.first > 0, hiddenBelow = window.last < n - 1;
    if (hiddenAbove) {
        // The first draw shows the shade at full strength; later changes take about ten draws at
        // frame rate factor 1.
        mTopShadingFade = mEverDrawn ? mTopShadingFade + fadeStep : 1;
    } else {
        mTopShadingFade -= fadeStep;
    }
    if (hiddenBelow) {
        mBottomShadingFade = mEverDrawn ? mBottomShadingFade + fadeStep : 1;
    } else {
        mBottomShadingFade -= fadeStep;
    }
    mTopShadingFade = mTopShadingFade > 1 ? 1 : (mTopShadingFade < 0 ? 0 : mTopShadingFade);
    mBottomShadingFade =
        mBottomShadingFade > 1 ? 1 : (mBottomShadingFade < 0 ? 0 : mBottomShadingFade);
    if (mTopShadingFade > 0) {
        drawEdgeShade(fillY, fillY - 2 * fh, -fillX, fillX, mTopShadingFade);
    }
    if (mBottomShadingFade > 0) {
        drawEdgeShade(-fillY, -fillY + 2 * fh, -fillX, fillX, mBottomShadingFade);
    }

    // Comes last, so that the dimming covers border, text and shades alike.
    if (!mActive) {
        setDrawColor(0, 0, 0, 0.5f);
        drawRect(-borderX, -borderY, borderX, borderY);
    }
    // The request holds for one draw; left set, it would suppress later slides.
    mSnapMove = false;
    mEverDrawn = true;
}

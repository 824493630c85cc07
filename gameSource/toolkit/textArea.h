#ifndef TANDREL_GAMESOURCE_TOOLKIT_TEXTAREA_H
#define TANDREL_GAMESOURCE_TOOLKIT_TEXTAREA_H

#include "brassLoom/game/Font.h"
#include "brassLoom/game/FontMetrics.h"
#include "brassLoom/util/SimpleVector.h"
#include "gameSource/toolkit/textField.h"

// The layout of a multi-line text, apart from drawing: lines, the visible window, the slide
// and the cursor's targets on every line, all from the text and a font's metrics.

// One wrapped line: the characters text[start, end). A line ended by a carriage return has it
// at end (endsWithBreak); a wrapped line's end is the next line's start.
struct AreaLine {
    int start;
    int end;
    char endsWithBreak;
    // The measured width of the characters.
    double width;
};

// Words of a text, wrapped at word boundaries into lines narrower than a width. Carriage
// returns break lines (a final one opens no further line); a word wider than the width is
// broken by characters; every line keeps its trailing spaces. Costs O(n) measured characters.
class AreaWrap {
    public:
        void wrap(FontMetrics *inMetrics, const char *inText, int inLength, double inWidth);

        // At least one line (an empty one for an empty text).
        int getNumLines() { return mLines.size(); }
        AreaLine getLine(int inLine) { return mLines.getElementDirect(inLine); }

        // The line holding a text position: a position on a carriage return belongs to the
        // end of its line, one at a wrapped line's end to the next line; a position on no
        // line (after a final carriage return, or past the text) to the end of the last line.
        int lineOf(int inTextIndex);
        // inTextIndex within lineOf's line: 0 to the line's length.
        int positionInLine(int inTextIndex);

    private:
        void addLine(int inStart, int inEnd, char inEndsWithBreak, double inWidth);

        SimpleVector<AreaLine> mLines;
        int mLength = 0;
};

// Width of the first inCount characters of text[inStart...], with the metrics.
double measurePrefix(FontMetrics *inMetrics, const char *inText, int inStart, int inCount);

// The visible lines of a text of inNumLines lines when inMaxLines fit and the cursor is on
// inCursorLine: all when they fit, else a window that keeps the cursor's line at position
// before (inMaxLines / 2) from the top unless pinned to the first or last line.
struct AreaWindow {
    int first;
    int last;
    int before;
    int after;
};
AreaWindow chooseAreaWindow(int inNumLines, int inMaxLines, int inCursorLine);

// What slides the drawn text when the cursor went to another line: the offset (positive
// shifts the text up) eases back to 0 in steps; the two flags say which one-line moves slide.
struct AreaSlide {
    double offset;
    char smoothUp;
    char smoothDown;
    int currentLine;
    int firstVisible;
    int lastVisible;
};

// Applies one draw's window to the slide: a cursor that moved from slide.currentLine to
// inCursorLine slides the text by the lines the window really scrolled, unless inPlaceAtOnce
// (the text changed, or a snapping move). Then sets the flags for the next moves and stores
// the window and the cursor's line.
void updateAreaSlide(AreaSlide *inOutSlide, AreaWindow inWindow, int inNumLines, int inMaxLines,
                     int inCursorLine, double inLineHeight, char inPlaceAtOnce);

// One step of easing toward 0, never past it: fh / divisor x inFrameRateFactor, the divisor 5
// while the key toward the offset is held, else 4, 8, 16 or 32 as the offset nears 0.
double easeAreaSlide(double inOffset, double inLineHeight, char inUpHeld, char inDownHeld,
                     double inFrameRateFactor);

// For every line, the text position nearest the x of inCursor on its own line (the longer
// prefix wins a tie); a target at a wrapped line's end (not the text's end, not 0) moves back
// one character so that it stays on its line.
void computeCursorTargets(AreaWrap *inWrap, FontMetrics *inMetrics, const char *inText,
                          int inLength, int inCursor, SimpleVector<int> *outTargets,
                          SimpleVector<int> *outLinePositions);

// The multi-line text entry (the review text): a TextField that keeps the field's text,
// filter, typing, deletion, left and right moves, shift selection, focus and listeners, and
// draws the text wrapped within inWide, as many lines as fit in inHigh with the cursor's line
// near the middle, sliding smoothly when the cursor changes lines. Up and down keep the
// cursor's column, page keys move a window's height, Home and End go to the text's ends, the
// mouse places the cursor and selects, and misspelled words are underlined in red (with a
// ready spell checker). Carriage returns break lines; the owner allows them to let Enter start
// a line. Layout, window and targets come from the last draw and are clamped to the text when
// it changed since. Needs a GL context. Main thread only.
class TextArea : public TextField {
    public:
        TextArea(Font *inLabelFont, Font *inDisplayFont, double inX, double inY,
                 double inWide, double inHigh, char inForceCaps, const char *inLabelText,
                 const char *inAllowedChars, const char *inForbiddenChars);
        virtual ~TextArea();

        void enableSpellCheck(char inSpellCheckOn);

        virtual void step() override;
        virtual void draw() override;
        virtual void specialKeyDown(int inKeyCode) override;
        virtual void specialKeyUp(int inKeyCode) override;
        virtual void pointerDown(float inX, float inY) override;
        virtual void pointerDrag(float inX, float inY) override;
        virtual void pointerUp(float inX, float inY) override;

    protected:
        void upHit();
        void downHit();
        // Shift starts a selection at the cursor, no shift ends one at its start (or end).
        void prepareSelectionForMove(char inTowardStart);
        void finishSelectionMove();
        void pageMove(int inLines);
        int getClickHitCursorIndex(float inX, float inY);
        char insideRegion(float inX, float inY);
        int targetOf(int inLine);
        void recomputeTargetsIfNeeded();
        void drawLine(int inLine, double inY, double inX0, char inFlashOn,
                      SimpleVector<double> *outSelRects);
        void drawSpellingMarks(AreaLine inLine, double inY, double inX0);
        void drawCursorMark(double inX, double inY, float inR, float inG, float inB);
        void drawEdgeShade(double inEdgeY, double inInnerY, double inLeft, double inRight,
                           float inFade);

        double mWide, mHigh;
        Font *mLabelFont;
        char mSpellCheckOn;
        int mCurrentLine;
        // The wrapped lines of the last draw.
        AreaWrap mLineStrings;
        SimpleVector<int> mCursorTargetPositions;
        SimpleVector<int> mCursorTargetLinePositions;
        char *mLastDrawnText;
        char mRecomputeCursorPositions;
        char *mLastComputedCursorText;
        int mHoldVertArrowSteps[2];
        char mFirstVertArrowRepeatDone[2];
        double mVertSlideOffset;
        char mSmoothSlidingUp, mSmoothSlidingDown;
        char mSnapMove;
        float mTopShadingFade, mBottomShadingFade;
        int mMaxLinesShown;
        int mFirstVisibleLine, mLastVisibleLine;
        char mPointerDownInside;
        int mStepsSinceTextChanged;
        char mEverDrawn;
};

#endif

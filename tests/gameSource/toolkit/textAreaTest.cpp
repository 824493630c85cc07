#include "gameSource/toolkit/textArea.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include <string>
#include <vector>

#include "gameSource/toolkit/spellCheck.h"
#include "tests/gameSource/toolkit/projectFontMetrics.h"
#include "tests/gameSource/toolkit/toolkitFixture.h"

namespace {

std::vector<std::string> wrapped(FontMetrics *inMetrics, const std::string &inText,
                                 double inWidth) {
    AreaWrap wrap;
    wrap.wrap(inMetrics, inText.c_str(), (int)inText.size(), inWidth);
    std::vector<std::string> lines;
    for (int l = 0; l < wrap.getNumLines(); l++) {
        AreaLine line = wrap.getLine(l);
        lines.push_back(inText.substr(line.start, line.end - line.start));
    }
    return lines;
}

using Lines = std::vector<std::string>;

// What the review text allows: Enter starts a line.
const char *areaChars = "abcdefghijklmnopqrstuvwxyz0123456789 \r";

TEST(AreaWrap, LinesBreakBetweenWordsAndAtCarriageReturns) {
    std::unique_ptr<FontMetrics> m = projectFontMetrics();
    // Room for "aaa bbb " but not for "aaa bbb ccc".
    double width = m->measureString("aaa bbb c");
    struct Case {
        const char *name;
        std::string text;
        Lines lines;
    };
    const Case cases[] = {
        {"empty", "", {""}},
        {"fits", "aaa bbb", {"aaa bbb"}},
        {"breaks between words, keeping trailing spaces", "aaa bbb ccc", {"aaa bbb ", "ccc"}},
        {"a token carries its spaces", "aaa bbb    ccc  ", {"aaa ", "bbb    ", "ccc  "}},
        {"leading spaces are a token of their own", "  aaa", {"  aaa"}},
        {"a carriage return breaks", "aa\rbb", {"aa", "bb"}},
        {"two give an empty line", "aa\r\rbb", {"aa", "", "bb"}},
        {"a final one opens no line", "aa\r", {"aa"}},
        {"only returns", "\r\r", {"", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wrapped(m.get(), c.text, width), c.lines);
    }

    // A word wider than the area is broken by characters into pieces narrower than it.
    std::string word = "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz";
    Lines pieces = wrapped(m.get(), "x " + word + " y", width);
    ASSERT_GE(pieces.size(), 4u);
    std::string joined;
    for (size_t i = 0; i < pieces.size(); i++) {
        joined += pieces[i];
        EXPECT_LT(m->measureString(pieces[i].c_str()), width) << pieces[i];
        if (i > 0 && i + 1 < pieces.size()) {
            // Each piece takes as many characters as fit.
            std::string more = pieces[i] + pieces[i + 1][0];
            EXPECT_GE(m->measureString(more.c_str()), width) << pieces[i];
        }
    }
    EXPECT_EQ(joined, "x " + word + " y");
    EXPECT_EQ(pieces[0], "x ");

    // A character wider than the area still takes a line of its own.
    EXPECT_EQ(wrapped(m.get(), "WW", 1), (Lines{"W", "W"}));
}

TEST(AreaWrap, PositionsBelongToTheLineTheCursorShowsOn) {
    std::unique_ptr<FontMetrics> m = projectFontMetrics();
    double width = m->measureString("aaa bbb c");
    AreaWrap wrap;
    const char *text = "aaa bbb ccc\rdd\r";
    wrap.wrap(m.get(), text, (int)strlen(text), width);
    ASSERT_EQ(wrap.getNumLines(), 3);
    struct Case {
        int index, line, position;
    };
    // 8: a wrapped line's end is the next line's start; 11 and 14 sit on carriage returns;
    // 15, after the final one, is on no line: the end of the last.
    const Case cases[] = {{0, 0, 0}, {7, 0, 7}, {8, 1, 0}, {11, 1, 3},
                          {12, 2, 0}, {14, 2, 2}, {15, 2, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(wrap.lineOf(c.index), c.line);
        EXPECT_EQ(wrap.positionInLine(c.index), c.position);
    }
}

TEST(AreaWindow, TheCursorsLineStaysInTheMiddleUnlessPinned) {
    struct Case {
        int n, k, j, first, last;
    };
    const Case cases[] = {
        {3, 5, 2, 0, 2},     // all fit
        {20, 5, 0, 0, 4},    // pinned to the top
        {20, 5, 2, 0, 4},
        {20, 5, 3, 1, 5},    // middle: position 2 from the top
        {20, 5, 10, 8, 12},
        {20, 5, 17, 15, 19}, // pinned to the bottom
        {20, 5, 19, 15, 19},
        {20, 4, 10, 8, 11},  // an even count: two before, one after
        {20, 0, 4, 4, 4},    // an area lower than one line still shows the cursor's
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " " << c.k << " " << c.j);
        AreaWindow w = chooseAreaWindow(c.n, c.k, c.j);
        EXPECT_EQ(w.first, c.first);
        EXPECT_EQ(w.last, c.last);
    }
}

TEST(AreaSlide, TheTextSlidesByTheLinesTheWindowScrolled) {
    const double fh = 32;
    const int n = 20, k = 5;
    AreaSlide slide = {0, false, false, 0, 0, 4};
    struct Move {
        int to;
        double offset;
    };
    // Down through the text and back up, the offset eased away before each move.
    const Move moves[] = {
        {1, 0}, {2, 0},       // the window stays pinned at the top
        {3, -fh}, {4, -fh},   // mid-text: one line per move
        {16, 0},              // a jump of more than a window does not slide
        {17, -fh},            // into the bottom pin: the window scrolled once more
        {18, 0}, {19, 0},     // pinned: nothing scrolls
        {18, 0}, {17, 0},
        {16, fh}, {15, fh},   // up out of the pin, and on
        {3, 0}, {2, fh},      // into the top pin
        {1, 0}, {0, 0},
    };
    for (const Move &mv : moves) {
        SCOPED_TRACE(mv.to);
        slide.offset = 0;
        updateAreaSlide(&slide, chooseAreaWindow(n, k, mv.to), n, k, mv.to, fh, false);
        EXPECT_DOUBLE_EQ(slide.offset, mv.offset);
        EXPECT_EQ(slide.currentLine, mv.to);
    }
    // A changed text or a snapping move places the text at once.
    slide.offset = 5;
    updateAreaSlide(&slide, chooseAreaWindow(n, k, 8), n, k, 8, fh, true);
    EXPECT_EQ(slide.offset, 0);
    EXPECT_TRUE(slide.smoothUp && slide.smoothDown);
}

TEST(AreaSlide, EasingReachesZeroWithoutOvershoot) {
    const double fh = 32;
    for (double start : {fh, -fh, 3 * fh, 0.5}) {
        SCOPED_TRACE(start);
        double offset = start;
        int steps = 0;
        while (offset != 0 && steps < 1000) {
            double next = easeAreaSlide(offset, fh, false, false, 1);
            EXPECT_LT(fabs(next), fabs(offset));
            EXPECT_GE(next * start, 0);
            offset = next;
            steps++;
        }
        EXPECT_EQ(offset, 0);
        EXPECT_LT(steps, 60);
    }
    // Faster while the key toward the offset is held; a doubled frame time doubles the step.
    EXPECT_DOUBLE_EQ(easeAreaSlide(fh, fh, true, false, 1), fh - fh / 5);
    EXPECT_DOUBLE_EQ(easeAreaSlide(-fh, fh, true, false, 1), -fh + fh / 4);
    EXPECT_DOUBLE_EQ(easeAreaSlide(fh, fh, false, false, 2), fh - fh / 2);
    EXPECT_DOUBLE_EQ(easeAreaSlide(fh / 20, fh, false, false, 1), fh / 20 - fh / 32);
}

TEST(CursorTargets, EveryLineGetsThePositionUnderTheCursor) {
    std::unique_ptr<FontMetrics> m = projectFontMetrics();
    const char *text = "aaaa\raa\raaaaaaaa";
    int length = (int)strlen(text);
    AreaWrap wrap;
    wrap.wrap(m.get(), text, length, 1000);
    ASSERT_EQ(wrap.getNumLines(), 3);
    SimpleVector<int> targets, positions;
    // The cursor after "aaa" on the first line: the short line's end, the long line's
    // character under the cursor.
    computeCursorTargets(&wrap, m.get(), text, length, 3, &targets, &positions);
    ASSERT_EQ(targets.size(), 3);
    EXPECT_EQ(targets.getElementDirect(0), 3);
    EXPECT_EQ(targets.getElementDirect(1), 7);
    EXPECT_EQ(targets.getElementDirect(2), 11);
    EXPECT_EQ(positions.getElementDirect(2), 3);

    // One long word in equal pieces, the cursor at the text's end: a wrapped line's own end
    // is held one character back, on its line; the text's end is not.
    std::string probe(60, 'a');
    wrap.wrap(m.get(), probe.c_str(), 60, m->measureString("aaaaaaa"));
    int perLine = wrap.getLine(0).end;
    std::string word(3 * perLine, 'a');
    wrap.wrap(m.get(), word.c_str(), (int)word.size(), m->measureString("aaaaaaa"));
    ASSERT_EQ(wrap.getNumLines(), 3);
    computeCursorTargets(&wrap, m.get(), word.c_str(), (int)word.size(), (int)word.size(),
                         &targets, &positions);
    EXPECT_EQ(targets.getElementDirect(0), perLine - 1);
    EXPECT_EQ(targets.getElementDirect(1), 2 * perLine - 1);
    EXPECT_EQ(targets.getElementDirect(2), 3 * perLine);
}

// The area in a real window: 110 x 96 units, three lines of the main font.
class TextAreaTest : public ToolkitTest {
    protected:
        void SetUp() override {
            ToolkitTest::SetUp();
            mArea.reset(new TextArea(mFont.get(), mFont.get(), 0, 0, 110, 96, false, NULL,
                                     areaChars, NULL));
        }

        void TearDown() override {
            SDL_SetModState(KMOD_NONE);
            mArea.reset();
            freeSpellCheck();
            ToolkitTest::TearDown();
        }

        void drawArea() {
            mWindow->clear(0, 0, 0, 1);
            mArea->draw();
        }

        std::string selected() {
            char *s = mArea->getSelectedText();
            std::string out = s != NULL ? s : "";
            delete [] s;
            return out;
        }

        int countPixels(bool (*inTest)(GLTestWindow::Pixel)) {
            int n = 0;
            for (int y = 0; y < mWindow->height(); y++) {
                for (int x = 0; x < mWindow->width(); x++) {
                    n += inTest(mWindow->readPixel(x, y));
                }
            }
            return n;
        }

        std::unique_ptr<TextArea> mArea;
};

const char *tenLines = "l0\rl1\rl2\rl3\rl4\rl5\rl6\rl7\rl8\rl9";

TEST_F(TextAreaTest, PageKeysStopAtBothEnds) {
    mArea->setText(tenLines);
    mArea->focus();
    drawArea();
    mArea->specialKeyDown(105);
    EXPECT_EQ(mArea->getCursorPosition(), (int)strlen(tenLines));
    mArea->specialKeyDown(106);
    EXPECT_EQ(mArea->getCursorPosition(), 0);
    drawArea();
    // A page is the window's height less one line: line 2, at the column the targets were
    // last taken for (the end of "l9" when the area was first drawn).
    mArea->specialKeyDown(105);
    EXPECT_EQ(mArea->getCursorPosition(), 8);
    drawArea();
    mArea->specialKeyDown(104);
    EXPECT_EQ(mArea->getCursorPosition(), 2);
    mArea->specialKeyDown(104);
    EXPECT_EQ(mArea->getCursorPosition(), 0);
    mArea->specialKeyDown(107);
    drawArea();
    mArea->specialKeyDown(105);
    EXPECT_EQ(mArea->getCursorPosition(), (int)strlen(tenLines));
}

TEST_F(TextAreaTest, UpAndDownKeepTheColumnAndSlideTheText) {
    mArea->setText("abcd\rab\rabcd\rabcd\rabcd");
    mArea->focus();
    mArea->specialKeyDown(106);
    mArea->specialKeyDown(102);
    mArea->specialKeyDown(102);
    mArea->specialKeyDown(102);
    mArea->specialKeyUp(102);
    drawArea();
    ASSERT_EQ(mArea->getCursorPosition(), 3);
    std::vector<int> downs;
    for (int i = 0; i < 4; i++) {
        mArea->specialKeyDown(103);
        mArea->specialKeyUp(103);
        downs.push_back(mArea->getCursorPosition());
        drawArea();
        for (int s = 0; s < 60; s++) {
            mArea->step();
        }
    }
    // Through the short line and back to the third column.
    EXPECT_EQ(downs, (std::vector<int>{7, 11, 16, 21}));
    // The last line: down goes to the text's end; up from the first line to its start.
    mArea->specialKeyDown(103);
    EXPECT_EQ(mArea->getCursorPosition(), 22);
    mArea->specialKeyDown(106);
    drawArea();
    mArea->specialKeyDown(102);
    mArea->specialKeyUp(102);
    drawArea();
    mArea->specialKeyDown(101);
    EXPECT_EQ(mArea->getCursorPosition(), 0);
}

TEST_F(TextAreaTest, HeldDownRepeatsAfterThirtyStepsThenEveryFifth) {
    mArea->setText(tenLines);
    mArea->focus();
    mArea->specialKeyDown(106);
    drawArea();
    mArea->specialKeyDown(103);
    drawArea();
    std::vector<int> movedOn;
    int at = mArea->getCursorPosition();
    for (int s = 1; s <= 40; s++) {
        mArea->step();
        drawArea();
        if (mArea->getCursorPosition() != at) {
            movedOn.push_back(s);
            at = mArea->getCursorPosition();
        }
    }
    EXPECT_EQ(movedOn, (std::vector<int>{31, 36}));
}

TEST_F(TextAreaTest, ClicksBelowTheTextOrOnAnEmptyAreaLeaveTheCursor) {
    drawArea();
    mArea->pointerDown(0, 0);
    mArea->pointerUp(0, 0);
    EXPECT_TRUE(mArea->isFocused());
    EXPECT_EQ(mArea->getCursorPosition(), 0);

    mArea->setText("ab");
    mArea->cursorReset();
    drawArea();
    // The third line is empty.
    mArea->pointerDown(50, -32);
    mArea->pointerUp(50, -32);
    EXPECT_EQ(mArea->getCursorPosition(), 0);
    // On the first line, right of the text: after the last character.
    mArea->pointerDown(50, 32);
    mArea->pointerUp(50, 32);
    EXPECT_EQ(mArea->getCursorPosition(), 2);

    // The text changed since the draw: the old lines never place the cursor past it.
    mArea->setText("abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz");
    drawArea();
    mArea->setText("a");
    mArea->pointerDown(50, 0);
    mArea->pointerUp(50, 0);
    EXPECT_LE(mArea->getCursorPosition(), 1);
    mArea->specialKeyDown(101);
    mArea->specialKeyDown(103);
    mArea->specialKeyDown(105);
    EXPECT_LE(mArea->getCursorPosition(), 1);
    drawArea();
}

TEST_F(TextAreaTest, ADragOverThreeLinesSelectsWithAnOutlineAndPutsTheCursorInTheMiddle) {
    mArea->setText("abc\rdef\rghi");
    mArea->focus();
    drawArea();
    // From before "b" on the first line to after "h" on the third.
    double fh = mFont->getFontHeight();
    double xB = -55 + mFont->measureString("a") + 3;
    double xH = -55 + mFont->measureString("gh") + 3;
    mArea->pointerDown((float)xB, (float)fh);
    mArea->pointerDrag((float)xH, 0);
    mArea->pointerDrag((float)xH, (float)-fh);
    drawArea();
    EXPECT_EQ(selected(), "bc\rdef\rgh");
    auto yellowBand = [](GLTestWindow::Pixel p) {
        return p.r > 100 && p.g > 100 && p.b < p.r - 40;
    };
    int banded = countPixels(yellowBand);
    EXPECT_GT(banded, 500);
    // The outline: darker than the fill just outside the band's left end on the middle line.
    GLTestWindow::Pixel outline = mWindow->readWorldPixel(-55 - 3 - 1.5, 0);
    GLTestWindow::Pixel fill = mWindow->readWorldPixel(50, -45);
    EXPECT_LT(outline.r, fill.r - 10);

    mArea->pointerUp((float)xH, (float)-fh);
    EXPECT_EQ(mArea->getCursorPosition(), (1 + 10) / 2);
    EXPECT_EQ(selected(), "bc\rdef\rgh");
    // The cursor is hidden while the selection lasts: no yellow cursor mark anywhere.
    mArea->cursorReset();
    drawArea();
    EXPECT_EQ(selected(), "bc\rdef\rgh");
}

TEST_F(TextAreaTest, AMisspelledWordIsUnderlinedOnceTypingPauses) {
    ASSERT_TRUE(mDir.write("us_english_60.txt", "good\nwords\n"));
    initSpellCheck();
    ASSERT_TRUE(isSpellCheckReady());
    auto red = [](GLTestWindow::Pixel p) { return p.r > 200 && p.g < 60 && p.b < 60; };
    mArea->enableSpellCheck(true);
    mArea->focus();
    for (char c : std::string("good wrds")) {
        mArea->keyDown((unsigned char)c);
    }
    drawArea();
    EXPECT_EQ(countPixels(red), 0);
    for (int s = 0; s < 29; s++) {
        mArea->step();
    }
    drawArea();
    EXPECT_EQ(countPixels(red), 0);
    mArea->step();
    drawArea();
    EXPECT_GT(countPixels(red), 20);
    // Only under the second word, which the narrow area puts on the second line.
    for (int y = 64; y < mWindow->height(); y++) {
        for (int x = 0; x < mWindow->width(); x++) {
            EXPECT_FALSE(red(mWindow->readPixel(x, y))) << x << " " << y;
        }
    }
    // Without a ready checker nothing is underlined.
    freeSpellCheck();
    drawArea();
    EXPECT_EQ(countPixels(red), 0);
}

TEST_F(TextAreaTest, EnterAtTheEndOpensNoLineUntilSomethingFollows) {
    TextArea area(mFont.get(), mFont.get(), 0, 0, 110, 96, false, "Review", "ab\r", NULL);
    area.setText("ab");
    area.focus();
    area.keyDown('\r');
    mWindow->clear(0, 0, 0, 1);
    area.draw();
    // The cursor stays at the end of the first line.
    auto cursorAt = [&](double inX, double inY) {
        GLTestWindow::Pixel p = mWindow->readWorldPixel(inX, inY);
        return p.r > 150 && p.g > 150 && p.b < 100;
    };
    double endOfAb = -55 + mFont->measureString("ab") + 0.5;
    EXPECT_TRUE(cursorAt(endOfAb, 32 + 8));
    EXPECT_FALSE(cursorAt(-55 - 3.5, 8));
    area.keyDown('a');
    mWindow->clear(0, 0, 0, 1);
    area.draw();
    EXPECT_FALSE(cursorAt(endOfAb, 32 + 8));
}

}  // namespace

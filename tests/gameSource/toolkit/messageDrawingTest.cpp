/*
 * Checks how messages are split into lines, aligned and coloured, and when a translation is used
 * as a format. The drawing tests clear the window, call drawMessage and measure lit pixels, taking
 * positions from what was drawn because the glyphs' offset depends on the font. The formatting
 * tests need no window: they load a one-line translation, call formatTranslation and free the
 * array it returns.
 */
#include "gameSource/toolkit/messageDrawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brassLoom/util/TranslationManager.h"
#include "tests/gameSource/toolkit/toolkitFixture.h"

namespace {

// Adds a way to find the height of drawn lines without knowing the font's glyph shapes.
class MessageDrawingTest : public ToolkitTest {
    protected:
        // The centre rows (world y) of the runs of lit rows in the window's middle column band,
        // top to bottom.
        std::vector<double> litRowCentres() {
            std::vector<double> centres;
            int runStart = -1;
            // The loop goes on to row -1, which reads no pixels and counts as unlit, so that a run
            // touching the bottom edge is closed too.
            for (int y = mWindow->height() - 1; y >= -1; y--) {
                bool lit = false;
                for (int x = mWindow->width() / 2 - 8; y >= 0 && x < mWindow->width() / 2 + 8;
                     x++) {
                    lit = lit || mWindow->readPixel(x, y).r > 100;
                }
                if (lit && runStart == -1) {
                    runStart = y;
                } else if (!lit && runStart != -1) {
                    // Here y is the first unlit row below the run. In a window 720 high, rows 361
                    // to 358 lit give (361 + 358) / 2 - 360 = -0.5.
                    centres.push_back((runStart + y + 1) / 2.0 - mWindow->height() / 2.0);
                    runStart = -1;
                }
            }
            return centres;
        }
};

TEST_F(MessageDrawingTest, LinesGoDownThirtyApartAndATildeLineLeavesHalfAGap) {
    viewAt(0, 0);
    mWindow->clear(0, 0, 0, 1);
    // A dash at height 0 gives the glyph's own offset from the line, and the rows below are
    // measured against it.
    drawMessage("-", {0, 0}, false, 1);
    std::vector<double> single = litRowCentres();
    ASSERT_EQ(single.size(), 1u);

    mWindow->clear(0, 0, 0, 1);
    // The ## pairs split this into a dash, a dash, a ~~ line and a dash. From 40 the second dash
    // is 30 lower, at 10. The ~~ line adds 15 to the next 30, which puts the last dash at -35, 75
    // below the first.
    drawMessage("-##-##~~##-", {0, 40}, true, 1);
    std::vector<double> rows = litRowCentres();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_NEAR(rows[0], single[0] + 40, 0.6);
    EXPECT_NEAR(rows[1], single[0] + 40 - 30, 0.6);
    EXPECT_NEAR(rows[2], single[0] + 40 - 75, 0.6);
    // Red, fully opaque.
    GLTestWindow::Pixel p = mWindow->readWorldPixel(0, single[0] + 40);
    EXPECT_GT(p.r, 200);
    EXPECT_LT(p.g, 30);
}

TEST_F(MessageDrawingTest, AnyBytesDrawWithoutHarm) {
    std::string everyByte;
    // Zero is left out because it would end the string.
    for (int c = 1; c < 256; c++) {
        everyByte += (char)c;
    }
    // The list has empty lines, lone marker characters and printf conversions, which must be drawn
    // as plain text.
    const char *texts[] = {"", "##", "####", "~~", "~~##~~", "#", "a##", "##b", "%s%n%d",
                           "\xff\xfe##\x01"};
    for (const char *t : texts) {
        drawMessage(t, {0, 0}, false, 0.5);
    }
    drawMessage(everyByte.c_str(), {-600, 0}, true, 1);
    drawMessage(NULL, {0, 0}, false, 1);
    setMainFont(NULL);
    drawMessage("no font", {0, 0}, false, 1);
}

TEST_F(MessageDrawingTest, AlignmentIsKeptUntilChanged) {
    // The alignment is global and expected to be centred here, so the test sets it back at its
    // end.
    EXPECT_EQ(getMessageAlign(), alignCenter);
    setMessageAlign(alignLeft);
    EXPECT_EQ(getMessageAlign(), alignLeft);
    viewAt(0, 0);
    mWindow->clear(0, 0, 0, 1);
    drawMessage("WWW", {0, 0}, false, 1);
    // Left-aligned text starts at the centre and runs right.
    int leftLit = 0, rightLit = 0;
    for (int x = 0; x < 60; x++) {
        for (int y = -20; y < 20; y++) {
            // Two columns on each side of the centre line are skipped, so that a glyph's soft edge
            // does not count as text on the left.
            GLTestWindow::Pixel l = mWindow->readWorldPixel(-x - 2, y);
            GLTestWindow::Pixel r = mWindow->readWorldPixel(x + 2, y);
            leftLit += l.r > 100;
            rightLit += r.r > 100;
        }
    }
    EXPECT_EQ(leftLit, 0);
    EXPECT_GT(rightLit, 50);
    setMessageAlign(alignCenter);
}

// The second argument lists the types the caller passes, one letter each. Unless the text's
// conversions match it in number, order and type, the text comes back unformatted, so that printf
// does not read arguments that were not passed. Small widths such as %03d are accepted, while
// %999d, %*d and %ld are not.
TEST(FormatTranslation, FormatsOnlyWhenTheConversionsAreExactlyTheCallers) {
    struct Case {
        const char *text;
        const char *expected;
    };
    // Each text is formatted for one int argument, 7.
    const Case cases[] = {
        {"Tried %d times", "Tried 7 times"},
        {"%i", "7"},
        {"[%-4d]", "[7   ]"},
        {"[%03d]", "[007]"},
        {"100%% sure: %d", "100% sure: 7"},
        {"%x", "%x"},
        {"no conversion", "no conversion"},
        {"%d and %d", "%d and %d"},
        {"%s", "%s"},
        {"%n", "%n"},
        {"%ld", "%ld"},
        {"%*d", "%*d"},
        {"%1$d", "%1$d"},
        {"%999d", "%999d"},
        {"%.100d", "%.100d"},
        {"%f", "%f"},
        {"ends in %", "ends in %"},
        {"%", "%"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Language data has the key first, then the translation in quotes.
        std::string data = std::string("key \"") + c.text + "\"";
        TranslationManager::setLanguageData(data.c_str(), true);
        char *result = formatTranslation("key", "d", 7);
        EXPECT_STREQ(result, c.expected);
        delete [] result;
    }

    TranslationManager::setLanguageData("key \"%s has %d lives, %.1f left (%c)\"", true);
    char *result = formatTranslation("key", "sdfc", "Eve", 3, 2.25, 'x');
    // 2.25 is exact in binary, and the tie rounds to the even digit, giving 2.2.
    EXPECT_STREQ(result, "Eve has 3 lives, 2.2 left (x)");
    delete [] result;
    // Two types against four conversions do not match, so the text is returned as it stands.
    result = formatTranslation("key", "sd", "Eve", 3);
    EXPECT_STREQ(result, "%s has %d lives, %.1f left (%c)");
    delete [] result;

    // A key without a translation is its own text.
    TranslationManager::setLanguageData("", true);
    // The key used as its own text is still formatted like a translation.
    result = formatTranslation("untranslated %d", "d", 1);
    EXPECT_STREQ(result, "untranslated 1");
    delete [] result;
    // A null key gives an empty string, which the caller must free like any other result.
    result = formatTranslation(NULL, "d", 1);
    EXPECT_STREQ(result, "");
    delete [] result;
}

}  // namespace

#include "brassLoom/game/FontMetrics.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A glyph sheet of 16 x 16 cells as alpha bytes, empty until glyphs are painted in.
struct Sheet {
    int cellW, cellH;
    std::vector<unsigned char> alpha;

    Sheet(int inCellW, int inCellH)
            : cellW(inCellW), cellH(inCellH), alpha((size_t)inCellW * 16 * inCellH * 16, 0) {}

    int width() const { return cellW * 16; }
    int height() const { return cellH * 16; }

    // Paints columns x0..x1 of rows y0..y1 (inclusive, rows from the cell's top) of a cell.
    Sheet &paint(unsigned char inC, int x0, int x1, int y0, int y1, unsigned char inA = 255) {
        for (int y = y0; y <= y1; y++) {
            for (int x = x0; x <= x1; x++) {
                alpha[(size_t)((inC / 16) * cellH + y) * width() + (inC % 16) * cellW + x] = inA;
            }
        }
        return *this;
    }
};

struct Layout {
    std::vector<double> xs;
    double y;
    double end;
};

Layout layout(FontMetrics &inFont, const char *inText, doublePair inPos, TextAlignment inAlign) {
    SimpleVector<doublePair> positions;
    Layout l;
    l.end = inFont.getCharPos(&positions, inText, inPos, inAlign);
    l.y = positions.size() > 0 ? positions.getElementDirect(0).y : inPos.y;
    for (int i = 0; i < positions.size(); i++) {
        l.xs.push_back(positions.getElementDirect(i).x);
    }
    return l;
}

// Where a glyph's ink starts when it is drawn centred on its position.
double inkStart(FontMetrics &inFont, unsigned char inC, double inPosX) {
    return inPosX - inFont.getScale() * inFont.getCellWidth() / 2 +
           inFont.getScale() * inFont.getLeftEdgeOffset(inC);
}

// Two glyphs that fit into each other: 'L' is narrow on top and wide below, 'F' wide on top
// and narrow below, so 'F' can slide under nothing but over the top of 'L'.
Sheet kerningSheet() {
    Sheet s(16, 16);
    s.paint('L', 0, 3, 0, 7).paint('L', 0, 11, 8, 15);
    s.paint('F', 0, 11, 0, 3).paint('F', 8, 11, 4, 15);
    s.paint('.', 4, 5, 0, 1);       // a high dot, ink left offset 4
    s.paint('_', 0, 3, 12, 15);     // a low block
    return s;
}

}  // namespace

TEST(FontMetrics, TallCellsMeanAccentsHalfHeightAndRaisedText) {
    Sheet sheet(32, 64);
    sheet.paint('A', 5, 20, 10, 50);
    FontMetrics f(0, 10, false, 16);
    f.analyseSheet(sheet.alpha.data(), sheet.width(), sheet.height(), 0);
    EXPECT_EQ(f.getCellWidth(), 32);
    EXPECT_EQ(f.getCellHeight(), 64);
    EXPECT_TRUE(f.hasAccents());
    EXPECT_DOUBLE_EQ(f.getFontHeight(), 32);
    EXPECT_DOUBLE_EQ(layout(f, "A", {0, 100}, alignLeft).y, 116);

    FontMetrics twice(0, 10, false, 32);
    twice.analyseSheet(sheet.alpha.data(), sheet.width(), sheet.height(), 0);
    EXPECT_DOUBLE_EQ(twice.getFontHeight(), 64);
    EXPECT_DOUBLE_EQ(layout(twice, "A", {0, 100}, alignLeft).y, 132);

    Sheet square(16, 16);
    FontMetrics sq(0, 10, false, 16);
    sq.analyseSheet(square.alpha.data(), square.width(), square.height(), 0);
    EXPECT_FALSE(sq.hasAccents());
    EXPECT_DOUBLE_EQ(sq.getFontHeight(), 16);
}

TEST(FontMetrics, InkOffsetAndWidthPlaceTheInkOnTheRunningX) {
    Sheet sheet(32, 64);
    sheet.paint('A', 5, 20, 10, 50);
    sheet.paint('B', 3, 30, 20, 21, 127);   // faint only: no ink
    sheet.paint(200, 0, 7, 30, 40);
    FontMetrics f(0, 10, false, 16);
    f.analyseSheet(sheet.alpha.data(), sheet.width(), sheet.height(), 0);

    struct Case { unsigned char c; int left, width; };
    const Case cases[] = {{'A', 5, 16}, {'B', 0, 32}, {'Z', 0, 32}, {200, 0, 8}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.c);
        EXPECT_EQ(f.getLeftEdgeOffset(c.c), c.left);
        EXPECT_EQ(f.getCharWidth(c.c), c.width);
    }
    Layout l = layout(f, "A", {0, 0}, alignLeft);
    EXPECT_DOUBLE_EQ(inkStart(f, 'A', l.xs[0]), 0);
    EXPECT_DOUBLE_EQ(l.end, 16 + 16);  // half a cell, then the ink width
}

TEST(FontMetrics, AdvancesOfSpacesSpacingAndFixedWidth) {
    Sheet sheet(16, 16);
    sheet.paint('a', 2, 9, 4, 12).paint(' ', 0, 15, 0, 15);
    FontMetrics prop(3, 5, false, 16);
    prop.analyseSheet(sheet.alpha.data(), sheet.width(), sheet.height(), 0);
    prop.enableKerning(false);
    // a(8) + 3 + space(5, though its cell is inked) + 3 + a(8)
    EXPECT_DOUBLE_EQ(prop.measureString("a a"), 27);
    EXPECT_DOUBLE_EQ(prop.getCharSpacing(), 3);
    EXPECT_DOUBLE_EQ(prop.measureString("a a", 2), 16);
    EXPECT_DOUBLE_EQ(prop.measureString("a a", 0), 0);
    EXPECT_DOUBLE_EQ(prop.measureString(""), 0);

    FontMetrics fixed(1, 5, true, 16);
    fixed.analyseSheet(sheet.alpha.data(), sheet.width(), sheet.height(), 12);
    EXPECT_EQ(fixed.getLeftEdgeOffset('a'), 0);
    EXPECT_DOUBLE_EQ(fixed.measureString("aaa"), 12 * 3 + 2);
    EXPECT_DOUBLE_EQ(fixed.measureString("a a"), 12 + 1 + 5 + 1 + 12);
    EXPECT_EQ(fixed.getKerningOffset('a', 'a'), 0);
    Layout l = layout(fixed, "aa", {0, 0}, alignLeft);
    EXPECT_DOUBLE_EQ(l.xs[0], 8);
    EXPECT_DOUBLE_EQ(l.xs[1], 8 + 12 + 1);
}

TEST(FontMetrics, KerningClosesConcaveGapsButNeverTheWholeGlyphNorApart) {
    Sheet sheet = kerningSheet();
    FontMetrics f(0, 5, false, 16);
    f.analyseSheet(sheet.alpha.data(), sheet.width(), sheet.height(), 0);

    struct Case { const char *pair; int offset; };
    const Case cases[] = {
        {"LF", -8},  // F's top bar slides over L's short upright
        {"FL", 0},   // flat against flat: nothing to close
        {".L", 0},   // the dot's gap is wider than the dot: no kerning
        {"._", 0},
        {"LL", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pair);
        EXPECT_EQ(f.getKerningOffset(c.pair[0], c.pair[1]), c.offset);
    }

    Layout kerned = layout(f, "LF", {0, 0}, alignLeft);
    EXPECT_DOUBLE_EQ(inkStart(f, 'F', kerned.xs[1]), 12 - 8);
    EXPECT_DOUBLE_EQ(f.measureString("LF"), 12 + 12 - 8);

    // A string widens by each advance and each pair's gap.
    doublePair unused;
    EXPECT_DOUBLE_EQ(f.positionCharacter('L', {0, 0}, &unused) + f.getPairGap('L', 'F') +
                         f.positionCharacter('F', {0, 0}, &unused),
                     f.measureString("LF"));

    f.enableKerning(false);
    EXPECT_DOUBLE_EQ(f.getPairGap('L', 'F'), 0);
    Layout plain = layout(f, "LF", {0, 0}, alignLeft);
    EXPECT_DOUBLE_EQ(inkStart(f, 'F', plain.xs[1]), 12);
    EXPECT_DOUBLE_EQ(f.measureString("LF"), 24);
}

TEST(FontMetrics, AlignmentAndPrecisionShiftTheStart) {
    Sheet sheet = kerningSheet();
    FontMetrics f(2, 5, false, 16);
    f.analyseSheet(sheet.alpha.data(), sheet.width(), sheet.height(), 0);
    const char *text = "LF L";
    double w = f.measureString(text);

    struct Case { TextAlignment align; double x, inkAt; };
    const Case cases[] = {
        {alignLeft, 40, 40},
        {alignCenter, 40, 40 - w / 2},
        {alignRight, 40, 40 - w},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.align);
        Layout l = layout(f, text, {c.x, 0}, c.align);
        EXPECT_DOUBLE_EQ(inkStart(f, 'L', l.xs[0]), c.inkAt);
        EXPECT_DOUBLE_EQ(l.end - (c.inkAt + 8), w);
    }

    f.setMinimumPositionPrecision(1);
    // The first cell centre 0.3 + 8 rounds down to 8.
    EXPECT_DOUBLE_EQ(layout(f, "L", {0.3, 0}, alignLeft).xs[0], 8);
    // Snapped after centring: 40 - w / 2 + 8, floored.
    Layout c = layout(f, "L", {40.5, 0}, alignCenter);
    EXPECT_DOUBLE_EQ(c.xs[0], 42);
}

TEST(FontMetrics, MeasureAgreesWithPlacementForHighBytes) {
    Sheet sheet = kerningSheet();
    sheet.paint(200, 1, 6, 2, 12).paint(233, 0, 13, 10, 15).paint(255, 6, 9, 0, 15);
    sheet.paint(128, 0, 3, 0, 15).paint(129, 12, 15, 0, 15);
    FontMetrics f(1, 5, false, 24);
    f.analyseSheet(sheet.alpha.data(), sheet.width(), sheet.height(), 0);
    const char *texts[] = {"\xC8\xE9\xFF", "L\xC8 F\xE9", "\x80\x81\x80", "LF", "\xFF", "  "};
    for (const char *t : texts) {
        SCOPED_TRACE(t);
        Layout l = layout(f, t, {0, 0}, alignLeft);
        EXPECT_DOUBLE_EQ(f.measureString(t), l.end - f.getScale() * f.getCellWidth() / 2);
    }
    // A high byte is its own glyph, not a negative index.
    EXPECT_EQ(f.getCharWidth(200), 6);
    EXPECT_EQ(f.getLeftEdgeOffset(233), 0);
    EXPECT_EQ(f.getCharWidth(255), 4);
}

TEST(FontMetrics, CopySpacingTakesMetricsButKeepsSwitches) {
    Sheet sheet = kerningSheet();
    FontMetrics source(2, 7, false, 32);
    source.analyseSheet(sheet.alpha.data(), sheet.width(), sheet.height(), 0);

    Sheet other(32, 64);
    FontMetrics copy(0, 1, true, 16);
    copy.analyseSheet(other.alpha.data(), other.width(), other.height(), 0);
    copy.enableKerning(false);
    copy.copySpacing(&source);

    EXPECT_EQ(copy.getCellWidth(), 16);
    EXPECT_FALSE(copy.hasAccents());
    EXPECT_FALSE(copy.isFixedWidth());
    EXPECT_EQ(copy.getKerningOffset('L', 'F'), -8);
    EXPECT_DOUBLE_EQ(copy.getCharSpacing(), source.getCharSpacing());
    // Kerning stays off in the copy.
    EXPECT_DOUBLE_EQ(copy.measureString("LF"), 2 * (12 + 12 + 2));
    EXPECT_DOUBLE_EQ(source.measureString("LF"), 2 * (12 + 12 - 8 + 2));
}

TEST(FontMetrics, FontWithoutSheetMeasuresZero) {
    FontMetrics f(0, 5, false, 16);
    EXPECT_DOUBLE_EQ(f.measureString("abc"), 0);
    EXPECT_DOUBLE_EQ(f.getFontHeight(), 0);
    EXPECT_EQ(f.getKerningOffset('a', 'b'), 0);
}

/*
 * Measures the glyphs of a sheet and lays out single-byte text from the results. analyseSheet
 * finds each character's ink columns and, for proportional fonts, builds a kerning table for each
 * glyph that is not empty; until it or copySpacing has run, glyph widths are 0. Positioning and
 * measuring add up the same advances, spacing and kerning, which keeps aligned text in step with
 * its measured width. Glyph values are stored in sheet pixels and scaled only when used, so a
 * change of scale needs no new analysis.
 */
#include "brassLoom/game/FontMetrics.h"

#include <math.h>
#include <string.h>

namespace {

const int inkAlpha = 128;

// One cell of the sheet, read in place.
struct Cell {
    const unsigned char *alpha;
    int sheetWidth;
    int width, height;

    unsigned char at(int inX, int inY) const {
        // Rows lie a whole sheet width apart, because the cell is a window into the sheet and not
        // a copy.
        return alpha[(size_t)inY * sheetWidth + inX];
    }
    bool ink(int inX, int inY) const { return at(inX, inY) >= inkAlpha; }
};

Cell cellOf(const unsigned char *inAlpha, int inSheetWidth, int inCellW, int inCellH, int inC) {
    int col = inC % 16, row = inC / 16;
    Cell c = {inAlpha + (size_t)row * inCellH * inSheetWidth + (size_t)col * inCellW,
              inSheetWidth, inCellW, inCellH};
    return c;
}

// Stricter than having no ink: a glyph whose alpha peaks at 100 is not empty, yet has no ink
// columns, so it takes the full cell width.
bool cellEmpty(const Cell &inCell) {
    for (int y = 0; y < inCell.height; y++) {
        for (int x = 0; x < inCell.width; x++) {
            if (inCell.at(x, y) != 0) {
                return false;
            }
        }
    }
    return true;
}

// Leftmost and rightmost ink column; false when the cell has no ink.
bool inkColumns(const Cell &inCell, int *outMin, int *outMax) {
    // Starts outside the cell on both sides, so maxX is still -1 if no ink turns up.
    int minX = inCell.width, maxX = -1;
    for (int y = 0; y < inCell.height; y++) {
        for (int x = 0; x < inCell.width; x++) {
            if (inCell.ink(x, y)) {
                if (x < minX) minX = x;
                if (x > maxX) maxX = x;
            }
        }
    }
    *outMin = minX;
    *outMax = maxX;
    return maxX >= 0;
}

// Per row: the last ink column (0 when none), and the first column with ink in the row or the
// rows next to it (cell width when none), so that kerning keeps a row's clearance from
// diagonal neighbours.
void rowExtremes(const Cell &inCell, int *outLeft, int *outRight) {
    for (int y = 0; y < inCell.height; y++) {
        outRight[y] = 0;
        for (int x = inCell.width - 1; x >= 0; x--) {
            if (inCell.ink(x, y)) {
                outRight[y] = x;
                break;
            }
        }
        outLeft[y] = inCell.width;
        for (int x = 0; x < inCell.width; x++) {
            if (inCell.ink(x, y) || (y > 0 && inCell.ink(x, y - 1)) ||
                (y < inCell.height - 1 && inCell.ink(x, y + 1))) {
                outLeft[y] = x;
                break;
            }
        }
    }
}

}  // namespace

FontMetrics::FontMetrics(int inCharSpacing, int inSpaceWidth, bool inFixedWidth,
                         double inScaleFactor)
        : mScaleFactor(inScaleFactor), mCharSpacing(inCharSpacing), mSpaceWidth(inSpaceWidth),
          mFixedWidth(inFixedWidth), mSpriteWidth(0), mSpriteHeight(0), mAccentsPresent(false),
          mCharBlockWidth(0), mEnableKerning(true), mMinimumPositionPrecision(0) {
    for (int i = 0; i < 256; i++) {
        mCharLeftEdgeOffset[i] = 0;
        mCharWidth[i] = 0;
        mKerningTable[i] = NULL;
    }
}

FontMetrics::~FontMetrics() {
    freeKerningTables();
}

void FontMetrics::freeKerningTables() {
    for (int i = 0; i < 256; i++) {
        delete mKerningTable[i];
        // NULL prevents a second delete and also tells kerning that the glyph has no table.
        mKerningTable[i] = NULL;
    }
}

void FontMetrics::analyseSheet(const unsigned char *inAlpha, int inSheetWidth,
                               int inSheetHeight, int inFixedCharWidth) {
    freeKerningTables();
    mSpriteWidth = inSheetWidth / 16;
    mSpriteHeight = inSheetHeight / 16;
    // Cells that are not square count as having room for accents. A 256 x 512 sheet has 16 x 32
    // cells and sets the flag, which halves getFontHeight and moves text by a quarter of a cell in
    // getCharPos.
    mAccentsPresent = (mSpriteWidth != mSpriteHeight);
    mCharBlockWidth = (inFixedCharWidth != 0) ? inFixedCharWidth : mSpriteWidth;
    int w = mSpriteWidth, h = mSpriteHeight;

    bool empty[256];
    for (int c = 0; c < 256; c++) {
        Cell cell = cellOf(inAlpha, inSheetWidth, w, h, c);
        empty[c] = cellEmpty(cell);
        int minX, maxX;
        if (mFixedWidth) {
            mCharLeftEdgeOffset[c] = 0;
            mCharWidth[c] = mCharBlockWidth;
        } else if (empty[c] || !inkColumns(cell, &minX, &maxX)) {
            mCharLeftEdgeOffset[c] = 0;
            mCharWidth[c] = w;
        } else {
            // Ink in columns 3 to 9 gives offset 3 and width 7, so the blank margins take no part
            // in the advance.
            mCharLeftEdgeOffset[c] = minX;
            mCharWidth[c] = maxX - minX + 1;
        }
    }
    if (mFixedWidth || h == 0) {
        return;
    }

    int *leftExtreme = new int[256 * (size_t)h];
    int *rightExtreme = new int[256 * (size_t)h];
    for (int c = 0; c < 256; c++) {
        // The array parts of empty glyphs stay unset, which is why both loops below must skip
        // those glyphs as well.
        if (!empty[c]) {
            rowExtremes(cellOf(inAlpha, inSheetWidth, w, h, c), leftExtreme + (size_t)c * h,
                        rightExtreme + (size_t)c * h);
        }
    }
    for (int i = 0; i < 256; i++) {
        if (empty[i]) {
            continue;
        }
        KerningTable *table = new KerningTable;
        memset(table->offset, 0, sizeof(table->offset));
        const int *rightI = rightExtreme + (size_t)i * h;
        for (int j = 0; j < 256; j++) {
            if (empty[j]) {
                continue;
            }
            const int *leftJ = leftExtreme + (size_t)j * h;
            // Larger than any gap can be: the left column is at most w and the right clearance at
            // most w - 1.
            int d = 2 * w;
            for (int y = 0; y < h; y++) {
                // Free columns between the two inks in this row if the cells stood side by side; d
                // ends as the tightest row.
                int gap = leftJ[y] + (w - rightI[y] - 1);
                if (gap < d) {
                    d = gap;
                }
            }
            // Takes off the margins that the advances already leave out, so only extra room
            // remains. With w 16, ink of i in columns 3 to 9 and ink of j starting at 4, the
            // margins are 6 and 4. A tightest gap of 12 gives 12 - 4 - 6 = 2, stored as -2; a gap
            // of 10 gives 0.
            short kern = (short)(d - mCharLeftEdgeOffset[j] +
                                 (mCharLeftEdgeOffset[i] + mCharWidth[i] - w));
            // Room as wide as the glyph itself would pull the next character back to its start or
            // beyond, so such a pair keeps offset 0.
            if (kern > 0 && kern < mCharWidth[i]) {
                table->offset[j] = (short)-kern;
            }
        }
        mKerningTable[i] = table;
    }
    delete [] leftExtreme;
    delete [] rightExtreme;
}

int FontMetrics::getKerningOffset(unsigned char inC, unsigned char inNext) const {
    return (mKerningTable[inC] == NULL) ? 0 : mKerningTable[inC]->offset[inNext];
}

double FontMetrics::advance(unsigned char inC) {
    double s = getScale();
    // Tested before the fixed-width flag, so a space has its own width in fixed-width fonts too.
    if (inC == ' ') {
        return s * mSpaceWidth;
    }
    if (mFixedWidth) {
        return s * mCharBlockWidth;
    }
    return s * mCharWidth[inC];
}

double FontMetrics::kerning(unsigned char inC, unsigned char inNext) {
    if (mFixedWidth || !mEnableKerning || mKerningTable[inC] == NULL) {
        return 0;
    }
    // A stored -2 is -2 world units at scale factor 16 and -1 at 8.
    return getScale() * mKerningTable[inC]->offset[inNext];
}

double FontMetrics::positionCharacter(unsigned char inC, doublePair inTargetPos,
                                      doublePair *outActualPos) {
    *outActualPos = inTargetPos;
    // Moves the cell left by its blank margin, so that the ink starts at the running position;
    // this matches an advance that covers the ink alone. Fixed-width glyphs keep their place in
    // the cell.
    if (!mFixedWidth && inC != ' ') {
        outActualPos->x -= getScale() * mCharLeftEdgeOffset[inC];
    }
    return advance(inC);
}

double FontMetrics::getCharPos(SimpleVector<doublePair> *outPositions, const char *inString,
                               doublePair inPosition, TextAlignment inAlign) {
    double s = getScale();
    double x = inPosition.x;
    double y = inPosition.y;
    if (mAccentsPresent) {
        y += mSpriteHeight * s / 4;
    }
    if (inAlign != alignLeft) {
        double w = measureString(inString);
        // A text 30 wide starts 15 to the left when centred and 30 to the left when right-aligned.
        x -= (inAlign == alignCenter) ? w / 2 : w;
    }
    // Sprites are drawn centred, so x goes from the left edge of the first cell to its middle.
    // This comes before the snap, which therefore acts on the middle.
    x += mSpriteWidth * s / 2;
    if (mMinimumPositionPrecision > 0) {
        // Rounds down, also below zero: with a precision of 0.5, 3.7 becomes 3.5 and -3.7 becomes
        // -4. Later characters are not snapped, so their spacing stays as measured.
        x = mMinimumPositionPrecision * floor(x / mMinimumPositionPrecision);
    }
    const unsigned char *text = (const unsigned char *)inString;
    int numChars = (int)strlen(inString);
    for (int i = 0; i < numChars; i++) {
        doublePair target = {x, y};
        doublePair pos;
        double adv = positionCharacter(text[i], target, &pos);
        outPositions->push_back(pos);
        x += adv + s * mCharSpacing;
        // The last character has no successor, so no kerning is added after it.
        if (i < numChars - 1) {
            x += kerning(text[i], text[i + 1]);
        }
    }
    return x - s * mCharSpacing;
}

double FontMetrics::measureString(const char *inString, int inCharLimit) {
    int numChars = (int)strlen(inString);
    // A negative limit means the whole text, and one beyond the end is ignored, so reading stays
    // inside the string.
    if (inCharLimit >= 0 && inCharLimit < numChars) {
        numChars = inCharLimit;
    }
    // Without this, the final subtraction would make an empty text one spacing less than 0 wide.
    if (numChars == 0) {
        return 0;
    }
    double s = getScale();
    const unsigned char *text = (const unsigned char *)inString;
    double width = 0;
    for (int i = 0; i < numChars; i++) {
        width += advance(text[i]) + s * mCharSpacing;
        if (i < numChars - 1) {
            width += kerning(text[i], text[i + 1]);
        }
    }
    // Drops the spacing added after the last character. At scale 1, widths 7 and 5 with spacing 1
    // and kerning -2 give 7 + 1 - 2 + 5 + 1 - 1 = 11.
    return width - s * mCharSpacing;
}

double FontMetrics::getPairGap(unsigned char inC, unsigned char inNext) {
    return getScale() * mCharSpacing + kerning(inC, inNext);
}

double FontMetrics::getFontHeight() {
    double h = getScale() * mSpriteHeight;
    return mAccentsPresent ? h / 2 : h;
}

double FontMetrics::getCharSpacing() {
    return getScale() * mCharSpacing;
}

void FontMetrics::enableKerning(bool inKerningOn) {
    mEnableKerning = inKerningOn;
}

void FontMetrics::setMinimumPositionPrecision(double inMinimum) {
    mMinimumPositionPrecision = inMinimum;
}

void FontMetrics::copySpacing(FontMetrics *inOther) {
    // Copying from itself would free the kerning tables before they were read.
    if (inOther == this) {
        return;
    }
    freeKerningTables();
    for (int i = 0; i < 256; i++) {
        mCharLeftEdgeOffset[i] = inOther->mCharLeftEdgeOffset[i];
        mCharWidth[i] = inOther->mCharWidth[i];
        if (inOther->mKerningTable[i] != NULL) {
            // Each object deletes its own tables, so sharing the pointer would free it twice.
            // Where the other font has no table, the entry stays NULL.
            mKerningTable[i] = new KerningTable(*inOther->mKerningTable[i]);
        }
    }
    mScaleFactor = inOther->mScaleFactor;
    mCharSpacing = inOther->mCharSpacing;
    mSpaceWidth = inOther->mSpaceWidth;
    mFixedWidth = inOther->mFixedWidth;
    mSpriteWidth = inOther->mSpriteWidth;
    mSpriteHeight = inOther->mSpriteHeight;
    mAccentsPresent = inOther->mAccentsPresent;
    mCharBlockWidth = inOther->mCharBlockWidth;
}

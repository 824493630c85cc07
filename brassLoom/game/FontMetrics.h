#ifndef BRASSLOOM_GAME_FONTMETRICS_H
#define BRASSLOOM_GAME_FONTMETRICS_H

#include "brassLoom/math/doublePair.h"
#include "brassLoom/util/SimpleVector.h"

enum TextAlignment {
    alignCenter = 0,
    alignRight = 1,
    alignLeft = 2
};

// The extra advance, in sheet pixels, after a glyph when a given character follows it
// (0 or negative).
typedef struct KerningTable {
    short offset[256];
} KerningTable;

// The metrics and layout of a bitmap font whose glyph sheet holds 16 x 16 cells, one per byte
// value (cell of code k at column k % 16, row k / 16, rows from the top). Ink is a pixel with
// alpha 128 or more; a cell whose alpha is 0 everywhere is empty. Distances in world units are
// sheet pixels times the drawing scale (scale factor x 0.0625). Texts are single bytes; codes
// 128..255 are glyphs like any other. Needs no GL.
class FontMetrics {
    public:
        // Metrics of a font without glyphs: every cell size, width and offset is 0, so text
        // measures 0 until analyseSheet is called.
        FontMetrics(int inCharSpacing, int inSpaceWidth, bool inFixedWidth,
                    double inScaleFactor);
        ~FontMetrics();
        FontMetrics(const FontMetrics &) = delete;
        FontMetrics &operator=(const FontMetrics &) = delete;

        // Measures every glyph of a sheet given as one alpha byte per pixel, rows top first.
        // inFixedCharWidth, when not 0, is the advance of a fixed-width font (else the cell
        // width).
        void analyseSheet(const unsigned char *inAlpha, int inSheetWidth, int inSheetHeight,
                          int inFixedCharWidth);

        // Appends the position of every character of inString (the point its glyph is drawn
        // centred on) and returns the final running x, less one character spacing.
        double getCharPos(SimpleVector<doublePair> *outPositions, const char *inString,
                          doublePair inPosition, TextAlignment inAlign);

        // Width of the string, or of its first inCharLimit characters (-1 for all).
        double measureString(const char *inString, int inCharLimit = -1);

        double getFontHeight();
        double getCharSpacing();

        // Where the glyph of inC is drawn for the running position inTargetPos; returns the
        // character's advance (without spacing or kerning).
        double positionCharacter(unsigned char inC, doublePair inTargetPos,
                                 doublePair *outActualPos);

        // What a string grows by between inC and a following inNext: the character spacing
        // plus the pair's kerning. The width of a string is the sum of its advances and of
        // the gaps of its neighbouring pairs, so layouts can widen a text character by
        // character.
        double getPairGap(unsigned char inC, unsigned char inNext);

        void enableKerning(bool inKerningOn);

        // Snaps the start of every string to a multiple of inMinimum world units (0: off).
        void setMinimumPositionPrecision(double inMinimum);

        // Takes over the other font's glyph metrics, kerning tables (deep copies), scale,
        // spacing, space width, fixed-width flag, cell size, accent flag and fixed advance;
        // the kerning switch and the precision stay.
        void copySpacing(FontMetrics *inOther);

        double getScale() const { return mScaleFactor * 0.0625; }
        int getCellWidth() const { return mSpriteWidth; }
        int getCellHeight() const { return mSpriteHeight; }
        bool hasAccents() const { return mAccentsPresent; }
        bool isFixedWidth() const { return mFixedWidth; }
        int getLeftEdgeOffset(unsigned char inC) const { return mCharLeftEdgeOffset[inC]; }
        int getCharWidth(unsigned char inC) const { return mCharWidth[inC]; }
        // The kerning entry of the pair, 0 when the first glyph has no table.
        int getKerningOffset(unsigned char inC, unsigned char inNext) const;

    private:
        double advance(unsigned char inC);
        double kerning(unsigned char inC, unsigned char inNext);
        void freeKerningTables();

        double mScaleFactor;
        int mCharSpacing;
        int mSpaceWidth;
        bool mFixedWidth;
        int mSpriteWidth, mSpriteHeight;
        bool mAccentsPresent;
        int mCharBlockWidth;
        int mCharLeftEdgeOffset[256];
        int mCharWidth[256];
        KerningTable *mKerningTable[256];
        bool mEnableKerning;
        double mMinimumPositionPrecision;
};

#endif

#ifndef BRASSLOOM_GAME_FONT_H
#define BRASSLOOM_GAME_FONT_H

#include "brassLoom/game/FontMetrics.h"
#include "brassLoom/game/gameGraphics.h"
#include "brassLoom/math/doublePair.h"
#include "brassLoom/util/SimpleVector.h"

// Single-byte text drawn from a glyph sheet in the "graphics" folder: one TGA image of 16 x 16
// cells, one per character code 0..255, whose red channel is the glyph's alpha. Glyphs are
// white sprites, so text takes the current draw colour. Proportional fonts measure each glyph's
// ink and kern every pair; fixed-width fonts advance every glyph by one width (FontMetrics).
// Main thread only, since it makes and draws sprites.
class Font {
    public:
        // Loads and analyses "graphics/" + inFileName. inScaleFactor 16 draws one sheet pixel
        // as one world unit; inFixedCharWidth, when not 0, is the fixed advance. A sheet that
        // cannot be read leaves a font that draws nothing and measures 0 (the reader logs the
        // error).
        Font(const char *inFileName, int inCharSpacing, int inSpaceWidth, bool inFixedWidth,
             double inScaleFactor = 1.0, int inFixedCharWidth = 0);

        // Frees the glyph sprites.
        ~Font();
        Font(const Font &) = delete;
        Font &operator=(const Font &) = delete;

        // Draws the text with the current draw state; returns the final running x (the aligned
        // start, plus half a cell width, plus the measured width).
        double drawString(const char *inString, doublePair inPosition,
                          TextAlignment inAlign = alignCenter);

        // Appends the draw position of every character and returns what drawString returns.
        double getCharPos(SimpleVector<doublePair> *outPositions, const char *inString,
                          doublePair inPosition, TextAlignment inAlign);

        // Width of the text, or of its first inCharLimit characters (-1 for all).
        double measureString(const char *inString, int inCharLimit = -1);

        double getFontHeight();
        double getCharSpacing();

        // Where one character's glyph is drawn for the running position; returns its advance.
        double positionCharacter(unsigned char inC, doublePair inTargetPos,
                                 doublePair *outActualPos);

        // Positions and draws one character; returns its advance.
        double drawCharacter(unsigned char inC, doublePair inPosition);

        // Draws a character's glyph centred at the position, without positioning.
        void drawCharacterSprite(unsigned char inC, doublePair inPosition);

        void enableKerning(bool inKerningOn);
        void setMinimumPositionPrecision(double inMinimum);

        // Draws this font's glyphs with exactly the other font's metrics.
        void copySpacing(Font *inOtherFont);

        FontMetrics *getMetrics() { return &mMetrics; }

        // The glyph sprite of a character, NULL for an empty cell.
        SpriteHandle getGlyphSprite(unsigned char inC) { return mSpriteMap[inC]; }

    private:
        void loadGlyphs(unsigned char *inRGBA, int inSheetWidth, int inSheetHeight);

        FontMetrics mMetrics;
        SpriteHandle mSpriteMap[256];
};

#endif

/*
 * Turns a glyph sheet into white sprites with varying alpha and draws text with them. The
 * constructor reads the image, moves its red channel to alpha, has mMetrics measure that and then
 * cuts out one sprite per character code. Layout questions go to mMetrics, and drawing places the
 * sprites at the positions it returns.
 */
#include "brassLoom/game/Font.h"

#include "brassLoom/graphics/Image.h"
#include "brassLoom/graphics/RGBAImage.h"
#include "brassLoom/graphics/tgaFiles.h"

Font::Font(const char *inFileName, int inCharSpacing, int inSpaceWidth, bool inFixedWidth,
           double inScaleFactor, int inFixedCharWidth)
        : mMetrics(inCharSpacing, inSpaceWidth, inFixedWidth, inScaleFactor) {
    // Comes before the early returns, so drawCharacterSprite finds NULL instead of stray pointers
    // when there is no sheet.
    for (int i = 0; i < 256; i++) {
        mSpriteMap[i] = NULL;
    }
    Image *sheet = readTGAFile(inFileName);
    if (sheet == NULL) {
        return;
    }
    int width = sheet->getWidth(), height = sheet->getHeight();
    unsigned char *rgba = RGBAImage::getRGBABytes(sheet);
    delete sheet;
    if (rgba == NULL) {
        return;
    }
    size_t numPixels = (size_t)width * height;
    unsigned char *alpha = new unsigned char[numPixels];
    for (size_t p = 0; p < numPixels; p++) {
        // Red is saved before white overwrites it: a pixel of 200, 0, 0 becomes 255, 255, 255 with
        // alpha 200.
        alpha[p] = rgba[p * 4];
        rgba[p * 4] = 255;
        rgba[p * 4 + 1] = 255;
        rgba[p * 4 + 2] = 255;
        rgba[p * 4 + 3] = alpha[p];
    }
    mMetrics.analyseSheet(alpha, width, height, inFixedCharWidth);
    delete [] alpha;
    loadGlyphs(rgba, width, height);
    delete [] rgba;
}

void Font::loadGlyphs(unsigned char *inRGBA, int inSheetWidth, int inSheetHeight) {
    // The same division as in analyseSheet, so sprites and metrics describe the same cells.
    int cellW = inSheetWidth / 16, cellH = inSheetHeight / 16;
    if (cellW == 0 || cellH == 0) {
        return;
    }
    for (int c = 0; c < 256; c++) {
        Image cell(cellW, cellH, 4, false);
        double *channels[4];
        for (int ch = 0; ch < 4; ch++) {
            channels[ch] = cell.getChannel(ch);
        }
        bool empty = true;
        for (int y = 0; y < cellH; y++) {
            // Steps by the full sheet width, four bytes a pixel. With 16 x 16 cells, code 65 is
            // column 1 of row 4 and starts at pixel (16, 64).
            const unsigned char *row =
                inRGBA + ((size_t)((c / 16) * cellH + y) * inSheetWidth + (c % 16) * cellW) * 4;
            for (int x = 0; x < cellW; x++) {
                for (int ch = 0; ch < 4; ch++) {
                    channels[ch][y * cellW + x] = row[x * 4 + ch] / 255.0;
                }
                // Any alpha above 0 counts, so a glyph too faint to be ink still gets a sprite.
                if (row[x * 4 + 3] != 0) {
                    empty = false;
                }
            }
        }
        if (!empty) {
            mSpriteMap[c] = fillSprite(&cell, true);
        }
    }
}

Font::~Font() {
    for (int i = 0; i < 256; i++) {
        freeSprite(mSpriteMap[i]);
    }
}

double Font::getCharPos(SimpleVector<doublePair> *outPositions, const char *inString,
                        doublePair inPosition, TextAlignment inAlign) {
    return mMetrics.getCharPos(outPositions, inString, inPosition, inAlign);
}

double Font::drawString(const char *inString, doublePair inPosition, TextAlignment inAlign) {
    SimpleVector<doublePair> positions;
    // The list starts empty and gains one position per byte, spaces included, so index i means the
    // same character in both.
    double endX = mMetrics.getCharPos(&positions, inString, inPosition, inAlign);
    const unsigned char *text = (const unsigned char *)inString;
    for (int i = 0; i < positions.size(); i++) {
        drawCharacterSprite(text[i], positions.getElementDirect(i));
    }
    return endX;
}

double Font::measureString(const char *inString, int inCharLimit) {
    return mMetrics.measureString(inString, inCharLimit);
}

double Font::getFontHeight() {
    return mMetrics.getFontHeight();
}

double Font::getCharSpacing() {
    return mMetrics.getCharSpacing();
}

double Font::positionCharacter(unsigned char inC, doublePair inTargetPos,
                               doublePair *outActualPos) {
    return mMetrics.positionCharacter(inC, inTargetPos, outActualPos);
}

// Leaves out the half-cell, accent and alignment shifts of getCharPos, so the given position is
// already the centre of the cell.
double Font::drawCharacter(unsigned char inC, doublePair inPosition) {
    doublePair pos;
    double advance = positionCharacter(inC, inPosition, &pos);
    drawCharacterSprite(inC, pos);
    return advance;
}

void Font::drawCharacterSprite(unsigned char inC, doublePair inPosition) {
    if (mSpriteMap[inC] != NULL) {
        drawSprite(mSpriteMap[inC], inPosition, mMetrics.getScale());
    }
}

void Font::enableKerning(bool inKerningOn) {
    mMetrics.enableKerning(inKerningOn);
}

void Font::setMinimumPositionPrecision(double inMinimum) {
    mMetrics.setMinimumPositionPrecision(inMinimum);
}

// The sprites stay, but drawCharacterSprite takes its scale from mMetrics, so the drawn size
// follows the other font too.
void Font::copySpacing(Font *inOtherFont) {
    mMetrics.copySpacing(&inOtherFont->mMetrics);
}

#ifndef BRASSLOOM_GRAPHICS_OPENGL_GUI_TEXTGL_H
#define BRASSLOOM_GRAPHICS_OPENGL_GUI_TEXTGL_H

#include "brassLoom/graphics/Color.h"

class Image;
class SingleTextureGL;

// Text drawn from a glyph image of 16 x 16 cells (character code low 4 bits the column, high
// 4 bits the row, rows from the top) with per-character width fractions in units of the cell
// width. Shared by the widgets that draw with it, which do not own it. Needs the GL context.
class TextGL {
    public:
        // Makes the glyph texture from the image (not taken over). With inUseAlpha text is
        // blended, and an image of other than 4 channels becomes white with its first channel
        // as alpha; proportional metrics are measured from the ink unless inFixedWidth.
        // Spacing and space width are fractions of a cell width.
        TextGL(Image *inImage, bool inUseAlpha, bool inFixedWidth,
               double inCharacterSpacingFraction, double inSpaceWidthFraction);
        ~TextGL();

        TextGL(const TextGL &) = delete;
        TextGL &operator=(const TextGL &) = delete;

        // Draws the text with its characters' cells side by side across inWidth (each
        // inWidth / length wide) and inHeight high, its lower-left corner at (inX, inY).
        void drawText(const char *inString, double inX, double inY, double inWidth,
                      double inHeight);

        // Width of the text in cell widths.
        double measureTextWidth(const char *inString);

        void setFontColor(Color inColor) { mFontColor = inColor; }
        // The colour of the characters' lower corners; takes the colour over (NULL: none).
        void setGradientColor(Color *inColor);
        void setSmooth(bool inSmooth) { mSmooth = inSmooth; }

        double getImageFractionUsedX() const { return mXImageFractionUsed; }
        double getImageFractionUsedY() const { return mYImageFractionUsed; }
        double getHeightWidthRatio() const { return mHWRatio; }
        double getStartWidthFraction(unsigned char inC) const {
            return mStartWidthFractionMetrics[inC];
        }
        double getEndWidthFraction(unsigned char inC) const {
            return mEndWidthFractionMetrics[inC];
        }
        double getHeightFraction(unsigned char inC) const {
            return mHeightFractionMetrics[inC];
        }

    private:
        void measureFixedWidth(double inSpaceWidthFraction);
        void measureInk(Image *inAlphaImage, int inAlphaChannel, int inUsedWidth,
                        int inUsedHeight, double inSpaceWidthFraction);

        double mXImageFractionUsed;
        double mYImageFractionUsed;
        double mHWRatio;
        Color mFontColor;
        Color *mGradientColor;
        double mZ;
        bool mSmooth;
        SingleTextureGL *mFontTexture;
        bool mUseAlpha;
        double mStartWidthFractionMetrics[256];
        double mEndWidthFractionMetrics[256];
        double mHeightFractionMetrics[256];
        double mCharacterSpacingFraction;
};

// The smallest power of two at least inSize (1 for sizes below 1).
int nextPowerOfTwo(int inSize);

#endif

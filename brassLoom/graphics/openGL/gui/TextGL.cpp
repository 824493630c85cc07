/*
 * Turns a 16 x 16 glyph image into a texture plus tables of where each character starts and ends
 * within its cell, then draws strings as one textured quad per character. The constructor pads the
 * image to power-of-two sides, so texture coordinates are scaled by the fraction of the texture
 * really used. drawText and measureTextWidth advance by the same table difference, which keeps
 * measured positions in step with drawn ones.
 */
#include "brassLoom/graphics/openGL/gui/TextGL.h"

#include <GL/gl.h>
#include <math.h>
#include <string.h>

#include "brassLoom/graphics/Image.h"
#include "brassLoom/graphics/openGL/SingleTextureGL.h"

// For 100, log2 is about 6.64, rounded up to 7, giving 128. inSize must not exceed 1 << 30, the
// largest power of two an int can hold.
int nextPowerOfTwo(int inSize) {
    if (inSize <= 1) {
        return 1;
    }
    int power = (int)ceil(log2((double)inSize));
    int size = 1 << power;
    // log2 of an exact power can land a hair above it.
    if (size / 2 >= inSize) {
        size /= 2;
    }
    return size;
}

TextGL::TextGL(Image *inImage, bool inUseAlpha, bool inFixedWidth,
               double inCharacterSpacingFraction, double inSpaceWidthFraction)
        : mFontColor(1, 1, 1, 1), mGradientColor(NULL), mZ(0), mSmooth(false),
          mFontTexture(NULL), mUseAlpha(inUseAlpha),
          mCharacterSpacingFraction(inCharacterSpacingFraction) {
    int width = inImage->getWidth();
    int height = inImage->getHeight();
    int paddedWidth = nextPowerOfTwo(width);
    int paddedHeight = nextPowerOfTwo(height);
    // An image 100 wide in a texture 128 wide uses 0.78125 of it.
    mXImageFractionUsed = width / (double)paddedWidth;
    mYImageFractionUsed = height / (double)paddedHeight;
    mHWRatio = height / (double)width;

    // The glyphs keep their place at the top-left; the rest is transparent.
    Image *padded = new Image(paddedWidth, paddedHeight, inImage->getNumChannels(), true);
    padded->setSubImage(0, 0, width, height, inImage);
    Image *textureImage = padded;
    int alphaChannel = 3;
    // The image's first channel becomes the opacity and the colour channels become 1, so the
    // vertex colour alone decides the colour of the text. The transparent padding stays
    // transparent.
    if (inUseAlpha && padded->getNumChannels() != 4) {
        textureImage = new Image(paddedWidth, paddedHeight, 4, false);
        int numPixels = paddedWidth * paddedHeight;
        for (int c = 0; c < 3; c++) {
            double *channel = textureImage->getChannel(c);
            for (int p = 0; p < numPixels; p++) {
                channel[p] = 1.0;
            }
        }
        memcpy(textureImage->getChannel(3), padded->getChannel(0),
               sizeof(double) * (size_t)numPixels);
    }
    mFontTexture = new SingleTextureGL(textureImage, true, false);

    // Has to run before the images are deleted below, since measureInk reads the pixels.
    if (!inUseAlpha || inFixedWidth) {
        measureFixedWidth(inSpaceWidthFraction);
    } else {
        measureInk(textureImage, alphaChannel, width, height, inSpaceWidthFraction);
    }
    // textureImage may be the padded image itself, which must be deleted once.
    if (textureImage != padded) {
        delete textureImage;
    }
    delete padded;
}

TextGL::~TextGL() {
    delete mFontTexture;
    delete mGradientColor;
}

void TextGL::setGradientColor(Color *inColor) {
    delete mGradientColor;
    mGradientColor = inColor;
}

// The advance is end minus start, so a spacing of 0.05 gives 1.1 cells per character. The space
// gets exactly its given width, without spacing.
void TextGL::measureFixedWidth(double inSpaceWidthFraction) {
    for (int c = 0; c < 256; c++) {
        mStartWidthFractionMetrics[c] = -mCharacterSpacingFraction;
        mEndWidthFractionMetrics[c] = 1 + mCharacterSpacingFraction;
        mHeightFractionMetrics[c] = mHWRatio;
    }
    mStartWidthFractionMetrics[(unsigned char)' '] = 0;
    mEndWidthFractionMetrics[(unsigned char)' '] = inSpaceWidthFraction;
}

// Cells are sized from the used part of the image, while rows are stepped by the full padded
// width. For a cell 16 wide with ink in columns 3 to 10 and a spacing of 0.1, start is 0.1875 -
// 0.1 = 0.0875 and end is 0.625 + 0.1 = 0.725, an advance of 0.6375 cells.
void TextGL::measureInk(Image *inAlphaImage, int inAlphaChannel, int inUsedWidth,
                        int inUsedHeight, double inSpaceWidthFraction) {
    int imageWidth = inAlphaImage->getWidth();
    double *alpha = inAlphaImage->getChannel(inAlphaChannel);
    int cellWidth = inUsedWidth / 16;
    int cellHeight = inUsedHeight / 16;
    for (int c = 0; c < 256; c++) {
        int cellLeft = (c % 16) * cellWidth;
        int cellTop = (c / 16) * cellHeight;
        int left = -1, right = -1, top = -1;
        for (int y = cellTop; y < cellTop + cellHeight; y++) {
            for (int x = cellLeft; x < cellLeft + cellWidth; x++) {
                if (alpha[y * imageWidth + x] <= 0) {
                    continue;
                }
                if (left < 0 || x < left) {
                    left = x;
                }
                if (x > right) {
                    right = x;
                }
                // Rows are scanned downwards, so the first inked row is the top.
                if (top < 0) {
                    top = y;
                }
            }
        }
        // A cell without ink advances like a space. The width test also keeps the divisions below
        // away from zero.
        if (left < 0 || cellWidth == 0) {
            mStartWidthFractionMetrics[c] = 0;
            mEndWidthFractionMetrics[c] = inSpaceWidthFraction;
            mHeightFractionMetrics[c] = 0;
            continue;
        }
        mStartWidthFractionMetrics[c] =
            (left - cellLeft) / (double)cellWidth - mCharacterSpacingFraction;
        mEndWidthFractionMetrics[c] =
            (right - cellLeft) / (double)cellWidth + mCharacterSpacingFraction;
        mHeightFractionMetrics[c] = (cellTop + cellHeight - top) / (double)cellWidth;
    }
}

double TextGL::measureTextWidth(const char *inString) {
    double width = 0;
    // Read as unsigned, so codes above 127 index the upper half of the tables instead of negative
    // places.
    for (const unsigned char *c = (const unsigned char *)inString; *c != '\0'; c++) {
        width += mEndWidthFractionMetrics[*c] - mStartWidthFractionMetrics[*c];
    }
    return width;
}

void TextGL::drawText(const char *inString, double inX, double inY, double inWidth,
                      double inHeight) {
    int length = (int)strlen(inString);
    if (length == 0) {
        return;
    }
    // Blending is switched off at the end only if it was off before; the blend function set here
    // remains.
    GLboolean blendWasOn = glIsEnabled(GL_BLEND);
    if (mUseAlpha) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    mFontTexture->enable();
    GLint filter = mSmooth ? GL_LINEAR : GL_NEAREST;
    // Set at each draw while the texture is bound, because setSmooth merely stores its flag.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);

    Color lower = mGradientColor != NULL ? *mGradientColor : mFontColor;
    double cellWidth = inWidth / length;
    double quadHeight = mHWRatio * inHeight;
    double x = inX;
    glBegin(GL_QUADS);
    for (const unsigned char *c = (const unsigned char *)inString; *c != '\0'; c++) {
        // Shifted left by the start fraction, so the measured start of the glyph falls on x. Quads
        // stay a full cell wide and may overlap when the advance is smaller.
        double left = x - mStartWidthFractionMetrics[*c] * cellWidth;
        // Code 65 (0x41) is column 1, row 4: u runs from 1/16 to 2/16 and v from 4/16 to 5/16,
        // each times its used fraction. The smaller v belongs to the upper edge of the quad.
        double u0 = (*c & 0x0F) / 16.0 * mXImageFractionUsed;
        double u1 = ((*c & 0x0F) + 1) / 16.0 * mXImageFractionUsed;
        double vTop = (*c >> 4) / 16.0 * mYImageFractionUsed;
        double vBottom = ((*c >> 4) + 1) / 16.0 * mYImageFractionUsed;
        glColor4f(lower.r, lower.g, lower.b, lower.a);
        glTexCoord2d(u0, vBottom);
        glVertex3d(left, inY, mZ);
        glTexCoord2d(u1, vBottom);
        glVertex3d(left + cellWidth, inY, mZ);
        glColor4f(mFontColor.r, mFontColor.g, mFontColor.b, mFontColor.a);
        glTexCoord2d(u1, vTop);
        glVertex3d(left + cellWidth, inY + quadHeight, mZ);
        glTexCoord2d(u0, vTop);
        glVertex3d(left, inY + quadHeight, mZ);
        x += (mEndWidthFractionMetrics[*c] - mStartWidthFractionMetrics[*c]) * cellWidth;
    }
    glEnd();
    SingleTextureGL::disableTexturing();
    if (mUseAlpha && !blendWasOn) {
        glDisable(GL_BLEND);
    }
}

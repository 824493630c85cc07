#ifndef BRASSLOOM_GAME_PLATFORMS_OPENGL_SPRITEGL_H
#define BRASSLOOM_GAME_PLATFORMS_OPENGL_SPRITEGL_H

#include "brassLoom/game/gameGraphics.h"
#include "brassLoom/graphics/openGL/SingleTextureGL.h"
#include "brassLoom/graphics/openGL/mipmapChain.h"
#include "brassLoom/math/doublePair.h"

class Image;

// How far a sprite's quad reaches from the image centre to each side, as a fraction of the
// frame size; 0.5 on every side is the whole frame.
struct ColoredRadii {
    double left, right, top, bottom;
};

// The box of the frame's coloured pixels as reaches from its centre. A side reaches past the
// box only when it has no transparent margin; a frame without any coloured pixel gets left and
// top -0.5. inColored(x, y) tells whether a pixel (rows from the top) is coloured.
template <typename IsColored>
ColoredRadii findColoredRadii(int inWidth, int inHeight, IsColored inColored) {
    ColoredRadii r = {0.5, 0.5, 0.5, 0.5};
    int minX = inWidth, maxX = -1, minY = inHeight, maxY = -1;
    // Each row is looked at from both ends only as far as its first coloured pixel.
    for (int y = 0; y < inHeight; y++) {
        int first = 0;
        while (first < inWidth && !inColored(first, y)) {
            first++;
        }
        if (first == inWidth) {
            continue;
        }
        int last = inWidth - 1;
        while (!inColored(last, y)) {
            last--;
        }
        if (first < minX) minX = first;
        if (last > maxX) maxX = last;
        if (y < minY) minY = y;
        maxY = y;
    }
    if (minX > 0) r.left = 0.5 - (double)minX / inWidth;
    if (maxX < inWidth - 1) r.right = (double)(maxX + 1) / inWidth - 0.5;
    if (minY > 0) r.top = 0.5 - (double)minY / inHeight;
    if (maxY < inHeight - 1) r.bottom = (double)(maxY + 1) / inHeight - 0.5;
    return r;
}

// A sprite made ready for its upload by prepareSprite, on any thread.
struct PreparedSprite {
    // Edge-expanded RGBA bytes, taken over by the texture.
    unsigned char *rgba;
    unsigned int width, height;
    bool cropped;
    ColoredRadii radii;
    bool mipMap;
    // Built from rgba unless only the GL utility library can build it.
    bool chainBuilt;
    MipmapChain chain;
};

// What a sprite draw needs of its sprite's shape.
struct SpriteShape {
    double baseScaleX, baseScaleY;
    ColoredRadii radii;
    doublePair centerOffset;
    bool flipHorizontal;
    int numFrames, numPages, currentPage;
};

// One sprite draw as handed to the GL: corners in triangle-strip order (bottom-left,
// bottom-right, top-left, top-right of the image before turning) with their texture
// coordinates, and the area of the quad.
struct SpriteGeometry {
    double x[4], y[4];
    double texX[4], texY[4];
    double area;
};

// Computes a draw of frame inFrame with the anchor at inPos, zoom, rotation (full turns,
// clockwise) and flip; no GL involved.
SpriteGeometry computeSpriteGeometry(const SpriteShape &inShape, doublePair inPos,
                                     double inZoom, double inRotation, bool inFlipH,
                                     int inFrame);

// One drawable sprite: a texture with the shape it is drawn in.
class SpriteGL {
    public:
        // From an image. With inTransparentLowerLeftCorner an image without its own alpha gets
        // the colour key; with inSetColoredRadii the quad is cropped to the coloured box.
        SpriteGL(Image *inImage, bool inTransparentLowerLeftCorner, int inNumFrames = 1,
                 int inNumPages = 1, bool inSetColoredRadii = false);

        // From RGBA bytes (edge expansion writes into them), or from alpha bytes (without
        // expansion) when inAlphaOnly is set.
        SpriteGL(bool inAlphaOnly, unsigned char *inBytes, unsigned int inWidth,
                 unsigned int inHeight, int inNumFrames = 1, int inNumPages = 1,
                 bool inSetColoredRadii = false);

        // From a prepared sprite, whose bytes the texture takes over.
        explicit SpriteGL(PreparedSprite *inPrepared);

        ~SpriteGL();
        SpriteGL(const SpriteGL &) = delete;
        SpriteGL &operator=(const SpriteGL &) = delete;

        // Draws frame inFrame; inCornerColors (bottom-left, bottom-right, top-right, top-left)
        // or NULL for the draw colour.
        void draw(int inFrame, doublePair inPos, double inZoom = 1.0, double inRotation = 0.0,
                  bool inFlipH = false, FloatColor *inCornerColors = NULL);

        // Draws onto explicit corners (bottom-left, bottom-right, top-right, top-left).
        void draw(int inFrame, doublePair inCornerPos[4], FloatColor inCornerColors[4]);

        SpriteShape getShape() const;
        SingleTextureGL *getTexture() { return mTexture; }
        int getWidth() const { return mWidth; }
        int getHeight() const { return mHeight; }
        void setCenterOffset(doublePair inOffset) { mCenterOffset = inOffset; }

        // Untextured drawing calls this: texturing goes off and the next sprite draw enables
        // its client arrays again.
        static void setTexturingDisabled();

        static void toggleMipMapGeneration(bool inGenerateMipMaps);
        static bool getMipMapGeneration();

        static void startCountingPixels();
        static double stopCountingPixels();

    private:
        void initShape(int inNumFrames, int inNumPages);
        void prepareTexture();
        void drawStrip(const SpriteGeometry &inGeometry, FloatColor *inStripColors);

        int mWidth, mHeight;
        int mLastSetMinFilter, mLastSetMagFilter;
        // The context generation the two filters above were set in.
        unsigned int mFilterGeneration;
        SingleTextureGL *mTexture;
        int mNumFrames, mNumPages;
        double mBaseScaleX, mBaseScaleY;
        double mColoredRadiusLeftX, mColoredRadiusRightX;
        double mColoredRadiusTopY, mColoredRadiusBottomY;
        doublePair mCenterOffset;
        bool mFlipHorizontal;
        int mCurrentPage;

        static bool sGenerateMipMaps;
        static bool sStateSet;
        static unsigned int sStateGeneration;
        static bool sCountingPixels;
        static double sPixelsDrawn;
};

#endif

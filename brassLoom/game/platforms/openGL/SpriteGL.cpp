/*
 * Draws sprites as textured four-corner strips through OpenGL client arrays. A constructor works
 * out the cell size and the visible radii and creates the texture; a draw then copies the sprite's
 * fields into a SpriteShape, has computeSpriteGeometry turn it into corners, binds the texture
 * with its filters and submits the strip. The corner arrays, the client-array flag and the pixel
 * counter are shared by all sprites. Remembered GL state is tied to the context generation of
 * SingleTextureGL, so it is set again after the context changes.
 */
#include "brassLoom/game/platforms/openGL/SpriteGL.h"

#include "brassLoom/graphics/Image.h"

#include <GL/gl.h>

#include <math.h>

bool SpriteGL::sGenerateMipMaps = false;
// True while the vertex and texture coordinate arrays are taken to be enabled, which spares each
// draw the enabling calls. It holds only for the context numbered in sStateGeneration.
bool SpriteGL::sStateSet = false;
unsigned int SpriteGL::sStateGeneration = 0;
bool SpriteGL::sCountingPixels = false;
double SpriteGL::sPixelsDrawn = 0;

namespace {

// Shared by every sprite draw: four corners, four texture coordinates, four colours.
GLfloat squareVertices[8];
GLfloat squareTextureCoords[8];
GLfloat squareColors[16];

// Indexed by the filter codes of prepareTexture. Code 2 is used for minifying only, as GL has no
// mipmap filter for magnifying.
const GLint filterGL[3] = {GL_NEAREST, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR};

}  // namespace

// Uses no GL, only its arguments. Corners come out in strip order: bottom-left, bottom-right,
// top-left, top-right, with y pointing up. The order of steps matters: scale, mirror, shift by the
// centre offset, rotate, then move to inPos, so that the sprite turns about its offset centre.
SpriteGeometry computeSpriteGeometry(const SpriteShape &inShape, doublePair inPos,
                                     double inZoom, double inRotation, bool inFlipH,
                                     int inFrame) {
    SpriteGeometry g;
    double left = inShape.baseScaleX * inZoom * inShape.radii.left;
    double right = inShape.baseScaleX * inZoom * inShape.radii.right;
    double top = inShape.baseScaleY * inZoom * inShape.radii.top;
    double bottom = inShape.baseScaleY * inZoom * inShape.radii.bottom;
    double cx = inShape.centerOffset.x * inZoom;
    double cy = inShape.centerOffset.y * inZoom;
    // Taken before the mirroring below, which negates left and right and would make the area
    // negative.
    g.area = (left + right) * (top + bottom);

    // The sprite's own flip and the caller's cancel out when both are set. Negating the three
    // values mirrors every x: with left 20, right 10 and cx 3, the corners at -23 and 7 move to 23
    // and -7, while the texture coordinates stay with their corners.
    if (inShape.flipHorizontal != inFlipH) {
        left = -left;
        right = -right;
        cx = -cx;
    }
    // The offset counts x to the right and y downwards, as in an image: for (3, 5) the sprite
    // moves 3 left and 5 up, which puts that point of the image on inPos.
    g.x[0] = -left - cx;  g.y[0] = cy - bottom;
    g.x[1] = right - cx;  g.y[1] = cy - bottom;
    g.x[2] = -left - cx;  g.y[2] = cy + top;
    g.x[3] = right - cx;  g.y[3] = cy + top;
    if (inRotation != 0) {
        // Rotation is in whole turns, clockwise for positive values: 0.25 takes a point at (1, 0)
        // to (0, -1).
        double a = -2 * M_PI * inRotation;
        double c = cos(a), s = sin(a);
        for (int i = 0; i < 4; i++) {
            double x = g.x[i], y = g.y[i];
            g.x[i] = x * c - y * s;
            g.y[i] = x * s + y * c;
        }
    }
    for (int i = 0; i < 4; i++) {
        g.x[i] += inPos.x;
        g.y[i] += inPos.y;
    }

    // Held as doubles so that the divisions below keep their fractions: with 4 pages and radii of
    // 0.5, page 1 spans 0.25 to 0.5, where integer division would give 0.
    double pages = inShape.numPages, frames = inShape.numFrames;
    double texLeft = inShape.currentPage / pages + (0.5 - inShape.radii.left);
    double texRight = (inShape.currentPage + 1) / pages - (0.5 - inShape.radii.right);
    double texTop = inFrame / frames + (0.5 - inShape.radii.top);
    double texBottom = (inFrame + 1) / frames - (0.5 - inShape.radii.bottom);
    g.texX[0] = texLeft;   g.texY[0] = texBottom;
    g.texX[1] = texRight;  g.texY[1] = texBottom;
    g.texX[2] = texLeft;   g.texY[2] = texTop;
    g.texX[3] = texRight;  g.texY[3] = texTop;
    return g;
}

namespace {

// A four-channel image that is opaque throughout counts as having no alpha of its own, so the
// constructor still keys it by its corner.
bool hasOwnAlpha(Image *inImage) {
    if (inImage->getNumChannels() < 4) {
        return false;
    }
    double *alpha = inImage->getChannel(3);
    int numPixels = inImage->getWidth() * inImage->getHeight();
    for (int i = 0; i < numPixels; i++) {
        if (alpha[i] != 1.0) {
            return true;
        }
    }
    return false;
}

}  // namespace

SpriteGL::SpriteGL(Image *inImage, bool inTransparentLowerLeftCorner, int inNumFrames,
                   int inNumPages, bool inSetColoredRadii) {
    mWidth = inImage->getWidth();
    mHeight = inImage->getHeight();
    // Must follow the width and height, which it divides, and precede the radii below, which it
    // resets to 0.5.
    initShape(inNumFrames, inNumPages);
    Image *keyed = NULL;
    if (inTransparentLowerLeftCorner && !hasOwnAlpha(inImage)) {
        keyed = inImage->generateAlphaChannel();
        // When no keyed copy comes back, the texture is built from the image as given.
        if (keyed != NULL) {
            inImage = keyed;
        }
    }
    // Runs after the keying, so the pixels made transparent there count as empty. The size passed
    // on is that of one cell, while rows are stepped by the full image width.
    if (inSetColoredRadii && inImage->getNumChannels() == 4) {
        const double *alpha = inImage->getChannel(3);
        int w = mWidth;
        ColoredRadii r = findColoredRadii(
            (int)mBaseScaleX, (int)mBaseScaleY,
            [&](int inX, int inY) { return alpha[(size_t)inY * w + inX] > 0; });
        mColoredRadiusLeftX = r.left;
        mColoredRadiusRightX = r.right;
        mColoredRadiusTopY = r.top;
        mColoredRadiusBottomY = r.bottom;
    }
    mTexture = new SingleTextureGL(inImage, false, sGenerateMipMaps);
    // Only the keyed copy is deleted, and only once the texture has been built from it; the
    // caller's image is left to the caller.
    delete keyed;
}

SpriteGL::SpriteGL(bool inAlphaOnly, unsigned char *inBytes, unsigned int inWidth,
                   unsigned int inHeight, int inNumFrames, int inNumPages,
                   bool inSetColoredRadii) {
    mWidth = (int)inWidth;
    mHeight = (int)inHeight;
    initShape(inNumFrames, inNumPages);
    if (inSetColoredRadii) {
        // Alpha-only data has one byte per pixel; otherwise there are four with alpha last. In an
        // RGBA image 10 wide, the alpha of pixel (2, 1) is byte (10 + 2) * 4 + 3 = 51.
        int stride = inAlphaOnly ? 1 : 4;
        int offset = inAlphaOnly ? 0 : 3;
        int w = mWidth;
        ColoredRadii r = findColoredRadii(
            (int)mBaseScaleX, (int)mBaseScaleY, [&](int inX, int inY) {
                return inBytes[((size_t)inY * w + inX) * stride + offset] != 0;
            });
        mColoredRadiusLeftX = r.left;
        mColoredRadiusRightX = r.right;
        mColoredRadiusTopY = r.top;
        mColoredRadiusBottomY = r.bottom;
    }
    if (inAlphaOnly) {
        mTexture = new SingleTextureGL(true, inBytes, inWidth, inHeight, false, sGenerateMipMaps);
    } else {
        mTexture = new SingleTextureGL(inBytes, inWidth, inHeight, false, sGenerateMipMaps);
    }
}

// Always a single frame and page. Mipmapping follows the prepared sprite's own flag, not the
// class-wide setting.
SpriteGL::SpriteGL(PreparedSprite *inPrepared) {
    mWidth = (int)inPrepared->width;
    mHeight = (int)inPrepared->height;
    initShape(1, 1);
    if (inPrepared->cropped) {
        mColoredRadiusLeftX = inPrepared->radii.left;
        mColoredRadiusRightX = inPrepared->radii.right;
        mColoredRadiusTopY = inPrepared->radii.top;
        mColoredRadiusBottomY = inPrepared->radii.bottom;
    }
    const MipmapChain *chain = inPrepared->chainBuilt ? &inPrepared->chain : NULL;
    mTexture = new SingleTextureGL(inPrepared->rgba, inPrepared->width, inPrepared->height,
                                   chain, false, inPrepared->mipMap);
    // The prepared sprite lets go of its pixels here, so it cannot be used to build a second
    // sprite.
    inPrepared->rgba = NULL;
}

// Expects mWidth and mHeight to be set and both counts to be non-zero. Pages lie side by side and
// frames one below the other: a 256 wide image with 4 pages has cells 64 wide.
void SpriteGL::initShape(int inNumFrames, int inNumPages) {
    // No filter code is -1, so the first prepareTexture sets both filters.
    mLastSetMinFilter = -1;
    mLastSetMagFilter = -1;
    mFilterGeneration = SingleTextureGL::getContextGeneration();
    mTexture = NULL;
    mNumFrames = inNumFrames;
    mNumPages = inNumPages;
    mBaseScaleX = mWidth / mNumPages;
    mBaseScaleY = mHeight / mNumFrames;
    // Half a cell on each side means the whole cell is drawn, until a constructor narrows it to
    // the coloured part.
    mColoredRadiusLeftX = 0.5;
    mColoredRadiusRightX = 0.5;
    mColoredRadiusTopY = 0.5;
    mColoredRadiusBottomY = 0.5;
    mCenterOffset.x = 0;
    mCenterOffset.y = 0;
    mFlipHorizontal = false;
    mCurrentPage = 0;
}

SpriteGL::~SpriteGL() {
    delete mTexture;
}

SpriteShape SpriteGL::getShape() const {
    SpriteShape s;
    s.baseScaleX = mBaseScaleX;
    s.baseScaleY = mBaseScaleY;
    s.radii.left = mColoredRadiusLeftX;
    s.radii.right = mColoredRadiusRightX;
    s.radii.top = mColoredRadiusTopY;
    s.radii.bottom = mColoredRadiusBottomY;
    s.centerOffset = mCenterOffset;
    s.flipHorizontal = mFlipHorizontal;
    s.numFrames = mNumFrames;
    s.numPages = mNumPages;
    s.currentPage = mCurrentPage;
    return s;
}

void SpriteGL::prepareTexture() {
    // Comes before the filter calls, because glTexParameteri changes whichever texture is bound at
    // that moment.
    mTexture->enable();
    // A new context gives the reloaded texture GL's default filters, whatever was set before.
    if (mFilterGeneration != SingleTextureGL::getContextGeneration()) {
        mFilterGeneration = SingleTextureGL::getContextGeneration();
        mLastSetMinFilter = -1;
        mLastSetMagFilter = -1;
    }
    bool linear = getLinearMagFilterOn();
    // Mipmapped minifying takes precedence over the linear setting, which then decides magnifying
    // alone.
    int minFilter = getMipMapMinFilterOn() ? 2 : (linear ? 1 : 0);
    int magFilter = linear ? 1 : 0;
    // GL stores filters with the texture, so each sprite remembers its own and calls GL only when
    // the global settings have changed since its last draw.
    if (minFilter != mLastSetMinFilter) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filterGL[minFilter]);
        mLastSetMinFilter = minFilter;
    }
    if (magFilter != mLastSetMagFilter) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filterGL[magFilter]);
        mLastSetMagFilter = magFilter;
    }
}

void SpriteGL::drawStrip(const SpriteGeometry &inGeometry, FloatColor *inStripColors) {
    for (int i = 0; i < 4; i++) {
        squareVertices[i * 2] = (GLfloat)inGeometry.x[i];
        squareVertices[i * 2 + 1] = (GLfloat)inGeometry.y[i];
        squareTextureCoords[i * 2] = (GLfloat)inGeometry.texX[i];
        squareTextureCoords[i * 2 + 1] = (GLfloat)inGeometry.texY[i];
    }
    // A new context starts with every client array off.
    if (sStateGeneration != SingleTextureGL::getContextGeneration()) {
        sStateGeneration = SingleTextureGL::getContextGeneration();
        sStateSet = false;
    }
    if (!sStateSet) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        sStateSet = true;
    }
    // GL keeps only the pointers and reads the arrays in glDrawArrays, so they have to be filled
    // before that call.
    glVertexPointer(2, GL_FLOAT, 0, squareVertices);
    glTexCoordPointer(2, GL_FLOAT, 0, squareTextureCoords);
    if (inStripColors != NULL) {
        for (int i = 0; i < 4; i++) {
            squareColors[i * 4] = inStripColors[i].r;
            squareColors[i * 4 + 1] = inStripColors[i].g;
            squareColors[i * 4 + 2] = inStripColors[i].b;
            squareColors[i * 4 + 3] = inStripColors[i].a;
        }
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, 0, squareColors);
    }
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    if (inStripColors != NULL) {
        // Left enabled, the array would make later draws without corner colours take these colours
        // instead of the current GL colour.
        glDisableClientState(GL_COLOR_ARRAY);
    }
}

void SpriteGL::draw(int inFrame, doublePair inPos, double inZoom, double inRotation,
                    bool inFlipH, FloatColor *inCornerColors) {
    SpriteGeometry g = computeSpriteGeometry(getShape(), inPos, inZoom, inRotation, inFlipH,
                                             inFrame);
    if (sCountingPixels) {
        sPixelsDrawn += g.area;
    }
    prepareTexture();
    if (inCornerColors == NULL) {
        drawStrip(g, NULL);
        return;
    }
    // Corner colours come bottom-left, bottom-right, top-right, top-left; the strip wants
    // bottom-left, bottom-right, top-left, top-right.
    FloatColor strip[4] = {inCornerColors[0], inCornerColors[1], inCornerColors[3],
                           inCornerColors[2]};
    drawStrip(g, strip);
}

void SpriteGL::draw(int inFrame, doublePair inCornerPos[4], FloatColor inCornerColors[4]) {
    doublePair origin = {0, 0};
    // Only the texture coordinates of this geometry are used; the loop below overwrites the
    // positions. This draw does not add to the pixel count either.
    SpriteGeometry g = computeSpriteGeometry(getShape(), origin, 1.0, 0, mFlipHorizontal,
                                             inFrame);
    // Callers go round the quad, while the strip zigzags, so the last two corners swap: strip
    // corner 2, the top-left, takes the caller's entry 3.
    const int order[4] = {0, 1, 3, 2};
    FloatColor strip[4];
    for (int i = 0; i < 4; i++) {
        g.x[i] = inCornerPos[order[i]].x;
        g.y[i] = inCornerPos[order[i]].y;
        strip[i] = inCornerColors[order[i]];
    }
    prepareTexture();
    drawStrip(g, strip);
}

void SpriteGL::setTexturingDisabled() {
    if (sStateSet) {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    // Makes the next sprite draw enable the arrays again. The vertex array is left on here; only
    // the texture coordinates are switched off.
    sStateSet = false;
    SingleTextureGL::disableTexturing();
}

// Read when a sprite is built from an image or raw bytes, so textures that already exist keep what
// they were made with.
void SpriteGL::toggleMipMapGeneration(bool inGenerateMipMaps) {
    sGenerateMipMaps = inGenerateMipMaps;
}

bool SpriteGL::getMipMapGeneration() {
    return sGenerateMipMaps;
}

void SpriteGL::startCountingPixels() {
    sPixelsDrawn = 0;
    sCountingPixels = true;
}

// The total stays until counting starts again. It sums full quad areas, so overlapping sprites and
// parts outside the screen count too.
double SpriteGL::stopCountingPixels() {
    sCountingPixels = false;
    return sPixelsDrawn;
}

#ifndef BRASSLOOM_GAME_GAMEGRAPHICS_H
#define BRASSLOOM_GAME_GAMEGRAPHICS_H

// The drawing layer every picture of the client passes through: the one current draw colour
// with its fades, blend modes, texture filter switches, stencil and scissor, untextured
// primitives, and sprites (images uploaded once into textures and drawn as rotated, zoomed,
// flipped quads). Coordinates are world units as the view sets them up; one sprite pixel is one
// world unit at zoom 1.
//
// The draw state is global GL state: whoever switches a blend mode, additive texture colouring
// or the stencil on switches it off after what it draws, and sets the draw colour before each
// thing it draws. Main thread only.

#include "brassLoom/math/doublePair.h"

class Image;
class RawRGBAImage;

typedef struct FloatColor {
    float r, g, b, a;
} FloatColor;

// An opaque handle of a loaded sprite; NULL means no sprite. Freed by its creator with
// freeSprite.
typedef void *SpriteHandle;


// Draw colour and fades.

// Stores the colour and makes it the current GL colour, faded by the total global fade: in
// additive texture colouring with a fade below 1 the colour moves toward white (alpha not
// faded), otherwise alpha is multiplied by the fade.
void setDrawColor(float inR, float inG, float inB, float inA);
void setDrawColor(FloatColor inColor);

// The colour last stored, unfaded.
FloatColor getDrawColor();

// Stores a new alpha and sets the GL colour to the stored red, green and blue with alpha
// inA times the total fade.
void setDrawFade(float inA);

// Parses "#rrggbb" (three two-digit hexadecimal bytes) into a colour with alpha 1; each
// component that does not parse is 0.
FloatColor getFloatColor(const char *inHexString);

// Registers a fade factor that multiplies every colour set from now on; returns its handle.
int addGlobalFade(float inA);

// Removes the first fade registered under the handle.
void removeGlobalFade(int inHandle);

// The product of all registered fades, 1 when there is none.
float getTotalGlobalFade();

// The GL colour that setDrawColor makes of a stored colour (the rule above), without GL.
FloatColor computeFadedDrawColor(FloatColor inColor, bool inAdditiveTextureColoring,
                                 float inTotalFade);


// Blending and texture colouring.

// Blend function source alpha, one minus source alpha.
void setNormalBlend();

// On: source alpha, one. Off: normal.
void toggleAdditiveBlend(bool inAdditive);

// On: destination colour, zero. Off: normal.
void toggleMultiplicativeBlend(bool inMultiplicative);

// The texture environment adds the draw colour when on, multiplies by it when off.
void toggleAdditiveTextureColoring(bool inAdditive);

// Linear instead of nearest filtering (magnifying, and minifying while the mipmap switch is
// off) for sprites drawn from now on.
void toggleLinearMagFilter(bool inLinearFilterOn);
bool getLinearMagFilterOn();

// Linear-mipmap-linear minification for sprites drawn from now on.
void toggleMipMapMinFilter(bool inMipMapFilterOn);
bool getMipMapMinFilterOn();

// Sprites made from now on get mipmaps.
void toggleMipMapGeneration(bool inGenerateMipMaps);

// Sprites made from now on are cropped to the box of their non-transparent pixels.
void toggleTransparentCropping(bool inCrop);
bool getTransparentCroppingOn();


// Untextured primitives. Each switches texturing off first. Vertices are pairs of doubles
// (x, y), colours four floats (r, g, b, a) per vertex; without colours the current draw colour
// applies.

// 4 x inNumQuads vertices drawn as quads.
void drawQuads(int inNumQuads, double inVertices[]);
void drawQuads(int inNumQuads, double inVertices[], float inVertexColors[]);

// A strip or a fan of inNumTriangles + 2 vertices (the strip wins when both are set), else
// 3 x inNumTriangles vertices as separate triangles.
void drawTriangles(int inNumTriangles, double inVertices[], bool inStrip = false,
                   bool inFan = false);
void drawTrianglesColor(int inNumTriangles, double inVertices[], float inVertexColors[],
                        bool inStrip = false, bool inFan = false);


// Stencil and scissor.

// Starts marking the stencil: every fragment drawn from now on sets its stencil value to 1
// (inAdd) or 0. With inDrawColorToo the colour is drawn as well; without it nothing is drawn
// to the colour buffer and only fragments with alpha above inMinAlpha mark the stencil.
void startAddingToStencil(bool inDrawColorToo, bool inAdd, float inMinAlpha = 0.0f);

// Draws from now on only where the stencil is 1 (or 0 when inverted), leaving it unchanged.
void startDrawingThroughStencil(bool inInvertStencil = false);

// Switches the stencil test off (colour writes on, alpha test off) and clears the stencil.
void stopStencil();
void disableStencil();

// Limits drawing to a world rectangle, projected to window pixels through the current
// matrices and viewport.
void enableScissor(double inX, double inY, double inWidth, double inHeight);
void disableScissor();


// True while the process has a window with an OpenGL context, so that sprites can be made
// (false in programs and tests that never open one).
bool isDrawingContextOpen();

// Sprites. Every maker returns NULL on failure (with a printed line); the caller frees the
// sprite with freeSprite. The sprite functions below take NULL as a sprite that is not there:
// nothing is drawn or set, and its size is 0, so a page whose image failed to load still runs.

// A sprite from an image. With inTransparentLowerLeftCorner an image without its own alpha
// (3 channels, or 4 with every alpha exactly 1) is made transparent wherever it has the
// lower-left pixel's colour.
SpriteHandle fillSprite(Image *inImage, bool inTransparentLowerLeftCorner = true);

// A sprite from RGBA bytes, rows top first. The bytes are not taken over, but edge expansion
// writes into them.
SpriteHandle fillSprite(unsigned char *inRGBA, unsigned int inWidth, unsigned int inHeight);

// A sprite from raw RGBA bytes of a TGA file; NULL for an image of other than 4 channels.
SpriteHandle fillSprite(RawRGBAImage *inRawImage);

// A sprite from one alpha byte per pixel, white where opaque; draw it with
// drawSpriteAlphaOnly.
SpriteHandle fillSpriteAlphaOnly(unsigned char *inA, unsigned int inWidth,
                                 unsigned int inHeight);

// Sprites made in two halves, so that a loader can do all but the upload on other threads.
// The options are read on the main thread, before the threads use them.
struct SpriteTextureOptions {
    bool crop;
    bool mipMaps;
    // The largest texture side the GL takes.
    unsigned int largestSide;
};
SpriteTextureOptions getSpriteTextureOptions();

// Everything fillSprite(inRGBA, inWidth, inHeight) does before it reaches the GL, for any
// thread; takes over the bytes (allocated with new[]).
struct PreparedSprite;
PreparedSprite *prepareSprite(unsigned char *inRGBA, unsigned int inWidth,
                              unsigned int inHeight, const SpriteTextureOptions &inOptions);

// The sprite fillSprite would have made from the same bytes with the same options, on the
// main thread; frees the prepared sprite.
SpriteHandle fillPreparedSprite(PreparedSprite *inPrepared);

// For a prepared sprite that is not needed after all; NULL is ignored.
void freePreparedSprite(PreparedSprite *inPrepared);

// Reads "graphics/" + inTGAFileName into a sprite (with the colour key of fillSprite when
// inTransparentLowerLeftCorner is set). loadSpriteBase reads a path relative to the game
// folder. NULL when the file cannot be read.
SpriteHandle loadSprite(const char *inTGAFileName, bool inTransparentLowerLeftCorner = true);
SpriteHandle loadSpriteBase(const char *inTGAFileName, bool inTransparentLowerLeftCorner = true);

// Frees the sprite and its texture; NULL is ignored.
void freeSprite(SpriteHandle inSprite);

int getSpriteWidth(SpriteHandle inSprite);
int getSpriteHeight(SpriteHandle inSprite);

// Where the sprite's anchor lies relative to its image centre, in pixels, x to the right and
// y downward in the image. Drawing puts the anchor at the given position and turns about it.
void setSpriteCenterOffset(SpriteHandle inSprite, doublePair inOffset);

// Draws the sprite with its anchor at inCenter, scaled by inZoom, turned by inRotation (full
// turns, positive clockwise) and mirrored when inFlipH is set, in the current draw colour.
void drawSprite(SpriteHandle inSprite, doublePair inCenter, double inZoom = 1.0,
                double inRotation = 0.0, bool inFlipH = false);

// The same with one colour per corner, in the order bottom-left, bottom-right, top-right,
// top-left of the image.
void drawSprite(SpriteHandle inSprite, doublePair inCenter, FloatColor inCornerColors[4],
                double inZoom = 1.0, double inRotation = 0.0, bool inFlipH = false);

// Draws the sprite's texture onto four given corners with four colours, both in the order
// bottom-left, bottom-right, top-right, top-left of the image; centre offset, zoom, rotation
// and flip do not apply.
void drawSprite(SpriteHandle inSprite, doublePair inCornerPos[4], FloatColor inCornerColors[4]);

// Draws with the colour of the draw colour alone and the alpha of texture times draw colour
// (for fillSpriteAlphaOnly sprites), then restores the modulate texture environment.
void drawSpriteAlphaOnly(SpriteHandle inSprite, doublePair inCenter, double inZoom = 1.0,
                         double inRotation = 0.0, bool inFlipH = false);

// Counting of sprite draws, and of the area (in world units squared) their quads cover.
void startCountingSpritesDrawn();
double endCountingSpritesDrawn();
void startCountingSpritePixelsDrawn();
double endCountingSpritePixelsDrawn();

#endif

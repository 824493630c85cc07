// Sprites of the shell: making them from images and bytes, loading them from TGA files, and
// drawing them.

#include "brassLoom/game/gameGraphics.h"

#include "brassLoom/game/platforms/openGL/SpriteGL.h"
#include "brassLoom/graphics/Image.h"
#include "brassLoom/graphics/RawRGBAImage.h"
#include "brassLoom/graphics/tgaFiles.h"

#include <GL/gl.h>
#include <SDL.h>

#include <stdio.h>

namespace {

double numSpritesDrawn = 0;

// A handle is the SpriteGL pointer itself and the cast is unchecked, so only handles made by the
// functions here may be passed.
SpriteGL *asSprite(SpriteHandle inSprite) {
    return (SpriteGL *)inSprite;
}

// The bytes are read as four to a pixel, so another channel count is refused with NULL. The bytes
// are passed on without a copy, and edge expansion changes them in place.
SpriteHandle spriteFromRaw(RawRGBAImage *inRawImage) {
    if (inRawImage->mNumChannels != 4) {
        printf("Sprite not a 4-channel image, failed to load.\n");
        return NULL;
    }
    return fillSprite(inRawImage->mRGBABytes, inRawImage->mWidth, inRawImage->mHeight);
}

// The colour key needs a decoded Image, while the other path hands the raw bytes straight on.
// Either way the loaded picture is deleted here and only the sprite is returned, or NULL on
// failure.
SpriteHandle loadSpriteFrom(const char *inTGAFileName, bool inTransparentLowerLeftCorner,
                            bool inGraphicsFolder) {
    SpriteHandle sprite = NULL;
    // Set as soon as the file is read, so that a picture refused for its channel count gets only
    // its own message and not the one for a failed load.
    bool read = false;
    if (inTransparentLowerLeftCorner) {
        Image *image = inGraphicsFolder ? readTGAFile(inTGAFileName)
                                        : readTGAFileBase(inTGAFileName);
        if (image != NULL) {
            read = true;
            sprite = fillSprite(image, true);
            delete image;
        }
    } else {
        RawRGBAImage *raw = inGraphicsFolder ? readTGAFileRaw(inTGAFileName)
                                             : readTGAFileRawBase(inTGAFileName);
        if (raw != NULL) {
            read = true;
            sprite = spriteFromRaw(raw);
            delete raw;
        }
    }
    if (!read) {
        if (inGraphicsFolder) {
            printf("Failed to load sprite from graphics/%s\n", inTGAFileName);
        } else {
            printf("Failed to load sprite from %s\n", inTGAFileName);
        }
    }
    return sprite;
}

}  // namespace

// SDL has no video surface before a video mode is set, and a surface without the OpenGL flag does
// not count as a drawing context.
bool isDrawingContextOpen() {
    SDL_Surface *screen = SDL_GetVideoSurface();
    return screen != NULL && (screen->flags & SDL_OPENGL) != 0;
}

SpriteHandle fillSprite(Image *inImage, bool inTransparentLowerLeftCorner) {
    return new SpriteGL(inImage, inTransparentLowerLeftCorner, 1, 1, getTransparentCroppingOn());
}

SpriteHandle fillSprite(unsigned char *inRGBA, unsigned int inWidth, unsigned int inHeight) {
    return new SpriteGL(false, inRGBA, inWidth, inHeight, 1, 1, getTransparentCroppingOn());
}

SpriteHandle fillSprite(RawRGBAImage *inRawImage) {
    return spriteFromRaw(inRawImage);
}

// Gathers the global settings in one go, so that prepareSprite can work from the options alone
// without reading switches that may change meanwhile.
SpriteTextureOptions getSpriteTextureOptions() {
    SpriteTextureOptions o;
    o.crop = getTransparentCroppingOn();
    o.mipMaps = SpriteGL::getMipMapGeneration();
    // The 0 is never used as a limit: prepareSprite reads largestSide only when mipmaps are
    // wanted.
    o.largestSide = o.mipMaps ? largestTextureSide() : 0;
    return o;
}

// Keeps inRGBA without copying it, so the caller gives the buffer up, and it must come from new[]
// to match the delete[] in freePreparedSprite. The radii are filled in only when cropping, and the
// chain may be used only if chainBuilt is set.
PreparedSprite *prepareSprite(unsigned char *inRGBA, unsigned int inWidth,
                              unsigned int inHeight, const SpriteTextureOptions &inOptions) {
    PreparedSprite *p = new PreparedSprite;
    p->rgba = inRGBA;
    p->width = inWidth;
    p->height = inHeight;
    p->cropped = inOptions.crop;
    // Cropped to the box before the expansion, as a sprite made at once is.
    if (inOptions.crop) {
        int w = (int)inWidth;
        p->radii = findColoredRadii(w, (int)inHeight, [&](int inX, int inY) {
            // Alpha is the fourth byte of a pixel: in an image 4 wide, pixel (1, 2) has it at (2 *
            // 4 + 1) * 4 + 3 = 39. The cast to size_t keeps the index from overflowing an int in
            // large images.
            return inRGBA[((size_t)inY * w + inX) * 4 + 3] != 0;
        });
    }
    // Has to come before the mipmap chain, which is built from these bytes and so takes in the
    // expanded edges.
    expandTextureEdges(inRGBA, inWidth, inHeight);
    p->mipMap = inOptions.mipMaps;
    p->chainBuilt = inOptions.mipMaps && buildMipmapChain(4, inWidth, inHeight, inRGBA,
                                                          inOptions.largestSide, &p->chain);
    return p;
}

// Deletes only the struct, since the texture now owns the bytes. The pointer is dead afterwards
// and must not go to freePreparedSprite too.
SpriteHandle fillPreparedSprite(PreparedSprite *inPrepared) {
    SpriteGL *sprite = new SpriteGL(inPrepared);
    delete inPrepared;
    return sprite;
}

// For a prepared sprite that will not be filled: here the bytes still belong to the struct and go
// with it.
void freePreparedSprite(PreparedSprite *inPrepared) {
    if (inPrepared == NULL) {
        return;
    }
    delete[] inPrepared->rgba;
    delete inPrepared;
}

// Takes one byte for each pixel, not four.
SpriteHandle fillSpriteAlphaOnly(unsigned char *inA, unsigned int inWidth,
                                 unsigned int inHeight) {
    return new SpriteGL(true, inA, inWidth, inHeight, 1, 1, getTransparentCroppingOn());
}

SpriteHandle loadSprite(const char *inTGAFileName, bool inTransparentLowerLeftCorner) {
    return loadSpriteFrom(inTGAFileName, inTransparentLowerLeftCorner, true);
}

SpriteHandle loadSpriteBase(const char *inTGAFileName, bool inTransparentLowerLeftCorner) {
    return loadSpriteFrom(inTGAFileName, inTransparentLowerLeftCorner, false);
}

// NULL is accepted, as deleting a null pointer does nothing.
void freeSprite(SpriteHandle inSprite) {
    delete asSprite(inSprite);
}

int getSpriteWidth(SpriteHandle inSprite) {
    if (inSprite == NULL) {
        return 0;
    }
    return asSprite(inSprite)->getWidth();
}

int getSpriteHeight(SpriteHandle inSprite) {
    if (inSprite == NULL) {
        return 0;
    }
    return asSprite(inSprite)->getHeight();
}

// The offset stays with the sprite for later draws until it is set again.
void setSpriteCenterOffset(SpriteHandle inSprite, doublePair inOffset) {
    if (inSprite == NULL) {
        return;
    }
    asSprite(inSprite)->setCenterOffset(inOffset);
}

// A NULL sprite draws nothing and is not counted, so callers may pass on the result of a failed
// load. Sprites made here have a single frame, hence frame 0.
void drawSprite(SpriteHandle inSprite, doublePair inCenter, double inZoom, double inRotation,
                bool inFlipH) {
    if (inSprite == NULL) {
        return;
    }
    asSprite(inSprite)->draw(0, inCenter, inZoom, inRotation, inFlipH);
    numSpritesDrawn += 1;
}

void drawSprite(SpriteHandle inSprite, doublePair inCenter, FloatColor inCornerColors[4],
                double inZoom, double inRotation, bool inFlipH) {
    if (inSprite == NULL) {
        return;
    }
    asSprite(inSprite)->draw(0, inCenter, inZoom, inRotation, inFlipH, inCornerColors);
    numSpritesDrawn += 1;
}

// The corners fix place, size and turn, so there is no zoom, rotation or flip to pass.
void drawSprite(SpriteHandle inSprite, doublePair inCornerPos[4], FloatColor inCornerColors[4]) {
    if (inSprite == NULL) {
        return;
    }
    asSprite(inSprite)->draw(0, inCornerPos, inCornerColors);
}

void drawSpriteAlphaOnly(SpriteHandle inSprite, doublePair inCenter, double inZoom,
                         double inRotation, bool inFlipH) {
    if (inSprite == NULL) {
        return;
    }
    // Colour from the draw colour alone, alpha from texture times draw colour.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PRIMARY_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    // Alpha is the product of both sources: 0.5 in the texture and 0.8 in the draw colour give
    // 0.4.
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_PRIMARY_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
    drawSprite(inSprite, inCenter, inZoom, inRotation, inFlipH);
    // Only the mode has to change back, since GL ignores the combine settings above while the mode
    // is not GL_COMBINE.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

void startCountingSpritesDrawn() {
    numSpritesDrawn = 0;
}

// Reading the count neither stops nor resets it; startCountingSpritesDrawn sets it back to 0.
double endCountingSpritesDrawn() {
    return numSpritesDrawn;
}

// Pixels are counted in SpriteGL, apart from the sprite count kept here, so either count can be
// taken without the other.
void startCountingSpritePixelsDrawn() {
    SpriteGL::startCountingPixels();
}

double endCountingSpritePixelsDrawn() {
    return SpriteGL::stopCountingPixels();
}

/*
 * Makes a sprite's alpha from a picture's first channel over plain white; loadWhiteSprite owns the
 * picture it reads and deletes it once the sprite is made.
 */
#include "gameSource/content/whiteSprites.h"

#include <string.h>

#include "brassLoom/graphics/Image.h"
#include "brassLoom/graphics/tgaFiles.h"

SpriteHandle loadWhiteSprite(const char *inTGAFileName, int *outW, int *outH) {
    Image *image = readTGAFile(inTGAFileName);
    if (image == NULL) {
        return NULL;
    }
    if (outW != NULL) {
        *outW = image->getWidth();
    }
    if (outH != NULL) {
        *outH = image->getHeight();
    }
    SpriteHandle sprite = fillWhiteSprite(image);
    delete image;
    return sprite;
}

SpriteHandle fillWhiteSprite(Image *inImage) {
    int w = inImage->getWidth();
    int h = inImage->getHeight();
    size_t numPixels = (size_t)w * (size_t)h;
    Image white(w, h, 4, false);
    for (int c = 0; c < 3; c++) {
        double *channel = white.getChannel(c);
        for (size_t i = 0; i < numPixels; i++) {
            channel[i] = 1.0;
        }
    }
    // Channels hold one double per pixel, so a straight copy works: a picture value of 0.25
    // becomes white at quarter opacity.
    memcpy(white.getChannel(3), inImage->getChannel(0), numPixels * sizeof(double));
    return fillSprite(&white, false);
}

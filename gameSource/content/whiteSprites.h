#ifndef TANDREL_GAMESOURCE_WHITESPRITES_H
#define TANDREL_GAMESOURCE_WHITESPRITES_H

#include <stddef.h>

#include "brassLoom/game/gameGraphics.h"

class Image;

// White sprites for the pages: a grey-scale picture becomes a sprite that is white everywhere
// and as opaque as the picture is bright, so that it takes any draw colour.

// Reads the named TGA file of the "graphics" folder; NULL when that fails. Stores width and
// height where the pointers are given (either may be NULL). The caller frees the sprite.
SpriteHandle loadWhiteSprite(const char *inTGAFileName, int *outW = NULL, int *outH = NULL);

// A sprite of the image's size, white, with the image's first channel as alpha. The image
// stays the caller's.
SpriteHandle fillWhiteSprite(Image *inImage);

#endif

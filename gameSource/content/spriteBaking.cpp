// Baking several placed sprites into one new sprite of the bank (an editor-side operation).

#include <math.h>
#include <stdio.h>

#include "brassLoom/graphics/Image.h"
#include "brassLoom/graphics/tgaFiles.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/spriteBank.h"

namespace {

// One part's picture after mirroring and quarter turns, with its centre relative to the
// composite's origin in pixels (x right, y down).
struct PlacedPart {
    // Allocated by transformPart through readPart; bakeSprite deletes it once the part has been
    // composited.
    Image *image;
    double centerX, centerY;
    // Chooses the blend in compositePart: a multiplicative part tints what lies below it and adds
    // no alpha of its own.
    char multiplicative;
    FloatRGB color;
};

// Doubles from 1 until the value fits, so 20 gives 32, 32 stays 32, and anything up to 1 gives 1.
int nextPowerOfTwo(int inValue) {
    int p = 1;
    while (p < inValue) {
        p *= 2;
    }
    return p;
}

// A new image: the source mirrored (when asked), then turned clockwise by inQuarterTurns,
// always with four channels (a picture without alpha is opaque).
Image *transformPart(Image *inSource, char inFlip, int inQuarterTurns) {
    int w = inSource->getWidth();
    int h = inSource->getHeight();
    // An odd number of quarter turns exchanges width and height. inQuarterTurns must already lie
    // in 0 to 3, as readPart ensures, since other values fall through to the unturned case below.
    bool swap = (inQuarterTurns % 2) == 1;
    int outW = swap ? h : w;
    int outH = swap ? w : h;
    Image *out = new Image(outW, outH, 4, true);
    int numChannels = inSource->getNumChannels();
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            // Mirroring changes only the column read from, while u and v come from the unmirrored
            // x and y. That makes the mirror happen before the turn, the order transformOffset
            // also follows.
            int sx = inFlip ? w - 1 - x : x;
            // Clockwise on screen with rows downward.
            int u = x, v = y;
            // For one turn of a picture 4 wide and 2 high, the top left pixel (0, 0) goes to (1,
            // 0), the top right of the 2 by 4 result.
            switch (inQuarterTurns) {
                case 1: u = h - 1 - y; v = x; break;
                case 2: u = w - 1 - x; v = h - 1 - y; break;
                case 3: u = y; v = w - 1 - x; break;
                default: break;
            }
            int source = y * w + sx;
            int dest = v * outW + u;
            for (int c = 0; c < 3 && c < numChannels; c++) {
                out->getChannel(c)[dest] = inSource->getChannel(c)[source];
            }
            out->getChannel(3)[dest] = numChannels >= 4 ? inSource->getChannel(3)[source] : 1.0;
        }
    }
    return out;
}

// Rotates an offset (x right, y down) clockwise by quarter turns, after an optional mirror.
void transformOffset(double *inOutX, double *inOutY, char inFlip, int inQuarterTurns) {
    // Must mirror and turn exactly as transformPart does, or the anchor would drift off its
    // picture. For example (3, 1) with one turn becomes (-1, 3), and with a mirror first (-1, -3).
    double x = inFlip ? -*inOutX : *inOutX;
    double y = *inOutY;
    for (int t = 0; t < inQuarterTurns; t++) {
        double newX = -y;
        y = x;
        x = newX;
    }
    *inOutX = x;
    *inOutY = y;
}

// Fills outPart from the sprite's TGA file and its bank record. On false outPart is left
// untouched, so the caller can use the same slot for the next part.
bool readPart(int inID, doublePair inPos, double inRot, char inFlip, FloatRGB inColor,
              PlacedPart *outPart) {
    char *path = autoSprintf("sprites/%d.tga", inID);
    Image *source = readTGAFileBase(path);
    delete[] path;
    if (source == NULL) {
        printf("Sprite %d has no image to bake, left out\n", inID);
        return false;
    }
    // inRot counts whole turns and is rounded to the nearest quarter: 0.3 gives 1.2 and so one
    // quarter turn. The remainder keeps the sign in C++, so -0.25 gives -1, which the correction
    // below turns into 3.
    int quarterTurns = (int)lround(inRot * 4) % 4;
    if (quarterTurns < 0) {
        quarterTurns += 4;
    }
    outPart->image = transformPart(source, inFlip, quarterTurns);
    delete source;
    // The image file can exist without a bank record; the part is then centred on its position and
    // blended normally.
    SpriteRecord *r = getSpriteRecord(inID);
    double anchorX = r != NULL ? r->centerAnchorXOffset : 0;
    double anchorY = r != NULL ? r->centerAnchorYOffset : 0;
    transformOffset(&anchorX, &anchorY, inFlip, quarterTurns);
    // The anchor sits at the part's position; the picture's centre lies the anchor offset
    // away from it. Positions have y upward, pictures y downward.
    outPart->centerX = inPos.x - anchorX;
    // With a position of y 10 and a turned anchor offset of 2, the centre lies at -12, that is 12
    // pixels above the origin.
    outPart->centerY = -inPos.y - anchorY;
    outPart->multiplicative = r != NULL && r->multiplicativeBlend;
    outPart->color = inColor;
    return true;
}

// Blends one part over what the canvas already holds, so the order of calls is the stacking order.
// inOriginX and inOriginY are the canvas pixel at which the composite's origin lies.
void compositePart(Image *inOutCanvas, double inOriginX, double inOriginY, PlacedPart *inPart) {
    Image *p = inPart->image;
    int w = p->getWidth();
    int h = p->getHeight();
    // Centres may be fractional, so the corner is rounded to whole pixels; the part is copied
    // without resampling.
    int left = (int)lround(inOriginX + inPart->centerX - w / 2.0);
    int top = (int)lround(inOriginY + inPart->centerY - h / 2.0);
    int canvasW = inOutCanvas->getWidth();
    int canvasH = inOutCanvas->getHeight();
    const float tint[3] = {inPart->color.r, inPart->color.g, inPart->color.b};
    double *alpha = p->getChannel(3);
    double *canvasAlpha = inOutCanvas->getChannel(3);
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            int cx = left + x;
            int cy = top + y;
            if (cx < 0 || cy < 0 || cx >= canvasW || cy >= canvasH) {
                continue;
            }
            int s = y * w + x;
            int d = cy * canvasW + cx;
            double a = alpha[s];
            for (int c = 0; c < 3; c++) {
                double src = p->getChannel(c)[s] * tint[c];
                double *dst = &inOutCanvas->getChannel(c)[d];
                // Alpha fades the multiplication towards 1: with alpha 0.5 and a tinted source of
                // 0.4 the canvas colour is scaled by 0.7, and with alpha 0 it stays as it was.
                if (inPart->multiplicative) {
                    *dst *= 1 - a + a * src;
                } else {
                    *dst = *dst * (1 - a) + src * a;
                }
            }
            // Only normal parts raise the canvas alpha, added up and capped at 1. As bakeSprite
            // trims by alpha, a multiplicative part cannot widen the resulting picture.
            if (!inPart->multiplicative) {
                canvasAlpha[d] = fmin(1.0, canvasAlpha[d] + a);
            }
        }
    }
}

// Half the extent, from the origin, that holds every part.
void canvasHalfSize(PlacedPart *inParts, int inNumParts, int *outHalfW, int *outHalfH) {
    // The extent is symmetric about the origin, which puts the origin at the canvas centre. A part
    // 32 wide centred at 10 needs 26; the extra pixel added at the end makes it 27 and leaves room
    // for the rounding in compositePart.
    double halfW = 1, halfH = 1;
    for (int i = 0; i < inNumParts; i++) {
        halfW = fmax(halfW, fabs(inParts[i].centerX) + inParts[i].image->getWidth() / 2.0);
        halfH = fmax(halfH, fabs(inParts[i].centerY) + inParts[i].image->getHeight() / 2.0);
    }
    *outHalfW = (int)ceil(halfW) + 1;
    *outHalfH = (int)ceil(halfH) + 1;
}

}  // namespace


// Composites the parts in array order, later ones on top, trims the result to its visible box,
// pads it to powers of two and adds it to the bank. Returns the new sprite's id, or a negative
// value when nothing is visible or addSprite fails.
int bakeSprite(const char *inTag, int inNumSprites, int *inSpriteIDs, doublePair *inSpritePos,
               double *inSpriteRot, char *inSpriteHFlips, FloatRGB *inSpriteColors) {
    PlacedPart *parts = new PlacedPart[inNumSprites > 0 ? inNumSprites : 1];
    int numParts = 0;
    for (int i = 0; i < inNumSprites; i++) {
        // numParts advances only on success, which keeps the usable parts packed at the front in
        // their original order.
        if (readPart(inSpriteIDs[i], inSpritePos[i], inSpriteRot[i], inSpriteHFlips[i],
                     inSpriteColors[i], &parts[numParts])) {
            numParts++;
        }
    }
    int halfW = 0, halfH = 0;
    canvasHalfSize(parts, numParts, &halfW, &halfH);
    Image canvas(2 * halfW, 2 * halfH, 4, true);
    for (int i = 0; i < numParts; i++) {
        compositePart(&canvas, halfW, halfH, &parts[i]);
        delete parts[i].image;
    }
    delete[] parts;

    // The bounds start inverted, so maxX still being -1 after the scan means that no pixel had any
    // alpha. This also covers the case where no part could be read.
    int minX = canvas.getWidth(), maxX = -1, minY = canvas.getHeight(), maxY = -1;
    double *alpha = canvas.getChannel(3);
    for (int y = 0; y < canvas.getHeight(); y++) {
        for (int x = 0; x < canvas.getWidth(); x++) {
            if (alpha[y * canvas.getWidth() + x] > 0) {
                minX = x < minX ? x : minX;
                maxX = x > maxX ? x : maxX;
                minY = y < minY ? y : minY;
                maxY = y > maxY ? y : maxY;
            }
        }
    }
    if (maxX < 0) {
        printf("Nothing visible to bake into sprite %s\n", inTag);
        return -1;
    }
    int trimW = maxX - minX + 1;
    int trimH = maxY - minY + 1;
    int outW = nextPowerOfTwo(trimW);
    int outH = nextPowerOfTwo(trimH);
    // The trimmed box is centred in the padded picture: 20 visible columns in a width of 32 get 6
    // on either side. With an odd remainder the extra column goes to the right, and likewise the
    // extra row to the bottom.
    int padX = (outW - trimW) / 2;
    int padY = (outH - trimH) / 2;
    Image *result = new Image(outW, outH, 4, true);
    for (int c = 0; c < 4; c++) {
        double *src = canvas.getChannel(c);
        double *dst = result->getChannel(c);
        for (int y = 0; y < trimH; y++) {
            for (int x = 0; x < trimW; x++) {
                dst[(y + padY) * outW + x + padX] = src[(y + minY) * canvas.getWidth() + x + minX];
            }
        }
    }
    // The anchor lies where the composite's origin was, relative to the trimmed box's centre.
    int anchorX = halfW - (minX + maxX) / 2 - 1;
    // The sign matches readPart, which subtracts the anchor to find the centre. With halfH 27 and
    // visible rows 21 to 52, the sum 73 halves to 36 and the anchor is -10, so the picture's
    // centre lies 10 pixels below the origin. The final 1 makes up for the rows being inclusive
    // and the halving rounding down.
    int anchorY = halfH - (minY + maxY) / 2 - 1;
    SpriteHandle sprite = fillSprite(result, false);
    int id = addSprite(inTag, sprite, result, false, anchorX, anchorY);
    // The handle is released here only when the bank did not take it; after a successful add it
    // must stay alive. The image is deleted in both cases.
    if (id < 0 && sprite != NULL) {
        freeSprite(sprite);
    }
    delete result;
    return id;
}

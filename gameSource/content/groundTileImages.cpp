#include "gameSource/content/groundTileImages.h"

#include <math.h>

#include "brassLoom/graphics/Image.h"
#include "brassLoom/graphics/filters/BoxBlurFilter.h"
#include "commonSource/fractalNoise.h"

namespace {

const int kHalfCell = groundCellSize / 2;

// Taken from the sheet once around: a ragged tile never reaches further than half a cell past
// either edge, and a sheet is at least one cell wide.
int wrapOnce(int inCoordinate, int inSize) {
    if (inCoordinate >= inSize) {
        return inCoordinate - inSize;
    }
    if (inCoordinate < 0) {
        return inCoordinate + inSize;
    }
    return inCoordinate;
}

void copyColor(Image *inSheet, int inCellX, int inCellY, Image *inTile) {
    int sheetWide = inSheet->getWidth();
    int sheetHigh = inSheet->getHeight();
    int startX = groundCellSize * inCellX - kHalfCell;
    int startY = groundCellSize * inCellY - kHalfCell;
    for (int c = 0; c < 3; c++) {
        double *source = inSheet->getChannel(c);
        double *dest = inTile->getChannel(c);
        for (int j = 0; j < raggedGroundTileSize; j++) {
            int sy = wrapOnce(startY + j, sheetHigh);
            for (int i = 0; i < raggedGroundTileSize; i++) {
                int sx = wrapOnce(startX + i, sheetWide);
                dest[j * raggedGroundTileSize + i] = source[sy * sheetWide + sx];
            }
        }
    }
}

// Opaque inside a circle round the tile centre whose radius wanders with the noise from just
// past the cell's corners to near the tile's edge.
void drawRoundAlpha(double *inAlpha) {
    int cornerRadius = (int)sqrt(2.0 * kHalfCell * kHalfCell);
    double targetRadius = cornerRadius + 1;
    double wiggleScale = groundCellSize * 0.95 - targetRadius;
    // The noise is in [0, 1], so only the ring between these radii needs it.
    double maxRadius = targetRadius + wiggleScale;

    int centre = raggedGroundTileSize / 2;
    for (int j = 0; j < raggedGroundTileSize; j++) {
        for (int i = 0; i < raggedGroundTileSize; i++) {
            double r = sqrt((double)((i - centre) * (i - centre) + (j - centre) * (j - centre)));
            bool outside;
            if (r <= targetRadius) {
                outside = false;
            } else if (r > maxRadius) {
                outside = true;
            } else {
                outside = r > targetRadius + getXYFractal(i, j, 0, 0.5) * wiggleScale;
            }
            inAlpha[j * raggedGroundTileSize + i] = outside ? 0 : 1;
        }
    }
}

// A solid square over the cell grown by the blur radius, and nothing at or past its right and
// bottom edges, so that the blur fades the tile out exactly where the next cell begins.
void drawSquareAndCut(double *inAlpha, int inBlurRadius) {
    int low = kHalfCell - inBlurRadius;
    int high = kHalfCell + groundCellSize + 1 + inBlurRadius;
    for (int j = 0; j < raggedGroundTileSize; j++) {
        for (int i = 0; i < raggedGroundTileSize; i++) {
            double *a = &inAlpha[j * raggedGroundTileSize + i];
            if (i >= low && i <= high && j >= low && j <= high) {
                *a = 1;
            }
            if (i >= high || j >= high) {
                *a = 0;
            }
        }
    }
}

}  // namespace

Image *makeSquareGroundTile(Image *inSheet, int inCellX, int inCellY) {
    return inSheet->getSubImage(groundCellSize * inCellX, groundCellSize * inCellY,
                                groundCellSize, groundCellSize);
}

Image *makeRaggedGroundTile(Image *inSheet, int inCellX, int inCellY, int inBlurRadius) {
    // The tile's noise is seeded per cell so that every build gives the same edge; whoever
    // uses the noise next must find the seeds as they were.
    uint32_t oldSeedA, oldSeedB;
    getXYRandomSeed(&oldSeedA, &oldSeedB);
    setXYRandomSeed(237u * (uint32_t)inCellY + (uint32_t)inCellX, 0);

    Image *tile = new Image(raggedGroundTileSize, raggedGroundTileSize, 4, true);
    copyColor(inSheet, inCellX, inCellY, tile);

    double *alpha = tile->getChannel(3);
    drawRoundAlpha(alpha);
    drawSquareAndCut(alpha, inBlurRadius);
    if (inBlurRadius > 0) {
        BoxBlurFilter blur(inBlurRadius);
        tile->filter(&blur, 3);
    }

    setXYRandomSeed(oldSeedA, oldSeedB);
    return tile;
}

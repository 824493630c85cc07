#ifndef GAMESOURCE_GROUNDTILEIMAGES_H
#define GAMESOURCE_GROUNDTILEIMAGES_H

class Image;

// The pictures of ground tiles, cut from a biome's sheet of 128 x 128 cells. Every image
// returned is new and belongs to the caller. Main thread only (the ragged tile uses the fractal
// noise, whose seeds are module state).

// Side of one ground cell in sheet pixels.
const int groundCellSize = 128;

// Side of a ragged tile: the cell with a margin of half a cell all round.
const int raggedGroundTileSize = 2 * groundCellSize;

// Blur radii that keep the ragged tile's solid square and cut inside the tile.
const int minGroundTileBlurRadius = 0;
const int maxGroundTileBlurRadius = 62;

// The cell (inCellX, inCellY) of the sheet as a 128 x 128 image with all of the sheet's
// channels. The cell must lie inside the sheet.
Image *makeSquareGroundTile(Image *inSheet, int inCellX, int inCellY);

// The 256 x 256 tile of the cell and the neighbouring texture around it (wrapping round the
// sheet), with an alpha channel that is opaque over the cell, cut straight at its right and
// bottom, ragged along a noisy circle in the left and top margins, and softened by a box blur
// of inBlurRadius (0 to 62; 0 means no blur). The sheet needs at least 3 channels and whole
// cells; its alpha is not used. The same sheet, cell and radius always give the same pixels;
// the noise seeds are the same afterwards as before.
Image *makeRaggedGroundTile(Image *inSheet, int inCellX, int inCellY, int inBlurRadius);

#endif

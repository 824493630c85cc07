/*
 * Draws the ground and one cell highlight into a real 1280 x 720 window and reads pixels back, so
 * the blended result is checked and not just the calls made. The ground pass has to come first,
 * since the highlight is partly transparent and its pixel mixes with the tint beneath.
 */
#include <gtest/gtest.h>

#include <vector>

#include "brassLoom/util/random/JenkinsRandomSource.h"
#include "commonSource/fractalNoise.h"
#include "gameSource/liveWorld/draw/ground.h"
#include "gameSource/liveWorld/draw/worldOverlays.h"
#include "tests/support/GLTestWindow.h"

namespace {

SpriteHandle solidSprite(int inSize, unsigned char inR, unsigned char inG, unsigned char inB) {
    std::vector<unsigned char> rgba((size_t)inSize * inSize * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = inR;
        rgba[i + 1] = inG;
        rgba[i + 2] = inB;
        rgba[i + 3] = 255;
    }
    return fillSprite(rgba.data(), inSize, inSize);
}

}  // namespace

// One frame's ground and outline in a real window: a biome without sprites shows the no-biome
// sheet in its own tint, and the outline of the cell under the mouse lightens its cell.
TEST(WorldFrameWindow, GroundTintAtTheCentreAndAHighlight) {
    GLTestWindow window(1280, 720);
    ASSERT_TRUE(window.isOpen()) << window.error();
    window.clear(0, 0, 0, 1);

    // Opaque white leaves the tint unchanged, so the pixel read back at the centre is the tint
    // itself.
    SpriteHandle white = solidSprite(128, 255, 255, 255);
    SpriteHandle tile = white;
    SpriteHandle *row = &tile;
    GroundSpriteSet noBiome = {-1, 1, 1, &row, &row, white};
    // Biome 5 lies past this two-slot array and so has no set of its own; the set with biome -1 in
    // the last slot supplies the sheet.
    GroundSpriteSet *sets[2] = {NULL, &noBiome};
    groundSprites = sets;
    groundSpritesArraySize = 2;

    JenkinsRandomSource r(1);
    MapWindow map(&r);
    for (int i = 0; i < map.numCells(); i++) {
        map.mMapBiomes[i] = 5;
        map.mMapFloors[i] = 0;
        map.mMap[i] = 0;
        map.mMapCellDrawnFlags[i] = false;
    }
    FrameWindows w = computeFrameWindows({0, 0}, map);
    SimpleVector<int> noStones;
    drawGroundTiles(w, &map, &noStones);

    CellHighlight cells;
    cells.mCurMouseOverCell = map.getMapPos(3, 0);
    cells.mCurMouseOverCellFade = 1;
    OverlaySprites sprites;
    sprites.cellBorder = white;
    drawCellHighlights(map, &cells, sprites);

    GLTestWindow::Pixel centre = window.readWorldPixel(0, 0);
    int tint[3] = {(int)(255 * getXYRandom(5, 5)), (int)(255 * getXYRandom(5, 105)),
                   (int)(255 * getXYRandom(5, 305))};
    EXPECT_NEAR(centre.r, tint[0], 2);
    EXPECT_NEAR(centre.g, tint[1], 2);
    EXPECT_NEAR(centre.b, tint[2], 2);

    GLTestWindow::Pixel lit = window.readWorldPixel(3 * 128, 0);
    // White at opacity 0.5625 over the tint: a channel of 100 would read 0.5625 * 255 + 0.4375 *
    // 100, about 187.
    double a = 0.75 * 0.75;
    EXPECT_NEAR(lit.r, a * 255 + (1 - a) * tint[0], 3);
    EXPECT_NEAR(lit.g, a * 255 + (1 - a) * tint[1], 3);

    // These globals point at arrays on this test's stack, which must not be reachable once it
    // returns.
    groundSprites = NULL;
    groundSpritesArraySize = 0;
    freeSprite(white);
}

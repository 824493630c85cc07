#ifndef TANDREL_GAMESOURCE_LIVEWORLD_DRAW_GROUND_H
#define TANDREL_GAMESOURCE_LIVEWORLD_DRAW_GROUND_H

#include "brassLoom/game/gameGraphics.h"
#include "brassLoom/util/SimpleVector.h"
#include "gameSource/content/groundSprites.h"
#include "gameSource/liveWorld/draw/frameComposition.h"
#include "gameSource/liveWorld/map/mapWindow.h"

// The bottom layers of the world frame: biome ground tiles with blended edges (a whole sheet
// where a biome's texture repeats with no edge in or around it), the culvert stones of the
// valley rows, and the two screen-filling overlay textures. Main thread, inside the draw.

// The culvert rows: every inSpacing rows shifted by inOffset (the "VS" message; 40 and 0 at
// start). A spacing of 0 or below puts stones on no row.
void setValleyRows(int inSpacing, int inOffset);
bool isCulvertRow(int inWorldY);

// inCoord modulo inCount made non-negative (-1 of 4 gives 3); 0 for a count below 1.
int groundTileIndex(int inCoord, int inCount);

// The set drawn for biome inBiome (-1 none), or NULL when even the no-biome set is missing.
// *outTinted tells that the biome had no set of its own and takes its steady tint.
GroundSpriteSet *groundSetFor(int inBiome, bool *outTinted);

// Whether the cell's floor covers the ground (a floor that is not noCover). A valid map index.
bool isCoveredByFloor(const MapWindow &inMap, int inTileIndex);

// The ground tiles then the culvert stones over the ground window; sets the map's
// mMapCellDrawnFlags for the covered cells inside the map window.
void drawGroundTiles(const FrameWindows &inWindows, MapWindow *ioMap,
                     SimpleVector<int> *inCulvertStoneSpriteIDs);

// The sounds a floor's animation makes on its beat (the page passes its animation sounds).
class FloorSoundHook {
    public:
        virtual ~FloorSoundHook() {}
        virtual void handleFloorSound(int inFloorID, double inOldFrameCount,
                                      double inNewFrameCount, int inWorldX, int inWorldY) = 0;
};

// The floors of the object window, with the halves of the neighbours' floors under
// floor-hugging objects and the split sprite between two different ones. Floor animations
// advance one frame per draw and sound, except while the map is pulled (inMapPull).
void drawFloors(const FrameWindows &inWindows, MapWindow *ioMap, bool inMapPull,
                double inFrameRateFactor, SpriteHandle inFloorSplitSprite,
                FloorSoundHook *inSound);

// The multiplied then the added overlay: nine blocks of the four sprites around the view
// centre snapped to the blocks' grid. Left out when a sprite is missing or has no size.
void drawGroundOverlay(doublePair inViewCenter, SpriteHandle inOverlay[4]);

#endif

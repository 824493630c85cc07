#ifndef TANDREL_GAMESOURCE_LIVEWORLD_MAP_MAPWINDOW_H
#define TANDREL_GAMESOURCE_LIVEWORLD_MAP_MAPWINDOW_H

#include <memory>

#include "brassLoom/math/GridPos.h"
#include "brassLoom/math/doublePair.h"
#include "brassLoom/util/SimpleVector.h"
#include "brassLoom/util/random/RandomSource.h"
#include "gameSource/content/SoundUsage.h"
#include "gameSource/content/animationRecord.h"

// The snapshot of one cell's object with its animation and slide state. Copies copy the stacks
// element by element.
struct ExtraMapObject {
    int objectID = 0;
    double moveSpeed = 0;
    doublePair moveOffset = {0, 0};
    double animationFrameCount = 0;
    double animationLastFrameCount = 0;
    double animationFrozenRotFrameCount = 0;
    AnimType curAnimType = ground;
    AnimType lastAnimType = ground;
    double lastAnimFade = 0;
    bool flip = false;
    SimpleVector<int> containedStack;
    SimpleVector<SimpleVector<int>> subContainedStack;
};

// The client's square window of the world map around the player: mMapD x mMapD cells kept in
// parallel arrays, row-major (index = mapY x mMapD + mapX). World cell (x, y) lies at
// mapX = x + mMapD / 2 - mMapOffsetX, mapY = y + mMapD / 2 - mMapOffsetY. The live-world page owns
// one; the map messages fill it, the renderer, path search and pointer input read it. Main
// thread only.
//
// Cell positions from the server are trusted to lie within 2^29 of the window (the link refuses
// others); the window's own arithmetic is done in 64 bits all the same, so no position can make
// it overflow.
class MapWindow {
    public:
        // Allocates the arrays for a window of inSide x inSide cells (the page's is 64 a side;
        // fuzz targets ask for a smaller one) and clears them with draws from inRandSource.
        explicit MapWindow(RandomSource *inRandSource, int inSide = 64);
        MapWindow(const MapWindow &) = delete;
        MapWindow &operator=(const MapWindow &) = delete;

        // The window position of a world cell, inside the window or not (clamped to the int
        // range far outside it).
        GridPos getMapPos(int inWorldX, int inWorldY) const;

        // The array index of a world cell, or -1 when it lies outside the window.
        int getMapIndex(int inWorldX, int inWorldY) const;

        // Every cell to "not yet received": object, biome and floor -1, both animation frame
        // counts and the floor frame count random whole numbers from 0 to 10000 (drawn per cell in
        // that order), everything else at rest. The stacks are left as they are.
        void clearMap(RandomSource *inRandSource);

        // Moves the window so that it is centred on a map chunk of inSizeX x inSizeY cells whose
        // corner is client cell (inChunkX, inChunkY). Cells still inside keep all their state; new
        // cells start not yet received, their animation phases keyed to their position. The
        // sliding objects, kept by world cell, are not touched.
        void recenterForChunk(int inChunkX, int inChunkY, int inSizeX, int inSizeY);

        // A snapshot of cell inMapI (0 to mMapD x mMapD - 1).
        ExtraMapObject copyFromMap(int inMapI) const;

        // The reverse of copyFromMap: writes the snapshot's fields, stacks copied, into cell
        // inMapI. Biome, floor, drop state, the frozen-rotation flag, the floor frame count and
        // the placed flag stay.
        void putInMap(int inMapI, const ExtraMapObject *inObj);

        // Forgets the server-to-client offset: unset and (0, 0).
        void unsetGlobalOffset();

        int numCells() const { return mMapD * mMapD; }

        // Side of the window in cells.
        const int mMapD;

        // Object id: -1 not yet received, 0 empty.
        std::unique_ptr<int[]> mMap;
        // Ground biome, -1 not yet received.
        std::unique_ptr<int[]> mMapBiomes;
        // Floor object id, -1 not yet received, 0 none.
        std::unique_ptr<int[]> mMapFloors;
        // The renderer's per-frame scratch: the cell was drawn already.
        std::unique_ptr<bool[]> mMapCellDrawnFlags;
        std::unique_ptr<double[]> mMapAnimationFrameCount;
        std::unique_ptr<double[]> mMapAnimationLastFrameCount;
        std::unique_ptr<double[]> mMapAnimationFrozenRotFrameCount;
        std::unique_ptr<bool[]> mMapAnimationFrozenRotFrameCountUsed;
        std::unique_ptr<int[]> mMapFloorAnimationFrameCount;
        std::unique_ptr<AnimType[]> mMapCurAnimType;
        std::unique_ptr<AnimType[]> mMapLastAnimType;
        // Weight of the last animation, 1 falling to 0.
        std::unique_ptr<double[]> mMapLastAnimFade;
        // Offset in cells from which a just-dropped object settles.
        std::unique_ptr<doublePair[]> mMapDropOffsets;
        std::unique_ptr<double[]> mMapDropRot;
        // The sound of the landing drop; blankSoundUsage when none. Not owned: the usages
        // belong to the object bank.
        std::unique_ptr<SoundUsage[]> mMapDropSounds;
        // Offset in cells of a sliding object, shrinking to 0, at mMapMoveSpeeds cells a second.
        std::unique_ptr<doublePair[]> mMapMoveOffsets;
        std::unique_ptr<double[]> mMapMoveSpeeds;
        std::unique_ptr<bool[]> mMapTileFlips;
        std::unique_ptr<SimpleVector<int>[]> mMapContainedStacks;
        std::unique_ptr<SimpleVector<SimpleVector<int>>[]> mMapSubContainedStacks;
        // The object was put there by a person.
        std::unique_ptr<bool[]> mMapPlayerPlacedFlags;

        // The client world cell at the window's centre.
        int mMapOffsetX = 0;
        int mMapOffsetY = 0;

        // Server cell minus client cell, once the first map chunk set it.
        bool mMapGlobalOffsetSet = false;
        GridPos mMapGlobalOffset = {0, 0};

    private:
        // Everything but the random frame counts and the stacks to the cleared state.
        void restCell(int inMapI);
};

#endif

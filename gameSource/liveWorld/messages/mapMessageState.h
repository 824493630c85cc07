#ifndef TANDREL_GAMESOURCE_LIVEWORLD_MESSAGES_MAPMESSAGESTATE_H
#define TANDREL_GAMESOURCE_LIVEWORLD_MESSAGES_MAPMESSAGESTATE_H

#include <memory>
#include <vector>

#include "brassLoom/util/SimpleVector.h"

// What the map messages keep besides the map window. The page owns one.
struct MapMessageState {
    // Biomes where walking is dangerous, with their names (spaces for "_"), parallel.
    SimpleVector<int> mBadBiomeIndices;
    std::vector<std::unique_ptr<char[]>> mBadBiomeNames;
};

#endif

/*
 * Keeps one biome list for the program and appends it to the caller's list, filling it with the
 * built-in numbers on the first query if none was set.
 */
#include "gameSource/biomeListStandIn.h"

namespace {

// The biomes that data/ground has sheets for.
const int kContentBiomes[] = {0, 1, 2, 3, 4};

SimpleVector<int> standInBiomes;
// Kept apart from the list's size so that an empty list can be set.
bool biomesSet = false;

}  // namespace

void getAllBiomes(SimpleVector<int> *inListToFill) {
    if (!biomesSet) {
        setStandInBiomes(kContentBiomes, (int)(sizeof(kContentBiomes) / sizeof(kContentBiomes[0])));
    }
    for (int i = 0; i < standInBiomes.size(); i++) {
        inListToFill->push_back(standInBiomes.getElementDirect(i));
    }
}

void setStandInBiomes(const int *inBiomes, int inNumBiomes) {
    standInBiomes.deleteAll();
    for (int i = 0; i < inNumBiomes; i++) {
        standInBiomes.push_back(inBiomes[i]);
    }
    biomesSet = true;
}

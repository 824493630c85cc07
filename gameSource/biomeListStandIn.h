#ifndef GAMESOURCE_BIOMELISTSTANDIN_H
#define GAMESOURCE_BIOMELISTSTANDIN_H

#include "brassLoom/util/SimpleVector.h"

// Stands in for the object bank's biome list until the object bank exists. It answers with a
// list of its own: the biomes the project's ground content has sheets for, unless a list was
// set. Remove this unit when the object queries provide getAllBiomes.

// Appends the sorted distinct biome numbers to the list.
void getAllBiomes(SimpleVector<int> *inListToFill);

// Replaces the answer of getAllBiomes (the numbers are copied).
void setStandInBiomes(const int *inBiomes, int inNumBiomes);

#endif

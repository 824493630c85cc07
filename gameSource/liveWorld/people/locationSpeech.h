#ifndef TANDREL_GAMESOURCE_LIVEWORLD_PEOPLE_LOCATIONSPEECH_H
#define TANDREL_GAMESOURCE_LIVEWORLD_PEOPLE_LOCATIONSPEECH_H

#include <memory>

#include "brassLoom/math/doublePair.h"

// A text left at a map cell.
struct LocationSpeech {
    // World units: cell x 128.
    doublePair pos;
    std::unique_ptr<char[]> speech;
    double fade;
    // Game time the fade starts.
    double fadeETATime;
};

// Most place texts kept; the oldest leaves first.
const int maxLocationSpeech = 4096;

#endif

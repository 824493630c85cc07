// The messages of the people's state (dying, healing, posses, leaving the view, wiggles, turns,
// cravings, heat and food), on the live-world page's units (see messageGroupFuzz.h).
#include "fuzz/messageGroupFuzz.h"

namespace {

const messageType kTypes[] = { DYING, HEALED, POSSE_JOIN, PLAYER_OUT_OF_RANGE, BABY_WIGGLE,
                               FLIP, CRAVING, HEAT_CHANGE, FOOD_CHANGE };

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *inData, size_t inSize) {
    return messageGroupFuzz::run(inData, inSize, kTypes, sizeof(kTypes) / sizeof(kTypes[0]));
}

// The messages of valley spacing, flight destinations and bad biomes, on the live-world page's
// units (see messageGroupFuzz.h).
#include "fuzz/messageGroupFuzz.h"

namespace {

const messageType kTypes[] = { VALLEY_SPACING, FLIGHT_DEST, BAD_BIOMES };

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *inData, size_t inSize) {
    return messageGroupFuzz::run(inData, inSize, kTypes, sizeof(kTypes) / sizeof(kTypes[0]));
}

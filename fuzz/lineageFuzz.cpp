// The messages of family lines, names, curses, curse tokens and curse scores, on the live-world
// page's units (see messageGroupFuzz.h).
#include "fuzz/messageGroupFuzz.h"

namespace {

const messageType kTypes[] = { LINEAGE, NAMES, CURSED, CURSE_TOKEN_CHANGE, CURSE_SCORE };

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *inData, size_t inSize) {
    return messageGroupFuzz::run(inData, inSize, kTypes, sizeof(kTypes) / sizeof(kTypes[0]));
}

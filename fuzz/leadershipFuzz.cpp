// The messages of following, exiles and owners, on the live-world page's units (see
// messageGroupFuzz.h).
#include "fuzz/messageGroupFuzz.h"

namespace {

const messageType kTypes[] = { FOLLOWING, EXILED, OWNER };

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *inData, size_t inSize) {
    return messageGroupFuzz::run(inData, inSize, kTypes, sizeof(kTypes) / sizeof(kTypes[0]));
}

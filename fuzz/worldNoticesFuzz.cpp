// The messages of announcements, war reports, tools, the apocalypse, graves, the view-mode
// camera and photo signatures, on the live-world page's units (see messageGroupFuzz.h).
#include "fuzz/messageGroupFuzz.h"

namespace {

const messageType kTypes[] = { GLOBAL_MESSAGE, WAR_REPORT, LEARNED_TOOL_REPORT,
                               TOOL_EXPERTS, TOOL_SLOTS, APOCALYPSE, APOCALYPSE_DONE, GRAVE,
                               GRAVE_MOVE, GRAVE_OLD, VOG_UPDATE, PHOTO_SIGNATURE };

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *inData, size_t inSize) {
    return messageGroupFuzz::run(inData, inSize, kTypes, sizeof(kTypes) / sizeof(kTypes[0]));
}

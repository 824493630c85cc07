// STAND-IN until the music player exists: silence and no decode buffers. The definitions are
// weak, so the music player's own definitions replace them wherever it is linked in; delete
// this file once it is.

#include <string.h>

#include "brassLoom/game/platforms/SDL/audioDevice.h"

__attribute__((weak)) void getSoundSamples(Uint8 *inBuffer, int inLengthToFillInBytes) {
    memset(inBuffer, 0, inLengthToFillInBytes);
}

__attribute__((weak)) void hintBufferSize(int inLengthToFillInBytes) {
    (void)inLengthToFillInBytes;
}

__attribute__((weak)) void freeHintedBuffers() {
}

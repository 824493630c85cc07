// The headers of map chunks and compressed messages: whatever reads lies within the limits.
#include <stdlib.h>

#include "fuzz/fuzzSupport.h"
#include "gameSource/liveWorld/link/serverLink.h"

// Both parsers get the same text independently, so one input can exercise either header form, and
// a refusal by the first does not stop the second.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *inData, size_t inSize) {
    fuzzSupport::InputText input(inData, inSize, 1 << 12);
    if (input.text() == NULL) {
        return 0;
    }
    MapChunkHeader h;
    if (parseMapChunkHeader(input.text(), &h)) {
        if (h.sizeX < 1 || h.sizeX > kMaxMapChunkSide || h.sizeY < 1 ||
            h.sizeY > kMaxMapChunkSide || h.compressedSize < 1 ||
            h.compressedSize > kMaxMapChunkCompressedBytes || h.binarySize < 1 ||
            h.binarySize > kMaxMapChunkRawBytes) {
            abort();
        }
    }
    // These start uninitialised and are read only after the parser returns true. Zero is out of
    // range for both, as is a negative size.
    int raw, packed;
    if (parseCompressedMessageHeader(input.text(), &raw, &packed)) {
        if (raw < 1 || raw > kMaxCompressedMessageBytes || packed < 1 ||
            packed > kMaxCompressedMessageBytes) {
            abort();
        }
    }
    return 0;
}

// The header line of a playback file, as it comes from outside the program.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "brassLoom/game/platforms/SDL/recordingFile.h"
#include "fuzz/fuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *inData, size_t inSize) {
    FILE *file = fuzzSupport::openInput(inData, inSize, (size_t)1 << 20);
    if (file == NULL) {
        return 0;
    }
    PlaybackHeader header;
    if (readPlaybackHeader(file, "fuzz_saltabc", &header) == playbackHeaderOK) {
        volatile size_t length = strlen(header.customData);
        (void)length;
        delete [] header.customData;
    }
    fclose(file);
    return 0;
}

// The header line of a playback file, as it comes from outside the program.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "brassLoom/game/platforms/SDL/recordingFile.h"
#include "brassLoom/util/log/AppLog.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // Every refused header logs a line; libFuzzer reports on standard error.
    if (freopen("/dev/null", "w", stdout) == NULL) {
        return 0;
    }
    AppLog::setLoggingLevel(0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *inData, size_t inSize) {
    if (inSize == 0 || inSize > (size_t)1 << 20) {
        return 0;
    }
    FILE *file = fmemopen((void *)inData, inSize, "r");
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

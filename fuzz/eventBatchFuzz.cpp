// The frame lines of a playback file, read batch by batch to the end as the window does.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "brassLoom/game/platforms/SDL/playbackBatchReader.h"
#include "fuzz/fuzzSupport.h"

namespace {

// Takes every event and checks that each body handed over is as long as it says.
class CheckingSink : public PlaybackEventSink {
    public:
        void mouseButton(int, int, int, int) override {}
        void mouseDragged(int, int) override {}
        void mouseMoved(int, int) override {}
        void key(bool, int, int, int) override {}
        void specialKey(bool, int, int, int) override {}
        void wholeSecondsTime(bool, double) override {}
        void fractionalTime(bool, double) override {}
        void frameRate(double) override {}
        void minimized() override {}
        void asyncFileDone(int) override {}

        void webEvent(int, int, char *inBody, int inBodyLength) override {
            if (inBody != NULL && (inBodyLength < 0 || inBody[inBodyLength] != '\0')) {
                abort();
            }
            delete [] inBody;
        }

        void socketEvent(int, int, int inNumBodyBytes, char *inBodyHex) override {
            if (inBodyHex != NULL && inBodyHex[2 * (long)inNumBodyBytes] != '\0') {
                abort();
            }
            delete [] inBodyHex;
        }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *inData, size_t inSize) {
    FILE *file = fuzzSupport::openInput(inData, inSize, (size_t)1 << 20);
    if (file == NULL) {
        return 0;
    }
    CheckingSink sink;
    // Every batch read takes at least one byte, so this ends with the input.
    while (readPlaybackBatch(file, (long)inSize, &sink)) {
    }
    fclose(file);
    return 0;
}

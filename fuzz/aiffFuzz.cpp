// The AIFF reader: the input is a whole sound file, read as the sound bank reads its files.
#include <stdlib.h>

#include "brassLoom/sound/formats/aiff.h"
#include "fuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *inData, size_t inSize) {
    if (inSize > (size_t)1 << 22) {
        return 0;
    }
    // A copy of exactly the input, so that any read past its end is caught.
    unsigned char *bytes = new unsigned char[inSize > 0 ? inSize : 1];
    memcpy(bytes, inData, inSize);
    int numSamples = -1;
    int rate = -1;
    int16_t *samples = readMono16AIFFData(bytes, (int)inSize, &numSamples, &rate);
    if (samples != NULL) {
        // Every sample must lie inside the input.
        if (numSamples < 0 || (size_t)numSamples * 2 > inSize) {
            abort();
        }
        delete [] samples;
    }
    delete [] bytes;
    return 0;
}

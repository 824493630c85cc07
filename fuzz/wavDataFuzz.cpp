// A saved microphone recording read back from its bytes.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "brassLoom/sound/formats/wav.h"
#include "fuzz/fuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *inData, size_t inSize) {
    if (inSize > (size_t)1 << 24) {
        return 0;
    }
    // An exact-size copy, so that any read past the end is caught.
    unsigned char *bytes = new unsigned char[inSize];
    memcpy(bytes, inData, inSize);
    int numSamples, rate;
    int16_t *samples = readMono16WAVData(bytes, (int)inSize, "fuzz.wav", &numSamples, &rate);
    if (samples != NULL && numSamples > 0) {
        volatile int16_t last = samples[numSamples - 1];
        (void)last;
    }
    delete [] samples;
    delete [] bytes;
    return 0;
}

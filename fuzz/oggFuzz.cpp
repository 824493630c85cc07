// The Ogg wrappers over a music file: opened from memory and from a file, decoded to the end in
// device-sized reads, seeked to a frame the input chooses and decoded again.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "brassLoom/io/file/File.h"
#include "brassLoom/io/file/Path.h"
#include "gameSource/sound/ogg.h"

namespace {

char folderName[64] = "";
char inputName[96] = "";

// Decoding a crafted stream must end: a stream's length is bounded by its bytes, so a cap on
// reads only guards against a decoder that never reports its end.
const int kMaxReads = 1 << 14;

void removeFolder() {
    remove(inputName);
    rmdir(folderName);
}

void decodeToEnd(OGGHandle inOGG) {
    float left[512];
    float right[512];
    for (int i = 0; i < kMaxReads; i++) {
        if (readNextSamplesOGG(inOGG, 512, left, right) < 512) {
            return;
        }
    }
}

void exercise(OGGHandle inOGG, unsigned int inSeekChoice) {
    if (inOGG == NULL) {
        return;
    }
    getOGGChannels(inOGG);
    int total = getOGGTotalSamples(inOGG);
    decodeToEnd(inOGG);
    int target = total > 0 ? (int)(inSeekChoice % (unsigned int)total) : 0;
    seekOGG(inOGG, target);
    decodeToEnd(inOGG);
    closeOGG(inOGG);
}

}  // namespace

// The system's decoder library (1.3.7) keeps the list of stream serial numbers it gathered
// when a stream's headers fail after its first page: a few bytes per failed open, inside the
// library, not ours to free.
extern "C" const char *__lsan_default_suppressions() {
    return "leak:libvorbisfile\n";
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    if (freopen("/dev/null", "w", stdout) == NULL) {
        return 0;
    }
    snprintf(folderName, sizeof(folderName), "/tmp/oggFuzzXXXXXX");
    if (mkdtemp(folderName) == NULL) {
        abort();
    }
    snprintf(inputName, sizeof(inputName), "%s/input.ogg", folderName);
    atexit(removeFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *inData, size_t inSize) {
    if (inSize > (size_t)1 << 20) {
        return 0;
    }
    // The last bytes choose where to seek; the whole input is the stream.
    unsigned int seekChoice = 0;
    for (size_t i = 0; i < 4 && i < inSize; i++) {
        seekChoice = (seekChoice << 8) | inData[inSize - 1 - i];
    }

    // A copy of exactly the input, so that any read past its end is caught.
    unsigned char *bytes = new unsigned char[inSize > 0 ? inSize : 1];
    memcpy(bytes, inData, inSize);
    exercise(openOGG(bytes, (int)inSize), seekChoice);
    delete [] bytes;

    FILE *f = fopen(inputName, "wb");
    if (f == NULL || fwrite(inData, 1, inSize, f) != inSize || fclose(f) != 0) {
        abort();
    }
    File file(new Path(folderName), "input.ogg");
    exercise(openOGG(&file), seekChoice);
    return 0;
}

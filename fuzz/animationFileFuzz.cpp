// Animation file text: the reader, then the writer and the reader again over what it wrote.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "gameSource/content/animationRecord.h"
#include "gameSource/content/SoundUsage.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // Every refused file prints a line; libFuzzer reports on standard error.
    if (freopen("/dev/null", "w", stdout) == NULL) {
        return 0;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *inData, size_t inSize) {
    if (inSize > (size_t)1 << 20) {
        return 0;
    }
    // Content files are NUL-terminated text; an exact-size copy catches reads past the end.
    char *text = new char[inSize + 1];
    memcpy(text, inData, inSize);
    text[inSize] = '\0';

    AnimationRecord *r = parseAnimationFile(text, "fuzz.txt");
    delete [] text;
    if (r == NULL) {
        return 0;
    }
    char *written = printAnimationFile(r);
    AnimationRecord *again = parseAnimationFile(written, "fuzz.txt");
    delete [] written;
    if (again != NULL) {
        deleteRecordMemory(again);
    }
    deleteRecordMemory(r);
    freeSoundUsagePrintBuffer();
    return 0;
}

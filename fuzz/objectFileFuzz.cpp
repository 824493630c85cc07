// The object file reader on arbitrary text, then the writer on whatever record it accepted:
// the written text must read back to a record that writes the same text again.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "gameSource/objectFile.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // Refused files and bad list lines print; libFuzzer reports on standard error.
    if (freopen("/dev/null", "w", stdout) == NULL) {
        return 0;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *inData, size_t inSize) {
    if (inSize > (size_t)1 << 20) {
        return 0;
    }
    std::string text((const char *)inData, inSize);
    ObjectRecord *r = readObjectFile(text.c_str());
    if (r == NULL) {
        return 0;
    }
    char *written = writeObjectFile(r, "0");
    ObjectRecord *again = readObjectFile(written);
    if (again == NULL) {
        abort();
    }
    char *rewritten = writeObjectFile(again, "0");
    if (strcmp(written, rewritten) != 0) {
        abort();
    }
    delete[] rewritten;
    delete[] written;
    deleteObjectRecord(again);
    deleteObjectRecord(r);
    return 0;
}

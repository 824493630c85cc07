// The object file reader on arbitrary text, then the writer on whatever record it accepted:
// the written text must read back to a record that writes the same text again.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "fuzz/fuzzSupport.h"
#include "gameSource/content/objectFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *inData, size_t inSize) {
    fuzzSupport::InputText input(inData, inSize, (size_t)1 << 20);
    if (input.text() == NULL) {
        return 0;
    }
    ObjectRecord *r = readObjectFile(input.text());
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

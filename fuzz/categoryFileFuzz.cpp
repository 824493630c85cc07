// The category file reader on arbitrary text.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include "fuzz/fuzzSupport.h"
#include "gameSource/content/categoryBank.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *inData, size_t inSize) {
    fuzzSupport::InputText input(inData, inSize, (size_t)1 << 20);
    if (input.text() == NULL) {
        return 0;
    }
    CategoryRecord *c = readCategoryFile(input.text());
    // Deleting NULL does nothing, so a NULL result needs no branch. The record's contents are not
    // checked, only built and released.
    delete c;
    return 0;
}

// The category file reader on arbitrary text.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include <string>

#include "gameSource/categoryBank.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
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
    CategoryRecord *c = readCategoryFile(text.c_str());
    delete c;
    return 0;
}

// The life-token service's answer. Whatever reads is a count an int holds and not negative.
#include <stdlib.h>

#include "fuzz/fuzzSupport.h"
#include "gameSource/online/lifeTokens.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *inData, size_t inSize) {
    fuzzSupport::InputText text(inData, inSize, 1 << 16);
    if (text.text() == NULL) {
        return 0;
    }
    int values[4] = {-1, -1, -1, -1};
    int count = parseLifeTokenAnswer(text.text(), values);
    if (count < 0 || count > 4) {
        abort();
    }
    for (int i = 0; i < 4; i++) {
        if ((i < count && values[i] < 0) || (i >= count && values[i] != -1)) {
            abort();
        }
    }
    return 0;
}

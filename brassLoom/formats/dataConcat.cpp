/*
 * Joins two byte buffers into one new allocation; a part of length 0 is not read, so its pointer
 * may be null.
 */
#include "brassLoom/formats/dataConcat.h"

#include <string.h>

unsigned char *dataConcat(const unsigned char *inA, int inALength, const unsigned char *inB,
                          int inBLength) {
    unsigned char *result = new unsigned char[inALength + inBLength];
    if (inALength > 0) {
        memcpy(result, inA, (size_t)inALength);
    }
    if (inBLength > 0) {
        memcpy(result + inALength, inB, (size_t)inBLength);
    }
    return result;
}

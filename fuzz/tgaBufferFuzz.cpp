// TGA bytes from memory: the raw reader and the channel-image reader over the same input.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "brassLoom/graphics/RawRGBAImage.h"
#include "brassLoom/graphics/converters/TGAImageConverter.h"
#include "brassLoom/graphics/tgaFiles.h"
#include "brassLoom/util/ByteBufferInputStream.h"
#include "fuzz/fuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *inData, size_t inSize) {
    if (inSize > (size_t)1 << 26) {
        return 0;
    }
    // An exact-size copy, so that any read past the end is caught.
    unsigned char *bytes = new unsigned char[inSize > 0 ? inSize : 1];
    memcpy(bytes, inData, inSize);

    RawRGBAImage *raw = readTGAFileRawFromBuffer(bytes, (int)inSize);
    if (raw != NULL) {
        // Touch the last byte the reader claims to have filled.
        size_t length = (size_t)raw->mWidth * raw->mHeight * raw->mNumChannels;
        volatile unsigned char last = raw->mRGBABytes[length - 1];
        (void)last;
        delete raw;
    }

    ByteBufferInputStream stream(bytes, (int)inSize);
    TGAImageConverter converter;
    Image *image = converter.deformatImage(&stream);
    delete image;

    delete [] bytes;
    return 0;
}

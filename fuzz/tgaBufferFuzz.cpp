// TGA bytes from memory: the raw reader (which must agree with the stream reader in every
// result) and the channel-image reader over the same input.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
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
    ByteBufferInputStream rawStream(bytes, (int)inSize);
    TGAImageConverter converter;
    RawRGBAImage *fromStream = converter.deformatImageRaw(&rawStream);
    if ((raw == NULL) != (fromStream == NULL)) {
        abort();
    }
    if (raw != NULL) {
        size_t length = (size_t)raw->mWidth * raw->mHeight * raw->mNumChannels;
        if (raw->mWidth != fromStream->mWidth || raw->mHeight != fromStream->mHeight ||
            raw->mNumChannels != fromStream->mNumChannels ||
            memcmp(raw->mRGBABytes, fromStream->mRGBABytes, length) != 0) {
            abort();
        }
        delete raw;
    }
    delete fromStream;

    ByteBufferInputStream stream(bytes, (int)inSize);
    Image *image = converter.deformatImage(&stream);
    delete image;

    delete [] bytes;
    return 0;
}

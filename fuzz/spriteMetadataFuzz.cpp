// One sprite from outside bytes: the input read as a metadata file's text, and the same bytes
// read as a TGA image whose hit map and visible box are computed.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "brassLoom/graphics/RawRGBAImage.h"
#include "brassLoom/graphics/tgaFiles.h"
#include "gameSource/spriteBank.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    if (freopen("/dev/null", "w", stdout) == NULL) {
        return 0;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *inData, size_t inSize) {
    if (inSize > (size_t)1 << 22) {
        return 0;
    }
    char *text = new char[inSize + 1];
    memcpy(text, inData, inSize);
    text[inSize] = '\0';
    SpriteRecord *r = makeDefaultSpriteRecord(1);
    readSpriteMetadata(r, text);
    delete[] text;

    RawRGBAImage *image = readTGAFileRawFromBuffer((unsigned char *)inData, (int)inSize);
    if (image != NULL) {
        if (image->mNumChannels == 4) {
            setSpriteImageGeometry(r, image->mRGBABytes, (int)image->mWidth,
                                   (int)image->mHeight);
        }
        delete image;
    }
    freeSpriteRecord(r);
    return 0;
}

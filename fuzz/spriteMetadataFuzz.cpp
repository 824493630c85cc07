// One sprite from outside bytes: the input read as a metadata file's text, and the same bytes
// read as a TGA image whose hit map and visible box are computed.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "brassLoom/graphics/RawRGBAImage.h"
#include "brassLoom/graphics/tgaFiles.h"
#include "fuzz/fuzzSupport.h"
#include "gameSource/content/spriteBank.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *inData, size_t inSize) {
    fuzzSupport::InputText input(inData, inSize, (size_t)1 << 22);
    if (input.text() == NULL) {
        return 0;
    }
    SpriteRecord *r = makeDefaultSpriteRecord(1);
    readSpriteMetadata(r, input.text());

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

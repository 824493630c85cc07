/*
 * Keeps a block of interleaved pixel bytes with its dimensions, and frees the block with delete []
 * on destruction.
 */
#include "brassLoom/graphics/RawRGBAImage.h"

#include <stddef.h>


RawRGBAImage::RawRGBAImage(unsigned char *inRGBABytes, uint32_t inWidth, uint32_t inHeight,
                           uint32_t inNumChannels)
    : mRGBABytes(inRGBABytes), mWidth(inWidth), mHeight(inHeight),
      mNumChannels(inNumChannels) {
}


RawRGBAImage::~RawRGBAImage() {
    delete [] mRGBABytes;
}

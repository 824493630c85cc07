#ifndef BRASSLOOM_GRAPHICS_RAWRGBAIMAGE_H
#define BRASSLOOM_GRAPHICS_RAWRGBAIMAGE_H

#include <stdint.h>

// Interleaved pixel bytes as read from a TGA file: R, G, B (and A) per pixel, rows top first.
class RawRGBAImage {
    public:
        // Takes ownership of inRGBABytes (made with new [], inWidth * inHeight *
        // inNumChannels bytes); inNumChannels is 3 or 4.
        RawRGBAImage(unsigned char *inRGBABytes, uint32_t inWidth, uint32_t inHeight,
                     uint32_t inNumChannels);

        // Frees the bytes.
        ~RawRGBAImage();

        RawRGBAImage(const RawRGBAImage &) = delete;
        RawRGBAImage &operator=(const RawRGBAImage &) = delete;

        unsigned char *mRGBABytes;
        uint32_t mWidth, mHeight, mNumChannels;
};

#endif

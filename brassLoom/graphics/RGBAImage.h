#ifndef BRASSLOOM_GRAPHICS_RGBAIMAGE_H
#define BRASSLOOM_GRAPHICS_RGBAIMAGE_H

#include "brassLoom/graphics/Image.h"

// An image whose last channel is alpha: filtering every channel leaves alpha alone, and it
// converts to interleaved RGBA bytes.
class RGBAImage : public Image {
    public:
        RGBAImage(int inWidth, int inHeight, int inNumChannels = 4,
                  char inStartPixelsAtZero = true);

        virtual ~RGBAImage();

        // The base operation: filters one channel.
        virtual void filter(ChannelFilter *inFilter, int inChannel) override;
        // Filters every channel but the last.
        virtual void filter(ChannelFilter *inFilter) override;

        // getRGBABytes(this).
        virtual unsigned char *getRGBABytes();

        // A new array of width * height * 4 bytes, R, G, B, A per pixel, rows top first,
        // each the channel value times 255 rounded (clamped to 0..255); an image with only 3
        // channels gets alpha 255. NULL for an image of fewer than 3 channels.
        static unsigned char *getRGBABytes(Image *inImage);
};

#endif

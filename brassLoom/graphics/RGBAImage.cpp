/*
 * Adds alpha handling to the base image: filtering the whole image stops short of the last
 * channel, and the separate channel arrays can be woven into interleaved RGBA bytes. The
 * conversion is static and reads through the public getters, so it also serves images that are not
 * of this class.
 */
#include "brassLoom/graphics/RGBAImage.h"

#include "brassLoom/graphics/channelBytes.h"


RGBAImage::RGBAImage(int inWidth, int inHeight, int inNumChannels, char inStartPixelsAtZero)
    : Image(inWidth, inHeight, inNumChannels, inStartPixelsAtZero) {
}


RGBAImage::~RGBAImage() {
}


void RGBAImage::filter(ChannelFilter *inFilter, int inChannel) {
    // Without this override, the one-argument filter below would hide the base's two-argument form
    // from calls made through this class. Naming the alpha channel here does filter it.
    Image::filter(inFilter, inChannel);
}


void RGBAImage::filter(ChannelFilter *inFilter) {
    // With 4 channels this filters 0, 1 and 2.
    for (int c = 0; c < mNumChannels - 1; c++) {
        filter(inFilter, c);
    }
}


unsigned char *RGBAImage::getRGBABytes() {
    return getRGBABytes(this);
}


unsigned char *RGBAImage::getRGBABytes(Image *inImage) {
    int numChannels = inImage->getNumChannels();
    if (numChannels < 3) {
        return NULL;
    }
    size_t numPixels = (size_t)inImage->getWidth() * (size_t)inImage->getHeight();
    unsigned char *bytes = new unsigned char[numPixels * 4];
    double *red = inImage->getChannel(0);
    double *green = inImage->getChannel(1);
    double *blue = inImage->getChannel(2);
    // Channels beyond the fourth are ignored, and the image's selection plays no part in the
    // bytes.
    double *alpha = numChannels >= 4 ? inImage->getChannel(3) : NULL;
    for (size_t p = 0; p < numPixels; p++) {
        bytes[p * 4] = channelValueToByte(red[p]);
        bytes[p * 4 + 1] = channelValueToByte(green[p]);
        bytes[p * 4 + 2] = channelValueToByte(blue[p]);
        bytes[p * 4 + 3] = alpha != NULL ? channelValueToByte(alpha[p]) : 255;
    }
    return bytes;
}

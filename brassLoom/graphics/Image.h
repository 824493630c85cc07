#ifndef BRASSLOOM_GRAPHICS_IMAGE_H
#define BRASSLOOM_GRAPHICS_IMAGE_H

#include <stddef.h>

#include "brassLoom/graphics/ChannelFilter.h"
#include "brassLoom/graphics/Color.h"
#include "brassLoom/graphics/colorSpace.h"
#include "brassLoom/io/Serializable.h"

// A picture held as separate channels of doubles, nominally 0..1. Pixel (x, y) is element
// y * width + x of every channel; row 0 is the top row. Channels 0, 1, 2, 3 are red, green,
// blue and alpha wherever colour is meant.
//
// An optional selection (another image, not owned) weights edits: pasting and filtering blend
// the new values in by the selection's value at each pixel. A selection with as many channels
// as this image weights each channel by its own channel, any other selection by its channel 0;
// it must be the size of this image.
//
// Every image, array and byte block returned belongs to the caller. Main thread or one thread
// at a time.
class Image : public Serializable {
    public:
        // Allocates the channels; they are zero-filled only when inStartPixelsAtZero is set.
        Image(int inWidth, int inHeight, int inNumChannels, char inStartPixelsAtZero = true);

        Image(const Image &) = delete;
        Image &operator=(const Image &) = delete;

        // Writes width, height and channel count as big-endian 4-byte integers, then every
        // channel as width * height bytes (value times 255, rounded, clamped to 0..255).
        // Returns the number of bytes written, or -1 when the stream fails.
        virtual int serialize(OutputStream *inOutputStream) override;

        // Reads that form back (bytes divided by 255), replacing the channels. Returns the
        // number of bytes read, or -1 when the stream ends early or holds an unusable size
        // (the image is then unchanged when the size was at fault).
        virtual int deserialize(InputStream *inInputStream) override;

        virtual ~Image();

        virtual int getWidth();
        virtual int getHeight();
        virtual int getNumChannels();

        // The image's own array of the channel (not a copy).
        virtual double *getChannel(int inChannel);

        // Channels 0..3 of the pixel, as many as the image has; the rest stay 0, 0, 0, 1.
        virtual Color getColor(int inIndex);
        // Writes channels 0..3 of the pixel, as many as the image has.
        virtual void setColor(int inIndex, Color inColor);

        virtual void setSelection(Image *inSelection);
        virtual Image *getSelection();
        virtual void clearSelection();

        // Filters one channel; with a selection the filtered channel is blended back through
        // it, so unselected pixels keep their values.
        virtual void filter(ChannelFilter *inFilter, int inChannel);
        // Filters every channel in order.
        virtual void filter(ChannelFilter *inFilter);

        // Pastes every channel the two images share, each weighted by the source's channel
        // selection (as a mask) and by this image's selection. Both must be the same size.
        virtual void paste(Image *inImage);

        // A new array of the channel's values, times the channel selection when there is one.
        virtual double *copyChannel(int inChannel);

        // Pastes a whole channel of data, weighted by this image's selection when there is one.
        virtual void pasteChannel(double *inChannelData, int inChannel);

        // NULL without a selection; else the selection's channel that weights inChannel.
        virtual double *getChannelSelection(int inChannel);

        // Multiplies every pixel's saturation by 1 + inSaturation (clamped to 0..1) in
        // hue-saturation-lightness space. Needs at least 3 channels (else nothing happens);
        // the selection is not consulted.
        virtual void adjustSaturation(double inSaturation);

        // Pastes a channel of data blended by the mask (may be NULL) and this image's
        // selection: p (1 - s) + (p (1 - m) + q m) s.
        virtual void pasteChannel(double *inChannelData, double *inMask, int inChannel);

        // A new image with the same pixels; this image's selection masks what is copied, and
        // the copy has no selection.
        Image *copy();

        // A new image of the rectangle, which must lie inside this image.
        Image *getSubImage(int inStartX, int inStartY, int inWidth, int inHeight);

        // Copies the top-left inWidth x inHeight of the source (no more than the source has)
        // to the start position, cut at this image's right and bottom edges. The start must
        // not be negative; the source needs at least this image's channel count.
        void setSubImage(int inStartX, int inStartY, int inWidth, int inHeight,
                         Image *inSourceImage);

        // A new, larger image (each size at least the old one) filled with 0, or with 1 in
        // every channel when inWhiteBorder is set, with this image centred in it (offsets
        // rounded toward zero).
        Image *expandImage(int inExpandedWidth, int inExpandedHeight, char inWhiteBorder = false);

        // A new 4-channel copy whose alpha is 0 wherever red, green and blue equal those of
        // the bottom-left pixel exactly, 1 elsewhere. Needs at least 3 channels (else NULL).
        Image *generateAlphaChannel();

    protected:
        int mWide, mHigh;
        int mNumPixels;
        int mNumChannels;
        double **mChannels;
        Image *mSelection;

        void allocateChannels(char inStartPixelsAtZero);
        void freeChannels();
};

#endif

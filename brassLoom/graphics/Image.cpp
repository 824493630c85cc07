/*
 * Keeps a picture as one array of doubles per channel and offers pasting, filtering, cropping,
 * recolouring and a byte form for streams. The constructor and deserialize both get their arrays
 * from allocateChannels, which relies on the size fields being set beforehand. Selection-weighted
 * edits meet in the three-argument pasteChannel, which asks getChannelSelection for the weights.
 * Filtering through a selection works on a copy and pastes it back. setColor, setSubImage and
 * adjustSaturation write the arrays directly, so the selection has no effect on them.
 */
#include "brassLoom/graphics/Image.h"

#include "brassLoom/graphics/channelBytes.h"

#include <limits.h>
#include <string.h>

namespace {

// Limits a value to 0..1. NaN fails both comparisons and comes back unchanged.
double clampUnit(double inValue) {
    if (inValue < 0.0) {
        return 0.0;
    }
    if (inValue > 1.0) {
        return 1.0;
    }
    return inValue;
}


// Reads exactly inNumBytes unless the stream ends or fails first; returns the count read.
long readFully(InputStream *inStream, unsigned char *inBuffer, long inNumBytes) {
    long total = 0;
    while (total < inNumBytes) {
        // One read may deliver fewer bytes than asked, so each pass continues behind what has
        // already come.
        long got = inStream->read(inBuffer + total, inNumBytes - total);
        if (got <= 0) {
            break;
        }
        total += got;
    }
    return total;
}

}


// The pixel count is an int product, so width times height must fit an int.
Image::Image(int inWidth, int inHeight, int inNumChannels, char inStartPixelsAtZero)
    : mWide(inWidth), mHigh(inHeight), mNumPixels(inWidth * inHeight),
      mNumChannels(inNumChannels), mChannels(NULL), mSelection(NULL) {
    allocateChannels(inStartPixelsAtZero);
}


Image::~Image() {
    freeChannels();
}


// Needs mNumPixels and mNumChannels to be set already. It overwrites mChannels without freeing it,
// so existing arrays must go through freeChannels first.
void Image::allocateChannels(char inStartPixelsAtZero) {
    mChannels = new double*[mNumChannels];
    for (int c = 0; c < mNumChannels; c++) {
        if (inStartPixelsAtZero) {
            // The trailing parentheses zero the array; without them, as in the other branch, the
            // values are indeterminate until written.
            mChannels[c] = new double[mNumPixels]();
        }
        else {
            mChannels[c] = new double[mNumPixels];
        }
    }
}


// Walks the arrays by mNumChannels, so it must run before that field takes a new value.
void Image::freeChannels() {
    if (mChannels == NULL) {
        return;
    }
    for (int c = 0; c < mNumChannels; c++) {
        delete [] mChannels[c];
    }
    delete [] mChannels;
    // The NULL makes a second call return at the test above instead of deleting the arrays twice.
    mChannels = NULL;
}


// Channels go out one after another, not interleaved. A 2 x 2 image with 3 channels gives 12
// header bytes and 3 blocks of 4 bytes, so 24 is returned.
int Image::serialize(OutputStream *inOutputStream) {
    int total = 0;
    long header[3] = { mWide, mHigh, mNumChannels };
    for (int i = 0; i < 3; i++) {
        if (inOutputStream->writeLong(header[i]) != 4) {
            return -1;
        }
        total += 4;
    }

    // One buffer of a single channel's size serves all channels in turn, and both ways out below
    // free it.
    unsigned char *bytes = new unsigned char[mNumPixels];
    for (int c = 0; c < mNumChannels; c++) {
        for (int p = 0; p < mNumPixels; p++) {
            bytes[p] = channelValueToByte(mChannels[c][p]);
        }
        if (inOutputStream->write(bytes, mNumPixels) != mNumPixels) {
            delete [] bytes;
            return -1;
        }
        total += mNumPixels;
    }
    delete [] bytes;
    return total;
}


int Image::deserialize(InputStream *inInputStream) {
    // The header is read into locals, so a stream that ends here leaves the image as it was.
    long header[3];
    for (int i = 0; i < 3; i++) {
        if (inInputStream->readLong(&header[i]) != 4) {
            return -1;
        }
    }
    long wide = header[0];
    long high = header[1];
    long channels = header[2];
    // The size comes from outside: it must fit the int fields and the byte count an int.
    if (wide < 0 || high < 0 || channels < 0 ||
        (wide > 0 && high > INT_MAX / wide)) {
        return -1;
    }
    long numPixels = wide * high;
    if (numPixels > 0 && channels > INT_MAX / numPixels) {
        return -1;
    }

    // The old arrays must go while mNumChannels still holds the old count. Pointers obtained
    // earlier from getChannel are invalid from here on. mSelection is kept, so it has to match the
    // new size before the next weighted edit.
    freeChannels();
    mWide = (int)wide;
    mHigh = (int)high;
    mNumPixels = (int)numPixels;
    mNumChannels = (int)channels;
    // Zero filling matters if the stream ends early: channels read so far keep their data and the
    // rest stay 0 rather than indeterminate.
    allocateChannels(true);

    int total = 12;
    unsigned char *bytes = new unsigned char[mNumPixels];
    for (int c = 0; c < mNumChannels; c++) {
        if (readFully(inInputStream, bytes, mNumPixels) != mNumPixels) {
            delete [] bytes;
            return -1;
        }
        for (int p = 0; p < mNumPixels; p++) {
            mChannels[c][p] = bytes[p] / 255.0;
        }
        total += mNumPixels;
    }
    delete [] bytes;
    return total;
}


int Image::getWidth() {
    return mWide;
}


int Image::getHeight() {
    return mHigh;
}


int Image::getNumChannels() {
    return mNumChannels;
}


double *Image::getChannel(int inChannel) {
    return mChannels[inChannel];
}


// The index counts pixels row by row, y * width + x, and is not checked. Values narrow from double
// to float on the way out.
Color Image::getColor(int inIndex) {
    Color color;
    for (int c = 0; c < mNumChannels && c < 4; c++) {
        color[c] = (float)mChannels[c][inIndex];
    }
    return color;
}


void Image::setColor(int inIndex, Color inColor) {
    for (int c = 0; c < mNumChannels && c < 4; c++) {
        mChannels[c][inIndex] = inColor[c];
    }
}


void Image::setSelection(Image *inSelection) {
    mSelection = inSelection;
}


Image *Image::getSelection() {
    return mSelection;
}


void Image::clearSelection() {
    mSelection = NULL;
}


void Image::filter(ChannelFilter *inFilter, int inChannel) {
    if (mSelection == NULL) {
        inFilter->apply(mChannels[inChannel], mWide, mHigh);
        return;
    }
    Image *selection = mSelection;
    // The selection is set aside so that copyChannel returns plain values. Otherwise a value of
    // 0.8 under a selection of 0.5 would reach the filter as 0.4, and the paste would then weight
    // it a second time.
    mSelection = NULL;
    double *filtered = copyChannel(inChannel);
    inFilter->apply(filtered, mWide, mHigh);
    // The selection must be back before the paste, which uses it to mix the filtered values with
    // the old ones.
    mSelection = selection;
    pasteChannel(filtered, inChannel);
    delete [] filtered;
}


void Image::filter(ChannelFilter *inFilter) {
    for (int c = 0; c < mNumChannels; c++) {
        // This is a virtual call, so a subclass that overrides the one-channel form is used here
        // too.
        filter(inFilter, c);
    }
}


void Image::paste(Image *inImage) {
    int shared = mNumChannels;
    if (inImage->getNumChannels() < shared) {
        shared = inImage->getNumChannels();
    }
    for (int c = 0; c < shared; c++) {
        // The mask comes from the source's selection, while this image's own selection is looked
        // up inside pasteChannel.
        pasteChannel(inImage->getChannel(c), inImage->getChannelSelection(c), c);
    }
}


double *Image::copyChannel(int inChannel) {
    double *copy = new double[mNumPixels];
    memcpy(copy, mChannels[inChannel], sizeof(double) * (size_t)mNumPixels);
    double *selection = getChannelSelection(inChannel);
    if (selection != NULL) {
        for (int p = 0; p < mNumPixels; p++) {
            // Weighting fades values toward 0: 0.8 under a selection of 0.25 is copied as 0.2.
            copy[p] *= selection[p];
        }
    }
    return copy;
}


void Image::pasteChannel(double *inChannelData, int inChannel) {
    pasteChannel(inChannelData, NULL, inChannel);
}


double *Image::getChannelSelection(int inChannel) {
    if (mSelection == NULL) {
        return NULL;
    }
    if (mSelection->getNumChannels() == mNumChannels) {
        return mSelection->getChannel(inChannel);
    }
    return mSelection->getChannel(0);
}


void Image::adjustSaturation(double inSaturation) {
    if (mNumChannels < 3) {
        return;
    }
    double *red = mChannels[0];
    double *green = mChannels[1];
    double *blue = mChannels[2];
    for (int p = 0; p < mNumPixels; p++) {
        double h, s, l;
        rgbToHSL(red[p], green[p], blue[p], &h, &s, &l);
        // A saturation of 0.4 with inSaturation 0.5 becomes 0.6, while 0.8 would reach 1.2 and is
        // held at 1. An inSaturation of -1 gives 0, which turns the pixel grey.
        s = clampUnit(s * (1 + inSaturation));
        hslToRGB(h, s, l, &red[p], &green[p], &blue[p]);
    }
}


// Works in place on this image's array. inChannelData, and the mask when given, must hold
// mNumPixels values.
void Image::pasteChannel(double *inChannelData, double *inMask, int inChannel) {
    double *present = mChannels[inChannel];
    double *selection = getChannelSelection(inChannel);

    if (selection != NULL && inMask != NULL) {
        for (int p = 0; p < mNumPixels; p++) {
            // The mask is applied first and the selection second. With a present value of 0.2, new
            // value 1.0, and mask and selection both 0.5, masked is 0.6 and the result is 0.1 +
            // 0.3 = 0.4.
            double masked = present[p] * (1 - inMask[p]) + inChannelData[p] * inMask[p];
            present[p] = present[p] * (1 - selection[p]) + masked * selection[p];
        }
    }
    else if (selection != NULL) {
        for (int p = 0; p < mNumPixels; p++) {
            present[p] = present[p] * (1 - selection[p]) + inChannelData[p] * selection[p];
        }
    }
    else if (inMask != NULL) {
        for (int p = 0; p < mNumPixels; p++) {
            present[p] = present[p] * (1 - inMask[p]) + inChannelData[p] * inMask[p];
        }
    }
    else {
        memcpy(present, inChannelData, sizeof(double) * (size_t)mNumPixels);
    }
}


Image *Image::copy() {
    // The copy has to start at zero, because a source selection blends into what is already there:
    // 0.8 under 0.25 becomes 0 * 0.75 + 0.8 * 0.25 = 0.2.
    Image *copy = new Image(mWide, mHigh, mNumChannels, true);
    copy->paste(this);
    return copy;
}


Image *Image::getSubImage(int inStartX, int inStartY, int inWidth, int inHeight) {
    // The zero fill can be skipped because the row copies below write every pixel of the new
    // image.
    Image *sub = new Image(inWidth, inHeight, mNumChannels, false);
    for (int c = 0; c < mNumChannels; c++) {
        double *source = mChannels[c];
        double *dest = sub->getChannel(c);
        for (int y = 0; y < inHeight; y++) {
            // Rows are contiguous in both images but differ in length. In an image 10 wide, a
            // rectangle starting at (2, 1) has its first row at element 12. The bounds are not
            // checked.
            memcpy(&dest[y * inWidth], &source[(inStartY + y) * mWide + inStartX],
                   sizeof(double) * (size_t)inWidth);
        }
    }
    return sub;
}


void Image::setSubImage(int inStartX, int inStartY, int inWidth, int inHeight,
                        Image *inSourceImage) {
    int sourceWide = inSourceImage->getWidth();
    int wide = inWidth < sourceWide ? inWidth : sourceWide;
    int high = inHeight < inSourceImage->getHeight() ? inHeight : inSourceImage->getHeight();
    if (inStartX + wide > mWide) {
        // In an image 10 wide, a block of 5 starting at x = 7 is cut to 3 columns.
        wide = mWide - inStartX;
    }
    if (inStartY + high > mHigh) {
        high = mHigh - inStartY;
    }
    // A start beyond the right or bottom edge makes the size zero or negative. Returning here
    // keeps a negative width from turning into a huge size_t in memcpy.
    if (wide <= 0 || high <= 0) {
        return;
    }
    for (int c = 0; c < mNumChannels; c++) {
        double *source = inSourceImage->getChannel(c);
        double *dest = mChannels[c];
        for (int y = 0; y < high; y++) {
            // The source steps by its own width, not by the cut width, so the columns left out are
            // skipped on each row.
            memcpy(&dest[(inStartY + y) * mWide + inStartX], &source[y * sourceWide],
                   sizeof(double) * (size_t)wide);
        }
    }
}


Image *Image::expandImage(int inExpandedWidth, int inExpandedHeight, char inWhiteBorder) {
    Image *expanded = new Image(inExpandedWidth, inExpandedHeight, mNumChannels, true);
    if (inWhiteBorder) {
        for (int c = 0; c < mNumChannels; c++) {
            double *channel = expanded->getChannel(c);
            for (int p = 0; p < expanded->mNumPixels; p++) {
                channel[p] = 1.0;
            }
        }
    }
    // An odd difference puts the extra pixel on the right or bottom: growing from 7 to 10 wide
    // gives an offset of 1, with 2 columns after the image.
    expanded->setSubImage((inExpandedWidth - mWide) / 2, (inExpandedHeight - mHigh) / 2,
                          mWide, mHigh, this);
    return expanded;
}


Image *Image::generateAlphaChannel() {
    if (mNumChannels < 3) {
        return NULL;
    }
    Image *keyed = new Image(mWide, mHigh, 4, true);
    for (int c = 0; c < 3; c++) {
        // The new image has no selection and this image's own is not passed as a mask, so the
        // colours are copied unweighted.
        keyed->pasteChannel(mChannels[c], c);
    }
    double *red = keyed->getChannel(0);
    double *green = keyed->getChannel(1);
    double *blue = keyed->getChannel(2);
    double *alpha = keyed->getChannel(3);

    if (mNumPixels == 0) {
        return keyed;
    }
    // Row 0 is the top, so the last row starts here: element 8 in an image 4 wide and 3 high. The
    // empty image had to return before this, as it has no such pixel.
    int corner = (mHigh - 1) * mWide;
    double keyR = red[corner];
    double keyG = green[corner];
    double keyB = blue[corner];
    for (int p = 0; p < mNumPixels; p++) {
        bool isKey = red[p] == keyR && green[p] == keyG && blue[p] == keyB;
        alpha[p] = isKey ? 0.0 : 1.0;
    }
    return keyed;
}

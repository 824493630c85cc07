#include "brassLoom/graphics/converters/TGAImageConverter.h"

#include "brassLoom/graphics/channelBytes.h"

#include <stdio.h>
#include <string.h>

namespace {

const int HEADER_LENGTH = 18;
const unsigned char TOP_ROW_FIRST = 0x20;

// The pixel block is read in growing pieces, so that a short file whose header promises a
// huge image costs no more memory than the bytes it really holds.
const size_t FIRST_PIECE = (size_t)1 << 22;


// Reads until inNumBytes came or the stream ends or fails; returns the count read.
size_t readFully(InputStream *inStream, unsigned char *inBuffer, size_t inNumBytes) {
    size_t total = 0;
    while (total < inNumBytes) {
        long got = inStream->read(inBuffer + total, (long)(inNumBytes - total));
        if (got <= 0) {
            break;
        }
        total += (size_t)got;
    }
    return total;
}


// A new array of exactly inNumBytes read from the stream, or NULL when it ends first.
unsigned char *readPixelBlock(InputStream *inStream, size_t inNumBytes) {
    size_t capacity = inNumBytes < FIRST_PIECE ? inNumBytes : FIRST_PIECE;
    unsigned char *bytes = new unsigned char[capacity];
    size_t filled = 0;
    while (true) {
        filled += readFully(inStream, bytes + filled, capacity - filled);
        if (filled < capacity) {
            delete [] bytes;
            return NULL;
        }
        if (filled == inNumBytes) {
            return bytes;
        }
        size_t grown = capacity * 2 < inNumBytes ? capacity * 2 : inNumBytes;
        unsigned char *larger = new unsigned char[grown];
        memcpy(larger, bytes, filled);
        delete [] bytes;
        bytes = larger;
        capacity = grown;
    }
}


void reverseRows(unsigned char *inBytes, size_t inRowLength, size_t inNumRows) {
    unsigned char *row = new unsigned char[inRowLength];
    for (size_t top = 0, bottom = inNumRows - 1; top < bottom; top++, bottom--) {
        unsigned char *a = inBytes + top * inRowLength;
        unsigned char *b = inBytes + bottom * inRowLength;
        memcpy(row, a, inRowLength);
        memcpy(a, b, inRowLength);
        memcpy(b, row, inRowLength);
    }
    delete [] row;
}


void swapRedAndBlue(unsigned char *inBytes, size_t inNumPixels, size_t inBytesPerPixel) {
    for (size_t i = 0; i < inNumPixels * inBytesPerPixel; i += inBytesPerPixel) {
        unsigned char blue = inBytes[i];
        inBytes[i] = inBytes[i + 2];
        inBytes[i + 2] = blue;
    }
}


short littleEndianShortAt(const unsigned char *inBytes) {
    return (short)(unsigned short)(inBytes[0] | (inBytes[1] << 8));
}

}


void TGAImageConverter::formatImage(Image *inImage, OutputStream *inStream) {
    int numChannels = inImage->getNumChannels();
    if (numChannels != 3 && numChannels != 4) {
        printf("Only 3- and 4-channel images can be converted to the TGA format.\n");
        return;
    }
    int wide = inImage->getWidth();
    int high = inImage->getHeight();

    unsigned char start[12] = { 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    inStream->write(start, 12);
    writeLittleEndianShort((short)wide, inStream);
    writeLittleEndianShort((short)high, inStream);
    unsigned char format[2] = { (unsigned char)(numChannels * 8),
                                (unsigned char)(numChannels == 4 ? 0x28 : 0x20) };
    inStream->write(format, 2);

    double *channels[4];
    for (int c = 0; c < numChannels; c++) {
        channels[c] = inImage->getChannel(c);
    }
    size_t rowLength = (size_t)wide * (size_t)numChannels;
    unsigned char *row = new unsigned char[rowLength > 0 ? rowLength : 1];
    for (int y = 0; y < high; y++) {
        size_t first = (size_t)y * (size_t)wide;
        unsigned char *out = row;
        for (size_t p = first; p < first + (size_t)wide; p++) {
            out[0] = channelValueToByte(channels[2][p]);
            out[1] = channelValueToByte(channels[1][p]);
            out[2] = channelValueToByte(channels[0][p]);
            if (numChannels == 4) {
                out[3] = channelValueToByte(channels[3][p]);
            }
            out += numChannels;
        }
        inStream->write(row, (long)rowLength);
    }
    delete [] row;
}


Image *TGAImageConverter::deformatImage(InputStream *inStream) {
    RawRGBAImage *raw = deformatImageRaw(inStream);
    if (raw == NULL) {
        return NULL;
    }
    double byteValues[256];
    for (int i = 0; i < 256; i++) {
        byteValues[i] = i / 255.0;
    }
    int numChannels = (int)raw->mNumChannels;
    Image *image = new Image((int)raw->mWidth, (int)raw->mHeight, numChannels, false);
    size_t numPixels = (size_t)raw->mWidth * (size_t)raw->mHeight;
    for (int c = 0; c < numChannels; c++) {
        double *channel = image->getChannel(c);
        const unsigned char *bytes = raw->mRGBABytes + c;
        for (size_t p = 0; p < numPixels; p++) {
            channel[p] = byteValues[bytes[p * (size_t)numChannels]];
        }
    }
    delete raw;
    return image;
}


RawRGBAImage *TGAImageConverter::deformatImageRaw(InputStream *inStream) {
    unsigned char header[HEADER_LENGTH];
    size_t got = readFully(inStream, header, HEADER_LENGTH);

    // The checks run in the order the fields come, so a cut file of the wrong kind is
    // still named for its kind.
    if (got >= 2 && header[1] != 0) {
        printf("Only TGA files without colormaps can be read.\n");
        return NULL;
    }
    if (got >= 3 && header[2] != 2) {
        printf("Only TGA files containing unmapped RGB images can be read.\n");
        return NULL;
    }
    if (got < (size_t)HEADER_LENGTH) {
        printf("TGA file ends inside its header.\n");
        return NULL;
    }

    int idLength = header[0];
    int wide = littleEndianShortAt(&header[12]);
    int high = littleEndianShortAt(&header[14]);
    int bitsPerPixel = header[16];
    unsigned char descriptor = header[17];

    if (bitsPerPixel != 24 && bitsPerPixel != 32) {
        printf("Only 24- and 32-bit TGA files can be read.\n");
        return NULL;
    }
    if (wide < 1 || high < 1) {
        printf("Only TGA files with a width and height of 1 to 32767 can be read "
               "(this one is %d x %d).\n", wide, high);
        return NULL;
    }

    unsigned char idField[256];
    if (readFully(inStream, idField, (size_t)idLength) != (size_t)idLength) {
        printf("TGA file ends inside its image ID field.\n");
        return NULL;
    }

    size_t bytesPerPixel = (size_t)bitsPerPixel / 8;
    size_t numPixels = (size_t)wide * (size_t)high;
    unsigned char *bytes = readPixelBlock(inStream, numPixels * bytesPerPixel);
    if (bytes == NULL) {
        printf("TGA file ends before the %d x %d pixels its header promises.\n", wide, high);
        return NULL;
    }

    if ((descriptor & TOP_ROW_FIRST) == 0) {
        reverseRows(bytes, (size_t)wide * bytesPerPixel, (size_t)high);
    }
    swapRedAndBlue(bytes, numPixels, bytesPerPixel);

    return new RawRGBAImage(bytes, (uint32_t)wide, (uint32_t)high, (uint32_t)bytesPerPixel);
}

/*
 * Converts between images and uncompressed 24- or 32-bit TGA data. Reading first produces a
 * RawRGBAImage of interleaved bytes, from a stream or from a block in memory, and deformatImage
 * then spreads the stream result into channels of doubles. Both raw readers share readLayout,
 * which must accept the header before any of its sizes are used. The file's blue-first pixels, and
 * its bottom-first rows where the header says so, are put into red-first, top-first order on the
 * way in. Writing goes directly from the channels to the stream, one row at a time.
 */
#include "brassLoom/graphics/converters/TGAImageConverter.h"

#include "brassLoom/graphics/channelBytes.h"

#include <stdio.h>
#include <string.h>

namespace {

const int HEADER_LENGTH = 18;
// Bit of the last header byte that says the first stored row is the top one; when clear, rows run
// from the bottom up.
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
        // readFully comes up short when the stream ends or fails, so an unfilled piece means the
        // promised pixels are not there.
        if (filled < capacity) {
            delete [] bytes;
            return NULL;
        }
        if (filled == inNumBytes) {
            return bytes;
        }
        // The capacity doubles but never passes the wanted size. A block of 10 MiB is read with
        // capacities of 4, 8 and then 10 MiB, so the finished array has no spare bytes.
        size_t grown = capacity * 2 < inNumBytes ? capacity * 2 : inNumBytes;
        unsigned char *larger = new unsigned char[grown];
        memcpy(larger, bytes, filled);
        delete [] bytes;
        bytes = larger;
        capacity = grown;
    }
}


// Swaps rows from both ends toward the middle through a one-row buffer; an odd middle row stays
// put. It needs at least one row, since inNumRows - 1 would wrap around for 0. readLayout ensures
// this by refusing heights below 1.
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


// Works in place and needs at least 3 bytes per pixel. A fourth byte, the alpha, is not touched.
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

    // The third byte, 2, marks uncompressed true-colour data, the one type readLayout accepts. The
    // zeros mean no image ID, no colour map and an origin of 0, 0.
    unsigned char start[12] = { 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    inStream->write(start, 12);
    writeLittleEndianShort((short)wide, inStream);
    writeLittleEndianShort((short)high, inStream);
    // Gives 24 or 32 bits per pixel. The second byte has the top-row-first bit in both cases, so
    // rows can go out in the image's own order; 0x28 also declares 8 bits of alpha.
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
            // TGA stores blue first, hence channel 2 before channel 0.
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
    // A byte has just 256 possible values, so each division is done once here and looked up per
    // pixel.
    double byteValues[256];
    for (int i = 0; i < 256; i++) {
        byteValues[i] = i / 255.0;
    }
    int numChannels = (int)raw->mNumChannels;
    // Zero filling is unnecessary, as the loops below write every value of every channel.
    Image *image = new Image((int)raw->mWidth, (int)raw->mHeight, numChannels, false);
    size_t numPixels = (size_t)raw->mWidth * (size_t)raw->mHeight;
    for (int c = 0; c < numChannels; c++) {
        double *channel = image->getChannel(c);
        // Starts at the channel's first byte and then steps a whole pixel. With 3 channels,
        // channel 1 takes bytes 1, 4, 7 and so on.
        const unsigned char *bytes = raw->mRGBABytes + c;
        for (size_t p = 0; p < numPixels; p++) {
            channel[p] = byteValues[bytes[p * (size_t)numChannels]];
        }
    }
    // The doubles are the image's own, so the raw image and the byte block it owns can go now.
    delete raw;
    return image;
}


namespace {

// What the readers need from a checked header. readLayout fills it just before returning true, so
// its fields must not be used after a false result.
struct PixelLayout {
    int idLength;
    int wide;
    int high;
    size_t bytesPerPixel;
    bool topRowFirst;
};

// Checks the inGot bytes of header that came (fewer than HEADER_LENGTH when the file ended),
// in the order the fields come, so that a cut file of the wrong kind is still named for its
// kind. False after the printed reason.
bool readLayout(const unsigned char *inHeader, size_t inGot, PixelLayout *outLayout) {
    // The count is tested before each field because bytes beyond inGot were never filled in or lie
    // outside the caller's block.
    if (inGot >= 2 && inHeader[1] != 0) {
        printf("Only TGA files without colormaps can be read.\n");
        return false;
    }
    if (inGot >= 3 && inHeader[2] != 2) {
        printf("Only TGA files containing unmapped RGB images can be read.\n");
        return false;
    }
    if (inGot < (size_t)HEADER_LENGTH) {
        printf("TGA file ends inside its header.\n");
        return false;
    }
    // From here on all 18 header bytes are known to be present.
    int wide = littleEndianShortAt(&inHeader[12]);
    int high = littleEndianShortAt(&inHeader[14]);
    int bitsPerPixel = inHeader[16];
    if (bitsPerPixel != 24 && bitsPerPixel != 32) {
        printf("Only 24- and 32-bit TGA files can be read.\n");
        return false;
    }
    // The sizes are read as signed shorts, so a stored 0xFFFF arrives as -1 and is refused
    // together with 0. Later code depends on both being at least 1, for its division by the row
    // length and for reverseRows.
    if (wide < 1 || high < 1) {
        printf("Only TGA files with a width and height of 1 to 32767 can be read "
               "(this one is %d x %d).\n", wide, high);
        return false;
    }
    outLayout->idLength = inHeader[0];
    outLayout->wide = wide;
    outLayout->high = high;
    outLayout->bytesPerPixel = (size_t)bitsPerPixel / 8;
    outLayout->topRowFirst = (inHeader[17] & TOP_ROW_FIRST) != 0;
    return true;
}

void reportIdFieldCut() {
    printf("TGA file ends inside its image ID field.\n");
}

void reportPixelsCut(const PixelLayout &inLayout) {
    printf("TGA file ends before the %d x %d pixels its header promises.\n", inLayout.wide,
           inLayout.high);
}

// One row of pixels from the file's order (B, G, R (, A)) into ours (R, G, B (, A)).
void copyRowSwappingRedAndBlue(const unsigned char *__restrict inFrom,
                               unsigned char *__restrict outTo, size_t inNumPixels,
                               size_t inBytesPerPixel) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (inBytesPerPixel == 4) {
        // Whole pixels as words: bytes 0 and 2 trade places, 1 and 3 stay.
        for (size_t p = 0; p < inNumPixels; p++) {
            uint32_t v;
            memcpy(&v, inFrom + 4 * p, 4);
            // On a little-endian machine byte 0 is the lowest. Bytes 10 20 30 40 (hex) load as
            // 0x40302010; the mask keeps 0x40002000, the shifts add 0x00100000 and 0x30, and
            // 0x40102030 is stored as 30 20 10 40.
            v = (v & 0xFF00FF00u) | ((v & 0xFFu) << 16) | ((v >> 16) & 0xFFu);
            memcpy(outTo + 4 * p, &v, 4);
        }
        return;
    }
#endif
    // Handles 3-byte pixels everywhere, and 4-byte pixels where the word form above is not
    // compiled in.
    for (size_t i = 0; i < inNumPixels * inBytesPerPixel; i += inBytesPerPixel) {
        outTo[i] = inFrom[i + 2];
        outTo[i + 1] = inFrom[i + 1];
        outTo[i + 2] = inFrom[i];
        if (inBytesPerPixel == 4) {
            outTo[i + 3] = inFrom[i + 3];
        }
    }
}

}


// Consumes the stream strictly in file order: header, ID field, pixels. Bytes after the pixels are
// left unread.
RawRGBAImage *TGAImageConverter::deformatImageRaw(InputStream *inStream) {
    unsigned char header[HEADER_LENGTH];
    size_t got = readFully(inStream, header, HEADER_LENGTH);
    PixelLayout layout;
    if (!readLayout(header, got, &layout)) {
        return NULL;
    }

    // The ID length is a single byte, at most 255, so this buffer holds any ID. The content is not
    // used, but it must be read to bring the stream to the first pixel.
    unsigned char idField[256];
    if (readFully(inStream, idField, (size_t)layout.idLength) != (size_t)layout.idLength) {
        reportIdFieldCut();
        return NULL;
    }

    size_t numPixels = (size_t)layout.wide * (size_t)layout.high;
    unsigned char *bytes = readPixelBlock(inStream, numPixels * layout.bytesPerPixel);
    if (bytes == NULL) {
        reportPixelsCut(layout);
        return NULL;
    }

    // Turning the rows and swapping the colours are independent steps, both done in place on the
    // block just read.
    if (!layout.topRowFirst) {
        reverseRows(bytes, (size_t)layout.wide * layout.bytesPerPixel, (size_t)layout.high);
    }
    swapRedAndBlue(bytes, numPixels, layout.bytesPerPixel);

    // The raw image takes over the byte block and frees it when it is deleted.
    return new RawRGBAImage(bytes, (uint32_t)layout.wide, (uint32_t)layout.high,
                            (uint32_t)layout.bytesPerPixel);
}


// Does the work of the stream form on a block already in memory, which is read but not kept. Bytes
// after the pixels are ignored.
RawRGBAImage *TGAImageConverter::deformatImageRaw(const unsigned char *inBytes,
                                                   size_t inLength) {
    size_t got = inLength < (size_t)HEADER_LENGTH ? inLength : (size_t)HEADER_LENGTH;
    PixelLayout layout;
    if (!readLayout(inBytes, got, &layout)) {
        return NULL;
    }
    // Cannot wrap below zero, because readLayout has refused any block shorter than the header.
    size_t rest = inLength - HEADER_LENGTH;
    if (rest < (size_t)layout.idLength) {
        reportIdFieldCut();
        return NULL;
    }
    rest -= (size_t)layout.idLength;
    size_t rowLength = (size_t)layout.wide * layout.bytesPerPixel;
    size_t numRows = (size_t)layout.high;
    // Counting the whole rows available avoids multiplying the header's sizes before they are
    // checked. For 2 x 2 pixels of 3 bytes a row is 6 bytes, so 11 remaining bytes hold 1 row and
    // are refused, while 12 pass.
    if (rest / rowLength < numRows) {
        reportPixelsCut(layout);
        return NULL;
    }

    // One pass from the file's bytes into the image: rows turned and colours swapped at once.
    const unsigned char *pixels = inBytes + HEADER_LENGTH + layout.idLength;
    unsigned char *bytes = new unsigned char[rowLength * numRows];
    for (size_t row = 0; row < numRows; row++) {
        // For a file stored bottom row first, output row 0 of 3 comes from file row 2.
        size_t fromRow = layout.topRowFirst ? row : numRows - 1 - row;
        copyRowSwappingRedAndBlue(pixels + fromRow * rowLength, bytes + row * rowLength,
                                  (size_t)layout.wide, layout.bytesPerPixel);
    }
    return new RawRGBAImage(bytes, (uint32_t)layout.wide, (uint32_t)layout.high,
                            (uint32_t)layout.bytesPerPixel);
}

/*
 * Tests reading and writing uncompressed 24- and 32-bit TGA images, along with the little-endian
 * short helpers. Files are built in memory by tgaFile, decoded through both the stream reader and
 * the byte-array reader, and compared as raw bytes with the top row first and red first. Refused
 * input yields a null image plus a printed line, so stdout is captured along with the result. The
 * writing tests go the other way, from an Image to a byte string whose header and pixels are
 * checked, and one of them reads that string back.
 */
#include "brassLoom/graphics/converters/TGAImageConverter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brassLoom/util/ByteBufferInputStream.h"
#include "brassLoom/util/StringBufferOutputStream.h"
#include "tests/brassLoom/graphics/tgaFixture.h"

namespace {

// The caller owns raw and deletes it; it is null when the file was refused. The printed text
// explains a refusal.
struct Decoded {
    RawRGBAImage *raw;
    std::string printed;
};

// Puts the dimensions in front of the pixels, so two images with equal bytes but different shapes
// don't compare equal. Null has its own text, which lets two refusals match.
std::string bytesOf(RawRGBAImage *inRaw) {
    if (inRaw == NULL) {
        return "none";
    }
    return std::to_string(inRaw->mWidth) + "x" + std::to_string(inRaw->mHeight) + "x" +
           std::to_string(inRaw->mNumChannels) + ":" +
           std::string((const char *)inRaw->mRGBABytes,
                       inRaw->mWidth * inRaw->mHeight * inRaw->mNumChannels);
}

// Decodes from an exact-size heap copy, so that a read past the end is caught by the
// sanitizer, and captures what the reader printed. Both readers run, the one on a stream and
// the one on bytes in memory, and must agree in every result and printed line.
Decoded decode(const std::string &inFile) {
    std::vector<unsigned char> bytes(inFile.begin(), inFile.end());
    ByteBufferInputStream stream(bytes.data(), (int)bytes.size());
    TGAImageConverter converter;
    // Google Test allows one stdout capture at a time, so the first has to be collected before the
    // second reader's capture starts.
    testing::internal::CaptureStdout();
    RawRGBAImage *raw = converter.deformatImageRaw(&stream);
    std::string printed = testing::internal::GetCapturedStdout();

    std::vector<unsigned char> copy(inFile.begin(), inFile.end());
    testing::internal::CaptureStdout();
    RawRGBAImage *fromBytes = converter.deformatImageRaw(copy.data(), copy.size());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), printed);
    EXPECT_EQ(bytesOf(fromBytes), bytesOf(raw));
    delete fromBytes;
    // The input vectors die here, so the returned image must hold its own pixels rather than point
    // into them.
    return { raw, printed };
}

// getBytes hands over a new array that must be freed, so it is copied into a string first. The
// explicit length keeps zero bytes, which would otherwise end the string early.
std::string written(StringBufferOutputStream &inStream) {
    int length = 0;
    unsigned char *bytes = inStream.getBytes(&length);
    std::string result((const char *)bytes, (size_t)length);
    delete [] bytes;
    return result;
}

std::string rgbOf(RawRGBAImage *inRaw) {
    return std::string((const char *)inRaw->mRGBABytes,
                       inRaw->mWidth * inRaw->mHeight * inRaw->mNumChannels);
}

// A 2 x 2 picture, top row first: red, green / blue, white; stored blue-green-red.
const std::string TOP_ROW = std::string("\x00\x00\xff" "\x00\xff\x00", 6);
const std::string BOTTOM_ROW = std::string("\xff\x00\x00" "\xff\xff\xff", 6);
const std::string EXPECTED_RGB = std::string("\xff\x00\x00" "\x00\xff\x00"
                                             "\x00\x00\xff" "\xff\xff\xff", 12);

}


TEST(TGAImageConverter, ReadsBothRowOrdersWithAnImageIdToTheSameBytes) {
    // Descriptor 0x20 marks the top row as stored first and 0x00 the bottom row, so the two files
    // hold their rows in opposite order yet must decode alike. The IDs differ in length to prove
    // the reader skips as many bytes as the header states.
    Decoded topDown = decode(tgaFile(2, 2, 24, 0x20, TOP_ROW + BOTTOM_ROW, "an id"));
    Decoded bottomUp = decode(tgaFile(2, 2, 24, 0x00, BOTTOM_ROW + TOP_ROW, "id"));
    ASSERT_NE(topDown.raw, nullptr) << topDown.printed;
    ASSERT_NE(bottomUp.raw, nullptr) << bottomUp.printed;

    for (RawRGBAImage *raw : { topDown.raw, bottomUp.raw }) {
        EXPECT_EQ(raw->mWidth, 2u);
        EXPECT_EQ(raw->mHeight, 2u);
        EXPECT_EQ(raw->mNumChannels, 3u);
        EXPECT_EQ(rgbOf(raw), EXPECTED_RGB);
    }
    delete topDown.raw;
    delete bottomUp.raw;
}


TEST(TGAImageConverter, Reads32BitFilesWithAlphaLastAndOtherDescriptorBitsIgnored) {
    std::string pixels("\x01\x02\x03\x04" "\x05\x06\x07\x08", 8);
    // 0x20 gives the row order, the 8 in 0x28 counts the alpha bits, and 0x40 is an extra bit that
    // must not change the result. Blue and red swap places, while alpha stays fourth: 01 02 03 04
    // becomes 03 02 01 04.
    Decoded d = decode(tgaFile(2, 1, 32, 0x28 | 0x40, pixels));
    ASSERT_NE(d.raw, nullptr) << d.printed;
    EXPECT_EQ(d.raw->mNumChannels, 4u);
    EXPECT_EQ(rgbOf(d.raw), std::string("\x03\x02\x01\x04" "\x07\x06\x05\x08", 8));
    delete d.raw;
}


// Apart from the fault it is named after, an entry is meant to pass the checks that come earlier,
// so the message shows which check stopped it. The order of checks in the reader therefore matters
// here.
TEST(TGAImageConverter, RefusesOtherKindsAndCutOrOversizedFilesWithAPrintedLine) {
    const std::string pixels12(12, '\x7f');
    struct Case {
        const char *name;
        std::string file;
        const char *message;
    };
    const Case cases[] = {
        {"colour-mapped", tgaFile(2, 2, 24, 0x20, pixels12, "", 1),
         "Only TGA files without colormaps can be read."},
        {"run-length encoded", tgaFile(2, 2, 24, 0x20, pixels12, "", 0, 10),
         "Only TGA files containing unmapped RGB images can be read."},
        {"16 bits", tgaFile(2, 2, 16, 0x20, pixels12),
         "Only 24- and 32-bit TGA files can be read."},
        {"zero width", tgaFile(0, 2, 24, 0x20, pixels12), "width and height of 1 to 32767"},
        {"negative height", tgaFile(1, 0x8000, 24, 0x20, pixels12),
         "width and height of 1 to 32767"},
        {"empty", "", "ends inside its header"},
        {"header cut after the type", tgaFile(2, 2, 24, 0x20, "").substr(0, 9),
         "ends inside its header"},
        {"image ID past the end", tgaFile(1, 1, 24, 0x20, "").replace(0, 1, "\xff"),
         "ends inside its image ID field"},
        {"one pixel byte short", tgaFile(2, 2, 24, 0x20, pixels12.substr(1)),
         "ends before the 2 x 2 pixels its header promises"},
        {"header promising 32767 x 32767", tgaFile(32767, 32767, 32, 0x28, pixels12),
         "ends before the 32767 x 32767 pixels"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Decoded d = decode(c.file);
        EXPECT_EQ(d.raw, nullptr);
        EXPECT_NE(d.printed.find(c.message), std::string::npos) << d.printed;
        // Does nothing in the expected case of null, but frees the image if a bad file was
        // accepted after all.
        delete d.raw;
    }
}


TEST(TGAImageConverter, StopsReadingAtTheEndOfThePixelBlock) {
    // One 24-bit pixel takes three bytes, so the reader should stop after 18 + 3 = 21 bytes and
    // leave the rest for whoever reads the stream next.
    std::string file = tgaFile(1, 1, 24, 0x20, "abc") + "next";
    ByteBufferInputStream stream((unsigned char *)&file[0], (int)file.size());
    TGAImageConverter converter;
    RawRGBAImage *raw = converter.deformatImageRaw(&stream);
    ASSERT_NE(raw, nullptr);
    delete raw;

    unsigned char rest[8];
    // Eight bytes are asked for and four remain, so the short count shows that neither too much
    // nor too little was consumed.
    ASSERT_EQ(stream.read(rest, 8), 4);
    EXPECT_EQ(std::string((char *)rest, 4), "next");
}


TEST(TGAImageConverter, WritesHeaderAndPixelsThatReadBackToTheSameValues) {
    for (int numChannels : { 3, 4 }) {
        SCOPED_TRACE(numChannels);
        Image image(3, 2, numChannels, true);
        for (int c = 0; c < numChannels; c++) {
            for (int p = 0; p < 6; p++) {
                // The largest product is 23 * 11 = 253, so the values are all different and a
                // swapped channel or pixel would show. As multiples of 1/255 they also come back
                // exactly.
                image.getChannel(c)[p] = ((c * 6 + p) * 11 % 256) / 255.0;
            }
        }

        StringBufferOutputStream out;
        TGAImageConverter converter;
        converter.formatImage(&image, &out);
        std::string file = written(out);
        ASSERT_EQ(file.size(), 18u + 6u * numChannels);
        // The third byte is image type 2, uncompressed RGB. Width and height follow at bytes 12 to
        // 15, low byte first.
        EXPECT_EQ(file.substr(0, 12), std::string("\0\0\x02\0\0\0\0\0\0\0\0\0", 12));
        EXPECT_EQ(file.substr(12, 4), std::string("\x03\x00\x02\x00", 4));
        EXPECT_EQ((unsigned char)file[16], numChannels * 8);
        EXPECT_EQ((unsigned char)file[17], numChannels == 4 ? 0x28 : 0x20);
        // The first pixel is stored blue first.
        EXPECT_EQ((unsigned char)file[18], 132);

        std::vector<unsigned char> bytes(file.begin(), file.end());
        ByteBufferInputStream in(bytes.data(), (int)bytes.size());
        Image *back = converter.deformatImage(&in);
        ASSERT_NE(back, nullptr);
        ASSERT_EQ(back->getNumChannels(), numChannels);
        for (int c = 0; c < numChannels; c++) {
            for (int p = 0; p < 6; p++) {
                EXPECT_EQ(back->getChannel(c)[p], image.getChannel(c)[p]) << c << " " << p;
            }
        }
        delete back;
    }
}


TEST(TGAImageConverter, RoundsValuesToTheNearestByteAndClampsOutOfRange) {
    Image image(4, 1, 3, true);
    // The scaled values are 127.5, 0.49, -127.5 and 433.5. The last two would wrap around to
    // unrelated bytes if they were converted without clamping.
    const double reds[] = { 0.5, 1.0 / 255 * 0.49, -0.5, 1.7 };
    const unsigned char expected[] = { 128, 0, 0, 255 };
    for (int p = 0; p < 4; p++) {
        image.getChannel(0)[p] = reds[p];
    }
    StringBufferOutputStream out;
    TGAImageConverter().formatImage(&image, &out);
    std::string file = written(out);
    ASSERT_EQ(file.size(), 18u + 12u);
    for (int p = 0; p < 4; p++) {
        // Red is the third byte of a stored pixel, hence the + 2 after the 18-byte header.
        EXPECT_EQ((unsigned char)file[18 + p * 3 + 2], expected[p]) << reds[p];
    }
}


TEST(TGAImageConverter, RefusesToWriteImagesOfOtherThanThreeOrFourChannels) {
    for (int numChannels : { 1, 2, 5 }) {
        Image image(2, 2, numChannels, true);
        StringBufferOutputStream out;
        testing::internal::CaptureStdout();
        TGAImageConverter().formatImage(&image, &out);
        std::string printed = testing::internal::GetCapturedStdout();
        // The channel count has to be checked before the header goes out, since a refused image
        // must leave the stream empty.
        EXPECT_EQ(written(out), "");
        EXPECT_EQ(printed, "Only 3- and 4-channel images can be converted to the TGA format.\n");
    }
}


TEST(LittleEndianImageConverter, ShortsAreLowByteFirstAndReadBackSigned) {
    TGAImageConverter converter;
    StringBufferOutputStream out;
    converter.writeLittleEndianShort(0x1234, &out);
    // -2 is 0xFFFE in 16 bits, written as FE then FF. Reading must extend the sign, or it would
    // come back as 65534.
    converter.writeLittleEndianShort(-2, &out);
    std::string bytes = written(out);
    EXPECT_EQ(bytes, std::string("\x34\x12\xfe\xff", 4));

    ByteBufferInputStream in((unsigned char *)&bytes[0], 4);
    EXPECT_EQ(converter.readLittleEndianShort(&in), 0x1234);
    EXPECT_EQ(converter.readLittleEndianShort(&in), -2);
}

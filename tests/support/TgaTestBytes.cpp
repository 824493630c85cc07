/*
 * Writes an 18-byte TGA header and then the pixels with red and blue swapped, because TGA stores
 * blue first.
 */
#include "tests/support/TgaTestBytes.h"

std::string tgaTestBytes(int inWidth, int inHeight, int inChannels,
                         const std::vector<unsigned char> &inPixels) {
    std::string out;
    // Sizes go low byte first: a width of 300 becomes 0x2C, 0x01.
    const unsigned char header[18] = {
        0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        (unsigned char)(inWidth & 0xFF), (unsigned char)(inWidth >> 8),
        (unsigned char)(inHeight & 0xFF), (unsigned char)(inHeight >> 8),
        (unsigned char)(inChannels * 8), (unsigned char)(inChannels == 4 ? 0x28 : 0x20)};
    out.append((const char *)header, sizeof(header));
    // The bound leaves out an incomplete last pixel.
    for (size_t p = 0; p + inChannels <= inPixels.size(); p += inChannels) {
        out.push_back((char)inPixels[p + 2]);
        out.push_back((char)inPixels[p + 1]);
        out.push_back((char)inPixels[p]);
        if (inChannels == 4) {
            out.push_back((char)inPixels[p + 3]);
        }
    }
    return out;
}

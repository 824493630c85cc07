#ifndef TANDREL_TESTS_BRASSLOOM_GRAPHICS_TGAFIXTURE_H
#define TANDREL_TESTS_BRASSLOOM_GRAPHICS_TGAFIXTURE_H

#include <stdint.h>

#include <string>

// The bytes of a TGA file: the 18-byte header, the image ID, then the given pixel bytes as
// they are stored (blue, green, red (, alpha) per pixel).
inline std::string tgaFile(int inWidth, int inHeight, int inBits, uint8_t inDescriptor,
                           const std::string &inPixels, const std::string &inImageId = "",
                           uint8_t inColourMapType = 0, uint8_t inImageType = 2) {
    std::string bytes;
    bytes += (char)inImageId.size();
    bytes += (char)inColourMapType;
    bytes += (char)inImageType;
    bytes += std::string(9, '\0');
    bytes += (char)(inWidth & 0xFF);
    bytes += (char)((inWidth >> 8) & 0xFF);
    bytes += (char)(inHeight & 0xFF);
    bytes += (char)((inHeight >> 8) & 0xFF);
    bytes += (char)inBits;
    bytes += (char)inDescriptor;
    return bytes + inImageId + inPixels;
}

#endif

/*
 * Computes a CRC-32 eight bytes at a time with tables worked out at compile time. The main loop
 * folds whole blocks of eight, then a byte-wise loop carries the same running value through the up
 * to seven bytes left over.
 */
#include "brassLoom/formats/crc32.h"

namespace {

// Table k holds the CRC of a byte followed by k zero bytes, so eight input bytes are folded in
// with eight independent look-ups instead of eight dependent ones.
struct Crc32Tables {
    uint32_t entries[8][256];

    // The empty initialiser gives the array a value before the body runs, which constexpr
    // constructors need before C++20.
    constexpr Crc32Tables() : entries() {
        for (uint32_t n = 0; n < 256; n++) {
            uint32_t c = n;
            for (int k = 0; k < 8; k++) {
                c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
            }
            entries[0][n] = c;
        }
        for (int t = 1; t < 8; t++) {
            for (uint32_t n = 0; n < 256; n++) {
                uint32_t previous = entries[t - 1][n];
                // Appends one zero byte to the CRC in table t - 1, so that table must be complete
                // first.
                entries[t][n] = entries[0][previous & 0xFF] ^ (previous >> 8);
            }
        }
    }
};

constexpr Crc32Tables kTables;

inline uint32_t readLittleEndian(const unsigned char *inBytes) {
    return (uint32_t)inBytes[0] | ((uint32_t)inBytes[1] << 8) | ((uint32_t)inBytes[2] << 16) |
           ((uint32_t)inBytes[3] << 24);
}

}  // namespace

uint32_t crc32(const unsigned char *inData, int inDataLength) {
    const uint32_t(&t)[8][256] = kTables.entries;
    uint32_t c = 0xFFFFFFFFu;
    int i = 0;
    for (; i + 8 <= inDataLength; i += 8) {
        // The running CRC is 32 bits wide, so it meets only the first four bytes of the block.
        uint32_t low = readLittleEndian(inData + i) ^ c;
        uint32_t high = readLittleEndian(inData + i + 4);
        c = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^
            t[4][low >> 24] ^ t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^
            t[1][(high >> 16) & 0xFF] ^ t[0][high >> 24];
    }
    for (; i < inDataLength; i++) {
        c = t[0][(c ^ inData[i]) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

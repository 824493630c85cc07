#ifndef TANDREL_TESTS_SUPPORT_TGATESTBYTES_H
#define TANDREL_TESTS_SUPPORT_TGATESTBYTES_H

#include <string>
#include <vector>

// The bytes of an uncompressed true-colour TGA file (top row first, descriptor 0x20 or 0x28),
// for tests that put a small picture into a "graphics" folder. inPixels holds inChannels bytes
// per pixel (R, G, B and, for 4 channels, A), rows top first.
std::string tgaTestBytes(int inWidth, int inHeight, int inChannels,
                         const std::vector<unsigned char> &inPixels);

#endif

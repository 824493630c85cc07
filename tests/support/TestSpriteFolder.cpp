/*
 * Turns each TestSprite into a text file and a four-channel picture, then runs the sprite bank's
 * start, step and finish calls in that order. A failed write returns before the bank is touched.
 */
#include "tests/support/TestSpriteFolder.h"

#include "gameSource/content/spriteBank.h"
#include "tests/support/TempDir.h"
#include "tests/support/TgaTestBytes.h"

namespace {

std::vector<unsigned char> picture(const TestSprite &inS) {
    int x0 = inS.x0, y0 = inS.y0, x1 = inS.x1, y1 = inS.y1;
    // An empty rectangle in either direction selects the whole picture.
    if (x1 <= x0 || y1 <= y0) {
        x0 = 0;
        y0 = 0;
        x1 = inS.w;
        y1 = inS.h;
    }
    std::vector<unsigned char> p((size_t)inS.w * inS.h * 4, 0);
    for (int y = y0; y < y1; y++) {
        for (int x = x0; x < x1; x++) {
            // Four bytes per pixel, row by row: in a picture 20 wide, x 3, y 2 starts at byte 172.
            size_t i = ((size_t)y * inS.w + x) * 4;
            p[i] = inS.r;
            p[i + 1] = inS.g;
            p[i + 2] = inS.b;
            p[i + 3] = 255;
        }
    }
    return p;
}

}  // namespace

bool loadTestSprites(const TempDir &inDir, const std::vector<TestSprite> &inSprites) {
    for (const TestSprite &s : inSprites) {
        std::string base = "sprites/" + std::to_string(s.id);
        std::string meta = s.tag + " " + (s.multiplicative ? "1" : "0") + " " +
                           std::to_string(s.anchorX) + " " + std::to_string(s.anchorY);
        if (!inDir.write(base + ".txt", meta) ||
            !inDir.write(base + ".tga", tgaTestBytes(s.w, s.h, 4, picture(s)))) {
            return false;
        }
    }
    char rebuilding = false;
    initSpriteBankStart(&rebuilding);
    int guard = 0;
    // Steps until progress reaches 1, with a bound so that stuck loading cannot hang the test.
    while (initSpriteBankStep() < 1.0f && guard++ < 100000) {
    }
    initSpriteBankFinish();
    return true;
}

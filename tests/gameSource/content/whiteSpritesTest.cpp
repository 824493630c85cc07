/*
 * Loads a small grey picture as a white sprite, draws it in red over blue and reads pixels back to
 * see that brightness became opacity. A missing picture must give null.
 */
#include "gameSource/content/whiteSprites.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/GLTestWindow.h"
#include "tests/support/TempDir.h"
#include "tests/support/TgaTestBytes.h"

namespace {

TEST(WhiteSprites, BrightnessBecomesOpacityAndTheDrawColourShows) {
    TempDir dir;
    ScopedChdir chdir(dir.path());
    GLTestWindow window(32, 32);
    ASSERT_TRUE(window.isOpen()) << window.error();

    // Left half white, right half black, as a three-channel grey picture.
    const int w = 8, h = 4;
    std::vector<unsigned char> grey;
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            unsigned char v = x < w / 2 ? 255 : 0;
            grey.insert(grey.end(), {v, v, v});
        }
    }
    // Written under graphics/ but loaded by its bare name, relative to the folder the test has
    // changed into.
    ASSERT_TRUE(dir.write("graphics/mark.tga", tgaTestBytes(w, h, 3, grey)));

    int outW = 0, outH = 0;
    SpriteHandle sprite = loadWhiteSprite("mark.tga", &outW, &outH);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(outW, w);
    EXPECT_EQ(outH, h);

    window.clear(0, 0, 1, 1);
    setDrawColor(1, 0, 0, 1);
    drawSprite(sprite, {0, 0});
    // The sprite is 8 wide and centred on the origin, so it covers x from -4 to 4: -2.5 falls in
    // the white half, 2.5 in the black.
    GLTestWindow::Pixel bright = window.readWorldPixel(-2.5, 0.5);
    GLTestWindow::Pixel dark = window.readWorldPixel(2.5, 0.5);
    EXPECT_GT(bright.r, 240);
    EXPECT_LT(bright.b, 15);
    // Where the picture is black the sprite is transparent: the blue background shows.
    EXPECT_LT(dark.r, 15);
    EXPECT_GT(dark.b, 240);
    freeSprite(sprite);

    EXPECT_EQ(loadWhiteSprite("missing.tga"), nullptr);
}

}  // namespace

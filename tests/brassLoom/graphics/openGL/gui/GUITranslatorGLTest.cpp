/*
 * Checks the mapping from window pixels, with y downwards, to a square space with y upwards, in
 * which the image is centred along its shorter side.
 */
#include "brassLoom/graphics/openGL/gui/GUITranslatorGL.h"

#include <gtest/gtest.h>

TEST(GUITranslatorGLTest, WindowPointsMapIntoTheSquareSpace) {
    struct Case {
        const char *name;
        int x, y, windowW, windowH, imageW, imageH;
        double maxDimension;
        double expectedX, expectedY;
    };
    // A 1280 by 720 image leaves (1280 - 720) / 2 = 280 units below it, hence 280 / 1280. A 1600
    // wide window adds bars of (1600 - 1280) / 2 = 160 pixels, so x 160 maps to 0.
    const Case cases[] = {
        {"bottom-left of a 16:9 image", 0, 720, 1280, 720, 1280, 720, 1, 0, 280 / 1280.0},
        {"top-right of a 16:9 image", 1280, 0, 1280, 720, 1280, 720, 1, 1, 1000 / 1280.0},
        {"window wider than the image", 160, 720, 1600, 720, 1280, 720, 1, 0, 280 / 1280.0},
        {"window higher than the image", 0, 820, 1280, 920, 1280, 720, 1, 0, 280 / 1280.0},
        {"image taller than wide", 0, 200, 100, 200, 100, 200, 2, 0.5, 0},
        {"a larger space", 640, 360, 1280, 720, 1280, 720, 100, 50, 50},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        double x, y;
        translateWindowToGUI(c.x, c.y, c.windowW, c.windowH, c.imageW, c.imageH,
                             c.maxDimension, &x, &y);
        EXPECT_DOUBLE_EQ(x, c.expectedX);
        EXPECT_DOUBLE_EQ(y, c.expectedY);
    }
}

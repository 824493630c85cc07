/*
 * Checks the drawing layer by what it leaves behind: pixels read back from a GL window, the
 * current GL colour, counters and printed messages. The DrawColor tests compare computed values
 * with expected ones and use no window. The DrawStateTest ones make sprites from byte patterns,
 * draw them and read world positions, with y pointing up and the origin in the middle of the
 * window. Draw colour, fades, blend modes, filters and stencil are global state that outlasts a
 * call, so the tests switch modes off again after use.
 */
#include "brassLoom/game/gameGraphics.h"

#include "brassLoom/game/drawUtils.h"
#include "brassLoom/graphics/openGL/SingleTextureGL.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/TempDir.h"
#include "tests/support/TgaTestBytes.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct RGB {
    int r, g, b;
};

// A 16 x 16 opaque picture: top-left red, top-right green, bottom-left blue, bottom-right
// white (rows top first).
std::vector<unsigned char> quadrantBytes() {
    // Starting from 255 makes the picture opaque, since the loop writes only the three colour
    // bytes. Four different quadrants let a flip be told from a turn. Pixel (12, 3) starts at byte
    // (3 * 16 + 12) * 4 = 240 and lies top right, so it becomes 0, 255, 0.
    std::vector<unsigned char> b(16 * 16 * 4, 255);
    for (int y = 0; y < 16; y++) {
        for (int x = 0; x < 16; x++) {
            unsigned char *p = &b[(y * 16 + x) * 4];
            bool top = y < 8, left = x < 8;
            bool whiteCorner = !top && !left;
            p[0] = (top && left) || whiteCorner ? 255 : 0;
            p[1] = (top && !left) || whiteCorner ? 255 : 0;
            p[2] = (!top && left) || whiteCorner ? 255 : 0;
        }
    }
    return b;
}

std::vector<unsigned char> solidBytes(int inW, int inH, unsigned char inR, unsigned char inG,
                                      unsigned char inB, unsigned char inA) {
    // Casting the first factor makes the whole product size_t, so it is not computed as an int.
    std::vector<unsigned char> b((size_t)inW * inH * 4);
    for (size_t p = 0; p < b.size(); p += 4) {
        b[p] = inR;
        b[p + 1] = inG;
        b[p + 2] = inB;
        b[p + 3] = inA;
    }
    return b;
}

const RGB red = {255, 0, 0}, green = {0, 255, 0}, blue = {0, 0, 255}, white = {255, 255, 255},
          black = {0, 0, 0};

// Gives each test its own 128 x 128 window, cleared to black, and checks afterwards that its
// sprites were freed. At zoom 1 one picture pixel covers one world unit, so a 16-pixel picture
// drawn at (0, 0) reaches 8 units each way; the reading positions in the tests follow from that.
class DrawStateTest : public ::testing::Test {
    protected:
        void SetUp() override {
            // A failed ASSERT in SetUp makes the test framework skip the test body, so nothing is
            // drawn without a window.
            ASSERT_TRUE(mWindow.isOpen()) << mWindow.error();
            mWindow.clear(0, 0, 0, 1);
        }
        void TearDown() override {
            // mWindow is a member and is destroyed after TearDown, so the window still exists
            // here. The count is static rather than per window, which is why each test has to free
            // its own sprites.
            EXPECT_EQ(SingleTextureGL::getNumLoadedTextures(), 0) << "a test leaked a sprite";
        }

        // The default tolerance absorbs the rounding of blended colours: 0.5 * 255 = 127.5 may be
        // read back as 127 or 128. The trace puts all three channels into the message when one of
        // them is off.
        void expectPixel(double inX, double inY, RGB inColor, int inTolerance = 2) {
            GLTestWindow::Pixel p = mWindow.readWorldPixel(inX, inY);
            SCOPED_TRACE(::testing::Message() << "at (" << inX << ", " << inY << ") got "
                                              << p.r << "," << p.g << "," << p.b);
            EXPECT_NEAR(p.r, inColor.r, inTolerance);
            EXPECT_NEAR(p.g, inColor.g, inTolerance);
            EXPECT_NEAR(p.b, inColor.b, inTolerance);
        }

        // inReach is half the side of the drawn picture: 8 for 16 pixels at zoom 1, 16 at zoom 2.
        // Readings are taken half a unit in from each corner, for example at (-15.5, 15.5), which
        // is the middle of the outermost pixel.
        void expectQuadrants(RGB inTL, RGB inTR, RGB inBL, RGB inBR, double inReach = 8) {
            expectPixel(-inReach + 0.5, inReach - 0.5, inTL);
            expectPixel(inReach - 0.5, inReach - 0.5, inTR);
            expectPixel(-inReach + 0.5, -inReach + 0.5, inBL);
            expectPixel(inReach - 0.5, -inReach + 0.5, inBR);
        }

        GLTestWindow mWindow{128, 128};
};

// The colour set by the draw colour calls, read back from GL.
FloatColor currentGLColor() {
    GLfloat c[4];
    glGetFloatv(GL_CURRENT_COLOR, c);
    FloatColor f = {c[0], c[1], c[2], c[3]};
    return f;
}

}  // namespace

TEST(DrawColor, FadeTable) {
    struct Case {
        const char *name;
        FloatColor color;
        bool additive;
        float fade;
        FloatColor expected;
    };
    // Without additive colouring the fade multiplies alpha and leaves the colour alone. With it,
    // alpha stays and each channel moves towards 1 by the share 1 - fade: 0.5 at fade 0.25 becomes
    // 0.5 + 0.5 * 0.75 = 0.875, and 0 becomes 0.75. White is the neutral value when a colour is
    // going to be added and then faded in this way.
    const Case cases[] = {
        {"no fade", {0.2f, 0.4f, 0.6f, 0.8f}, false, 1.0f, {0.2f, 0.4f, 0.6f, 0.8f}},
        {"fade scales alpha", {0, 0, 0, 1}, false, 0.5f, {0, 0, 0, 0.5f}},
        {"additive fade moves toward white", {0, 0, 0, 1}, true, 0.5f, {0.5f, 0.5f, 0.5f, 1}},
        {"additive partial", {0.5f, 1, 0, 0.4f}, true, 0.25f, {0.875f, 1, 0.75f, 0.4f}},
        {"additive without fade", {0.3f, 0.2f, 0.1f, 0.9f}, true, 1.0f, {0.3f, 0.2f, 0.1f, 0.9f}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FloatColor got = computeFadedDrawColor(c.color, c.additive, c.fade);
        EXPECT_FLOAT_EQ(got.r, c.expected.r);
        EXPECT_FLOAT_EQ(got.g, c.expected.g);
        EXPECT_FLOAT_EQ(got.b, c.expected.b);
        EXPECT_FLOAT_EQ(got.a, c.expected.a);
    }
}

TEST(DrawColor, GlobalFadesMultiplyAndRemoveByHandle) {
    EXPECT_FLOAT_EQ(getTotalGlobalFade(), 1.0f);
    // The total is the product of the registered fades, 0.5 * 0.25 * 0.5 = 0.0625. Two fades of
    // equal value still get different handles, so removing one leaves the other in force.
    int half = addGlobalFade(0.5f);
    int quarter = addGlobalFade(0.25f);
    int again = addGlobalFade(0.5f);
    EXPECT_NE(half, quarter);
    EXPECT_NE(half, again);
    EXPECT_FLOAT_EQ(getTotalGlobalFade(), 0.0625f);
    removeGlobalFade(quarter);
    EXPECT_FLOAT_EQ(getTotalGlobalFade(), 0.25f);
    removeGlobalFade(quarter);  // gone already: nothing changes
    EXPECT_FLOAT_EQ(getTotalGlobalFade(), 0.25f);
    removeGlobalFade(half);
    removeGlobalFade(again);
    // The total has to be back at 1 here, because fades are global and would dim the colours of
    // later tests.
    EXPECT_FLOAT_EQ(getTotalGlobalFade(), 1.0f);
}

TEST(DrawColor, HexColours) {
    struct Case { const char *text; FloatColor expected; };
    // Two hex digits in either case make one channel, so 80 gives 128 / 255. A channel whose
    // digits are absent becomes 0, as "#ff" shows, and text without the leading # gives opaque
    // black.
    const Case cases[] = {
        {"#ff8000", {1, 128 / 255.0f, 0, 1}},
        {"#ff", {1, 0, 0, 1}},
        {"#000000", {0, 0, 0, 1}},
        {"#0a0B0c", {10 / 255.0f, 11 / 255.0f, 12 / 255.0f, 1}},
        {"ff8000", {0, 0, 0, 1}},
        {"", {0, 0, 0, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        FloatColor got = getFloatColor(c.text);
        EXPECT_FLOAT_EQ(got.r, c.expected.r);
        EXPECT_FLOAT_EQ(got.g, c.expected.g);
        EXPECT_FLOAT_EQ(got.b, c.expected.b);
        EXPECT_FLOAT_EQ(got.a, c.expected.a);
    }
}

TEST_F(DrawStateTest, ColourCallsSetTheFadedGLColour) {
    int fade = addGlobalFade(0.5f);
    toggleAdditiveTextureColoring(true);
    // With additive colouring the fade of 0.5 lifts black halfway to white and leaves alpha at 1.
    // After the mode is switched off, the same call keeps black and halves alpha instead.
    setDrawColor(0, 0, 0, 1);
    FloatColor c = currentGLColor();
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
    toggleAdditiveTextureColoring(false);
    setDrawColor(0, 0, 0, 1);
    c = currentGLColor();
    EXPECT_FLOAT_EQ(c.r, 0.0f);
    EXPECT_FLOAT_EQ(c.a, 0.5f);
    // The stored colour is the one that was asked for, without the global fade. Otherwise a colour
    // read here and set again would be faded twice.
    FloatColor stored = getDrawColor();
    EXPECT_FLOAT_EQ(stored.a, 1.0f);

    setDrawColor(0.2f, 0.4f, 0.6f, 1);
    // setDrawFade replaces the stored alpha and keeps the colour. GL then gets 0.6 * 0.5 = 0.3,
    // while getDrawColor still reports 0.6.
    setDrawFade(0.6f);
    c = currentGLColor();
    EXPECT_FLOAT_EQ(c.g, 0.4f);
    EXPECT_FLOAT_EQ(c.a, 0.3f);
    EXPECT_FLOAT_EQ(getDrawColor().a, 0.6f);
    removeGlobalFade(fade);
}

TEST_F(DrawStateTest, SpriteLandsUprightFlippedAndTurnedClockwise) {
    std::vector<unsigned char> bytes = quadrantBytes();
    SpriteHandle s = fillSprite(bytes.data(), 16, 16);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(getSpriteWidth(s), 16);
    EXPECT_EQ(getSpriteHeight(s), 16);
    struct Case {
        const char *name;
        double rotation;
        bool flip;
        RGB tl, tr, bl, br;
    };
    // A flip swaps left and right. A rotation of 0.25 is a quarter turn clockwise: bottom-left
    // blue moves to the top left, red to the top right, green to the bottom right and white to the
    // bottom left.
    const Case cases[] = {
        {"upright", 0, false, red, green, blue, white},
        {"flipped", 0, true, green, red, white, blue},
        {"quarter turn", 0.25, false, blue, red, white, green},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        mWindow.clear(0, 0, 0, 1);
        setDrawColor(1, 1, 1, 1);
        drawSprite(s, {0, 0}, 2.0, c.rotation, c.flip);
        expectQuadrants(c.tl, c.tr, c.bl, c.br, 16);
        // At zoom 2 the picture ends at y = 16, so this reading just above it must still show the
        // background.
        expectPixel(0, 17.5, black);
    }
    // The anchor moves with the centre offset: (10, 0) puts the image centre at x = -10.
    mWindow.clear(0, 0, 0, 1);
    setSpriteCenterOffset(s, {10, 0});
    drawSprite(s, {0, 0});
    // The picture now covers x from -18 to -2. The reading at x = 5.5 would lie inside it if the
    // offset were ignored.
    expectPixel(-17.5, 7.5, red);
    expectPixel(-2.5, 7.5, green);
    expectPixel(5.5, 0, black);
    freeSprite(s);
}

TEST_F(DrawStateTest, ColourAndBlendModes) {
    std::vector<unsigned char> bytes = solidBytes(8, 8, 255, 255, 255, 255);
    SpriteHandle s = fillSprite(bytes.data(), 8, 8);
    struct Case {
        const char *name;
        float background;
        void (*mode)(bool);
        FloatColor color;
        RGB expected;
    };
    // The sprite is white, so the draw colour alone decides what is blended. Additive gives 0.25 +
    // 0.5 = 0.75, which is 191 of 255. Multiplicative gives 0.5 * 0.5 = 0.25 for red, or 64, and
    // 0.5 * 1 for green, or 128. NULL stands for the normal blend mode.
    const Case cases[] = {
        {"normal, opaque colour", 0.0f, NULL, {1, 0.5f, 0, 1}, {255, 128, 0}},
        {"normal, half alpha", 0.0f, NULL, {1, 1, 1, 0.5f}, {128, 128, 128}},
        {"additive", 0.25f, toggleAdditiveBlend, {0.5f, 0.5f, 0.5f, 1}, {191, 191, 191}},
        {"multiplicative", 0.5f, toggleMultiplicativeBlend, {0.5f, 1, 0, 1}, {64, 128, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        mWindow.clear(c.background, c.background, c.background, 1);
        if (c.mode != NULL) c.mode(true);
        setDrawColor(c.color);
        drawSprite(s, {0, 0});
        if (c.mode != NULL) c.mode(false);
        expectPixel(0, 0, c.expected);
        // Adding 0.5 before the cast rounds to the nearest value: 0.25 * 255 = 63.75 becomes 64.
        // The reading at x = 10 lies outside the sprite, which reaches only 4 units, so it must
        // still show the background.
        int bg = (int)(c.background * 255 + 0.5f);
        expectPixel(10, 0, {bg, bg, bg});
    }

    // A fade registered now takes effect at the next colour call.
    mWindow.clear(0, 0, 0, 1);
    int fade = addGlobalFade(0.5f);
    setDrawColor(1, 1, 1, 1);
    drawSprite(s, {0, 0});
    removeGlobalFade(fade);
    expectPixel(0, 0, {128, 128, 128});
    freeSprite(s);

    // Additive texture colouring adds the draw colour to the texture's colour.
    std::vector<unsigned char> redBytes = solidBytes(8, 8, 255, 0, 0, 255);
    SpriteHandle r = fillSprite(redBytes.data(), 8, 8);
    mWindow.clear(0, 0, 0, 1);
    toggleAdditiveTextureColoring(true);
    // Multiplying a red texture by this green would give black. The expected colour is the sum (1,
    // 0, 0) + (0, 0.5, 0).
    setDrawColor(0, 0.5f, 0, 1);
    drawSprite(r, {0, 0});
    toggleAdditiveTextureColoring(false);
    expectPixel(0, 0, {255, 128, 0});
    freeSprite(r);
}

TEST_F(DrawStateTest, StencilMasksAndScissorClips) {
    // Masking needs at least one stencil bit in the window. The arguments of startAddingToStencil
    // say whether colour is drawn too, whether the mark is set or removed, and which alpha a pixel
    // has to exceed to count.
    ASSERT_GE(mWindow.stencilBits(), 1);
    // Mark an opaque square; a faint one (alpha not above the minimum) leaves no mark.
    startAddingToStencil(false, true, 0.5f);
    setDrawColor(1, 1, 1, 1);
    drawRect(-10, -10, 10, 10);
    setDrawColor(1, 1, 1, 0.4f);
    drawRect(20, 20, 30, 30);
    expectPixel(0, 0, black);  // colour writes were off

    // With false, drawing passes where the mark is set. The rectangle covers both squares, yet red
    // may appear only within 10 units of the centre: (25, 25) stays black because the faint square
    // left no mark.
    startDrawingThroughStencil(false);
    setDrawColor(1, 0, 0, 1);
    drawRect(-60, -60, 60, 60);
    expectPixel(0, 0, red);
    expectPixel(15, 0, black);
    expectPixel(25, 25, black);

    // With true the test is reversed, so green fills everything but the marked square, and the red
    // drawn there before stays.
    startDrawingThroughStencil(true);
    setDrawColor(0, 1, 0, 1);
    drawRect(-60, -60, 60, 60);
    expectPixel(0, 0, red);
    expectPixel(15, 0, green);
    expectPixel(25, 25, green);

    // Marking with 0 removes the mark, and marking with colour draws as well.
    startAddingToStencil(true, false, 0);
    // Only the left half of the square, x from -10 to 0, turns blue and loses its mark. The white
    // pass after it therefore reaches just the right half.
    setDrawColor(0, 0, 1, 1);
    drawRect(-10, -10, 0, 10);
    startDrawingThroughStencil(false);
    setDrawColor(1, 1, 1, 1);
    drawRect(-60, -60, 60, 60);
    expectPixel(-5, 0, blue);
    expectPixel(5, 0, white);

    // Once the stencil is stopped, the same rectangle covers marked and unmarked places alike.
    stopStencil();
    setDrawColor(0, 0, 1, 1);
    drawRect(-60, -60, 60, 60);
    expectPixel(5, 0, blue);
    expectPixel(25, 25, blue);

    mWindow.clear(0, 0, 0, 1);
    // The arguments are the lower-left corner, the width and the height in world units, so the
    // open area runs from -10 to 10 in x and from -5 to 5 in y. The readings lie half a unit on
    // either side of these edges.
    enableScissor(-10, -5, 20, 10);
    setDrawColor(1, 1, 1, 1);
    drawRect(-60, -60, 60, 60);
    disableScissor();
    expectPixel(-9.5, -4.5, white);
    expectPixel(9.5, 4.5, white);
    expectPixel(10.5, 0, black);
    expectPixel(0, 5.5, black);
    expectPixel(-10.5, 0, black);
}

TEST_F(DrawStateTest, CornerColoursExplicitCornersAndAlphaOnlySprites) {
    std::vector<unsigned char> whiteBytes = solidBytes(32, 32, 255, 255, 255, 255);
    SpriteHandle w = fillSprite(whiteBytes.data(), 32, 32);
    // Colours are interpolated across the 32-unit sprite. Half a unit inside a corner is 1/64 of
    // the way along both sides, so about 31/32 of the corner's own colour is left, 255 * 31/32 =
    // 247, and the neighbours add a little to the other channels. That is why these readings use a
    // tolerance of 10.
    FloatColor corners[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
    drawSprite(w, {0, 0}, corners);
    // Bottom-left, bottom-right, top-right, top-left.
    expectPixel(-15.5, -15.5, {247, 0, 0}, 10);
    expectPixel(15.5, -15.5, {0, 247, 0}, 10);
    expectPixel(15.5, 15.5, {0, 0, 247}, 10);
    expectPixel(-15.5, 15.5, {255, 255, 255}, 10);
    freeSprite(w);

    mWindow.clear(0, 0, 0, 1);
    std::vector<unsigned char> quad = quadrantBytes();
    SpriteHandle q = fillSprite(quad.data(), 16, 16);
    // Explicit corners run from the bottom left counterclockwise and set the size by themselves:
    // the 16 x 16 picture is stretched to 80 x 20, with its quadrants still upright.
    doublePair pos[4] = {{-40, -10}, {40, -10}, {40, 10}, {-40, 10}};
    FloatColor opaque[4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
    setSpriteCenterOffset(q, {100, 100});  // does not apply to explicit corners
    drawSprite(q, pos, opaque);
    expectPixel(-39.5, 9.5, red);
    expectPixel(39.5, 9.5, green);
    expectPixel(-39.5, -9.5, blue);
    expectPixel(39.5, -9.5, white);
    expectPixel(0, 10.5, black);
    freeSprite(q);

    mWindow.clear(0, 0, 0, 1);
    // An alpha-only picture has one byte per pixel instead of four. The left 8 columns are opaque
    // and the rest is transparent, so the draw colour shows only for x below 0.
    std::vector<unsigned char> alpha(16 * 16, 0);
    for (int y = 0; y < 16; y++) {
        for (int x = 0; x < 8; x++) alpha[y * 16 + x] = 255;
    }
    SpriteHandle a = fillSpriteAlphaOnly(alpha.data(), 16, 16);
    setDrawColor(0, 1, 0, 1);
    drawSpriteAlphaOnly(a, {0, 0});
    expectPixel(-4, 0, green);
    expectPixel(4, 0, black);
    freeSprite(a);

    // The modulate environment is back: a white sprite takes the draw colour again.
    SpriteHandle w2 = fillSprite(whiteBytes.data(), 32, 32);
    mWindow.clear(0, 0, 0, 1);
    setDrawColor(1, 0, 0, 1);
    drawSprite(w2, {0, 0});
    expectPixel(0, 0, red);
    freeSprite(w2);
}

TEST_F(DrawStateTest, PrimitivesDrawUntexturedAfterASprite) {
    std::vector<unsigned char> quad = quadrantBytes();
    SpriteHandle q = fillSprite(quad.data(), 16, 16);
    setDrawColor(1, 1, 1, 1);
    // Leaves a sprite's texture as the last one used. If the shapes below were still textured,
    // their plain colours would be altered by it.
    drawSprite(q, {-40, 0});
    setDrawColor(1, 1, 0, 1);
    drawRect(0, 0, 20, 20);
    expectPixel(10, 10, {255, 255, 0});
    expectPixel(-44, 4, red);

    // Each triangle takes six doubles, as x, y pairs. The slanted side of this one lies on x + y =
    // 20, so (33, -27) with sum 6 is inside and (48, -12) with sum 36 is outside, although both
    // are within the bounding box.
    double tri[6] = {30, -30, 50, -30, 30, -10};
    setDrawColor(0, 1, 1, 1);
    drawTriangles(1, tri);
    expectPixel(33, -27, {0, 255, 255});
    expectPixel(48, -12, black);

    double quads[8] = {-20, -40, -20, -30, -10, -30, -10, -40};
    // A quad takes eight doubles for its corners and four floats of colour for each corner, which
    // makes 16.
    float colors[16] = {1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1};
    drawQuads(1, quads, colors);
    expectPixel(-15, -35, {255, 0, 255});

    // initDrawUtils comes before the circle and freeDrawUtils after it, while the window is still
    // open.
    initDrawUtils();
    drawCircle({0, -40}, 8, Color(1, 0, 0, 1), Color(0, 0, 1, 1));
    GLTestWindow::Pixel centre = mWindow.readWorldPixel(0, -40);
    GLTestWindow::Pixel rim = mWindow.readWorldPixel(0, -47);
    // The colour runs from red in the centre to blue at radius 8. At 7 units out about 7/8 of the
    // blue is reached, roughly 223, so the loose limits leave room for the way the circle is
    // divided up. At 9 units nothing is drawn.
    EXPECT_GT(centre.r, 200);
    EXPECT_GT(rim.b, 150);
    expectPixel(0, -49, black);
    freeDrawUtils();
    freeSprite(q);
}

TEST_F(DrawStateTest, CountsSpritesAndTheirArea) {
    std::vector<unsigned char> bytes = solidBytes(16, 8, 255, 255, 255, 255);
    SpriteHandle s = fillSprite(bytes.data(), 16, 8);
    startCountingSpritesDrawn();
    startCountingSpritePixelsDrawn();
    drawSprite(s, {0, 0});
    drawSprite(s, {0, 0}, 2.0);
    // Zoom counts in both directions: 16 * 8 = 128 at zoom 1 and 32 * 16 = 512 at zoom 2. The
    // third draw comes after this counter has ended but before the other one has, so the sprite
    // count reaches 3.
    EXPECT_DOUBLE_EQ(endCountingSpritePixelsDrawn(), 128 + 512);
    drawSprite(s, {0, 0});
    EXPECT_DOUBLE_EQ(endCountingSpritesDrawn(), 3);
    freeSprite(s);
}

TEST_F(DrawStateTest, NullSpriteDrawsNothingAndHasNoSize) {
    // A null handle stands for a sprite that could not be made, as loadSprite returns nullptr on
    // failure. The size and offset calls have to accept it as well as the draw calls.
    EXPECT_EQ(getSpriteWidth(NULL), 0);
    EXPECT_EQ(getSpriteHeight(NULL), 0);
    setSpriteCenterOffset(NULL, {5, 5});

    setDrawColor(1, 1, 1, 1);
    FloatColor corners[4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
    doublePair pos[4] = {{-40, -40}, {40, -40}, {40, 40}, {-40, 40}};
    // The counters show that a skipped draw is not counted either, which a look at the pixels
    // alone could not tell.
    startCountingSpritesDrawn();
    startCountingSpritePixelsDrawn();
    drawSprite(NULL, {0, 0}, 4.0, 0.25, true);
    drawSprite(NULL, {0, 0}, corners, 4.0);
    drawSprite(NULL, pos, corners);
    drawSpriteAlphaOnly(NULL, {0, 0}, 4.0);
    EXPECT_DOUBLE_EQ(endCountingSpritePixelsDrawn(), 0);
    EXPECT_DOUBLE_EQ(endCountingSpritesDrawn(), 0);
    expectPixel(0, 0, black);
    expectPixel(30, 30, black);

    // The skipped alpha-only draw left the modulate environment in place.
    std::vector<unsigned char> whiteBytes = solidBytes(16, 16, 255, 255, 255, 255);
    SpriteHandle w = fillSprite(whiteBytes.data(), 16, 16);
    setDrawColor(0, 0, 1, 1);
    drawSprite(w, {0, 0});
    expectPixel(0, 0, blue);
    freeSprite(w);
}

TEST_F(DrawStateTest, CroppingAndEdgeExpansionOfMadeSprites) {
    // 64 x 64, coloured in columns 16..47 and rows 8..55: cropped it draws a 32 x 48 quad.
    std::vector<unsigned char> bytes(64 * 64 * 4, 0);
    for (int y = 8; y <= 55; y++) {
        for (int x = 16; x <= 47; x++) {
            unsigned char *p = &bytes[(y * 64 + x) * 4];
            p[0] = 255;
            p[3] = 255;
        }
    }
    toggleTransparentCropping(true);
    // fillSprite changes the buffer it is given when cropping is on. Working on a copy keeps bytes
    // as it was for the uncropped sprite further down.
    std::vector<unsigned char> copy = bytes;
    SpriteHandle cropped = fillSprite(copy.data(), 64, 64);
    toggleTransparentCropping(false);
    // The edge rows and columns were copied into the transparent margin.
    EXPECT_EQ(copy[(7 * 64 + 16) * 4 + 3], 255);
    // Row 7 and column 15 are the pixels next to the coloured block and have become opaque. Row 6
    // is still transparent, so the expansion is one pixel wide.
    EXPECT_EQ(copy[(8 * 64 + 15) * 4 + 3], 255);
    EXPECT_EQ(copy[(6 * 64 + 16) * 4 + 3], 0);

    startCountingSpritePixelsDrawn();
    setDrawColor(1, 1, 1, 1);
    drawSprite(cropped, {0, 0});
    EXPECT_DOUBLE_EQ(endCountingSpritePixelsDrawn(), 32 * 48);
    // The block's top row 8 lies at 32 - 8 = 24 units above the centre and its left column 16 at
    // 16 - 32 = -16. The colour must stay in that place although the quad has shrunk. Cropping was
    // already off at the draw, so it is settled when the sprite is made.
    expectPixel(-15.5, 23.5, red);
    expectPixel(15.5, -23.5, red);
    freeSprite(cropped);

    // Made from the same picture with cropping off, this sprite counts its full area of 4096,
    // transparent margin included.
    SpriteHandle whole = fillSprite(bytes.data(), 64, 64);
    startCountingSpritePixelsDrawn();
    drawSprite(whole, {0, 0});
    EXPECT_DOUBLE_EQ(endCountingSpritePixelsDrawn(), 64 * 64);
    freeSprite(whole);
}

TEST_F(DrawStateTest, LoadsSpritesWithTheColourKeyAndRefusesWhatItCannotUse) {
    TempDir dir;
    ScopedChdir chdir(dir.path());
    // 4 x 4, 24-bit: red, with green pixels, the lower-left one among them.
    const char *rows[4] = {"RRRR", "RGGR", "RGRR", "GRRR"};
    std::vector<unsigned char> px;
    for (const char *row : rows) {
        for (int x = 0; x < 4; x++) {
            px.push_back(row[x] == 'R' ? 255 : 0);
            px.push_back(row[x] == 'G' ? 255 : 0);
            px.push_back(0);
        }
    }
    // The same picture goes into two folders because loadSprite looks in graphics, while
    // loadSpriteBase takes the path as given. Both paths are relative, so the test has to run
    // inside the temporary folder.
    ASSERT_TRUE(dir.write("graphics/key.tga", tgaTestBytes(4, 4, 3, px)));
    ASSERT_TRUE(dir.write("other/key.tga", tgaTestBytes(4, 4, 3, px)));

    SpriteHandle keyed = loadSprite("key.tga", true);
    ASSERT_NE(keyed, nullptr);
    // With true, the colour of the lower-left pixel becomes transparent wherever it occurs. The
    // blue background then shows through at the green pixels, and black or green there would mean
    // that the key was not applied.
    mWindow.clear(0, 0, 1, 1);
    setDrawColor(1, 1, 1, 1);
    drawSprite(keyed, {0, 0}, 4.0);
    for (int y = 0; y < 4; y++) {
        for (int x = 0; x < 4; x++) {
            SCOPED_TRACE(::testing::Message() << "image pixel " << x << "," << y);
            // Zoom 4 makes each picture pixel a 4 x 4 block, read in its middle. Rows count
            // downwards while world y points up: picture pixel (0, 3), the key pixel itself, is
            // read at (-6, -6).
            expectPixel(-8 + x * 4 + 2, 8 - y * 4 - 2, rows[y][x] == 'R' ? red : blue);
        }
    }
    freeSprite(keyed);

    SpriteHandle based = loadSpriteBase("other/key.tga", true);
    EXPECT_NE(based, nullptr);
    freeSprite(based);

    testing::internal::CaptureStdout();
    EXPECT_EQ(loadSprite("key.tga", false), nullptr);  // raw 24-bit: no alpha to draw with
    EXPECT_EQ(loadSprite("missing.tga", true), nullptr);
    EXPECT_EQ(loadSpriteBase("missing.tga", false), nullptr);
    std::string out = testing::internal::GetCapturedStdout();
    // A picture with the wrong number of channels and a file that cannot be loaded print different
    // messages. The first must not be followed by the second, which the last check confirms for
    // key.tga.
    EXPECT_NE(out.find("Sprite not a 4-channel image, failed to load."), std::string::npos);
    EXPECT_NE(out.find("Failed to load sprite from graphics/missing.tga\n"), std::string::npos);
    EXPECT_NE(out.find("Failed to load sprite from missing.tga\n"), std::string::npos);
    EXPECT_EQ(out.find("Failed to load sprite from graphics/key.tga"), std::string::npos);
}

TEST_F(DrawStateTest, SceneDrawsTheSameAfterAContextChange) {
    std::vector<unsigned char> quad = quadrantBytes();
    SpriteHandle plain = fillSprite(quad.data(), 16, 16);
    toggleMipMapGeneration(true);
    SpriteHandle mipmapped = fillSprite(quad.data(), 16, 16);
    toggleMipMapGeneration(false);
    std::vector<unsigned char> alpha(8 * 8, 255);
    SpriteHandle alphaOnly = fillSpriteAlphaOnly(alpha.data(), 8, 8);

    // Draws with turned, mipmapped, additive, alpha-only and stencilled output, then samples a
    // grid of 41 x 41 points. The scene sets its own colours and modes, so two runs can differ
    // only through what the textures and the context hold.
    auto scene = [&]() {
        std::vector<int> samples;
        mWindow.clear(0, 0, 0, 1);
        setDrawColor(1, 1, 1, 1);
        drawSprite(plain, {-30, 30}, 2.0, 0.25);
        toggleLinearMagFilter(true);
        toggleMipMapMinFilter(true);
        drawSprite(mipmapped, {30, 30});
        toggleMipMapMinFilter(false);
        toggleLinearMagFilter(false);
        toggleAdditiveBlend(true);
        setDrawColor(0, 0.5f, 0, 1);
        drawSprite(plain, {-30, -30});
        toggleAdditiveBlend(false);
        setDrawColor(1, 0, 1, 1);
        drawSpriteAlphaOnly(alphaOnly, {30, -30});
        // The small square is only marked, not drawn. The larger yellow one then shows just within
        // 5 units of the centre.
        startAddingToStencil(false, true, 0.5f);
        drawRect(-5, -5, 5, 5);
        startDrawingThroughStencil(false);
        setDrawColor(1, 1, 0, 1);
        drawRect(-20, -20, 20, 20);
        stopStencil();
        for (int y = -60; y <= 60; y += 3) {
            for (int x = -60; x <= 60; x += 3) {
                GLTestWindow::Pixel p = mWindow.readWorldPixel(x + 0.5, y + 0.5);
                samples.push_back(p.r);
                samples.push_back(p.g);
                samples.push_back(p.b);
            }
        }
        return samples;
    };

    std::vector<int> before = scene();
    expectPixel(-36, 36, blue);  // the turned quadrant sprite
    expectPixel(0, 0, {255, 255, 0});

    // Textures belong to a context, so the new one has to exist before contextChanged uploads them
    // again. The count of 3 in the message matches the three sprites still held here, and their
    // handles stay in use afterwards.
    ASSERT_TRUE(mWindow.recreateContext()) << mWindow.error();
    testing::internal::CaptureStdout();
    SingleTextureGL::contextChanged();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Reloading 3 textures due to OpenGL context change\n");

    std::vector<int> after = scene();
    // The samples are compared without tolerance, so a lost filter setting or mipmap level that
    // alters a sampled value fails the test.
    EXPECT_EQ(before, after);
    expectPixel(-36, 36, blue);
    freeSprite(plain);
    freeSprite(mipmapped);
    freeSprite(alphaOnly);
}

/*
 * Tests the status display by recording draw calls and comparing positions, sprites, colours and
 * texts with worked numbers. Number formatting, the food bar, graphs and the line are checked from
 * their arguments and the samples they are given. The home slip is different: its state lives in
 * the fixture and is changed by each draw, so the order of draws within one test matters. Sprites
 * are made-up handles that serve only for comparison.
 */
#include "gameSource/liveWorld/draw/statusDrawing.h"

#include <limits.h>
#include <stdint.h>

#include <string>

#include "gtest/gtest.h"
#include "tests/support/DrawCallRecorder.h"

namespace {

SpriteHandle fakeSprite(int inK) {
    // These handles point at nothing. Distinct values are enough to tell sprites apart, and no
    // code may dereference them.
    return (SpriteHandle)(intptr_t)(1000 + inK);
}

TEST(StatusDrawing, GroupsDigitsByThreeForEveryInt) {
    struct Case { int num; const char *text; };
    const Case cases[] = {{0, "0"},           {-1, "-1"},        {999, "999"},
                          {-1000, "-1,000"},  {1234567, "1,234,567"},
                          {INT_MAX, "2,147,483,647"}, {INT_MIN, "-2,147,483,648"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // INT_MIN is the longest case: 14 characters and the terminator fill the buffer exactly.
        // Its positive value does not fit in an int, so negating it first would overflow.
        char buffer[15];
        int n = stringFormatIntGrouped(buffer, c.num);
        EXPECT_STREQ(buffer, c.text);
        // The returned length leaves out the terminator.
        EXPECT_EQ(n, (int)strlen(c.text));
    }
}

TEST(StatusDrawing, FoodMaximumBarAndDashes) {
    SpriteHandle bars[6], dashes[6];
    for (int i = 0; i < 6; i++) {
        bars[i] = fakeSprite(i);
        dashes[i] = fakeSprite(10 + i);
    }
    doublePair center = {100, 50};
    {
        DrawCallRecorder rec;
        drawHungerMaxFillLine(center, {0, 0}, 0, bars, dashes, false, true);
        ASSERT_EQ(rec.sprites().size(), 1u);
        EXPECT_EQ(rec.sprites()[0].pos.x, 100 - 602);
        EXPECT_EQ(rec.sprites()[0].pos.y, 50 - 344);
    }
    {
        DrawCallRecorder rec;
        drawHungerMaxFillLine(center, {0, 0}, 7, bars, dashes, false, true);
        ASSERT_EQ(rec.sprites().size(), 1u);
        // The six bar sprites repeat, so a maximum of 7 takes sprite 7 % 6 = 1.
        EXPECT_EQ(rec.sprites()[0].sprite, bars[1]);
    }
    {
        // A negative maximum from the food message draws nothing at all.
        DrawCallRecorder rec;
        // In C++ -3 % 6 is -3, which would index in front of the sprite arrays, so negative values
        // have to be stopped earlier.
        drawHungerMaxFillLine(center, {400, 0}, -3, bars, dashes, false, false);
        EXPECT_TRUE(rec.draws().empty());
    }
    {
        // Bar x = -502; words at x 0 start the dashes at -5 and walk left every 15 pixels,
        // 3 back after each sixth, until x reaches -493; one closing dash at -496.
        DrawCallRecorder rec;
        drawHungerMaxFillLine(center, {0, 10}, 0, bars, dashes, true, false);
        std::vector<DrawCallRecorder::Draw> s = rec.sprites();
        ASSERT_GE(s.size(), 8u);
        EXPECT_EQ(s[0].pos.x, -5);
        // Dashes sit 6 below the y of the words.
        EXPECT_EQ(s[0].pos.y, 4);
        EXPECT_EQ(s[5].pos.x, -5 - 75);
        EXPECT_EQ(s[6].pos.x, -5 - 90 + 3);
        // The seventh dash starts over with the first of the six sprites.
        EXPECT_EQ(s[6].sprite, dashes[0]);
        EXPECT_EQ(s.back().pos.x, -496);
        EXPECT_GT(s[s.size() - 2].pos.x, -502 + 9);
    }
}

TEST(StatusDrawing, GraphsScaleToTheirLargestSampleAndSkipBarsAtZero) {
    SimpleVector<double> history;
    for (int i = 0; i < 150; i++) {
        addToGraph(&history, 0);
    }
    // Of 150 samples only the newest historyGraphLength are kept.
    EXPECT_EQ(history.size(), historyGraphLength);
    {
        DrawCallRecorder rec;
        drawGraph(&history, {0, 0}, {1, 0, 0, 1});
        // With a largest sample of 0 there is nothing to divide by, so only the background is
        // drawn.
        ASSERT_EQ(rec.ofKind(DrawCallRecorder::rectDraw).size(), 1u);
    }
    addToGraph(&history, 4);
    addToGraph(&history, 2);
    DrawCallRecorder rec;
    drawGraph(&history, {10, 20}, {1, 0, 0, 1});
    std::vector<DrawCallRecorder::Draw> r = rec.ofKind(DrawCallRecorder::rectDraw);
    // One background and 100 samples. Zero samples get a rectangle too once the largest is above
    // 0.
    ASSERT_EQ(r.size(), 101u);
    EXPECT_EQ(r[0].end.x, 10 + historyGraphLength + 2);
    EXPECT_EQ(r[0].end.y, 20 + 42);
    EXPECT_FLOAT_EQ(r[0].color.a, 0.5f);
    // The largest sample, 4, fills the full 40 units, and 2 reaches 2 / 4 * 40 = 20.
    EXPECT_DOUBLE_EQ(r[99].end.y, 20 + 40);
    EXPECT_DOUBLE_EQ(r[100].end.y, 20 + 20);
    EXPECT_FLOAT_EQ(r[100].color.a, 0.75f);

}

TEST(StatusDrawing, TimingGraphsStackThreeBands) {
    SimpleVector<TimeMeasureRecord> timings;
    double zero[3] = {0, 0, 0};
    addToGraph(&timings, zero);
    {
        DrawCallRecorder rec;
        drawGraph(&timings, {0, 0}, NULL);
        EXPECT_EQ(rec.ofKind(DrawCallRecorder::rectDraw).size(), 1u);
    }
    double frame[3] = {1, 2, 1};
    addToGraph(&timings, frame);
    DrawCallRecorder rec;
    drawGraph(&timings, {0, 0}, NULL);
    std::vector<DrawCallRecorder::Draw> r = rec.ofKind(DrawCallRecorder::rectDraw);
    // Index 0 is the background, 1 to 3 are the bands of the zero frame, and 4 to 6 those of the
    // second frame.
    ASSERT_EQ(r.size(), 1u + 3 * 2);
    // Red on top (drawn first, tallest), then green, then yellow at the bottom.
    EXPECT_DOUBLE_EQ(r[4].end.y, 40);
    EXPECT_FLOAT_EQ(r[4].color.r, 1);
    EXPECT_FLOAT_EQ(r[4].color.g, 0);
    EXPECT_DOUBLE_EQ(r[5].end.y, 30);
    EXPECT_DOUBLE_EQ(r[6].end.y, 10);
    EXPECT_FLOAT_EQ(r[6].color.g, 1);
    EXPECT_FLOAT_EQ(r[6].color.r, 1);
}

TEST(StatusDrawing, LineIsTheSegmentSpriteOverFourCorners) {
    DrawCallRecorder rec;
    drawLine(fakeSprite(1), {0, 0}, {10, 0}, {1, 0, 0, 1});
    std::vector<DrawCallRecorder::Draw> c = rec.ofKind(DrawCallRecorder::cornerSpriteDraw);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_DOUBLE_EQ(c[0].corners[0].y, -2);
    EXPECT_DOUBLE_EQ(c[0].corners[1].x, 10);
    EXPECT_DOUBLE_EQ(c[0].corners[2].y, 2);
    EXPECT_FLOAT_EQ(c[0].cornerColors[3].r, 1);
}

class HomeSlipTest : public ::testing::Test {
    protected:
        HomeSlipSprites sprites;
        // State carries over between draws of one test, while googletest builds a fresh fixture
        // for the next.
        HomeSlipState state;

        void SetUp() override {
            sprites.slip = fakeSprite(0);
            for (int i = 0; i < 8; i++) {
                sprites.arrows[i] = fakeSprite(10 + i);
                sprites.erasedArrows[i] = fakeSprite(20 + i);
            }
        }

        std::vector<std::string> texts(const DrawCallRecorder &inRec) {
            std::vector<std::string> out;
            for (const DrawCallRecorder::Draw &d : inRec.ofKind(DrawCallRecorder::textDraw)) {
                out.push_back(d.text);
            }
            return out;
        }

        void draw(int inDir, double inDistance) {
            HomeSlipDirection d = {inDir, inDistance, false, false, NULL};
            drawHomeSlip({0, 0}, 0, sprites, &state, &d);
        }
};

TEST_F(HomeSlipTest, DistancesRoundAndTrail) {
    {
        DrawCallRecorder rec;
        draw(2, 9999);
        // 9999 is 9.999 thousand and rounds up to 10.0 at one decimal.
        EXPECT_EQ(texts(rec), std::vector<std::string>({"10.0K"}));
    }
    {
        // At exactly 1000 cells no distance is written; the whole trail shows erased.
        DrawCallRecorder rec;
        draw(2, 1000);
        std::vector<DrawCallRecorder::Draw> t = rec.ofKind(DrawCallRecorder::textDraw);
        ASSERT_EQ(t.size(), 1u);
        EXPECT_EQ(t[0].text, "10.0K");
        // This text is left from the draw before, now erased, so these blocks have to run in this
        // order.
        EXPECT_FLOAT_EQ(t[0].color.a, 0.75f);
    }
    {
        DrawCallRecorder rec;
        draw(2, 2500000);
        // The current distance is drawn first and the erased trail after it. The draw at 1000
        // added nothing to the trail.
        EXPECT_EQ(texts(rec), std::vector<std::string>({"2.5M", "10.0K"}));
    }
}

TEST_F(HomeSlipTest, ArrowFadesStepOncePerChangeAndBadDirectionsAreNone) {
    DrawCallRecorder rec;
    draw(1, 0);
    draw(2, 0);
    draw(3, 0);
    // Arrow 1 is erased at full fade when the direction becomes 2, and loses one step of 0.0625 at
    // the change to 3. Arrow 2 was erased by that last change and is still at 1.
    EXPECT_FLOAT_EQ(state.arrows[1].fade, 1 - 0.0625f);
    EXPECT_FLOAT_EQ(state.arrows[2].fade, 1);
    EXPECT_TRUE(state.arrows[3].solid);
    rec.clear();
    // Only 0 to 7 have an arrow. 12 would index past the arrays, so it counts as no direction and
    // no solid arrow remains.
    draw(12, 0);
    for (int i = 0; i < 8; i++) {
        EXPECT_FALSE(state.arrows[i].solid);
    }
    for (const DrawCallRecorder::Draw &d : rec.sprites()) {
        for (int i = 0; i < 8; i++) {
            EXPECT_NE(d.sprite, sprites.arrows[i]);
        }
    }
    EXPECT_TRUE(rec.modesAllOff());
}

}  // namespace

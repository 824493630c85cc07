/*
 * Checks which sprites the world overlays draw, and in what order, place and opacity, by recording
 * the draw calls. Fades live in the objects passed in, so the tests call a draw function once per
 * simulated frame and read the state it leaves. Hint arrows also rely on shared watch state: a
 * frame starts the watch, reports where a target was drawn, and only then draws the arrows.
 */
#include "gameSource/liveWorld/draw/worldOverlays.h"

#include <gtest/gtest.h>

#include "brassLoom/util/random/JenkinsRandomSource.h"
#include "gameSource/drawing/watchedObjectDraw.h"
#include "tests/support/DrawCallRecorder.h"
#include "tests/support/HandMadeObject.h"

namespace {

// Made-up addresses, good for comparing but not for real drawing; the draws that use them here
// happen while a DrawCallRecorder is alive.
SpriteHandle fakeSprite(int inN) { return (SpriteHandle)(intptr_t)(0x2000 + inN); }

OverlaySprites sprites() {
    OverlaySprites s;
    s.cellFill = fakeSprite(1);
    s.cellBorder = fakeSprite(2);
    s.pathMark = fakeSprite(3);
    s.hintArrow = fakeSprite(4);
    return s;
}

}  // namespace

TEST(CellHighlights, EmptyCellWhiteBorderOccupiedBlackBorderOnWhiteFill) {
    JenkinsRandomSource r(1);
    MapWindow map(&r);
    CellHighlight cells;
    cells.mCurMouseOverCell = {32, 32};
    cells.mCurMouseOverCellFade = 1;
    // Cell (32, 32) is index 32 * 64 + 32 = 2080, the map being stored row by row with 64 cells to
    // a row.
    map.mMap[32 * 64 + 32] = 0;
    {
        DrawCallRecorder rec;
        drawCellHighlights(map, &cells, sprites());
        ASSERT_EQ(rec.sprites().size(), 1u);
        EXPECT_EQ(rec.sprites()[0].sprite, fakeSprite(2));
        EXPECT_FLOAT_EQ(rec.sprites()[0].color.r, 1);
        EXPECT_FLOAT_EQ(rec.sprites()[0].color.a, 0.75f * 0.75f);
        EXPECT_DOUBLE_EQ(rec.sprites()[0].pos.x, 2);
    }
    map.mMap[32 * 64 + 32] = 5;
    DrawCallRecorder rec;
    drawCellHighlights(map, &cells, sprites());
    // The fill comes first so that the black border lies over it, at 0.5 and then 0.5 * 0.75 =
    // 0.375.
    ASSERT_EQ(rec.sprites().size(), 2u);
    EXPECT_EQ(rec.sprites()[0].sprite, fakeSprite(1));
    EXPECT_FLOAT_EQ(rec.sprites()[0].color.a, 0.5f);
    EXPECT_FLOAT_EQ(rec.sprites()[1].color.r, 0);
    EXPECT_FLOAT_EQ(rec.sprites()[1].color.a, 0.5f * 0.75f);
}

TEST(PathMarks, AMarkEvery36UnitsFadingInOverTenFrames) {
    LiveObject p;
    p.currentPos = {0, 0.01};
    p.xd = 0;
    p.yd = 4;
    p.pathLength = 5;
    p.pathToDest.reset(new GridPos[5]{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}});
    p.shouldDrawPathMarks = true;
    DrawCallRecorder rec;
    // With a frame factor of 1 each call adds 0.1 to the fade, so ten calls bring it to 1.
    for (int f = 0; f < 10; f++) {
        drawPathMarks(&p, true, sprites(), 1);
    }
    EXPECT_DOUBLE_EQ(p.pathMarkFade, 1);
    rec.clear();
    drawPathMarks(&p, true, sprites(), 1);
    std::vector<DrawCallRecorder::Draw> marks = rec.sprites();
    ASSERT_GT(marks.size(), 3u);
    EXPECT_NEAR(marks[1].pos.y - marks[0].pos.y, 36, 1e-6);
    EXPECT_NEAR(marks[0].color.a, 1, 1e-9);

    // Reaching the destination drops the fade to 0 in a single call; the marks do not fade out.
    p.currentPos = {0, 4};
    drawPathMarks(&p, true, sprites(), 1);
    EXPECT_EQ(p.pathMarkFade, 0);
}

TEST(HintArrows, AMovedTargetRetiresTheOldArrowAndAPhotoRetiresBoth) {
    HintArrows arrows;
    const int targets[2] = {50, 0};
    LiveObject player;
    DrawCallRecorder rec;
    // Twelve steps of 0.1 would pass 1, so this also shows that the fade stops there.
    for (int f = 0; f < 12; f++) {
        startHintTargetWatch(&player, targets, NULL);
        checkDrawPos(50, {128 * 3, 128 * 2});
        drawHintArrows(&arrows, targets, false, sprites(), 1);
    }
    EXPECT_FLOAT_EQ(arrows.currentHintTargetPointerFade[0], 1);
    EXPECT_DOUBLE_EQ(arrows.lastHintTargetPos[0].y, 128 * 2 + 64);

    startHintTargetWatch(&player, targets, NULL);
    checkDrawPos(50, {128 * 5, 128 * 2});
    drawHintArrows(&arrows, targets, false, sprites(), 1);
    ASSERT_EQ(arrows.oldHintArrows.size(), 1);
    EXPECT_DOUBLE_EQ(arrows.oldHintArrows.getElement(0)->pos.x, 128 * 3);

    // Back at the old spot at once: the live arrow takes it over (a fading one would
    // still show at 0.6), and the arrow of one frame at the other spot fades out at once.
    startHintTargetWatch(&player, targets, NULL);
    checkDrawPos(50, {128 * 3, 128 * 2});
    drawHintArrows(&arrows, targets, false, sprites(), 1);
    EXPECT_EQ(arrows.oldHintArrows.size(), 0);

    rec.clear();
    drawHintArrows(&arrows, targets, true, sprites(), 1);
    EXPECT_TRUE(rec.sprites().empty());
    EXPECT_EQ(arrows.currentHintTargetPointerFade[0], 0);
    ASSERT_EQ(arrows.oldHintArrows.size(), 1);
    EXPECT_FLOAT_EQ(arrows.oldHintArrows.getElement(0)->fade, 0.1f);
    // The arrow had been back for one frame, hence 0.1. A second photo frame leaves it there, so
    // retired arrows hold their fade while a photo hides them.
    drawHintArrows(&arrows, targets, true, sprites(), 1);
    EXPECT_FLOAT_EQ(arrows.oldHintArrows.getElement(0)->fade, 0.1f);
}

TEST(HintArrows, HoldingTheResultWatchesNothing) {
    HandMadeObject made(61, 1);
    made.fileInBank();
    const int targets[2] = {50, 51};
    TransRecord t = {};
    t.actor = 50;
    t.target = 51;
    t.newActor = 61;
    LiveObject player;
    // The player already holds 61, which the transition would make, so no target is watched and
    // the draw of object 50 goes unnoted.
    player.holdingID = 61;
    startHintTargetWatch(&player, targets, &t);
    checkDrawPos(50, {0, 0});
    // Starts true so that the false below has to come from the call.
    char drawn = true;
    getClosestObjectDraw(&drawn, 0);
    EXPECT_FALSE(drawn);
    freeObjectBank();
}

#include "gameSource/liveWorld/LivingLifePage.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "brassLoom/game/gameView.h"
#include "brassLoom/util/TranslationManager.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/content/animationBank.h"
#include "gameSource/content/categoryBank.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/spriteBank.h"
#include "gameSource/content/transitionBank.h"
#include "tests/gameSource/liveWorld/handMadeContent.h"
#include "tests/gameSource/liveWorld/pageOverPipe.h"
#include "tests/support/DrawCallRecorder.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/HandMadeObject.h"
#include "tests/support/TestSpriteFolder.h"

namespace {

// Box: 40 x 60 standing on its cell. Trunk: 40 x 300, a tree that hides what stands behind it.
enum { boxSpriteID = 1, trunkSpriteID };
enum { knifeID = 1, treeID, logID, boxID, berryID };

typedef DrawCallRecorder::Draw Draw;

// The page in a real 1280 x 720 window with its own drawing, over the project's panel graphics,
// logged in over an in-memory connection with the player (id 12) at cell (5, -3) on bare
// received ground. The content is hand-made: a knife that cuts a tree into a log, a box and a
// berry.
class PageOverlays : public PageOverPipe {
    protected:
        bool mGraphicsLinked = symlink(sourcePath("data/graphics").c_str(), "graphics") == 0;
        GLTestWindow mWindow{1280, 720};

        void SetUp() override {
            PageOverPipe::SetUp();
            ASSERT_TRUE(mGraphicsLinked);
            ASSERT_TRUE(mWindow.isOpen()) << mWindow.error();
            ASSERT_TRUE(loadTestSprites(mDir, {{boxSpriteID, "Box", 40, 60},
                                               {trunkSpriteID, "Trunk", 40, 300}}));
            loadEmptyBanks();
            object(knifeID, "Knife", boxSpriteID, 30);
            object(treeID, "Tree", trunkSpriteID, 150);
            object(logID, "Log", boxSpriteID, 30);
            object(boxID, "Box", boxSpriteID, 30);
            object(berryID, "Berry", boxSpriteID, 30);
            getObject(berryID)->foodValue = 3;
            addTrans(knifeID, treeID, knifeID, logID, false, false, false, false, false, false, 0,
                     0, 0, moveNone, 1, 1, 1, -1, -1, true);
            regenerateDepthMap();

            TranslationManager::setLanguageData("", true);
            // E and a click is the modifier click that puts things down.
            ASSERT_TRUE(mDir.write("settings/eKeyForRightClick.ini", "1"));
            // Made once the content is in: the hints are kept per object id.
            logIn();
            arrive(page(), us("0"));
            ASSERT_TRUE(mPage->getContext().state->mDoneLoadingFirstObjectSet);
            MapWindow *map = mPage->getContext().map;
            for (int i = 0; i < map->numCells(); i++) {
                map->mMap[i] = 0;
            }
            setViewSize(1280);
        }

        void TearDown() override {
            PageOverPipe::TearDown();
            freeTransBank();
            freeCategoryBank();
            freeAnimationBank();
            freeObjectBank();
            freeSpriteBank();
        }

        // An object of one sprite standing on its cell (the sprite raised by inLift).
        void object(int inID, const char *inDescription, int inSpriteID, double inLift) {
            HandMadeObject o(inID, 1);
            strncpy(o->description, inDescription, 31);
            o.sprite(0, inSpriteID, 0, inLift);
            o->numUses = 1;
            o->speedMult = 1;
            ASSERT_EQ(o.fileInBank(), inID);
        }

        PersonLine us(const std::string &inHolding) {
            PersonLine p = personAt(ourID, ourX, ourY);
            p.holding = inHolding;
            return p;
        }

        void put(int inX, int inY, int inID) {
            MapWindow *map = mPage->getContext().map;
            map->mMap[map->getMapIndex(inX, inY)] = inID;
        }

        // The page's whole frame, as drawn.
        std::vector<Draw> drawFrame() {
            DrawCallRecorder rec(true);
            mWindow.clear(0.2f, 0.3f, 0.2f, 1);
            mPage->draw({0, 0}, 1);
            return rec.draws();
        }

        static std::vector<Draw> spritesOf(const std::vector<Draw> &inDraws,
                                           SpriteHandle inSprite) {
            std::vector<Draw> out;
            for (const Draw &d : inDraws) {
                if (d.kind == DrawCallRecorder::spriteDraw && d.sprite == inSprite) {
                    out.push_back(d);
                }
            }
            return out;
        }

        const StatusResources &resources() { return *mPage->getStatusResources(); }
};

}  // namespace

// The pointer outlines the cell under it while the player holds something, and the cell it
// left fades out; the cell the view-mode notice names is outlined at once; a cell clicked to
// put the knife down keeps a border that fades slowly.
TEST_F(PageOverlays, CellOutlinesFollowThePointerAndTheViewModeCell) {
    mPipe.toClient(buildPlayerUpdate({us("1")}) + "FM#");
    run(0.1);
    SpriteHandle border = resources().mCellBorderSprite;
    ASSERT_NE(border, nullptr);

    mPage->pointerMove(4 * 128, -2 * 128);
    run(5);
    std::vector<Draw> outlines = spritesOf(drawFrame(), border);
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_DOUBLE_EQ(outlines[0].pos.x, 4 * 128 + 2);
    EXPECT_DOUBLE_EQ(outlines[0].pos.y, -2 * 128);
    EXPECT_FLOAT_EQ(outlines[0].color.r, 1);
    EXPECT_FLOAT_EQ(outlines[0].color.a, 0.75f * 0.75f);

    // Another cell: the new one fades in from below nothing, the old one fades out.
    mPage->pointerMove(3 * 128, -2 * 128);
    run(0.1);
    outlines = spritesOf(drawFrame(), border);
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_DOUBLE_EQ(outlines[0].pos.x, 4 * 128 + 2);
    EXPECT_NEAR(outlines[0].color.a, 0.75f * 0.75f * 0.9f, 1e-5);

    mPipe.toClient("VU\n6 -1#FM#");
    run(0.1);
    outlines = spritesOf(drawFrame(), border);
    bool viewCell = false;
    for (const Draw &d : outlines) {
        viewCell = viewCell || (d.pos.x == 6 * 128 + 2 && d.pos.y == -128 &&
                                d.color.a == 0.75f * 0.75f);
    }
    EXPECT_TRUE(viewCell);

    mPage->keyDown('e');
    mPage->pointerDown(6 * 128, -2 * 128);
    mPage->keyUp('e');
    run(0.3);
    bool dropMarker = false;
    for (const Draw &d : spritesOf(drawFrame(), border)) {
        dropMarker = dropMarker || (d.pos.x == 6 * 128 + 2 && d.pos.y == -2 * 128 &&
                                    fabs(d.color.a - 0.75 * 0.75 * 0.94) < 1e-5);
    }
    EXPECT_TRUE(dropMarker);
}

// A box the mouse points at through a tree standing in front of it is drawn without its glow in
// the rows, and its glow alone is drawn once more after them.
TEST_F(PageOverlays, TheGlowOfAnObjectBehindATreeIsDrawnOverTheRows) {
    put(8, -2, boxID);
    put(8, -3, treeID);
    mPage->pointerMove(8 * 128, -2 * 128 + 20);
    MouseOverState *m = mPage->getMouseOverState();
    ASSERT_EQ(m->mCurMouseOverID, boxID);
    ASSERT_TRUE(m->mCurMouseOverBehind);
    run(0.5);

    std::vector<Draw> draws = drawFrame();
    SpriteHandle trunk = getSprite(trunkSpriteID);
    int lastTrunk = -1;
    std::vector<int> glows;
    for (size_t i = 0; i < draws.size(); i++) {
        const Draw &d = draws[i];
        if (d.kind == DrawCallRecorder::spriteDraw && d.sprite == trunk) {
            lastTrunk = (int)i;
        }
        if (d.kind == DrawCallRecorder::squareDraw && d.pos.x == 8 * 128 &&
            d.pos.y == -2 * 128 && d.stencil == DrawCallRecorder::stencilThrough) {
            glows.push_back((int)i);
        }
    }
    ASSERT_GE(lastTrunk, 0);
    ASSERT_EQ(glows.size(), 3u) << "three bands of glow";
    EXPECT_GT(glows[0], lastTrunk);
    EXPECT_FLOAT_EQ(draws[glows[0]].color.a, 0.35f);
}

// With the knife in hand the hint names the tree; once the player asks for it with Tab an
// arrow bobs over the tree, fading in, and when the tree stands elsewhere the arrow follows it
// while the old one fades out.
TEST_F(PageOverlays, HintArrowsPointAtTheHintedTree) {
    put(6, -3, treeID);
    mPipe.toClient(buildPlayerUpdate({us("1")}) + "FM#");
    run(0.3);
    SpriteHandle arrow = resources().mHintArrowSprite;
    ASSERT_NE(arrow, nullptr);
    // The hint that came by itself points at nothing.
    EXPECT_TRUE(spritesOf(drawFrame(), arrow).empty());

    mPage->keyDown(9);
    std::vector<Draw> arrows;
    for (int f = 0; f < 12; f++) {
        run(0.1);
        arrows = spritesOf(drawFrame(), arrow);
        ASSERT_EQ(arrows.size(), 1u) << "frame " << f;
        EXPECT_DOUBLE_EQ(arrows[0].pos.x, 6 * 128);
        EXPECT_NEAR(arrows[0].pos.y, -3 * 128 + 64, 16.0 + 1e-9);
    }
    EXPECT_FLOAT_EQ(arrows[0].color.a, 1);

    put(6, -3, 0);
    put(4, -3, treeID);
    arrows = spritesOf(drawFrame(), arrow);
    ASSERT_EQ(arrows.size(), 2u);
    EXPECT_DOUBLE_EQ(arrows[0].pos.x, 4 * 128);
    EXPECT_LT(arrows[0].color.a, 0.2f);
    EXPECT_DOUBLE_EQ(arrows[1].pos.x, 6 * 128);
    EXPECT_LT(arrows[1].color.a, 1);
    EXPECT_GT(arrows[1].color.a, 0.5f);
}

// Under the words of the last meal a dashed line runs left to the bar at the fill it reached;
// after the next meal the earlier bar stays erased and its dashes are left erased up to it.
TEST_F(PageOverlays, TheLastMealLineRunsToTheFillItReached) {
    mPipe.toClient("FX\n5 8 " + std::to_string(berryID) + " 4 3.75 -1 0 0#FM#");
    run(0.1);
    const StatusResources &r = resources();
    doublePair c = mPage->lastScreenViewCenter;
    std::vector<Draw> draws = drawFrame();
    std::vector<Draw> bar = spritesOf(draws, r.mHungerBarSprites[4]);
    ASSERT_EQ(bar.size(), 1u);
    EXPECT_DOUBLE_EQ(bar[0].pos.x, c.x - 602 + 30 * 4);
    EXPECT_DOUBLE_EQ(bar[0].pos.y, c.y - 344);
    EXPECT_TRUE(bar[0].multiplicative);
    // Dashes every 15 units from under the words, 3 back after each sixth, one at the bar.
    int dashes = 0;
    double firstX = 0;
    for (const Draw &d : draws) {
        for (int i = 0; i < 6; i++) {
            if (d.kind == DrawCallRecorder::spriteDraw && d.sprite == r.mHungerDashSprites[i]) {
                firstX = dashes == 0 ? d.pos.x : firstX;
                dashes++;
            }
        }
    }
    EXPECT_DOUBLE_EQ(firstX, c.x - 5);
    EXPECT_GT(dashes, 20);

    mPipe.toClient("FX\n6 8 " + std::to_string(berryID) + " 6 3.75 -1 0 0#FM#");
    run(0.1);
    c = mPage->lastScreenViewCenter;
    draws = drawFrame();
    std::vector<Draw> erasedBar = spritesOf(draws, r.mHungerBarErasedSprites[4]);
    ASSERT_EQ(erasedBar.size(), 1u);
    EXPECT_DOUBLE_EQ(erasedBar[0].pos.x, c.x - 602 + 30 * 4);
    EXPECT_TRUE(erasedBar[0].additiveTexture);
    std::vector<Draw> newBar = spritesOf(draws, r.mHungerBarSprites[0]);
    ASSERT_EQ(newBar.size(), 1u);
    EXPECT_DOUBLE_EQ(newBar[0].pos.x, c.x - 602 + 30 * 6);
    int erasedDashes = 0;
    for (const Draw &d : draws) {
        for (int i = 0; i < 6; i++) {
            erasedDashes += d.kind == DrawCallRecorder::spriteDraw &&
                            d.sprite == r.mHungerDashErasedSprites[i];
        }
    }
    EXPECT_GT(erasedDashes, 20);
}

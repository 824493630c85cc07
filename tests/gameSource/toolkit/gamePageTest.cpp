/*
 * Checks the page's status line, tool tips, waiting icon, shutdown warning and signals. Tests
 * change a page or a component on it, advance time with base_step, and then read the page's state
 * or the pixels that base_draw leaves in the test window. The waiting icon's sprites, fade and
 * frame position are shared between pages, so some tests reset them or count living pages. Retry
 * numbers reach the page through a held serial request, not through a call on the page.
 */
#include "gameSource/toolkit/gamePage.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "brassLoom/util/TranslationManager.h"
#include "tests/gameSource/toolkit/toolkitFixture.h"
#include "tests/support/HeldSerialRequest.h"

namespace {

using GamePageTest = ToolkitTest;
using Lines = std::vector<std::string>;

// Time on a page moves by steps, so fades and icon frames advance here and not in base_draw.
void stepPage(GamePage *inPage, int inFrames) {
    for (int i = 0; i < inFrames; i++) {
        inPage->base_step();
    }
}

TEST_F(GamePageTest, AStatusLineHidesTheTipAlsoAFadingOne) {
    RecordingPage page;
    // The view is moved down to y = -280, where the tip's text is looked for.
    viewAt(0, -280);
    page.setToolTip("W");
    mWindow->clear(0, 0, 0, 1);
    page.base_draw({0, 0}, 1280);
    EXPECT_GT(litPixels(), 20);

    // A status of a space draws nothing, and no tip either.
    page.setStatusDirect(" ", false);
    EXPECT_TRUE(page.isStatusShowing());
    mWindow->clear(0, 0, 0, 1);
    page.base_draw({0, 0}, 1280);
    EXPECT_EQ(litPixels(), 0);
    // Withdrawing the tip starts its fade, so the next draw has a fading tip to hide instead of a
    // set one.
    page.setToolTip(NULL);
    mWindow->clear(0, 0, 0, 1);
    page.base_draw({0, 0}, 1280);
    EXPECT_EQ(litPixels(), 0);

    // Clearing the status brings back a tip that is still set.
    page.setToolTip("W");
    page.setStatusDirect(NULL, false);
    EXPECT_FALSE(page.isStatusShowing());
    mWindow->clear(0, 0, 0, 1);
    page.base_draw({0, 0}, 1280);
    EXPECT_GT(litPixels(), 20);

    // setStatusDirect(NULL) leaves a key in place; setStatus(NULL) clears both.
    page.setStatus("someKey", true);
    // The key set just before is still there, so the status keeps showing although the direct text
    // is null.
    page.setStatusDirect(NULL, true);
    EXPECT_TRUE(page.isStatusShowing());
    // Direct text is set so that setStatus(NULL) has that to clear as well.
    page.setStatusDirect("literal", false);
    page.setStatus(NULL, false);
    EXPECT_FALSE(page.isStatusShowing());
}

TEST_F(GamePageTest, AWithdrawnTipFadesOverFortyFramesAtSixty) {
    struct Case {
        double frameRateFactor;
        int frames;
    };
    // The factor scales the fade per frame, so at factor 2 the fade takes half as many frames and
    // the same time.
    const Case cases[] = {{1, 40}, {2, 20}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.frameRateFactor);
        getGameState()->frameRateFactor = c.frameRateFactor;
        RecordingPage page;
        page.setToolTip("first");
        page.setToolTip(NULL);
        EXPECT_EQ(page.tip(), nullptr);
        EXPECT_STREQ(page.lastTip(), "first");
        EXPECT_DOUBLE_EQ(page.lastTipFade(), 1);
        // One frame before the end an even fade stands at 1/40 = 0.025, or at 1/20 = 0.05 with
        // factor 2. Both are above the 0.02 asked for below.
        stepPage(&page, c.frames - 1);
        EXPECT_GT(page.lastTipFade(), 0.02);

        // A new tip shows at once; the fading one is held until the next withdrawal.
        page.setToolTip("second");
        EXPECT_STREQ(page.tip(), "second");
        EXPECT_STREQ(page.lastTip(), "first");
        stepPage(&page, 1);
        EXPECT_NEAR(page.lastTipFade(), 0, 1e-9);
        // One step past the end must not push the fade below zero.
        stepPage(&page, 1);
        EXPECT_GE(page.lastTipFade(), 0);
        // This withdrawal replaces the held tip with the second one and starts the fade again from
        // 1.
        page.setToolTip(NULL);
        EXPECT_STREQ(page.lastTip(), "second");
        EXPECT_DOUBLE_EQ(page.lastTipFade(), 1);
    }
}

// A component must not remove a tip that another one has set since, so clearing compares the text.
// NULL matches no tip and leaves it in place.
TEST_F(GamePageTest, ClearToolTipWithdrawsOnlyTheTipItNames) {
    RecordingPage page;
    RecordingComponent widget;
    page.addComponent(&widget);
    widget.setToolTip("mine");
    widget.clearToolTip("someone else's");
    EXPECT_STREQ(page.tip(), "mine");
    widget.clearToolTip(NULL);
    EXPECT_STREQ(page.tip(), "mine");
    widget.clearToolTip("mine");
    EXPECT_EQ(page.tip(), nullptr);
    EXPECT_STREQ(page.lastTip(), "mine");
}

// The page's waiting icon after 20 frames: fully faded in, frame 0 at half strength.
struct IconLook {
    GLTestWindow::Pixel dot;
    GLTestWindow::Pixel mark;
};

// The request is a member, so it is there before the page starts waiting and its retry status can
// be changed while the page runs.
class WaitingIconTest : public ToolkitTest {
    protected:
        // Twenty steps bring the fade from 0 to 1, at 0.05 a step. They are also half of the 40
        // steps between icon frames, which is why a full colour of 255 reads as about 128. A page
        // whose shared fade is already above 0 would not start from the same point.
        IconLook drawIcon(RecordingPage *inPage, int inRetryStatus) {
            mRequest.setRetryStatus(inRetryStatus);
            inPage->setWaiting(true, false);
            stepPage(inPage, 20);
            viewAt(0, 310);
            mWindow->clear(0, 0, 0, 1);
            inPage->base_draw({0, 0}, 1280);
            // The first dot of the frames, and the exclamation point of the warning mark.
            IconLook look = {mWindow->readWorldPixel(-12, -6), mWindow->readWorldPixel(0, 12)};
            return look;
        }

        HeldSerialRequest mRequest;
};

TEST_F(WaitingIconTest, ColourFollowsTheRetryStatus) {
    struct Case {
        int status;
        bool noWarningColor;
        double green;  // relative to red
        bool mark;
    };
    // Status 0 gives a white icon. Status 1 tints it, with green near 60 (128 * 0.4666), unless
    // the page turns the warning colour off. From 2 upwards the icon is red and has the mark,
    // whatever the page's setting.
    const Case cases[] = {
        {0, false, 1, false},
        {1, false, 0.4666, false},
        {1, true, 1, false},
        {2, false, 0, true},
        {2, true, 0, true},
        {5, false, 0, true},
    };
    for (const Case &c : cases) {
        // The trace packs both inputs into one number: 21 means status 2 with the warning colour
        // off.
        SCOPED_TRACE(c.status * 10 + c.noWarningColor);
        // The fade and the frame position outlive a page, so without this a case would begin where
        // the one before it stopped.
        RecordingPage::resetSharedState();
        RecordingPage page;
        page.noWarning = c.noWarningColor;
        IconLook look = drawIcon(&page, c.status);
        EXPECT_NEAR(look.dot.r, 128, 12);
        EXPECT_NEAR(look.dot.g, 128 * c.green, 12);
        // Blue is at full strength just for the white icon; the tinted and the red ones have none.
        EXPECT_NEAR(look.dot.b, c.green == 1 ? 128 : 0, 12);
        if (c.mark) {
            EXPECT_GT(look.mark.r, 200);
            EXPECT_LT(look.mark.g, 30);
        } else {
            EXPECT_LT(look.mark.r, 30);
        }
        EXPECT_EQ(RecordingPage::responseWarningShowing(), c.mark);
    }
}

// The number shown is the retry status less one: status 2 reads as 1 and status 4 as 3.
TEST_F(WaitingIconTest, PointingAtTheMarkTellsTheNumberOfRetries) {
    TranslationManager::setLanguageData("responseWarning \"Sent again %d times\"", true);
    RecordingPage page;
    RecordingComponent widget;
    page.addComponent(&widget);
    drawIcon(&page, 2);
    page.base_pointerMove(5, 305);
    EXPECT_STREQ(page.tip(), "Sent again 1 times");
    EXPECT_TRUE(page.responseWarningTipShowing());
    mRequest.setRetryStatus(4);
    // A drag updates the tip as a move does. This point is 19 to the left of and 19 above (0, 310)
    // and still counts as on the mark, while the point 20 below it, tried next, does not.
    page.base_pointerDrag(-19, 329);
    EXPECT_STREQ(page.tip(), "Sent again 3 times");

    // Away from the mark the tip is withdrawn; so it is when the waiting ends.
    page.base_pointerMove(0, 290);
    EXPECT_EQ(page.tip(), nullptr);
    page.base_pointerMove(0, 310);
    EXPECT_NE(page.tip(), nullptr);
    // The call is made on the component and must reach the page that holds it.
    widget.setWaiting(false, false);
    EXPECT_EQ(page.tip(), nullptr);

    // A translation that is not a format taking one number is shown as it stands.
    TranslationManager::setLanguageData("responseWarning \"Sent again %s times\"", true);
    mRequest.setRetryStatus(2);
    page.base_pointerMove(0, 310);
    EXPECT_STREQ(page.tip(), "Sent again %s times");
    // Language data is global; it is emptied so that later tests do not see this translation.
    TranslationManager::setLanguageData("", true);
}

// With the second argument true, waiting alone does not show the icon; it starts to fade in once
// the retry status reaches 1. Ten steps then give 0.5, and the twenty after that stop at 1.
TEST_F(WaitingIconTest, WarningOnlyModeWaitsForASlowRequest) {
    RecordingPage page;
    mRequest.setRetryStatus(0);
    page.setWaiting(true, true);
    stepPage(&page, 10);
    EXPECT_EQ(RecordingPage::waitingFade(), 0);
    mRequest.setRetryStatus(1);
    stepPage(&page, 10);
    EXPECT_NEAR(RecordingPage::waitingFade(), 0.5, 1e-9);
    stepPage(&page, 20);
    EXPECT_EQ(RecordingPage::waitingFade(), 1);
}

// The icon goes 0, 1, 2 and back instead of jumping from 2 to 0. The last sprite is the one being
// faded out, with -1 for none, so each entry of last equals the entry of current before it.
TEST_F(WaitingIconTest, FramesRunForthAndBackAndResetWhenTheIconIsGone) {
    RecordingPage page;
    page.setWaiting(true, false);
    std::vector<int> current = {RecordingPage::currentWaitingSprite()};
    std::vector<int> last = {RecordingPage::lastWaitingSprite()};
    int framesAtLastChange = 0;
    // Six changes take at most 6 * 41 = 246 frames and a seventh needs at least 7 * 40 = 280, so
    // 250 frames yield exactly seven entries with the starting one.
    for (int frame = 1; frame <= 250; frame++) {
        page.base_step();
        if (RecordingPage::currentWaitingSprite() != current.back()) {
            current.push_back(RecordingPage::currentWaitingSprite());
            last.push_back(RecordingPage::lastWaitingSprite());
            // One change every 40 frames (41 when the sum of steps lands just on 1).
            EXPECT_NEAR(frame - framesAtLastChange, 40, 1);
            framesAtLastChange = frame;
        }
    }
    EXPECT_EQ(current, (std::vector<int>{0, 1, 2, 1, 0, 1, 2}));
    EXPECT_EQ(last, (std::vector<int>{-1, 0, 1, 2, 1, 0, 1}));

    page.setWaiting(false, false);
    // Twenty steps take the fade from 1 back to 0, and the frame position is reset once the icon
    // is gone.
    stepPage(&page, 20);
    EXPECT_EQ(RecordingPage::waitingFade(), 0);
    EXPECT_EQ(RecordingPage::currentWaitingSprite(), 0);
    EXPECT_EQ(RecordingPage::lastWaitingSprite(), -1);
}

// The sprites are shared and tied to the number of living pages: deleting one of two pages must
// leave the handles as they were, and deleting the last must clear them to null.
TEST_F(GamePageTest, SharedSpritesLiveFromTheFirstPageToTheLast) {
    RecordingPage *first = new RecordingPage();
    RecordingPage *second = new RecordingPage();
    EXPECT_EQ(RecordingPage::pageCount(), 2);
    SpriteHandle frame = RecordingPage::waitingSprite(0);
    EXPECT_NE(frame, nullptr);
    EXPECT_NE(RecordingPage::waitingSprite(2), nullptr);
    EXPECT_NE(RecordingPage::responseWarningSprite(), nullptr);
    delete first;
    EXPECT_EQ(RecordingPage::waitingSprite(0), frame);
    delete second;
    EXPECT_EQ(RecordingPage::pageCount(), 0);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(RecordingPage::waitingSprite(i), nullptr);
    }
    EXPECT_EQ(RecordingPage::responseWarningSprite(), nullptr);

    // A page made after the count fell to zero has to load the sprites afresh.
    RecordingPage again;
    EXPECT_NE(RecordingPage::waitingSprite(1), nullptr);
    again.setWaiting(true, false);
    // Fifty steps pass the first frame change at about 40, so the draw uses two different frames.
    stepPage(&again, 50);
    again.base_draw({0, 0}, 1280);
}

TEST_F(GamePageTest, MissingIconFilesLeaveNullSpritesThatDrawNothing) {
    // Only the first frame is missing: a second page must not load the others again.
    ASSERT_EQ(unlink(mDir.file("graphics").c_str()), 0);
    ASSERT_EQ(mkdir(mDir.file("graphics").c_str(), 0755), 0);
    for (const char *name : {"loading2.tga", "loading3.tga", "responseWarning.tga"}) {
        ASSERT_EQ(symlink(sourcePath(std::string("data/graphics/") + name).c_str(),
                          mDir.file(std::string("graphics/") + name).c_str()),
                  0)
            << name;
    }
    RecordingPage page;
    EXPECT_EQ(RecordingPage::waitingSprite(0), nullptr);
    SpriteHandle second = RecordingPage::waitingSprite(1);
    EXPECT_NE(second, nullptr);
    RecordingPage another;
    // The same handle as before shows that the second page did not load this frame again.
    EXPECT_EQ(RecordingPage::waitingSprite(1), second);
    HeldSerialRequest request;
    request.setRetryStatus(3);
    page.setWaiting(true, false);
    // After 60 steps the icon is halfway from frame 0 to frame 1, so the draw meets the null
    // sprite together with a loaded one.
    stepPage(&page, 60);
    page.base_draw({0, 0}, 1280);
}

TEST_F(GamePageTest, TheShutdownWarningCoversThePageUntilSpace) {
    RecordingPage page;
    RecordingComponent widget;
    page.addComponent(&widget);
    page.showShutdownPendingWarning();
    EXPECT_TRUE(page.ignoringEvents());

    viewAt(0, 0);
    mWindow->clear(0, 0, 0, 1);
    // While the warning is up, steps are held back from components as well as pointer and key
    // events.
    page.base_step();
    page.base_draw({0, 0}, 1280);
    page.base_pointerDown(0, 0);
    page.base_keyDown('a');
    EXPECT_TRUE(widget.events.empty());
    // The warning's text shows at the centre.
    EXPECT_GT(litPixels(), 20);

    page.base_keyDown(' ');
    EXPECT_FALSE(RecordingPage::shutdownPendingWarning());
    EXPECT_FALSE(page.ignoringEvents());
    page.base_step();
    page.base_pointerDown(1, 2);
    // The list is exact, so nothing sent during the warning was stored and delivered late.
    EXPECT_EQ(widget.events, (Lines{"step", "down 1 2"}));
}

TEST_F(GamePageTest, SignalsAndAFreshActivation) {
    RecordingPage page;
    RecordingComponent widget;
    page.addComponent(&widget);
    EXPECT_FALSE(page.isAnySignalSet());
    page.setSignal("loginFailed");
    EXPECT_TRUE(page.checkSignal("loginFailed"));
    EXPECT_FALSE(page.checkSignal("died"));
    // NULL matches no signal, even while one is set.
    EXPECT_FALSE(page.checkSignal(NULL));
    page.setSignal("died");
    EXPECT_TRUE(page.checkSignal("died"));

    page.setToolTip("tip");
    page.setStatus("statusKey", false);
    // Activation that is not fresh keeps the signal and sends nothing to the components.
    page.base_makeActive(false);
    EXPECT_TRUE(page.isAnySignalSet());
    EXPECT_TRUE(widget.events.empty());

    // A fresh activation drops the signal, the tip and any fading tip, but keeps the status.
    page.base_makeActive(true);
    EXPECT_FALSE(page.isAnySignalSet());
    EXPECT_EQ(page.tip(), nullptr);
    EXPECT_EQ(page.lastTipFade(), 0);
    EXPECT_TRUE(page.isStatusShowing());
    EXPECT_EQ(widget.events, Lines{"clear"});
    page.base_makeNotActive();
    // One clear came from the fresh activation and the second from the deactivation.
    EXPECT_EQ(widget.count("clear"), 2);
}

}  // namespace

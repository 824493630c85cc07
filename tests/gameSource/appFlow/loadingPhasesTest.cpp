/*
 * Drives the loading sequence with counting fake banks and checks which steps, finishes and
 * callbacks fall in which frame. startLoading begins the first bank of a plan; each stepLoading
 * call is one frame that runs a batch of steps, goes on to the next bank after a finish, and
 * returns true once the plan is complete. The fakes count in static members, so a test must reset
 * all three before it starts the plan. Batch sizes depend on the target frame rate, which is
 * shared state and which the fixture sets to 60.
 */
#include "gameSource/appFlow/loadingPhases.h"

#include <gtest/gtest.h>

#include <string>

#include "brassLoom/game/gameHooks.h"
#include "gameSource/appFlow/appPages.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/pages/ExistingAccountPage.h"
#include "gameSource/pages/LoadingPage.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/TempDir.h"

namespace {

// A bank of a given number of steps that counts its calls; a step after the last reports 1.0
// again without work, as the real banks do.
template <int N>
struct FakeBank {
    // The members are static because a LoadingBank holds plain function pointers, which carry no
    // object. N serves only to give each bank its own set of counters.
    static int numSteps;
    static int stepsDone;
    static int stepCalls;
    static int finishes;
    static char rebuilding;

    static void reset(int inSteps, char inRebuilding = false) {
        numSteps = inSteps;
        stepsDone = 0;
        stepCalls = 0;
        finishes = 0;
        rebuilding = inRebuilding;
    }
    static int start(char *outRebuilding) {
        *outRebuilding = rebuilding;
        return numSteps;
    }
    // stepCalls grows with each call while stepsDone stops at numSteps, so the difference between
    // them shows how far a batch ran past the end.
    static float step() {
        stepCalls++;
        if (stepsDone < numSteps) {
            stepsDone++;
        }
        // An empty bank reports 1.0 on its first step, which also avoids 0 / 0.
        return numSteps == 0 ? 1.0f : stepsDone / (float)numSteps;
    }
    static void finish() {
        finishes++;
    }
};

template <int N> int FakeBank<N>::numSteps = 0;
template <int N> int FakeBank<N>::stepsDone = 0;
template <int N> int FakeBank<N>::stepCalls = 0;
template <int N> int FakeBank<N>::finishes = 0;
template <int N> char FakeBank<N>::rebuilding = false;

// Only the first two banks have a rebuild name, and only the first has a message to print on its
// finish.
const LoadingBank fakeBanks[] = {
    {"first", "firstRebuild", FakeBank<0>::start, FakeBank<0>::step, FakeBank<0>::finish,
     "Finished first in %f sec\n", false},
    {"second", "secondRebuild", FakeBank<1>::start, FakeBank<1>::step, FakeBank<1>::finish,
     NULL, false},
    {"ground", NULL, FakeBank<2>::start, FakeBank<2>::step, FakeBank<2>::finish, NULL, true},
};

int afterBanksCalls = 0;
int completeCalls = 0;
void countAfterBanks() {
    afterBanksCalls++;
}
void countComplete() {
    completeCalls++;
}

const LoadingPlan fakePlan = {fakeBanks, 3, countAfterBanks, countComplete};

class LoadingPhasesTest : public ::testing::Test {
    protected:
        LoadingPhasesTest() : mChdir(mDir.path()), mWindow(64, 64) {}

        void SetUp() override {
            // A fatal assertion is not possible in the constructor. Here it also keeps the test
            // body from running without a window.
            ASSERT_TRUE(mWindow.isOpen()) << mWindow.error();
            afterBanksCalls = 0;
            completeCalls = 0;
            applyTargetFrameRate(60);
        }

        // Frames until the plan completes (bounded).
        int framesToComplete(int inLimit = 1000) {
            // The count includes the frame that completes the plan. The limit turns a plan that
            // never completes into -1 instead of a hang.
            for (int frame = 1; frame <= inLimit; frame++) {
                if (stepLoading(&mPage)) {
                    return frame;
                }
            }
            return -1;
        }

        // mChdir is built from mDir's path, so mDir must be declared before it. The page comes
        // last and is therefore destroyed while the window still exists.
        TempDir mDir;
        ScopedChdir mChdir;
        GLTestWindow mWindow;
        LoadingPage mPage;
};

}  // namespace

TEST(LoadingSteps, FrameRateFactorAndStepsPerPhase) {
    // The factor is 60 / rate and the steps are 20 / factor, but at least 1. At 120 that gives 0.5
    // and 40; at 2 it gives 30 and 20 / 30, which is raised to 1.
    struct Case {
        int rate;
        double factor;
        int steps;
        int target;
    } cases[] = {
        {60, 1.0, 20, 60}, {120, 0.5, 40, 120}, {30, 2.0, 10, 30},
        // At 2 a second a phase would be spread over no frame.
        {2, 30.0, 1, 2}, {1, 60.0, 1, 1},
        // No rate counts as 60.
        {0, 1.0, 20, 60}, {-5, 1.0, 20, 60},
    };
    for (const Case &c : cases) {
        applyTargetFrameRate(c.rate);
        GameState *s = getGameState();
        EXPECT_DOUBLE_EQ(s->frameRateFactor, c.factor) << c.rate;
        EXPECT_EQ(s->numLoadingSteps, c.steps) << c.rate;
        EXPECT_EQ(s->targetFramesPerSecond, c.target) << c.rate;
    }
    applyTargetFrameRate(60);
    // The batch is the number of bank steps divided by the frames of a phase, and at least 1, so
    // that a small bank still moves on. With 0 frames the whole bank is one batch, which avoids a
    // division by zero.
    EXPECT_EQ(computeLoadingBatchSize(0, 20), 1);
    EXPECT_EQ(computeLoadingBatchSize(19, 20), 1);
    EXPECT_EQ(computeLoadingBatchSize(100, 20), 5);
    EXPECT_EQ(computeLoadingBatchSize(100, 0), 100);
}

TEST_F(LoadingPhasesTest, BanksRunInOrderWithBatchesAndTheRebuildName) {
    FakeBank<0>::reset(100, true);
    FakeBank<1>::reset(7);
    FakeBank<2>::reset(3);
    startLoading(&fakePlan, &mPage);
    // startLoading has already called the first bank's start(), which reported a rebuild, so the
    // page shows the rebuild name before the first step.
    EXPECT_STREQ(mPage.getCurrentPhase(), "firstRebuild");
    EXPECT_EQ(getGameState()->loadingStepBatchSize, 5);

    testing::internal::CaptureStdout();
    // 100 steps at 5 a frame.
    for (int i = 0; i < 19; i++) {
        EXPECT_FALSE(stepLoading(&mPage));
    }
    // 19 frames of 5 steps make 95 of 100, so the bank is not finished yet.
    EXPECT_EQ(FakeBank<0>::finishes, 0);
    EXPECT_FLOAT_EQ(mPage.getCurrentProgress(), 0.95f);
    // The 20th frame does the last 5 steps, finishes the bank and starts the next one. The page
    // therefore shows "second" at 0 and never a full bar for the first.
    EXPECT_FALSE(stepLoading(&mPage));
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Finished first in "), std::string::npos) << printed;
    EXPECT_EQ(FakeBank<0>::finishes, 1);
    EXPECT_STREQ(mPage.getCurrentPhase(), "second");
    EXPECT_FLOAT_EQ(mPage.getCurrentProgress(), 0);
    EXPECT_EQ(getGameState()->loadingPhase, 1);

    // Fewer steps than frames: one a frame.
    for (int i = 0; i < 7; i++) {
        EXPECT_FALSE(stepLoading(&mPage));
    }
    EXPECT_EQ(FakeBank<1>::finishes, 1);
    EXPECT_EQ(FakeBank<1>::stepCalls, 7);
    // The ground: one a frame, the after-banks work in the frame of its finish.
    for (int i = 0; i < 3; i++) {
        EXPECT_FALSE(stepLoading(&mPage));
    }
    EXPECT_EQ(FakeBank<2>::finishes, 1);
    EXPECT_EQ(afterBanksCalls, 1);
    EXPECT_EQ(completeCalls, 0);
    // Completion takes a frame of its own after the last finish. Further calls keep returning true
    // but must not run the completion callback again.
    EXPECT_TRUE(stepLoading(&mPage));
    EXPECT_EQ(completeCalls, 1);
    EXPECT_TRUE(stepLoading(&mPage));
    EXPECT_EQ(completeCalls, 1);
}

TEST_F(LoadingPhasesTest, EmptyBanksAndAnOvershootingBatch) {
    // 0 steps: one step a frame until it reports 1.0.
    FakeBank<0>::reset(0);
    // 41 steps at 2 a frame: the last frame steps past the end, which reports 1.0 again.
    FakeBank<1>::reset(41);
    FakeBank<2>::reset(0);
    startLoading(&fakePlan, &mPage);
    // One frame for the empty bank, 21 for 41 steps in pairs, one for the empty ground and one to
    // complete: 24.
    EXPECT_EQ(framesToComplete(), 1 + 21 + 1 + 1);
    EXPECT_EQ(FakeBank<0>::stepCalls, 1);
    // The batch is not cut short at the end of the bank: 21 frames of 2 make 42 calls for 41
    // steps, yet finish() runs once.
    EXPECT_EQ(FakeBank<1>::stepCalls, 42);
    EXPECT_EQ(FakeBank<1>::finishes, 1);
}

TEST_F(LoadingPhasesTest, StartUpLoadsBehindTheLoadingPageUpToTheAccountPage) {
    FakeBank<0>::reset(4);
    FakeBank<1>::reset(2);
    FakeBank<2>::reset(1);
    // The plan is set before the frame drawer opens, so the loading page works through the fake
    // banks.
    setLoadingPlan(&fakePlan);
    initDrawString(1280, 720);
    initFrameDrawer(1280, 720, 60, NULL, false);
    AppPages *p = getAppPages();
    EXPECT_EQ(p->currentGamePage, (GamePage *)p->loadingPage);
    // Paused frames do not load.
    for (int i = 0; i < 10; i++) {
        drawFrame(false);
    }
    EXPECT_EQ(FakeBank<0>::stepCalls, 0);
    int frames = 0;
    // The limit of 100 ends the loop if the page never changes.
    while (p->currentGamePage == (GamePage *)p->loadingPage && frames < 100) {
        drawFrame(true);
        frames++;
    }
    // Each bank has fewer than 20 steps and so runs one a frame: 4 + 2 + 1, and one more frame to
    // complete.
    EXPECT_EQ(frames, 4 + 2 + 1 + 1);
    EXPECT_EQ(p->currentGamePage, (GamePage *)p->existingAccountPage);
    EXPECT_EQ(completeCalls, 1);
    // Taken down in the reverse order of the set-up. The plan is global, so it is put back to NULL
    // for later tests.
    freeFrameDrawer();
    freeDrawString();
    setLoadingPlan(NULL);
    EXPECT_EQ(p->currentGamePage, nullptr);
}

TEST(LoadingPage, TheProgressBarIsDrawnToItsWidth) {
    TempDir dir;
    ScopedChdir chdir(dir.path());
    GLTestWindow window(320, 480);
    ASSERT_TRUE(window.isOpen()) << window.error();
    LoadingPage page;
    for (float progress : {0.25f, 0.75f}) {
        SCOPED_TRACE(progress);
        window.clear(0, 0, 0, 1);
        page.setCurrentProgress(progress);
        page.draw({0, 0}, 1280);
        // The bar grows from x = -98 over a full width of 196: at 0.25 it ends at -49, at 0.75 at
        // 49. The pixels 3 units to either side of that edge must be bar and background.
        double right = -98 + 196 * progress;
        EXPECT_EQ(window.readWorldPixel((int)right - 3, -210).r, 204);
        EXPECT_EQ(window.readWorldPixel((int)right + 3, -210).r, 0);
        // The white frame around it.
        EXPECT_EQ(window.readWorldPixel(99, -210).r, 255);
        EXPECT_EQ(window.readWorldPixel(0, -201).r, 255);
    }
}

/*
 * Checks the functions through which the engine calls the game: its fixed answers, the hash salt,
 * the settings string kept with a recording, and start-up. The start-up tests work in a temporary
 * folder with an open GL window and a loading plan without banks. They call initDrawString before
 * initFrameDrawer and free the two in reverse order. The game state and the page table are global,
 * so the tests read results there and clear the login identity themselves.
 */
#include "brassLoom/game/gameHooks.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/stat.h>

#include <string>

#include <chrono>
#include <fstream>
#include <thread>

#include "brassLoom/game/gameView.h"
#include "gameSource/appFlow/appPages.h"
#include "gameSource/appFlow/frameDriver.h"
#include "gameSource/appFlow/gameState.h"
#include "gameSource/appFlow/loadingPhases.h"
#include "gameSource/online/accountKeyStore.h"
#include "gameSource/online/geneticHistoryPage.h"
#include "gameSource/online/pollPage.h"
#include "gameSource/online/reviewPage.h"
#include "gameSource/pages/ExistingAccountPage.h"
#include "gameSource/pages/RebirthChoicePage.h"
#include "gameSource/pages/TwinPage.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/LoopbackWebServices.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace {

// Start-up without content: loading ends on the first frame.
const LoadingPlan noBanks = {NULL, 0, NULL, NULL};

// Sets the empty plan for one scope. The destructor withdraws it even when an ASSERT leaves the
// test early, so the plan cannot leak into the next test.
class NoContent {
    public:
        NoContent() { setLoadingPlan(&noBanks); }
        ~NoContent() { setLoadingPlan(NULL); }
};

}  // namespace

TEST(GameHooks, ConstantsOfTheGame) {
    EXPECT_TRUE(doesOverrideGameImageSize());
    int w = 0, h = 0;
    getGameImageSize(&w, &h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    EXPECT_TRUE(shouldNativeScreenResolutionBeUsed());
    EXPECT_TRUE(isNonIntegerScalingAllowed());
    EXPECT_STREQ(getWindowTitle(), "Tandrel");
    EXPECT_STREQ(getAppName(), "Tandrel");
    EXPECT_STREQ(getFontTGAFileName(), "font_32_64.tga");
    EXPECT_TRUE(showMouseDuringPlayback());
    // True while music is on; a recording with musicOff1 turns it false, as the initialisation
    // test shows.
    EXPECT_TRUE(getUsesSound());
    EXPECT_DOUBLE_EQ(musicHeadroom, 1.0);
}

TEST(GameHooks, SaltIsTwelveLowerCaseLettersWithOneUnderscore) {
    char *salt = getHashSalt();
    // Copied first, so that the array is already freed if the ASSERT below returns.
    std::string s = salt;
    delete [] salt;
    ASSERT_EQ(s.size(), 12u);
    int underscores = 0;
    for (char c : s) {
        EXPECT_TRUE((c >= 'a' && c <= 'z') || c == '_') << s;
        underscores += c == '_';
    }
    EXPECT_EQ(underscores, 1);
}

TEST(GameHooks, CustomRecordedDataFromTheSettings) {
    TempDir dir;
    ScopedChdir chdir(dir.path());
    // The folder is still empty, so this is the string made of defaults alone.
    char *defaults = getCustomRecordedGameData();
    EXPECT_STREQ(defaults,
                 "version361_mouseSpeed1.000000_musicOff0_musicLoudness1.000000_webRetrySeconds10");
    delete [] defaults;

    dir.write("settings/mouseSpeed.ini", "1.5");
    dir.write("settings/musicOff.ini", "1");
    dir.write("settings/musicLoudness.ini", "0.25");
    dir.write("settings/webRetrySeconds.ini", "7");
    // The version comes from this file when it is there: 402 takes the place of 361.
    dir.write("dataVersionNumber.txt", "402");
    char *data = getCustomRecordedGameData();
    EXPECT_STREQ(data,
                 "version402_mouseSpeed1.500000_musicOff1_musicLoudness0.250000_webRetrySeconds7");
    EXPECT_EQ(std::string(data).find(' '), std::string::npos);
    delete [] data;
}

TEST(GameHooks, InitialisationTakesTheRecordedSettingsAndWarnsOfAnotherVersion) {
    TempDir dir;
    ScopedChdir chdir(dir.path());
    GLTestWindow window(64, 64);
    ASSERT_TRUE(window.isOpen()) << window.error();
    NoContent noContent;

    // 2520 x 1080 is wider than 16:9, so that the whole view and its visible part differ in width.
    initDrawString(2520, 1080);
    testing::internal::CaptureStdout();
    initFrameDrawer(2520, 1080, 30,
                    "version300_mouseSpeed2.000000_musicOff1_musicLoudness0.500000_"
                    "webRetrySeconds3",
                    true);
    // Pushes out what stdio still buffers, or the captured text could lack the warning.
    fflush(stdout);
    std::string printed = testing::internal::GetCapturedStdout();
    std::string warning = "WARNING:  version number in playback file is 300 but game version "
                          "is " + std::to_string(versionNumber) + "...";
    EXPECT_NE(printed.find(warning), std::string::npos) << printed;
    GameState *s = getGameState();
    EXPECT_TRUE(s->gameInitialized);
    EXPECT_FLOAT_EQ(s->mouseSpeed, 2.0f);
    EXPECT_TRUE(s->musicOff);
    // The recorded musicOff1 counts here too, though no setting file says so.
    EXPECT_FALSE(getUsesSound());
    EXPECT_FLOAT_EQ(s->musicLoudness, 0.5f);
    EXPECT_EQ(s->webRetrySeconds, 3);
    // Drawn at 30 frames a second against a base of 60, each frame counts for 60 / 30 = 2.
    EXPECT_DOUBLE_EQ(s->frameRateFactor, 2.0);
    // The view is 720 units high, so its width is 720 x 2520 / 1080 = 1680, of which the middle
    // 16:9 part of 1280 is visible.
    EXPECT_DOUBLE_EQ(s->viewWidth, 1680);
    EXPECT_DOUBLE_EQ(s->visibleViewWidth, 1280);
    freeFrameDrawer();

    // Fields that do not read keep the defaults, and a partial record gives no warning.
    testing::internal::CaptureStdout();
    // The record breaks off after the mouse speed. The first start left musicOff true and
    // webRetrySeconds 3, so the checks below also show that a new start replaces old values with
    // the defaults.
    initFrameDrawer(1280, 720, 60, "version300_mouseSpeed2.0", false);
    fflush(stdout);
    printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.find("WARNING"), std::string::npos) << printed;
    EXPECT_FALSE(s->musicOff);
    EXPECT_EQ(s->webRetrySeconds, 10);
    freeFrameDrawer();
    freeDrawString();
    EXPECT_FALSE(s->gameInitialized);
}

TEST(GameHooks, InitialisationReadsTheLoginIdentityWithTheKeyUnsealed) {
    TempDir dir;
    ScopedChdir chdir(dir.path());
    ASSERT_EQ(mkdir(dir.file("settings").c_str(), 0755), 0);
    // Points the user's configuration folder at the temporary one, so the stored key stays out of
    // the real one.
    ScopedEnv xdg("XDG_CONFIG_HOME", dir.path().c_str());
    storeAccountKey("abcde-fghij");
    // A stored address passes the e-mail filter.
    ASSERT_TRUE(dir.write("settings/email.ini", "a#@b.c\n"));
    GLTestWindow window(64, 64);
    ASSERT_TRUE(window.isOpen()) << window.error();
    NoContent noContent;

    initDrawString(1280, 720);
    initFrameDrawer(1280, 720, 60, NULL, false);
    GameState *s = getGameState();
    EXPECT_STREQ(s->userEmail, "a@b.c");
    EXPECT_STREQ(s->accountKey, "abcde-fghij");
    freeFrameDrawer();
    freeDrawString();
    // The identity is global state, so it is cleared here for the tests that follow.
    setUserEmail(NULL);
    setAccountKey(NULL);
}

TEST(GameHooks, StartUpMakesTheOnlinePagesOnTheReviewServer) {
    TempDir dir;
    ScopedChdir chdir(dir.path());
    ASSERT_EQ(mkdir(dir.file("settings").c_str(), 0755), 0);
    LoopbackWebServices services;
    ASSERT_TRUE(services.isListening());
    services.setAnswer("check_for_poll", "DENIED");
    // Written before initFrameDrawer, as the online pages are made during start-up.
    std::ofstream("settings/reviewServerURL.ini") << services.url();
    GLTestWindow window(64, 64);
    ASSERT_TRUE(window.isOpen()) << window.error();
    NoContent noContent;

    initDrawString(1280, 720);
    initFrameDrawer(1280, 720, 60, NULL, false);
    AppPages *p = getAppPages();
    // The cast gives NULL for an empty slot as well as for a page of another type, so one check
    // covers both.
    EXPECT_NE(dynamic_cast<ReviewPage *>(p->reviewPage), nullptr);
    EXPECT_NE(dynamic_cast<PollPage *>(p->pollPage), nullptr);
    EXPECT_NE(dynamic_cast<GeneticHistoryPage *>(p->geneticHistoryPage), nullptr);
    EXPECT_NE(dynamic_cast<TwinPage *>(p->twinPage), nullptr);

    // After a life the poll page asks the review server; no poll leads on to rebirth.
    setUserEmail("a@b.c");
    setAccountKey("abcde-fghij");
    switchToPage(p->pollPage);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The request moves forward frame by frame, so real frames are drawn until the page changes.
    // The limit of five seconds turns a hang into a failed check.
    while (p->currentGamePage == p->pollPage && std::chrono::steady_clock::now() < deadline) {
        drawFrame(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(p->currentGamePage, p->rebirthChoicePage);
    // Many frames may pass while the page waits, yet they must make a single request.
    ASSERT_EQ(services.requests("check_for_poll").size(), 1u);
    EXPECT_EQ(services.requests("check_for_poll")[0].param("email"), "a@b.c");
    freeFrameDrawer();
    freeDrawString();
    setUserEmail(NULL);
    setAccountKey(NULL);
}

TEST(GameHooks, WithoutAReviewServerTheReviewButtonsStayHiddenOnEveryActivation) {
    TempDir dir;
    ScopedChdir chdir(dir.path());
    ASSERT_EQ(mkdir(dir.file("settings").c_str(), 0755), 0);
    GLTestWindow window(64, 64);
    ASSERT_TRUE(window.isOpen()) << window.error();
    NoContent noContent;

    initDrawString(1280, 720);
    initFrameDrawer(1280, 720, 60, NULL, false);
    AppPages *p = getAppPages();
    RebirthChoicePage *rebirth = dynamic_cast<RebirthChoicePage *>(p->rebirthChoicePage);
    ExistingAccountPage *account = dynamic_cast<ExistingAccountPage *>(p->existingAccountPage);
    ASSERT_NE(rebirth, nullptr);
    ASSERT_NE(account, nullptr);
    // The second pass matters: each activation sets the button's visibility anew, and a later one
    // must not bring it back.
    for (int life = 0; life < 2; life++) {
        SCOPED_TRACE(life);
        rebirth->base_makeActive(true);
        EXPECT_FALSE(rebirth->getReviewButton()->isVisible());
        account->base_makeActive(true);
        EXPECT_FALSE(account->getReviewButton()->isVisible());
    }
    freeFrameDrawer();
    freeDrawString();
}

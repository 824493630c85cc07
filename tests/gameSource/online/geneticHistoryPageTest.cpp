/*
 * Drives the genetic history page the way the game does, with frames, pointer and key events, and
 * checks what it shows and which requests it causes. Activating the page or clicking refresh
 * starts an update in the fitness score client, which asks a service on the loopback interface and
 * needs a second of game time before its signed request. The hand-moved clock decides when the ten
 * second limit on updates has passed. Opening the leaderboard runs a script that writes its
 * arguments to a file the tests read back.
 */
#include "gameSource/online/geneticHistoryPage.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "brassLoom/game/platforms/SDL/shellState.h"
#include "brassLoom/graphics/openGL/KeyboardHandlerGL.h"
#include "brassLoom/util/SettingsManager.h"
#include "gameSource/online/fitnessScore.h"
#include "tests/gameSource/toolkit/toolkitFixture.h"
#include "tests/support/LoopbackWebServices.h"
#include "tests/support/ManualWallClock.h"

namespace {

// The number of rows decides whether the page can scroll, so the tests pass it in; the rows differ
// only in their name.
std::string detailsAnswer(int inRows) {
    std::string answer = "SOME_ONE\n7.25\n3\n";
    for (int i = 0; i < inRows; i++) {
        answer += "kid_" + std::to_string(i) + ",son,40,90,30.5,1.0,1.25\n";
    }
    return answer + "OK";
}

// A file that does not exist gives an empty string, which is how the tests recognise that no
// browser was started.
std::string readAll(const std::string &inPath) {
    std::ifstream in(inPath);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Opens the page's scroll position and two of its buttons to the tests, which otherwise see only
// its public side.
class TestGeneticHistoryPage : public GeneticHistoryPage {
    public:
        int skip() const { return mSkip; }
        TextButton *refreshButton() { return &mRefreshButton; }
        TextButton *leaderboardButton() { return &mLeaderboardButton; }
};

class GeneticHistoryPageTest : public ToolkitTest {
    protected:
        void SetUp() override {
            ToolkitTest::SetUp();
            ASSERT_EQ(mkdir("settings", 0755), 0);
            // Settings, e-mail and key come before initFitnessScore, and the page is built last,
            // when the client it shows is ready.
            SettingsManager::setSetting("useFitnessServer", 1);
            SettingsManager::setSetting("fitnessServerURL", mServices.url().c_str());
            setUserEmail("kin@x.y");
            setAccountKey(LoopbackWebServices::testAccountKey);
            initFitnessScore();
            // The browser is a program on PATH that records how it was run.
            mBin = mDir.file("bin");
            mkdir(mBin.c_str(), 0755);
            // Kept so that TearDown can restore it; the environment belongs to the whole process
            // and would otherwise leak into later tests.
            mOldPath = getenv("PATH");
            // The new folder goes first so that its xdg-open is found before an installed one,
            // while the shell is still found further on.
            setenv("PATH", (mBin + ":" + mOldPath).c_str(), 1);
            std::ofstream out(mBin + "/xdg-open");
            // Each argument is appended on a line of its own, so a single opened URL reads back as
            // the URL and a newline, and a second one would add another line.
            out << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '"
                << mDir.file("opened.txt") << "'; done\n";
            // Closing flushes the script to disk before it can be run.
            out.close();
            chmod((mBin + "/xdg-open").c_str(), 0755);
            mPage.reset(new TestGeneticHistoryPage());
        }

        void TearDown() override {
            // The page goes first, while the client it draws from and the toolkit set up by the
            // base class still exist.
            mPage.reset();
            freeFitnessScore();
            setUserEmail(NULL);
            setAccountKey(NULL);
            setenv("PATH", mOldPath.c_str(), 1);
            ToolkitTest::TearDown();
        }

        // Frames of the page until the services have answered inCount requests, and a few more
        // so that the answers are read.
        void drawUntilAnswered(int inCount) {
            // As the game clock stands still during the loop, real time limits the wait. inCount
            // covers the requests since the start of the test.
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (!mServices.waitForAnswered(inCount, 0) &&
                   std::chrono::steady_clock::now() < deadline) {
                frame();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ASSERT_TRUE(mServices.waitForAnswered(inCount, 0));
            for (int i = 0; i < 50; i++) {
                frame();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }

        void frame() {
            mPage->base_step();
            mPage->base_draw({ 0, 0 }, 1280);
        }

        void click(double inX, double inY) {
            mPage->base_pointerMove((float)inX, (float)inY);
            mPage->base_pointerDown((float)inX, (float)inY);
            mPage->base_pointerUp((float)inX, (float)inY);
        }

        // Activates the page fresh and lets its update finish.
        void openWithRows(int inRows, int inAnsweredBefore) {
            mServices.setAnswer("get_client_score_details", detailsAnswer(inRows));
            mPage->base_makeActive(true);
            // The signed details request is held for a second after the trigger; without this step
            // the second answer would not come. Each update adds two requests, hence
            // inAnsweredBefore + 2.
            mClock.advance(1);
            drawUntilAnswered(inAnsweredBefore + 2);
            ASSERT_TRUE(isFitnessScoreReady());
        }

        int numDetailRequests() {
            return (int)mServices.requests("get_client_score_details").size();
        }

        // What the browser was asked to open, once it had time to start.
        std::string opened() {
            // The browser is a separate process, so its output appears on real time. The wait
            // matters just as much when nothing is expected, since an early look would find the
            // file empty either way.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            return readAll(mDir.file("opened.txt"));
        }

        ManualWallClock mClock;
        LoopbackWebServices mServices;
        std::unique_ptr<TestGeneticHistoryPage> mPage;
        std::string mBin;
        std::string mOldPath;
};

}  // namespace

TEST_F(GeneticHistoryPageTest, TwoActivationsWithinTenSecondsStartOneUpdate) {
    openWithRows(3, 0);
    EXPECT_EQ(numDetailRequests(), 1);
    EXPECT_TRUE(mPage->leaderboardButton()->isVisible());
    EXPECT_FALSE(mPage->refreshButton()->isVisible());

    // The first update started at 0 seconds and openWithRows moved the clock to 1. This activation
    // comes at 6, within the ten seconds, so the service still counts 2 requests; at 11 the
    // refresh button appears.
    mClock.advance(5);
    mPage->base_makeActive(true);
    for (int i = 0; i < 50; i++) {
        frame();
    }
    EXPECT_TRUE(isFitnessScoreReady());
    EXPECT_EQ(mServices.numRequests(), 2);

    // More than ten seconds after the refresh the button shows, and an activation updates.
    mClock.advance(5);
    frame();
    EXPECT_TRUE(mPage->refreshButton()->isVisible());
    openWithRows(3, 2);
    EXPECT_EQ(numDetailRequests(), 2);
    EXPECT_FALSE(mPage->refreshButton()->isVisible());
}

TEST_F(GeneticHistoryPageTest, ArrowsScrollNineRowsFromZeroToThree) {
    // No rows have arrived yet, so there is nothing to scroll.
    mPage->base_specialKeyDown(keyArrowDown);
    EXPECT_EQ(mPage->skip(), 0);
    openWithRows(9, 0);
    // Five presses against a limit of 9 - 6 = 3 show that the position stops at the end of the
    // list; five presses up show the same at zero.
    for (int i = 0; i < 5; i++) {
        mPage->base_specialKeyDown(keyArrowDown);
        frame();
    }
    EXPECT_EQ(mPage->skip(), 3);
    for (int i = 0; i < 5; i++) {
        mPage->base_specialKeyDown(keyArrowUp);
    }
    EXPECT_EQ(mPage->skip(), 0);

    // The refresh button, once shown, starts over at the top.
    mPage->base_specialKeyDown(keyArrowDown);
    mClock.advance(11);
    frame();
    ASSERT_TRUE(mPage->refreshButton()->isVisible());
    click(542, 300);
    EXPECT_EQ(mPage->skip(), 0);
    EXPECT_FALSE(mPage->refreshButton()->isVisible());
    mClock.advance(1);
    drawUntilAnswered(4);
    EXPECT_EQ(numDetailRequests(), 2);
}

TEST_F(GeneticHistoryPageTest, FewRowsDoNotScroll) {
    // Six rows just fill the visible list, the largest number that does not scroll.
    openWithRows(6, 0);
    mPage->base_specialKeyDown(keyArrowDown);
    EXPECT_EQ(mPage->skip(), 0);
}

TEST_F(GeneticHistoryPageTest, TheLeaderboardOpensOnlyWithAServiceURL) {
    openWithRows(2, 0);
    ASSERT_TRUE(mPage->leaderboardButton()->isVisible());
    click(322, 300);
    EXPECT_EQ(opened(), mServices.url() + "?action=show_leaderboard\n");

    // The script appends, so the earlier URL has to go before the second click can be judged.
    unlink(mDir.file("opened.txt").c_str());
    unlink("settings/fitnessServerURL.ini");
    click(322, 300);
    EXPECT_EQ(opened(), "");

    click(-522, 300);
    EXPECT_TRUE(mPage->checkSignal("done"));
}

TEST_F(GeneticHistoryPageTest, KioskModeNeverShowsTheLeaderboard) {
    // The mode is on only while the page is constructed, so this shows that the page takes it up
    // there and keeps it. It is switched off again because the shell state is shared with other
    // tests.
    getShellState()->hardToQuitMode = true;
    mPage.reset(new TestGeneticHistoryPage());
    getShellState()->hardToQuitMode = false;
    openWithRows(2, 0);
    // The same spot opens the leaderboard in the normal mode; here it must do nothing, while the
    // button at the left still signals done.
    click(322, 300);
    EXPECT_EQ(opened(), "");
    click(-522, 300);
    EXPECT_TRUE(mPage->checkSignal("done"));
}

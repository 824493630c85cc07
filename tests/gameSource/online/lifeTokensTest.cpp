/*
 * Tests the life token client: how it reads an answer, when it takes it, how the wait counts down
 * and what the notice draws. A trigger starts a query to a service on the loopback interface, and
 * the getters move that query along, so the tests have to keep calling them. An answer that has
 * been read counts only once a second of game time has passed since the trigger. Game time moves
 * only when a test advances the clock, which lets the tests check both sides of each limit.
 */
#include "gameSource/online/lifeTokens.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "brassLoom/game/Font.h"
#include "brassLoom/game/gameView.h"
#include "brassLoom/util/SettingsManager.h"
#include "brassLoom/util/TranslationManager.h"
#include "gameSource/appState/gameState.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/LoopbackWebServices.h"
#include "tests/support/ManualWallClock.h"
#include "tests/support/TempDir.h"

namespace {

// Puts the wait in one string so that a single comparison covers all three parts; 3725 seconds
// read as 1:02:05.
std::string timeText() {
    int h, m, s;
    getLifeTokenTime(&h, &m, &s);
    char text[32];
    snprintf(text, sizeof(text), "%d:%02d:%02d", h, m, s);
    return text;
}

class LifeTokens : public testing::Test {
  protected:
    // mIn has already entered the temporary directory, so the relative settings folder is made
    // there. The URL and e-mail are set before the client starts.
    LifeTokens() : mIn(mDir.path()) {
        mkdir("settings", 0755);
        SettingsManager::setSetting("lifeTokenServerURL", mServices.url().c_str());
        setUserEmail("a+b@c.d");
        initLifeTokens();
    }
    ~LifeTokens() override {
        freeLifeTokens();
        setUserEmail(NULL);
    }
    // Triggers a query with the answer and waits (on the game clock's standstill) until the
    // service has answered and the client read it all.
    void queryAnswered(const std::string &inAnswer) {
        mServices.setAnswer("get_token_count", inAnswer);
        // Taken before the trigger, so that before + 1 stands for this query even when a test has
        // already made others.
        int before = mServices.numRequests();
        triggerLifeTokenUpdate();
        // The getters step the request: step until the service answered and closed, then
        // enough more for the client to read it all.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!mServices.waitForAnswered(before + 1, 0) &&
               std::chrono::steady_clock::now() < deadline) {
            getNumLifeTokens();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(mServices.waitForAnswered(before + 1, 0));
        // These calls let the client read the answer without taking it, because the game clock has
        // not moved. The caller has to advance it by a second to see the new values.
        for (int i = 0; i < 50; i++) {
            getNumLifeTokens();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Members are destroyed in reverse order, so the directory is removed last, after the service
    // has stopped and the old working directory is back.
    TempDir mDir;
    ScopedChdir mIn;
    ManualWallClock mClock;
    LoopbackWebServices mServices;
};

}  // namespace


TEST_F(LifeTokens, AnAnswerIsTakenOnlyASecondAfterTheTrigger) {
    queryAnswered("3\n3600\n5\n120\nOK");
    EXPECT_EQ(getNumLifeTokens(), -1);
    mClock.advance(0.2);
    EXPECT_EQ(getNumLifeTokens(), -1);
    mClock.advance(0.8);
    EXPECT_EQ(getNumLifeTokens(), 3);
    // The answer holds the tokens, the seconds per token, the limit and the wait for the next one.
    // The full 120 seconds are still shown a second after the trigger, so the wait starts when the
    // answer is taken.
    EXPECT_EQ(timeText(), "0:02:00");
    // A bare plus in a query is commonly decoded as a space, so this address also checks the
    // escaping.
    EXPECT_EQ(mServices.requests("get_token_count")[0].param("email"), "a+b@c.d");

    TranslationManager::setLanguageData(
        "tokenMessage \"%d of %d %s, one per %d %s, up to %d %s\"\n"
        "lifeSingular \"life\"\nlivesPlural \"lives\"\n"
        "minuteSingular \"minute\"\nminutesPlural \"minutes\"",
        true);
    // The 3600 seconds per token appear as 60 minutes. The caller owns the returned text.
    char *text = getLifeTokenString();
    EXPECT_STREQ(text, "3 of 5 lives, one per 60 minutes, up to 5 lives");
    delete[] text;
    TranslationManager::setLanguageData("", true);

    // Read two seconds after the trigger: taken at once.
    queryAnswered("1\n60\n1\n30\nOK");
    mClock.advance(2);
    EXPECT_EQ(getNumLifeTokens(), 1);
}


TEST_F(LifeTokens, TheWaitCountsDownAndAnOverdueTokenIsAskedForAgain) {
    queryAnswered("0\n3600\n5\n3725\nOK");
    mClock.advance(1);
    EXPECT_EQ(getNumLifeTokens(), 0);
    EXPECT_EQ(timeText(), "1:02:05");
    // The token is now half a second overdue, which is not yet enough for a new query; another 1.5
    // seconds bring it to two.
    mClock.advance(3725.5);
    EXPECT_EQ(timeText(), "0:00:00");
    EXPECT_EQ(mServices.numRequests(), 1);
    mClock.advance(1.5);
    // Two seconds late: a new query, and the time stays at zero until it is answered.
    EXPECT_EQ(timeText(), "0:00:00");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (mServices.numRequests() < 2 && std::chrono::steady_clock::now() < deadline) {
        getNumLifeTokens();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(mServices.numRequests(), 2);
    // The clock has not moved since the second query started, so its answer cannot have been taken
    // and the count is unknown.
    EXPECT_EQ(getNumLifeTokens(), -1);
    EXPECT_EQ(timeText(), "0:00:00");
}


TEST_F(LifeTokens, NoQueryWithoutAnEmailOrWithTheServiceOff) {
    setUserEmail("");
    triggerLifeTokenUpdate();
    // With a valid e-mail only the setting can stop the second trigger. It works without another
    // initLifeTokens.
    setUserEmail("a@b.c");
    SettingsManager::setSetting("useLifeTokenServer", 0);
    triggerLifeTokenUpdate();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(mServices.numRequests(), 0);
    EXPECT_EQ(getNumLifeTokens(), -1);
    EXPECT_EQ(timeText(), "0:00:00");
    // Counted again because the getters drive queries and must not start one themselves here.
    EXPECT_EQ(mServices.numRequests(), 0);
}


TEST_F(LifeTokens, RefusedAndFailedAnswersLeaveEverythingUnset) {
    // An answer counts only with all four numbers: the second stops after two, the fourth starts
    // with a negative one and the last overflows an int.
    const char *answers[] = {"DENIED", "3\n3600\nDENIED\n", "nothing", "-3\n3600\n5\n120\nOK",
                             "99999999999\n1\n1\n1\nOK"};
    for (const char *answer : answers) {
        SCOPED_TRACE(answer);
        queryAnswered(answer);
        // Without this second even a good answer would still read as -1, and the checks would
        // prove nothing.
        mClock.advance(1);
        EXPECT_EQ(getNumLifeTokens(), -1);
        EXPECT_EQ(timeText(), "0:00:00");
    }
    // A failed query is not sent again until the next trigger.
    mServices.setBehaviour("get_token_count", LoopbackWebServices::notFound);
    int before = mServices.numRequests();
    queryAnswered("");
    // Ten seconds give a retry ample time to fall due, yet the count below grows by just the one
    // query.
    mClock.advance(10);
    EXPECT_EQ(getNumLifeTokens(), -1);
    EXPECT_EQ(timeText(), "0:00:00");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(mServices.numRequests(), before + 1);
}


TEST(LifeTokenAnswer, ReadsAsFarAsTheNumbersGo) {
    struct Case { const char *answer; int count; int values[4]; };
    // Reading stops at the first value that is not a non-negative int, and the remaining places
    // keep their -1. 3, 3600, five gives 2; 2147483648 is one above the largest int and gives 0.
    // Spaces and carriage returns between numbers are accepted.
    const Case cases[] = {
        {"3\n3600\n5\n120\nOK", 4, {3, 3600, 5, 120}},
        {"  7 8\r\n9\n10", 4, {7, 8, 9, 10}},
        {"3\n3600\nfive\n120", 2, {3, 3600, -1, -1}},
        {"3\n-1\n5\n120", 1, {3, -1, -1, -1}},
        {"2147483648\n1\n1\n1", 0, {-1, -1, -1, -1}},
        {"", 0, {-1, -1, -1, -1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        int values[4] = {-1, -1, -1, -1};
        EXPECT_EQ(parseLifeTokenAnswer(c.answer, values), c.count);
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(values[i], c.values[i]);
        }
    }
}


namespace {

class LifeTokenDrawing : public LifeTokens {
  protected:
    void SetUp() override {
        // The link has to exist before the font is made, because the base class has already left
        // the source tree and the font's image is found through the graphics folder.
        ASSERT_EQ(symlink(sourcePath("data/graphics").c_str(), mDir.file("graphics").c_str()),
                  0);
        // The font's texture needs an open GL context, so the window comes first. As mFont is
        // declared after mWindow, it is also destroyed before it.
        mWindow.reset(new GLTestWindow(128, 128));
        ASSERT_TRUE(mWindow->isOpen()) << mWindow->error();
        mFont.reset(new Font("font_32_64.tga", 6, 16, false, 16));
        setMainFont(mFont.get());
        setNumbersFontFixed(mFont.get());
        // 128 units across 128 pixels make one unit one pixel, so position (0, 0) falls on the
        // middle column, 64.
        setViewSize(128);
        setViewCenterPosition(0, 0);
    }
    void TearDown() override {
        // The drawing code holds plain pointers to the font, which would dangle once mFont is
        // destroyed.
        setMainFont(NULL);
        setNumbersFontFixed(NULL);
    }
    // Lit pixels left and right of the window's middle after drawing the notice at (0, 0).
    std::pair<int, int> litSides() {
        mWindow->clear(0, 0, 0, 1);
        drawTokenMessage({0, 0});
        std::pair<int, int> lit(0, 0);
        for (int y = 0; y < 128; y++) {
            for (int x = 0; x < 128; x++) {
                // Anything clearly brighter than the black background counts as text.
                if (mWindow->readPixel(x, y).r > 100) {
                    (x < 64 ? lit.first : lit.second)++;
                }
            }
        }
        return lit;
    }

    std::unique_ptr<GLTestWindow> mWindow;
    std::unique_ptr<Font> mFont;
};

}  // namespace


TEST_F(LifeTokenDrawing, TheNoticeShowsTheWaitWithoutTokensAndTheCountsWithThem) {
    // Before the first answer there is nothing to show, so no pixel may be lit.
    EXPECT_EQ(litSides(), std::make_pair(0, 0));

    // No token left: the text ends at the position and the time starts there.
    queryAnswered("0\n3600\n5\n3725\nOK");
    mClock.advance(1);
    std::pair<int, int> waiting = litSides();
    EXPECT_GT(waiting.first, 20);
    EXPECT_GT(waiting.second, 20);

    // Tokens held: one message centred on the position.
    TranslationManager::setLanguageData("tokenMessage \"%d %d %s %d %s %d %s\"", true);
    queryAnswered("3\n3600\n5\n120\nOK");
    mClock.advance(1);
    std::pair<int, int> counts = litSides();
    EXPECT_GT(counts.first, 20);
    // Letters differ in width and ink, so the halves need not match exactly: with 60 and 90 lit
    // pixels the difference of 30 is within 150 / 3 = 50.
    EXPECT_NEAR(counts.first, counts.second, (counts.first + counts.second) / 3);
    TranslationManager::setLanguageData("", true);
}

/*
 * Checks which page follows each signal and what shared state changes on the way. The fixture
 * fills the global page table with a few real pages, a stub world and plain pages for the rest; a
 * test makes a page current, sets a signal on it, runs the transitions and looks at the page that
 * is current then. Connecting leads straight to the world with a custom server, or by the
 * reflector page, which is stepped against a loopback web server until its answer is in. Settings
 * are files in a temporary working folder, but the page table, the user data and the shell flags
 * belong to the process, so TearDown has to clear them.
 */
#include "gameSource/appFlow/frameDriver.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "brassLoom/crypto/sha1.h"
#include "brassLoom/game/diffBundle/client/updateClient.h"
#include "brassLoom/game/gameHooks.h"
#include "brassLoom/game/platforms/SDL/shellState.h"
#include "brassLoom/util/SettingsManager.h"
#include "brassLoom/util/TranslationManager.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/appFlow/appPages.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/liveWorld/liveWorldPage.h"
#include "gameSource/online/serialWebRequests.h"
#include "gameSource/online/serverActionPage.h"
#include "gameSource/pages/ExistingAccountPage.h"
#include "gameSource/pages/messagePages.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/LoopbackWebServices.h"
#include "tests/support/TempDir.h"

namespace {

// The world as the frame driver sees it: signals, the tutorial, the versions, the death.
class StubWorld : public LiveWorldPage {
    public:
        // Number of the last tutorial asked for. Tests set it back to 0 to tell a new request from
        // an old one.
        int tutorial = 0;
        int required = 0;
        // Not owned. NULL means that the world has no reason to give.
        const char *reason = NULL;
        int activations = 0;

        // The base version is not called, so becoming current does none of the real world's
        // start-up.
        virtual void makeActive(char inFresh) override {
            activations += inFresh ? 1 : 0;
        }
        virtual void runTutorial(int inNumber) override {
            tutorial = inNumber;
        }
        virtual int getRequiredVersion() override {
            return required;
        }
        // Hands out a new heap copy that the stub does not keep, so the literal behind reason is
        // never the caller's to free.
        virtual char *getDeathReason() override {
            return reason == NULL ? NULL : stringDuplicate(reason);
        }
};

// The status an account page shows.
class AccountPage : public ExistingAccountPage {
    public:
        // These read the base class's protected fields, so a test can check the status without
        // drawing the page. The key is NULL once the status has been cleared.
        const char *statusKey() const { return mStatusMessageKey; }
        const char *statusText() const { return mStatusMessage; }
        char statusError() const { return mStatusError; }
};

const char *reflectParts[] = {"serverIP", "serverPort", "requiredVersionNumber",
                              "autoUpdateURL"};

class FrameDriverTest : public ::testing::Test {
    protected:
        FrameDriverTest() : mChdir(mDir.path()), mWindow(64, 64) {}

        void SetUp() override {
            ASSERT_TRUE(mWindow.isOpen()) << mWindow.error();
            // An ofstream creates no folders, so this must exist before setSetting writes its
            // first file.
            mkdir("settings", 0755);
            initDrawString(1280, 720);
            AppPages *p = getAppPages();
            p->getServerAddressPage = new ServerActionPage(
                mServices.url().c_str(), "reflect", 4, reflectParts, false);
            p->finalMessagePage = new FinalMessagePage();
            // The table owns the pages; mAccount and mWorld are second pointers to them that keep
            // the test types, and TearDown deletes through the table.
            p->existingAccountPage = mAccount = new AccountPage();
            p->extendedMessagePage = new ExtendedMessagePage();
            p->livingLifePage = mWorld = new StubWorld();
            // These pages matter here just as places to arrive at or to raise a signal from, so a
            // plain GamePage will do. The array holds the addresses of the slots because the loop
            // has to fill the table itself.
            GamePage **plain[] = {&p->autoUpdatePage, &p->rebirthChoicePage, &p->settingsPage,
                                  &p->reviewPage, &p->twinPage, &p->pollPage,
                                  &p->geneticHistoryPage};
            for (GamePage **slot : plain) {
                *slot = new GamePage();
            }
            // The driver's state outlives a test in the same process. The pause fade test, for
            // one, counts on a fade that starts at 0.
            resetFrameDriver();
        }

        void TearDown() override {
            AppPages *p = getAppPages();
            delete p->getServerAddressPage;
            delete p->finalMessagePage;
            delete p->existingAccountPage;
            delete p->extendedMessagePage;
            delete p->livingLifePage;
            // Copies of the pointers are enough for deleting, as the whole table is reset after
            // the loop. A slot that a test has deleted and set to NULL passes through harmlessly.
            GamePage *plain[] = {p->autoUpdatePage, p->rebirthChoicePage, p->settingsPage,
                                 p->reviewPage, p->twinPage, p->pollPage,
                                 p->geneticHistoryPage};
            for (GamePage *g : plain) {
                delete g;
            }
            *p = AppPages();
            freeSerialWebRequests();
            freeDrawString();
            setUserEmail(NULL);
            setUserTwinCode(NULL);
            setServerIP(NULL);
            // The twin page's cancel goes elsewhere while this is set, so a leftover true would
            // change the results of later tests.
            getShellState()->hardToQuitMode = false;
        }

        // The page is current and raises the signal; the driver acts on it.
        GamePage *raise(GamePage *inPage, const char *inSignal) {
            // The transitions are run directly, without a frame, so neither page is stepped or
            // drawn between the signal and the result.
            switchToPage(inPage);
            inPage->setSignal(inSignal);
            runPageTransitions();
            return current();
        }

        GamePage *current() { return getAppPages()->currentGamePage; }
        AppPages *pages() { return getAppPages(); }

        void setSetting(const char *inKey, const char *inValue) {
            // The temporary stream is closed at the end of the statement, so the value is on disk
            // before the driver reads it. Opening truncates the file, so a second call for the
            // same key replaces the value.
            std::ofstream("settings/" + std::string(inKey) + ".ini") << inValue;
        }

        // Steps the reflector page until its answer has come (bounded).
        void runReflector() {
            ServerActionPage *r = pages()->getServerAddressPage;
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            // The request advances by steps, so the page is polled, with a pause of 1 ms to let
            // the server answer. After five seconds the loop gives up, and the caller's check of
            // the current page reports it.
            while (r->isActionInProgress() && std::chrono::steady_clock::now() < deadline) {
                r->base_step();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // The loop only finishes the page's action; this makes the driver act on the outcome.
            runPageTransitions();
        }

        // The order matters: mChdir is built from mDir's path, and as members are destroyed in
        // reverse, mChdir ends before the folder does.
        TempDir mDir;
        ScopedChdir mChdir;
        GLTestWindow mWindow;
        LoopbackWebServices mServices;
        AccountPage *mAccount = NULL;
        StubWorld *mWorld = NULL;
};

}  // namespace

TEST_F(FrameDriverTest, SettingsReviewAndTwinRows) {
    // A leftover error, so that the NULL key below shows that "back" clears the status.
    mAccount->setStatus("connectionFailed", true);
    EXPECT_EQ(raise(pages()->settingsPage, "back"), mAccount);
    EXPECT_EQ(mAccount->statusKey(), nullptr);

    EXPECT_EQ(raise(pages()->settingsPage, "editAccount"), mAccount);
    EXPECT_STREQ(mAccount->statusKey(), "editAccountWarning");
    // The warning uses the same status line as a failure but must not be marked as an error.
    EXPECT_FALSE(mAccount->statusError());

    EXPECT_EQ(raise(pages()->settingsPage, "relaunchFailed"), pages()->finalMessagePage);
    EXPECT_STREQ(pages()->finalMessagePage->getMessageKey(), "manualRestartMessage");

    EXPECT_EQ(raise(pages()->reviewPage, "back"), mAccount);
    EXPECT_EQ(raise(pages()->twinPage, "cancel"), mAccount);
    // With this flag the same cancel leads to the rebirth choice instead of the account page, from
    // the twin page and from the world alike.
    getShellState()->hardToQuitMode = true;
    EXPECT_EQ(raise(pages()->twinPage, "cancel"), pages()->rebirthChoicePage);
    EXPECT_EQ(raise(mWorld, "twinCancel"), pages()->rebirthChoicePage);
    EXPECT_EQ(raise(pages()->geneticHistoryPage, "done"), mAccount);
    getShellState()->hardToQuitMode = false;
    EXPECT_EQ(raise(pages()->geneticHistoryPage, "done"), pages()->rebirthChoicePage);
    EXPECT_EQ(raise(mWorld, "twinCancel"), mAccount);
}

TEST_F(FrameDriverTest, AccountPageRowsAndTheTutorial) {
    EXPECT_EQ(raise(mAccount, "genes"), pages()->geneticHistoryPage);
    EXPECT_EQ(raise(mAccount, "settings"), pages()->settingsPage);
    EXPECT_EQ(raise(mAccount, "review"), pages()->reviewPage);
    EXPECT_EQ(raise(mAccount, "friends"), pages()->twinPage);
    EXPECT_EQ(raise(mAccount, "relaunchFailed"), pages()->finalMessagePage);

    // With a custom server, connecting reaches the world within the one transition, so the rows
    // below need no reflector answer.
    setSetting("useCustomServer", "1");
    setUserTwinCode("a b c");
    // Starts at 1 so that the 0 read below must have been written by the transition; a missing
    // file would give -1.
    setSetting("tutorialDone", "1");
    EXPECT_EQ(raise(mAccount, "tutorial"), mWorld);
    EXPECT_EQ(mWorld->tutorial, 1);
    EXPECT_EQ(SettingsManager::getIntSetting("tutorialDone", -1), 0);
    EXPECT_EQ(getGameState()->userTwinCode, nullptr);

    // Cleared so that the 1 below can come only from the rebirth page's row.
    mWorld->tutorial = 0;
    EXPECT_EQ(raise(pages()->rebirthChoicePage, "tutorial"), mWorld);
    EXPECT_EQ(mWorld->tutorial, 1);
    EXPECT_EQ(raise(pages()->rebirthChoicePage, "reborn"), mWorld);
    EXPECT_EQ(raise(pages()->rebirthChoicePage, "review"), pages()->reviewPage);
    EXPECT_EQ(raise(pages()->rebirthChoicePage, "menu"), mAccount);
    EXPECT_EQ(raise(pages()->rebirthChoicePage, "genes"), pages()->geneticHistoryPage);
    EXPECT_EQ(raise(pages()->pollPage, "done"), pages()->rebirthChoicePage);
    EXPECT_EQ(raise(pages()->twinPage, "done"), mWorld);
}

TEST_F(FrameDriverTest, AutomaticLogInConnectsWithoutASignal) {
    setSetting("useCustomServer", "1");
    switchToPage(mAccount);
    // First without the flags: the account page stays, so the later move must come from
    // setAutoConnect.
    runPageTransitions();
    EXPECT_EQ(current(), mAccount);
    setAutoConnect(false, true);
    runPageTransitions();
    EXPECT_EQ(current(), mWorld);
    // Only once: the flags are cleared by the log-in.
    switchToPage(mAccount);
    runPageTransitions();
    EXPECT_EQ(current(), mAccount);
}

TEST_F(FrameDriverTest, CustomServerDefaultsAndItsSettings) {
    setSetting("useCustomServer", "1");
    // Neither address nor port is set yet, so the defaults apply.
    startConnecting();
    EXPECT_EQ(current(), mWorld);
    EXPECT_TRUE(getGameState()->usingCustomServer);
    EXPECT_STREQ(getGameState()->serverIP, "127.0.0.1");
    EXPECT_EQ(getGameState()->serverPort, 8005);
    // A custom server bypasses the reflector altogether, so the loopback server has seen nothing.
    EXPECT_EQ(mServices.numRequests(), 0);

    setSetting("customServerAddress", "10.0.0.7");
    setSetting("customServerPort", "9100");
    // The settings are read again at each connection, so the new address and port count without a
    // restart.
    startConnecting();
    EXPECT_STREQ(getGameState()->serverIP, "10.0.0.7");
    EXPECT_EQ(getGameState()->serverPort, 9100);
}

TEST_F(FrameDriverTest, TheReflectorGetsTheEmailAndTheTwinCodeDigest) {
    // A bare plus sign stands for a space in a form-encoded query, so this address comes back
    // intact only if it was escaped when sent.
    setUserEmail("a+b@c.d");
    setUserTwinCode("red fox tree");
    mServices.setAnswer("reflect", "1.2.3.4\n8005\n300\nhttp://x/u\nOK");
    startConnecting();
    EXPECT_EQ(current(), pages()->getServerAddressPage);
    EXPECT_FALSE(getGameState()->usingCustomServer);
    runReflector();
    ASSERT_EQ(mServices.requests("reflect").size(), 1u);
    WebServiceRequest r = mServices.requests("reflect")[0];
    EXPECT_EQ(r.param("email"), "a+b@c.d");
    // The server gets the SHA-1 of the whole phrase, spaces included, and not the words
    // themselves. The digest is a new array that the test must delete.
    char *digest = computeSHA1Digest("red fox tree");
    EXPECT_EQ(r.param("twin_code"), digest);
    delete [] digest;
    EXPECT_EQ(current(), mWorld);
    EXPECT_STREQ(getGameState()->serverIP, "1.2.3.4");
    EXPECT_EQ(getGameState()->serverPort, 8005);
}

TEST_F(FrameDriverTest, ReflectorAnswersByVersionAndNoneFound) {
    int v = versionNumber;
    std::string equal = "5.6.7.8\n8005\n" + std::to_string(v) + "\nu\nOK";
    std::string greater = "5.6.7.8\n8005\n" + std::to_string(v + 1) + "\nu\nOK";
    // A row with toWorld false and finalKey NULL expects the update page; otherwise finalKey names
    // the message on the final page.
    struct Row {
        std::string answer;
        bool storefront;
        bool toWorld;
        const char *finalKey;
    } rows[] = {
        {"NONE_FOUND\n0\n0\nu\nOK", false, false, "serverShutdownMessage"},
        {equal, false, true, NULL},
        // The update client takes over.
        {greater, false, false, NULL},
        {greater, true, false, "upgradeMessageSteam"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.answer);
        setSetting("useSteamUpdate", row.storefront ? "1" : "0");
        // Removes what an earlier row may have left, so the check at the end sees this row's file
        // or none.
        remove("steamGateForceUpdate.txt");
        mServices.setAnswer("reflect", row.answer);
        startConnecting();
        runReflector();
        if (row.toWorld) {
            EXPECT_EQ(current(), mWorld);
            continue;
        }
        if (row.finalKey == NULL) {
            EXPECT_EQ(current(), pages()->autoUpdatePage);
            // Drops the update this row has started, so that it does not reach into the next one.
            clearUpdate();
            continue;
        }
        EXPECT_EQ(current(), pages()->finalMessagePage);
        EXPECT_STREQ(pages()->finalMessagePage->getMessageKey(), row.finalKey);
        std::ifstream gate("steamGateForceUpdate.txt");
        // A missing file reads as an empty string, which is what a row without the storefront
        // expects.
        std::string contents((std::istreambuf_iterator<char>(gate)),
                             std::istreambuf_iterator<char>());
        EXPECT_EQ(contents, row.storefront ? "1" : "");
    }
}

TEST_F(FrameDriverTest, WorldFailuresAreReportedOnTheAccountPage) {
    // Each signal's name is also the key of the message shown, so one list serves for both.
    const char *reported[] = {"loginFailed", "reconnectFailed", "noLifeTokens",
                              "connectionFailed", "serverShutdown", "serverUpdate",
                              "serverFull"};
    for (const char *key : reported) {
        // Any value but 0 would do: it makes the reset of the view visible.
        getGameState()->lastViewCenter.x = 50;
        EXPECT_EQ(raise(mWorld, key), mAccount) << key;
        EXPECT_STREQ(mAccount->statusKey(), key);
        EXPECT_TRUE(mAccount->statusError());
        EXPECT_EQ(getGameState()->lastViewCenter.x, 0);
    }

    mWorld->required = 999;
    TranslationManager::setLanguageData("versionMismatch \"ours %d, theirs %d\"", true);
    EXPECT_EQ(raise(mWorld, "versionMismatch"), mAccount);
    std::string expected = "ours " + std::to_string(versionNumber) + ", theirs 999";
    EXPECT_EQ(std::string(mAccount->statusText()), expected);
    // A text that is no format of two numbers is shown as it stands.
    TranslationManager::setLanguageData("versionMismatch \"ours %s\"", true);
    // Formatting this text with an int would take the number for a string pointer, so the text has
    // to be checked before it is used as a format.
    raise(mWorld, "versionMismatch");
    EXPECT_EQ(std::string(mAccount->statusText()), "ours %s");
}

TEST_F(FrameDriverTest, DeathReconnectAndTheExtendedPagesDone) {
    mWorld->reason = "killed by a bear";
    EXPECT_EQ(raise(mWorld, "died"), pages()->extendedMessagePage);
    EXPECT_STREQ(pages()->extendedMessagePage->getMessageKey(), "youDied");
    EXPECT_STREQ(pages()->extendedMessagePage->getSubMessage(), "killed by a bear");
    EXPECT_EQ(raise(pages()->extendedMessagePage, "done"), pages()->pollPage);
    // Leaving the page clears the reason, so it cannot appear under the next message.
    EXPECT_STREQ(pages()->extendedMessagePage->getSubMessage(), "");

    setUserTwinCode("x y z");
    EXPECT_EQ(raise(mWorld, "disconnect"), pages()->extendedMessagePage);
    EXPECT_STREQ(pages()->extendedMessagePage->getMessageKey(), "connectionLost");
    EXPECT_TRUE(getGameState()->userReconnect);
    EXPECT_EQ(getGameState()->userTwinCode, nullptr);
    // No custom server is set here, so arriving in the world at once shows that a reconnection
    // does not ask the reflector again.
    EXPECT_EQ(raise(pages()->extendedMessagePage, "done"), mWorld);

    EXPECT_EQ(raise(mWorld, "loadFailure"), pages()->finalMessagePage);
    EXPECT_STREQ(pages()->finalMessagePage->getMessageKey(), "loadingMapFailedMessage");
}

TEST_F(FrameDriverTest, DeathWhilePausedSwitchesAndThePauseFadeGrows) {
    switchToPage(mWorld);
    mWorld->setSignal("died");
    // The signal is set before a paused frame: transitions must go on while the game is paused.
    drawFrame(false);
    EXPECT_EQ(current(), pages()->extendedMessagePage);
    EXPECT_NEAR(getPauseScreenFade(), 1.0 / 30, 1e-9);
    // With the first frame this makes 41 steps of 1/30, which would come to about 1.37 without the
    // limit at 1.
    for (int i = 0; i < 40; i++) {
        drawFrame(false);
    }
    EXPECT_DOUBLE_EQ(getPauseScreenFade(), 1.0);
    // Unpaused, it fades out over 30 frames at 60 a second.
    for (int i = 0; i < 29; i++) {
        drawFrame(true);
    }
    // After 29 frames 1 - 29/30 is left, about 0.033; the next frame takes it to 0, give or take
    // rounding.
    EXPECT_GT(getPauseScreenFade(), 0);
    drawFrame(true);
    EXPECT_NEAR(getPauseScreenFade(), 0, 1e-9);
}

TEST_F(FrameDriverTest, AMissingPageKeepsTheCurrentOne) {
    delete pages()->reviewPage;
    // TearDown deletes this slot too, so it must not keep the old pointer.
    pages()->reviewPage = NULL;
    EXPECT_EQ(raise(mAccount, "review"), mAccount);
    // Without the poll the death message leads on to the rebirth choice.
    delete pages()->pollPage;
    pages()->pollPage = NULL;
    raise(mWorld, "died");
    EXPECT_EQ(raise(pages()->extendedMessagePage, "done"), pages()->rebirthChoicePage);
}

/*
 * Exercises the log-in page through the key presses and button actions a player would cause, then
 * looks at the game state and at the files written to the settings folder. Each page test runs in
 * its own temporary folder, with the configuration path pointing there too, so no real account is
 * touched. A page takes its field contents from the game state when it is built and decides on
 * focus and visible buttons when activated. State must therefore be set before construction, and a
 * change to it shows after a new activation. Two small tests cover the frame rate check and the
 * family tree URL without a page.
 */
#include "gameSource/pages/ExistingAccountPage.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "brassLoom/crypto/hmac_sha1.h"
#include "brassLoom/crypto/sha1.h"
#include "brassLoom/game/gameHooks.h"
#include "brassLoom/util/SettingsManager.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/online/accountKeyStore.h"
#include "tests/gameSource/pages/pageFixture.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace {

// A file that is missing or cannot be opened gives an empty string, the same as an empty file.
// Tests that need to know the difference use stat.
std::string readText(const std::string &inPath) {
    std::ifstream in(inPath);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void typeInto(PageComponent *inPage, const char *inText) {
    for (const char *c = inText; *c != '\0'; c++) {
        // The cast keeps bytes of 128 and more positive where char is signed.
        inPage->base_keyDown((unsigned char)*c);
    }
}

class AccountPageTest : public ::testing::Test {
    protected:
        // mDir comes first among the members because the two after it use its path.
        AccountPageTest()
            : mChdir(mDir.path()), mXdg("XDG_CONFIG_HOME", mDir.path().c_str()),
              mWindow(64, 64) {}

        void SetUp() override {
            // The check is made here because ASSERT_TRUE returns from the function, which a
            // constructor does not allow.
            ASSERT_TRUE(mWindow.isOpen()) << mWindow.error();
            // The path is relative to the temporary folder. The folder has to exist before
            // setSetting is used, since a file stream does not create folders.
            mkdir("settings", 0755);
            initDrawString(1280, 720);
        }

        // Runs before the members are destroyed, so the drawing resources are freed while the
        // window still exists. The account and playback flag are global and would leak into the
        // next test.
        void TearDown() override {
            freeDrawString();
            setUserEmail(NULL);
            setAccountKey(NULL);
            setGamePlayingBack(false);
        }

        void setSetting(const char *inKey, const char *inValue) {
            // The stream is a temporary that closes at the end of the statement, so the value is
            // in the file when the function returns.
            std::ofstream("settings/" + std::string(inKey) + ".ini") << inValue;
        }

        TempDir mDir;
        ScopedChdir mChdir;
        ScopedEnv mXdg;
        GLTestWindow mWindow;
};

}  // namespace

TEST(FrameRateCheck, PassesWithinATenthOfTheTarget) {
    struct Case {
        double fps;
        int target;
        bool passes;
    } cases[] = {{60, 60, true},   {54, 60, true},   {66, 60, true}, {53.9, 60, false},
                 {66.1, 60, false}, {60, -1, false}, {30, 30, true}, {60, 0, false}};
    for (const Case &c : cases) {
        EXPECT_EQ(frameRateCheckPasses(c.fps, c.target), c.passes) << c.fps << " " << c.target;
    }
}

TEST(FamilyTreeURL, SignsTheRandomNumberWithThePureKey) {
    char *url = makeFamilyTreeURL("http://trees", "Ann@B.c", "PUREKEY", 12345);
    char *ticket = hmac_sha1("PUREKEY", "12345");
    char *email = computeSHA1Digest("ann@b.c");
    std::string expected = std::string("http://trees?action=front_page&email_sha1=") + email +
                           "&ticket_hash=" + ticket + "&string_to_hash=12345";
    EXPECT_EQ(take(url), expected);
    delete [] ticket;
    delete [] email;
}

TEST_F(AccountPageTest, EnterMovesToTheKeyAndThenLogsInAndStores) {
    ExistingAccountPage page;
    page.base_makeActive(true);
    ASSERT_TRUE(page.getEmailField()->isFocused());
    typeInto(&page, "a@b.c");
    // 13 is Enter. In the email field it just moves the focus, so no log-in is signalled yet.
    page.base_keyDown(13);
    EXPECT_TRUE(page.getKeyField()->isFocused());
    EXPECT_FALSE(page.checkSignal("done"));
    // Typed in lower case; the field turns the letters into capitals, which is the form the game
    // state and the store receive.
    typeInto(&page, "abcd-efgh");
    page.base_keyDown(13);
    EXPECT_TRUE(page.checkSignal("done"));
    EXPECT_STREQ(getGameState()->userEmail, "a@b.c");
    EXPECT_STREQ(getGameState()->accountKey, "ABCD-EFGH");
    EXPECT_EQ(readText("settings/email.ini"), "a@b.c");
    // The key is stored only protected.
    std::string stored = readText("settings/accountKey.ini");
    EXPECT_EQ(stored.find("ABCD"), std::string::npos) << stored;
    // Reading back through the store returns the plain key, which shows the protected form can be
    // undone.
    EXPECT_EQ(take(readStoredAccountKey()), "ABCD-EFGH");
    // Tab and the arrows switch fields.
    page.base_keyDown(9);
    EXPECT_TRUE(page.getEmailField()->isFocused());
    page.base_specialKeyDown(103);
    EXPECT_TRUE(page.getKeyField()->isFocused());
}

TEST_F(AccountPageTest, APlaybackNeverWritesTheSettings) {
    setGamePlayingBack(true);
    ExistingAccountPage page;
    page.base_makeActive(true);
    typeInto(&page, "a@b.c");
    page.base_keyDown(9);
    typeInto(&page, "ABCD");
    // Logs in with storing requested, so playback mode is what keeps the files from being written.
    // The game state is still updated, and stat fails because neither file exists.
    page.processLogin(true, "done");
    EXPECT_TRUE(page.checkSignal("done"));
    EXPECT_STREQ(getGameState()->accountKey, "ABCD");
    struct stat st;
    EXPECT_NE(stat("settings/email.ini", &st), 0);
    EXPECT_NE(stat("settings/accountKey.ini", &st), 0);
}

TEST_F(AccountPageTest, TheEmailFieldRefusesWhatWouldBreakTheLogInLine) {
    ExistingAccountPage page;
    page.base_makeActive(true);
    // Space, #, both quotes, the backslash and bytes of 128 and more are dropped one by one, and
    // typing goes on with the next character. The same filter applies to text set by code.
    typeInto(&page, "a #b\"c'd\\e\x80\xfe@f.g");
    EXPECT_EQ(take(page.getEmailField()->getText()), "abcde@f.g");
    page.getEmailField()->setText("x#y z\xff@w.v");
    EXPECT_EQ(take(page.getEmailField()->getText()), "xyz@w.v");
    EXPECT_EQ(take(filterEmailText("p#q r\x01s")), "pqrs");
    // The key field takes only its own letters, in capitals.
    page.getKeyField()->setText("ab1o0-zz#");
    // The digits 1 and 0, the letter o and # are not part of the key alphabet and vanish, while
    // the hyphen stays: "ab1o0-zz#" becomes AB-ZZ.
    EXPECT_EQ(take(page.getKeyField()->getText()), "AB-ZZ");
}

TEST_F(AccountPageTest, ClearingTheAccountEmptiesEverything) {
    setUserEmail("a@b.c");
    setAccountKey("ABCD");
    setSetting("loginSuccess", "1");
    setSetting("twinCode", "red fox");
    setSetting("lineageServerURL", "http://trees");
    storeAccountKey("ABCD");
    ExistingAccountPage page;
    // The field is filled by the constructor, before any activation.
    EXPECT_EQ(take(page.getKeyField()->getText()), "ABCD");
    page.base_makeActive(true);
    // With an account already present there is nothing to type, so the email field does not take
    // the focus.
    EXPECT_FALSE(page.getEmailField()->isFocused());
    EXPECT_TRUE(page.getFamilyTreesButton()->isVisible());

    page.actionPerformed(page.getClearAccountButton());
    EXPECT_EQ(readText("settings/email.ini"), "");
    EXPECT_EQ(readText("settings/twinCode.ini"), "");
    EXPECT_EQ(SettingsManager::getIntSetting("loginSuccess", -1), 0);
    EXPECT_EQ(readStoredAccountKey(), nullptr);
    EXPECT_EQ(take(page.getEmailField()->getText()), "");
    // The key in the game state becomes an empty string, not NULL.
    EXPECT_STREQ(getGameState()->accountKey, "");
    // Activating again lets the page decide anew: with no account the email field gets the focus
    // and the family tree button is hidden.
    page.base_makeActive(true);
    EXPECT_TRUE(page.getEmailField()->isFocused());
    EXPECT_FALSE(page.getFamilyTreesButton()->isVisible());
}

TEST_F(AccountPageTest, SkippingTheMeasurementShowsTheLogInAtOnce) {
    setSetting("skipFPSMeasure", "1");
    ExistingAccountPage page;
    page.base_makeActive(true);
    EXPECT_TRUE(page.getLoginButton()->isVisible());
    EXPECT_TRUE(page.getFriendsButton()->isVisible());

    // Without a target frame rate the measurement fails and offers retry.
    setSetting("skipFPSMeasure", "0");
    ExistingAccountPage measured;
    measured.base_makeActive(true);
    // With measuring switched on, the log-in button is still hidden right after activation.
    EXPECT_FALSE(measured.getLoginButton()->isVisible());
    measured.draw({0, 0}, 1280);
    EXPECT_FALSE(measured.getRetryButton()->isVisible());
}

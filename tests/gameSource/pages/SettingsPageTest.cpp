/*
 * Tests how pasted server text is split into address and port, and how the settings page moves
 * values between its controls, the settings files and the game state. Controls are set by code and
 * the page is then told through actionPerformed, as a click would do. The custom server is stored
 * when leaving by the back button, while fullscreen and loudness are stored as they change.
 */
#include "gameSource/pages/SettingsPage.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string.h>

#include <string>

#include "brassLoom/game/gameHooks.h"
#include "brassLoom/util/SettingsManager.h"
#include "gameSource/appState/gameState.h"
#include "tests/gameSource/pages/pageFixture.h"

namespace {

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class SettingsPageTest : public PageFixture {};

}  // namespace

TEST(PastedServer, AddressAndPortReadWithBounds) {
    struct Case {
        const char *text;
        const char *address;
        int port;
    } cases[] = {
        {"example.org:9000", "example.org", 9000},
        {"  example.org : 9000  ", "example.org", 9000},
        {"example.org", "example.org", -1},
        {"example.org more text", "example.org", -1},
        {"host name:77", "host", 77},
        {"example.org:", "example.org:", -1},
        {"", "", -1},
    };
    for (const Case &c : cases) {
        PastedServer p = parsePastedServer(c.text);
        EXPECT_STREQ(p.address, c.address) << c.text;
        EXPECT_EQ(p.port, c.port) << c.text;
    }
    std::string longAddress(300, 'a');
    PastedServer p = parsePastedServer((longAddress + ":5").c_str());
    // 300 letters are cut to 99, so an overlong paste cannot run past the address buffer.
    EXPECT_EQ(strlen(p.address), 99u);
    EXPECT_EQ(parsePastedServer(NULL).port, -1);
}

TEST_F(SettingsPageTest, ActivationLoadsTheCustomServerAndBackStoresIt) {
    SettingsPage page;
    page.base_makeActive(true);
    // With nothing stored yet, the fields show the defaults localhost and 8005.
    EXPECT_EQ(take(page.getAddressField()->getText()), "localhost");
    EXPECT_EQ(page.getPortField()->getInt(), 8005);
    EXPECT_FALSE(page.getCursorScaleSlider()->isVisible());

    page.pasteServer("10.1.2.3:9123");
    EXPECT_EQ(take(page.getAddressField()->getText()), "10.1.2.3");
    EXPECT_EQ(page.getPortField()->getInt(), 9123);
    // A paste without a port replaces the address and leaves the port field at 9123.
    page.pasteServer("other.host");
    EXPECT_EQ(take(page.getAddressField()->getText()), "other.host");
    EXPECT_EQ(page.getPortField()->getInt(), 9123);
    page.getCustomServerBox()->setToggled(true);
    page.actionPerformed(page.getBackButton());
    EXPECT_TRUE(page.checkSignal("back"));
    EXPECT_EQ(SettingsManager::getIntSetting("useCustomServer", 0), 1);
    EXPECT_EQ(take(SettingsManager::getStringSetting("customServerAddress")), "other.host");
    EXPECT_EQ(SettingsManager::getIntSetting("customServerPort", 0), 9123);
}

TEST_F(SettingsPageTest, TogglingFullscreenBackHidesTheRestartAgain) {
    SettingsPage page;
    page.base_makeActive(true);
    CheckboxButton *box = page.getFullscreenBox();
    EXPECT_TRUE(box->getToggled());
    box->setToggled(false);
    // The setting is written at once, but the change needs a restart, so the button appears. Going
    // back to the starting value leaves nothing to restart for and hides it.
    page.actionPerformed(box);
    EXPECT_TRUE(page.getRestartButton()->isVisible());
    EXPECT_EQ(SettingsManager::getIntSetting("fullscreen", -1), 0);
    box->setToggled(true);
    page.actionPerformed(box);
    EXPECT_FALSE(page.getRestartButton()->isVisible());
}

TEST_F(SettingsPageTest, TheTestMusicRestartsAtMostEvery25Seconds) {
    SettingsPage page;
    page.base_makeActive(true);
    page.getMusicSlider()->setValue(0.4);
    // The time is passed in as seconds, so the test needs no waiting. The first move starts the
    // music.
    EXPECT_TRUE(page.musicSliderMoved(100));
    EXPECT_FLOAT_EQ(getGameState()->musicLoudness, 0.4f);
    EXPECT_NEAR(SettingsManager::getFloatSetting("musicLoudness", 0.0f), 0.4, 1e-6);
    EXPECT_FALSE(page.musicSliderMoved(110));
    // Exactly 25 seconds after the start at 100 is still too early; 125.5 is past the limit. The
    // refused move at 110 does not restart the count, or 125.5 would be refused too.
    EXPECT_FALSE(page.musicSliderMoved(125));
    EXPECT_TRUE(page.musicSliderMoved(125.5));
}

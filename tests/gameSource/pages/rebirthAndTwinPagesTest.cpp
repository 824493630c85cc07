/*
 * Drives the rebirth, twin and message pages directly, without drawing a frame, and checks which
 * buttons they show, what they signal and what they store. Input comes from settings files and a
 * word list in the test's temporary folder, and from a flag in the shared shell state, so these
 * are set before the page is built or activated. Presses are imitated by passing a widget to
 * actionPerformed, after which the signal, game state or saved setting is read.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "brassLoom/game/gameHooks.h"
#include "brassLoom/game/platforms/SDL/shellState.h"
#include "brassLoom/util/SettingsManager.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/pages/RebirthChoicePage.h"
#include "gameSource/pages/TwinPage.h"
#include "gameSource/pages/messagePages.h"
#include "tests/gameSource/pages/pageFixture.h"

namespace {

class PagesTest : public PageFixture {
    protected:
        // The email, twin code and kiosk flag live outside the fixture, so without this reset they
        // would carry over into the next test.
        void TearDown() override {
            PageFixture::TearDown();
            setUserEmail(NULL);
            setUserTwinCode(NULL);
            getShellState()->hardToQuitMode = false;
        }

        // Mixes separators: a newline follows words 0, 3, 6 and so on, two spaces follow the
        // others, so a right count needs both handled.
        void writeWords(int inCount) {
            std::ofstream out("wordList.txt");
            for (int i = 0; i < inCount; i++) {
                out << "word" << i << (i % 3 == 0 ? "\n" : "  ");
            }
        }
};

}  // namespace

TEST_F(PagesTest, RebirthLayoutsByTutorialAndKiosk) {
    RebirthChoicePage page;
    setSetting("tutorialDone", "0");
    page.base_makeActive(true);
    EXPECT_FALSE(page.getRebornButton()->isVisible());
    EXPECT_EQ(page.getTutorialButton()->getPosition().x, 150);
    EXPECT_EQ(page.getTutorialButton()->getPosition().y, -128);
    // The same page object is activated again, which shows that the layout follows the settings at
    // each activation and is not fixed at construction.
    setSetting("tutorialDone", "1");
    page.base_makeActive(true);
    EXPECT_TRUE(page.getRebornButton()->isVisible());
    EXPECT_EQ(page.getTutorialButton()->getPosition().x, 522);
    setSetting("useSteamUpdate", "1");
    page.base_makeActive(true);
    EXPECT_FALSE(page.getReviewButton()->isVisible());

    getShellState()->hardToQuitMode = true;
    RebirthChoicePage kiosk;
    kiosk.base_makeActive(true);
    EXPECT_EQ(kiosk.getRebornButton()->getPosition().y, -200);
    EXPECT_EQ(kiosk.getRebornButton()->getPosition().x, 0);
    // Only reborn can be pressed.
    kiosk.actionPerformed(kiosk.getRebornButton());
    EXPECT_TRUE(kiosk.checkSignal("reborn"));
}

TEST_F(PagesTest, TwinCodesAreTrimmedStoredAndCounted) {
    writeWords(25);
    TwinPage page;
    EXPECT_EQ(page.getNumWords(), 25);
    EXPECT_TRUE(page.getGenerateButton()->isVisible());
    // A code was generated at once: three words.
    std::string code = take(page.getCodeField()->getText());
    EXPECT_EQ(std::count(code.begin(), code.end(), ' '), 2) << code;
    EXPECT_TRUE(page.getLoginButton()->isVisible());

    // Text of nothing but spaces counts as no code, so login is hidden.
    page.getCodeField()->setText("   ");
    page.actionPerformed(page.getCodeField());
    EXPECT_FALSE(page.getLoginButton()->isVisible());
    page.getCodeField()->setText("  red fox tree  ");
    page.actionPerformed(page.getCodeField());
    EXPECT_TRUE(page.getLoginButton()->isVisible());
    // Item 2 yields a player count of 4 below: the item number is not itself the count.
    page.getPlayerCountSet()->setSelectedItem(2);
    page.actionPerformed(page.getLoginButton());
    EXPECT_TRUE(page.checkSignal("done"));
    EXPECT_STREQ(getGameState()->userTwinCode, "red fox tree");
    EXPECT_EQ(getGameState()->userTwinCount, 4);
    EXPECT_EQ(take(SettingsManager::getSettingContents("twinCode", "")), "red fox tree");

    // The stored code fills the field next time.
    TwinPage again;
    EXPECT_EQ(take(again.getCodeField()->getText()), "red fox tree");
    again.actionPerformed(again.getCancelButton());
    EXPECT_TRUE(again.checkSignal("cancel"));
    EXPECT_EQ(getGameState()->userTwinCode, nullptr);
}

TEST_F(PagesTest, ShortOrEmptyWordListsAndLongWords) {
    // 19 words hide the generate button while 25 show it in the test above, so the minimum lies
    // between 20 and 25.
    writeWords(19);
    TwinPage few;
    EXPECT_FALSE(few.getGenerateButton()->isVisible());
    remove("wordList.txt");
    TwinPage none;
    EXPECT_EQ(none.getNumWords(), 0);
    EXPECT_EQ(take(none.getCodeField()->getText()), "");
    EXPECT_FALSE(none.getLoginButton()->isVisible());

    std::string longWord(150, 'w');
    // The 150-letter word is cut to 99 and its remaining 51 letters are dropped, not split off as
    // another word, hence three entries. The caller frees the strings first, then the vector.
    SimpleVector<char *> *words = readWordList((" a\n\t" + longWord + " b").c_str());
    ASSERT_EQ(words->size(), 3);
    EXPECT_EQ(strlen(words->getElementDirect(1)), 99u);
    EXPECT_STREQ(words->getElementDirect(2), "b");
    words->deallocateStringElements();
    delete words;
}

TEST(TwinCodeSeed, SameTimeAndEmailSameSeed) {
    EXPECT_EQ(twinCodeSeed(1000, "a@b.c"), twinCodeSeed(1000, "a@b.c"));
    EXPECT_NE(twinCodeSeed(1000, "a@b.c"), twinCodeSeed(1001, "a@b.c"));
    EXPECT_NE(twinCodeSeed(1000, "a@b.c"), twinCodeSeed(1000, "x@b.c"));
    // 32-bit arithmetic: no overflow trap.
    twinCodeSeed(4294967294.0, "zzzzzzzzzzzzzzz");
}

TEST_F(PagesTest, MessagePagesSignalsAndSubMessages) {
    FinalMessagePage final;
    final.setMessageKey("upgradeMessage");
    final.setSubMessage("file.tga");
    EXPECT_STREQ(final.getSubMessage(), "file.tga");
    final.setSubMessage(NULL);
    EXPECT_EQ(final.getSubMessage(), nullptr);
    EXPECT_STREQ(autoUpdateTextKey(0.99f), "downloadingUpdate");
    EXPECT_STREQ(autoUpdateTextKey(1.0f), "applyingUpdate");
    ExtendedMessagePage extended;
    extended.setSubMessage("why");
    // An empty string replaces the old text and stays distinct from NULL, which clears it.
    extended.setSubMessage("");
    EXPECT_STREQ(extended.getSubMessage(), "");
}

/*
 * Checks what PageState reads from the settings folder, what makeActive clears for a new life and
 * how the reason of a death is put together. The constructor reads the settings, so a test writes
 * its files before it builds the state; tutorialDone is also read again at a fresh activation.
 * People, map window and sliding objects belong to the test and are handed to makeActive, which
 * empties them only when the activation is fresh. For a death, the reason words are set first,
 * then handleOurDeath returns the signal, and getDeathReason gives the full text.
 */
#include "gameSource/liveWorld/pageState.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <string>

#include "brassLoom/util/TranslationManager.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/content/objectBank.h"
#include "tests/support/HandMadeObject.h"
#include "tests/support/TempDir.h"

namespace {

// Each test runs in a folder of its own with its own settings.
class LiveWorldPageState : public ::testing::Test {
    protected:
        // The phrase table is static and one test replaces it, so it is set anew for each test.
        // The phrase for one year holds no number; the other is a format taking one.
        LiveWorldPageState() : mChdir(mDir.path()) {
            TranslationManager::setLanguageData(
                "deathAgeOne \"Died at one year old\"\n"
                "deathAge \"Died at %d years old\"\n",
                true);
        }

        // A failed ASSERT leaves only this helper, not the test that called it.
        void setting(const char *inName, const char *inValue) {
            ASSERT_TRUE(mDir.write(std::string("settings/") + inName + ".ini", inValue));
        }

        // The text is a heap array that the caller must free. NULL, meaning no reason yet, becomes
        // "(null)" so that it can be compared as a string.
        std::string deathReason(PageState *inState) {
            char *r = inState->getDeathReason();
            std::string out = r == NULL ? "(null)" : r;
            delete[] r;
            return out;
        }

        LiveObject person(int inID, double inAge) {
            LiveObject o;
            o.id = inID;
            o.age = inAge;
            o.finalAgeSet = true;
            return o;
        }

        // mDir must stay declared before mChdir: members are built in this order, and mChdir takes
        // its path from mDir.
        TempDir mDir;
        ScopedChdir mChdir;
};

}  // namespace

TEST_F(LiveWorldPageState, TutorialFollowsTheSettingAndAForcedOneIsUsedOnce) {
    PageState state;
    // No setting: the first tutorial is asked for at construction.
    EXPECT_EQ(state.mTutorialNumber, 1);

    GameObjects people;
    SlidingObjects sliding;
    MapWindow map(&state.randSource);
    struct Case {
        const char *done;
        int forced;
        int tutorial;
    };
    // Without a forced tutorial the setting 0 leads to tutorial 1, 1 to tutorial 2, and 2 to none.
    // A forced number wins over the setting: with "1" and 5 forced, the first activation gives 5
    // and the second gives 2.
    const Case cases[] = {
        {"0", 0, 1}, {"1", 0, 2}, {"2", 0, 0}, {"1", 5, 5}, {"0", 3, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.done << " forced " << c.forced);
        setting("tutorialDone", c.done);
        if (c.forced != 0) {
            state.runTutorial(c.forced);
        }
        state.makeActive(true, &people, &map, &sliding);
        EXPECT_EQ(state.mTutorialNumber, c.tutorial);
        EXPECT_EQ(state.mForceRunTutorial, 0);
        // Once only: the next life follows the setting again.
        state.makeActive(true, &people, &map, &sliding);
        EXPECT_EQ(state.mTutorialNumber, c.done[0] == '0' ? 1 : (c.done[0] == '1' ? 2 : 0));
    }

    setting("tutorialDone", "1");
    // Construction picks differently from activation: with the setting at 1 it leaves 0, where a
    // fresh makeActive would choose tutorial 2.
    PageState done;
    EXPECT_EQ(done.mTutorialNumber, 0);
}

TEST_F(LiveWorldPageState, FreshActivationStartsALifeAndNotFreshKeepsIt) {
    // With 2 the setting asks for no tutorial, so the 4 seen at the end can come only from
    // runTutorial.
    setting("tutorialDone", "2");
    PageState state;
    GameObjects people;
    SlidingObjects sliding;
    MapWindow map(&state.randSource);

    people.insertByAge(person(4, 30));
    people.ourID = 4;
    people.ourUnmarkedOffspring.push_back(9);
    // From here on, each piece of state gets a value unlike its cleared one, so that keeping and
    // clearing can be told apart.
    int mapI = map.getMapIndex(0, 0);
    map.mMap[mapI] = 77;
    map.mMapGlobalOffsetSet = true;
    map.mMapGlobalOffset = {100, 200};
    sliding.addExtraObjectMove(map.copyFromMap(mapI), GridPos{1, 1}, 5);
    state.mFirstServerMessagesReceived = 3;
    state.mStartedLoadingFirstObjectSet = true;
    state.mDoneLoadingFirstObjectSet = true;
    state.mFirstObjectSetLoadingProgress = 1;
    state.mPlayerInFlight = true;
    state.runTutorial(4);
    state.setDeathReasonWords("Killed");
    // The age of 30 has to be taken before the fresh activation below removes the person, because
    // the reason is read only after that.
    state.handleOurDeath(false, &people);

    state.makeActive(false, &people, &map, &sliding);
    EXPECT_EQ(people.size(), 1);
    EXPECT_NE(people.getOurLiveObject(), nullptr);
    EXPECT_EQ(people.ourUnmarkedOffspring.size(), 1);
    EXPECT_EQ(map.mMap[mapI], 77);
    EXPECT_TRUE(map.mMapGlobalOffsetSet);
    EXPECT_EQ(sliding.size(), 1);
    EXPECT_EQ(state.mFirstServerMessagesReceived, 3);
    EXPECT_TRUE(state.mDoneLoadingFirstObjectSet);
    // An activation that is not fresh leaves the forced tutorial pending, so it is still there for
    // the next life.
    EXPECT_EQ(state.mForceRunTutorial, 4);
    EXPECT_EQ(state.mTutorialNumber, 0);

    map.mMapOffsetX = 12;
    state.makeActive(true, &people, &map, &sliding);
    EXPECT_EQ(people.size(), 0);
    EXPECT_EQ(people.getOurLiveObject(), nullptr);
    EXPECT_EQ(people.ourUnmarkedOffspring.size(), 0);
    // An emptied map cell holds -1, not 0.
    EXPECT_EQ(map.mMap[mapI], -1);
    EXPECT_FALSE(map.mMapGlobalOffsetSet);
    EXPECT_EQ(map.mMapGlobalOffset.x, 0);
    // The window keeps its centre until the next map chunk.
    EXPECT_EQ(map.mMapOffsetX, 12);
    EXPECT_EQ(sliding.size(), 0);
    EXPECT_EQ(state.mFirstServerMessagesReceived, 0);
    EXPECT_FALSE(state.mStartedLoadingFirstObjectSet);
    EXPECT_FALSE(state.mDoneLoadingFirstObjectSet);
    EXPECT_EQ(state.mFirstObjectSetLoadingProgress, 0);
    EXPECT_FALSE(state.mPlayerInFlight);
    EXPECT_EQ(state.mTutorialNumber, 4);
    // The application flow reads the reason after the life has ended.
    EXPECT_EQ(deathReason(&state), "Died at 30 years old####Killed");
}

TEST_F(LiveWorldPageState, DeathPhraseTakesTheWholeYears) {
    struct Case {
        const char *what;
        double age;
        bool havePerson;
        char disconnect;
        const char *reason;
        const char *signal;
    };
    // Ages are cut to whole years, not rounded: 1.7 gives 1 and picks the one-year phrase, 0.9
    // gives 0. In the "no person" row somebody aged 40 is in the list, but ourID does not point
    // there, so the age counts as 0. The huge age is capped at 1000000 and NAN reads as 0, since
    // converting either straight to int is undefined.
    const Case cases[] = {
        {"one and a bit", 1.7, true, false, "Died at one year old####Starved", "died"},
        {"under one", 0.9, true, false, "Died at 0 years old####Starved", "died"},
        {"just two", 2.0, true, true, "Died at 2 years old####Starved", "disconnect"},
        {"no person", 40, false, true, "Died at 0 years old####Starved", "disconnect"},
        // Ages come from the server: beyond any life, or not a number, they still read.
        {"beyond int", 3.3e12, true, false, "Died at 1000000 years old####Starved", "died"},
        {"not a number", NAN, true, false, "Died at 0 years old####Starved", "died"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PageState state;
        GameObjects people;
        // Before a death there is no reason at all, which differs from a reason with empty words.
        EXPECT_EQ(state.getDeathReason(), nullptr);
        people.insertByAge(person(8, c.age));
        if (c.havePerson) {
            people.ourID = 8;
        }
        state.setDeathReasonWords("Starved");
        EXPECT_STREQ(state.handleOurDeath(c.disconnect, &people), c.signal);
        EXPECT_EQ(deathReason(&state), c.reason);
    }

    // Without reason words the reason part stays empty.
    PageState state;
    GameObjects people;
    EXPECT_STREQ(state.handleOurDeath(false, &people), "died");
    // The #### separator is written even when nothing follows it, so a reader can split on it
    // either way.
    EXPECT_EQ(deathReason(&state), "Died at 0 years old####");

    // A translation that is not a format of one number is shown as it stands, never used as
    // a format.
    const char *hostile[] = { "Died at %s years", "Died %d at %d", "Died at %n" };
    // Each text has the wrong kind or number of conversions for a single int. The people list is
    // empty, so the age is 0 and deathAge is the phrase looked up, not deathAgeOne.
    for (const char *text : hostile) {
        SCOPED_TRACE(text);
        std::string data = std::string("deathAge \"") + text + "\"\n";
        TranslationManager::setLanguageData(data.c_str(), true);
        PageState hostileState;
        hostileState.setDeathReasonWords("Starved");
        hostileState.handleOurDeath(false, &people);
        EXPECT_EQ(deathReason(&hostileState), std::string(text) + "####Starved");
    }
}

TEST_F(LiveWorldPageState, BadgesByLevelAndStanding) {
    setting("badgeObjects", "101\n102");
    setting("badgeObjectsHalfX", "201");
    setting("fullX", "500");
    PageState state;
    EXPECT_EQ(state.mFullXObjectID, 500);
    struct Case {
        int level;
        bool exiled, dubious;
        int badge;
    };
    // The level indexes the badge list and stops at its last entry: level 7 with two badges gives
    // 102, and a dubious person of level 3 gets the single half-X badge 201. Exile is looked at
    // before dubious standing: the last row gives -1, not 201.
    const Case cases[] = {
        {0, false, false, 101}, {1, false, false, 102}, {7, false, false, 102},
        {3, false, true, 201},  {0, true, false, -1},   {2, true, true, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << c.exiled << c.dubious);
        LiveObject o;
        o.leadershipLevel = c.level;
        o.isExiled = c.exiled;
        o.isDubious = c.dubious;
        EXPECT_EQ(state.getBadgeObjectID(&o), c.badge);
    }
}

TEST_F(LiveWorldPageState, SettingsReadOnceWithTheirDefaults) {
    {
        // No settings file has been written yet, so these are the defaults.
        PageState state;
        EXPECT_FALSE(state.mUsingSteam);
        EXPECT_TRUE(state.mShowHighlights);
        EXPECT_FALSE(state.mEKeyEnabled);
        EXPECT_DOUBLE_EQ(state.emotDuration, 10);
        EXPECT_FALSE(state.hideGuiPanel);
        EXPECT_EQ(state.mLeadershipBadges[2].size(), 0);
        // The page's random source starts at its fixed seed.
        JenkinsRandomSource expected(340403);
        // The first draws agree only if construction took no number from the source.
        EXPECT_EQ(state.randSource.getRandomInt(), expected.getRandomInt());
    }
    setting("useSteamUpdate", "1");
    setting("showMouseOverHighlights", "0");
    setting("eKeyForRightClick", "1");
    setting("emotDuration", "2.5");
    setting("hideGameUI", "1");
    // Ids may be separated by spaces, as here, or by line breaks, as in the badge test. This list
    // lands at index 2 of mLeadershipBadges.
    setting("badgeObjectsFullX", "301 302 303");
    // No sprite bank is loaded, so no culvert stone sprite is kept.
    setting("culvertStoneSprites", "5 6");
    PageState state;
    EXPECT_TRUE(state.mUsingSteam);
    EXPECT_FALSE(state.mShowHighlights);
    EXPECT_TRUE(state.mEKeyEnabled);
    EXPECT_DOUBLE_EQ(state.emotDuration, 2.5);
    EXPECT_TRUE(state.hideGuiPanel);
    EXPECT_EQ(state.mLeadershipBadges[2].size(), 3);
    EXPECT_EQ(state.mCulvertStoneSpriteIDs.size(), 0);
}

TEST_F(LiveWorldPageState, DisplayDescriptionIsUpperCaseWithoutComment) {
    HandMadeObject axe(31, 1);
    // The description is owned by the object, so the old one is freed first and the new one must
    // be a heap array too.
    delete[] axe->description;
    axe->description = stringDuplicate("Stone Axe #sharp");
    ASSERT_EQ(axe.fileInBank(), 31);
    char *d = getDisplayObjectDescription(31);
    // The text is cut at the '#', and the space before it stays.
    EXPECT_STREQ(d, "STONE AXE ");
    delete[] d;
    EXPECT_EQ(getDisplayObjectDescription(32), nullptr);
    // The fixture does not empty the shared bank, so the test does, or object 31 would remain for
    // later tests.
    freeObjectBank();
}

/*
 * Drives MouseOverTips over a small hand-made world and checks which text it settles on for
 * graves, tools, owned objects, people and the food meter. Objects go into the global bank, server
 * answers into notices or leadership, and pointAt then runs one update and returns the current
 * text. Updates build on each other through the text last shown, the erased ones, the held grave
 * years and the requests already sent, so the order of calls within a test matters.
 */
#include "gameSource/liveWorld/interface/mouseOverTips.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "brassLoom/util/TranslationManager.h"
#include "gameSource/content/objectBank.h"
#include "tests/support/HandMadeObject.h"

namespace {

const char *tipTexts =
    "zero \"ZERO\"\nthree \"THREE\"\nyearAgo \"YEAR AGO\"\nyearsAgo \"YEARS AGO\"\n"
    "died \"DIED\"\nof \"OF\"\nownedBy \"OWNED BY\"\nYOU \"YOU\"\nunknownPerson \"SOMEONE\"\n"
    "toolInfo \"TOOL: \"\nunlearnedToolInfo \"NEW TOOL: \"\nslotsLeft \"SLOTS LEFT\"\n"
    "unrelated \"UNRELATED\"\nyou \"YOU\"\n";

class Tips : public ::testing::Test {
    protected:
        MouseOverState mouseOver;
        GameObjects people;
        WorldNotices notices;
        Leadership leadership;
        HomeMarkers homes;
        MapMessageState mapState;
        std::vector<std::string> sent;
        TipWorld w;
        MouseOverTips tips;

        void SetUp() override {
            TranslationManager::setLanguageData(tipTexts, true);
            w.mouseOver = &mouseOver;
            w.people = &people;
            w.notices = &notices;
            w.leadership = &leadership;
            w.homes = &homes;
            w.mapState = &mapState;
            w.send = [this](const char *inMessage) { sent.push_back(inMessage); };
            // The two axes get different shifts, so cell (4, 5) must be asked for as 104 205; a
            // missing or swapped conversion would show.
            w.sendX = [](int inX) { return inX + 100; };
            w.sendY = [](int inY) { return inY + 200; };
            LiveObject p;
            p.id = 5;
            // At rate 1 a second of game time counts as one year, which lets the grave tests read
            // ages straight off the clock.
            p.ageRate = 1;
            people.insertByAge(std::move(p));
            people.ourID = 5;
        }
        void TearDown() override { freeObjectBank(); }

        void object(int inID, const char *inDescription) {
            HandMadeObject o(inID, 0);
            strncpy(o->description, inDescription, 31);
            ASSERT_EQ(o.fileInBank(), inID);
        }

        void grave(GridPos inPos, double inDiedAt, bool inUnknown = false) {
            GraveInfo g;
            g.worldPos = inPos;
            g.relationName.reset(new char[8]);
            strcpy(g.relationName.get(), "Mother");
            g.creationTime = inDiedAt;
            g.creationTimeUnknown = inUnknown;
            g.lastMouseOverYears = -1;
            g.lastMouseOverTime = 0;
            notices.mGraveInfo.push_back(std::move(g));
        }

        // Gives "(none)" for a NULL text, which keeps no tip at all apart from the empty tip of an
        // object whose details are still awaited.
        std::string pointAt(int inID, GridPos inPos, double inNow) {
            mouseOver.mCurMouseOverID = inID;
            mouseOver.mCurMouseOverWorld = inPos;
            w.now = inNow;
            tips.update(w);
            return tips.getCurrentDes() != NULL ? tips.getCurrentDes() : "(none)";
        }
};

}  // namespace

// A number with a translated word is given as that word; 21 has none here and falls back to
// digits. 1000 itself is expected without a comma, and inner groups keep their zeros, as in
// 2,003,040.
TEST(GraveYears, WordsNumbersAndGroups) {
    TranslationManager::setLanguageData("three \"THREE\"\ntwenty \"TWENTY\"\n", true);
    EXPECT_EQ(graveYearsText(3), "THREE");
    EXPECT_EQ(graveYearsText(20), "TWENTY");
    EXPECT_EQ(graveYearsText(21), "21");
    EXPECT_EQ(graveYearsText(1000), "1000");
    EXPECT_EQ(graveYearsText(1005), "1,005");
    EXPECT_EQ(graveYearsText(1000000), "1,000,000");
    EXPECT_EQ(graveYearsText(2003040), "2,003,040");
    EXPECT_EQ(graveYearsText(1000000000), "1,000,000,000");
}

TEST_F(Tips, GravesAskOnceThenTellTheYearsHeldForTwoSeconds) {
    object(30, "Bones#origGrave");
    // With no GraveInfo for the cell yet, the tip stays empty and the server is asked; the second
    // call must not ask again.
    EXPECT_EQ(pointAt(30, {4, 5}, 2000), "");
    EXPECT_EQ(pointAt(30, {4, 5}, 2000.1), "");
    EXPECT_EQ(sent, std::vector<std::string>{"GRAVE 104 205#"});

    grave({4, 5}, 2000 - 1005);
    EXPECT_EQ(pointAt(30, {4, 5}, 2000), "BONES OF MOTHER - DIED 1,005 YEARS AGO");
    // A year passes within the hold: the number stays.
    EXPECT_EQ(pointAt(30, {4, 5}, 2001), "BONES OF MOTHER - DIED 1,005 YEARS AGO");
    // 2004 is past the hold, so the age is worked out again: died at 995, 2004 - 995 = 1009.
    EXPECT_EQ(pointAt(30, {4, 5}, 2004), "BONES OF MOTHER - DIED 1,009 YEARS AGO");

    // The hold is stored in each GraveInfo, so this new grave is not bound by the number just
    // shown. 2000 - 1997 = 3, which has a word.
    grave({6, 6}, 1997);
    EXPECT_EQ(pointAt(30, {6, 6}, 2000), "BONES OF MOTHER - DIED THREE YEARS AGO");
    grave({7, 7}, 0, true);
    EXPECT_EQ(pointAt(30, {7, 7}, 2000), "BONES OF MOTHER");
    // Ages past any sense are clamped before the conversion.
    grave({8, 8}, -1e300);
    EXPECT_EQ(pointAt(30, {8, 8}, 2000), "BONES OF MOTHER - DIED 1,000,000,000 YEARS AGO");
}

TEST_F(Tips, ToolsOwnersAndTheErasedTrail) {
    object(40, "Axe");
    object(41, "Saw");
    object(42, "Gate");
    getObject(40)->toolSetIndex = 0;
    getObject(40)->toolLearned = false;
    getObject(41)->toolSetIndex = 1;
    getObject(41)->toolLearned = true;
    getObject(42)->toolSetIndex = -1;
    getObject(42)->isOwned = true;
    getObject(40)->isOwned = false;
    getObject(41)->isOwned = false;
    notices.totalToolSlots = 5;
    notices.usedToolSlots = 3;
    // 5 slots less 3 used leaves 2 of 5; the tip of the learned saw has no slot count.
    EXPECT_EQ(pointAt(40, {0, 0}, 1), "NEW TOOL: 2/5 SLOTS LEFT - AXE");
    EXPECT_EQ(pointAt(41, {0, 0}, 1), "TOOL: SAW");
    ASSERT_EQ(tips.mOldDesStrings.size(), 1u);
    EXPECT_EQ(tips.mOldDesStrings[0], "NEW TOOL: 2/5 SLOTS LEFT - AXE");

    EXPECT_EQ(pointAt(42, {2, 2}, 1), "");
    EXPECT_EQ(pointAt(42, {2, 2}, 1), "");
    EXPECT_EQ(sent, std::vector<std::string>{"OWNER 102 202#"});
    OwnerInfo info;
    info.worldPos = {2, 2};
    info.ownerList.reset(new SimpleVector<int>());
    info.ownerList->push_back(9);
    // Our id 5 sits in the middle of the list, so the whole list has to be searched, not just its
    // first entry.
    info.ownerList->push_back(5);
    info.ownerList->push_back(11);
    leadership.mOwnerInfo.push_back(std::move(info));
    EXPECT_EQ(pointAt(42, {2, 2}, 1), "GATE OWNED BY YOU");

    // Back and forth: each text is left erased once, its fade lowered at every change.
    pointAt(41, {0, 0}, 1);
    pointAt(40, {0, 0}, 1);
    pointAt(41, {0, 0}, 1);
    EXPECT_EQ(pointAt(40, {0, 0}, 1), "NEW TOOL: 2/5 SLOTS LEFT - AXE");
    int saws = 0;
    for (size_t i = 0; i < tips.mOldDesStrings.size(); i++) {
        saws += tips.mOldDesStrings[i] == "TOOL: SAW";
        if (tips.mOldDesStrings[i] == "GATE OWNED BY YOU") {
            EXPECT_LT(tips.mOldDesFades.getElementDirect((int)i), 0.5f);
        }
    }
    // The saw's tip was left three times in this test, yet it has one entry: leaving a text again
    // must not add a second.
    EXPECT_EQ(saws, 1);
    // The mouse leaves: the text is erased.
    mouseOver.mCurMouseOverID = 0;
    mouseOver.mLastMouseOverID = 0;
    tips.update(w);
    EXPECT_EQ(tips.getCurrentDes(), nullptr);
    EXPECT_EQ(tips.mOldDesStrings.back(), "NEW TOOL: 2/5 SLOTS LEFT - AXE");
    EXPECT_FLOAT_EQ(tips.mOldDesFades.getElementDirect(tips.mOldDesFades.size() - 1), 1);
}

// Negative ids stand for people. Nobody with id 77 is in the list, and -99 gives YOU although our
// id is 5, so it is a fixed value for ourselves.
TEST_F(Tips, APersonGoneFromTheListIsUnrelated) {
    EXPECT_EQ(pointAt(-77, {0, 0}, 1), "UNRELATED");
    EXPECT_EQ(pointAt(-99, {0, 0}, 1), "YOU");
}

TEST_F(Tips, FoodTimeOverTheMeterWithItsIndoorBonus) {
    TranslationManager::setLanguageData(
        "foodTimeString \"FOOD\"\nfoodTimeFormatString \"%s %.0f S%s\"\n"
        "indoorBonusFormatString \" +%.0f INSIDE\"\n",
        true);
    LiveObject *p = people.getOurLiveObject();
    // The bonus is part of the 30 seconds: 30 - 10 = 20 is shown first, then the 10 gained
    // indoors.
    p->foodDrainTime = 30;
    p->indoorBonusTime = 10;
    w.lastMouseX = 500;
    w.lastMouseY = -310;
    tips.update(w);
    ASSERT_NE(tips.getCurrentDes(), nullptr);
    EXPECT_STREQ(tips.getCurrentDes(), "FOOD 20 S +10 INSIDE");
    // Kept while it shows, even as the seconds change.
    p->foodDrainTime = 29;
    tips.update(w);
    EXPECT_STREQ(tips.getCurrentDes(), "FOOD 20 S +10 INSIDE");

    // A translation that is not the expected format is shown as it stands.
    TranslationManager::setLanguageData(
        "foodTimeString \"FOOD\"\nfoodTimeFormatString \"%s %s %n\"\n", true);
    // The first tips object would keep its old text, so a new one is needed. Used as a printf
    // format, this string would read a number as a string and let %n write to memory; it is only
    // put in capitals.
    MouseOverTips fresh;
    fresh.update(w);
    EXPECT_STREQ(fresh.getCurrentDes(), "%S %S %N");
}

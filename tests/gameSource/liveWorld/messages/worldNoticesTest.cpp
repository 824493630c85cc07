/*
 * Feeds literal server message texts to one WorldNotices and checks what its handlers change in
 * the people, the graves, the home markers, the object bank, the view state and the hooks. The
 * fixture builds four people, with person 1 as our own, and puts one object in the bank. Within a
 * test, later steps build on what earlier ones left, such as the grave list or a learned tool, so
 * their order matters. Grave positions pass through mOffset before they are stored, and translated
 * words appear in the results as their keys in brackets.
 */
#include "gameSource/liveWorld/messages/worldNotices.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "brassLoom/util/random/JenkinsRandomSource.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/liveWorld/link/worldConnection.h"
#include "tests/gameSource/liveWorld/messages/bracketTranslations.h"
#include "tests/support/FakeGameClock.h"
#include "tests/support/HandMadeObject.h"

namespace {

class Notices : public ::testing::Test {
    protected:
        Notices() {
            useBracketTranslations({"unrelated", "namelessPerson", "forgottenPerson", "your",
                                    "mother", "grand"});
            // The bank gets object 20 alone, so id 21 in the learned tools message below names no
            // object.
            HandMadeObject tool(20, 0);
            tool.fileInBank();
            for (int id : {1, 2, 3, 4}) {
                LiveObject p;
                p.id = id;
                p.age = 30;
                p.ageRate = 0.5;
                mPeople.insertByAge(std::move(p));
            }
            mPeople.ourID = 1;
        }
        // The bank is shared by the whole process; without this, object 20 would stay behind for
        // the next test.
        ~Notices() override { freeObjectBank(); }

        LiveObject *person(int inID) { return mPeople.getGameObject(inID); }

        FakeGameClock mClock;
        GameObjects mPeople;
        WorldNotices mNotices;
        HomeMarkers mMarkers;
        WorldNoticeHooks mHooks;
        // Shifts x by 10 and leaves y alone, so a message's 15 6 becomes world cell (5, 6).
        ReceiveOffset mOffset = [](int *ioX, int *) {
            *ioX -= 10;
            return true;
        };
};

TEST_F(Notices, GlobalMessagesWaitForTheTutorial) {
    std::vector<std::string> shown;
    mHooks.displayGlobalMessage = [&](const char *inText) { shown.push_back(inText); };
    mNotices.handleGlobalMessage("MS\nHELLO_ALL", 1, mHooks);
    EXPECT_TRUE(shown.empty());
    // The message that came during the tutorial is dropped, not kept for later: after this second
    // call the list holds one entry, not two.
    mNotices.handleGlobalMessage("MS\nHELLO_ALL", 0, mHooks);
    EXPECT_EQ(shown, std::vector<std::string>{"HELLO_ALL"});
}

TEST_F(Notices, WarReports) {
    person(1)->lineageEveID = 9;
    person(2)->lineageEveID = 5;
    person(3)->lineageEveID = 7;
    person(4)->lineageEveID = 5;
    person(4)->warPeaceStatus = 1;
    struct Case {
        const char *message;
        int status2, status3, status4;
    };
    // The rows run in order on the same people, and a report replaces the earlier statuses. Our
    // lineage is 9, so in the first row "5 9 war" gives persons 2 and 4 (lineage 5) -1,
    // overwriting the 1 person 4 began with. The second row names our lineage first and still
    // counts, and it puts lineage 5 back to 0. A war between 5 and 7 does not concern us, and an
    // unknown word or a short line sets nothing.
    const Case cases[] = {
        {"WR\n5 9 war\n", -1, 0, -1},
        {"WR\n9 7 peace\n", 0, 1, 0},
        {"WR\n5 7 war\n", 0, 0, 0},
        {"WR\n5 9 truce\n", 0, 0, 0},
        {"WR\n5 9\n0 9 war\n", 0, 0, 0},
    };
    for (const Case &c : cases) {
        mNotices.handleWarReport(c.message, &mPeople);
        EXPECT_EQ(person(2)->warPeaceStatus, c.status2) << c.message;
        EXPECT_EQ(person(3)->warPeaceStatus, c.status3) << c.message;
        EXPECT_EQ(person(4)->warPeaceStatus, c.status4) << c.message;
    }
}

TEST_F(Notices, ToolsSlotsAndTheApocalypse) {
    mNotices.handleLearnedTools("LR 20 21 -4 x");
    EXPECT_TRUE(getObject(20, true)->toolLearned);
    // Id 99 matches nobody and is passed over. The mark fades 3 seconds after the time passed in:
    // 40 + 3 = 43.
    mNotices.handleToolExperts("TE 2 99 x", &mPeople, 40);
    EXPECT_STREQ(person(2)->currentSpeech.get(), "+");
    EXPECT_DOUBLE_EQ(person(2)->speechFadeETATime, 43);
    mNotices.handleToolSlots("TS\n3 8");
    EXPECT_EQ(mNotices.usedToolSlots, 3);
    EXPECT_EQ(mNotices.totalToolSlots, 8);

    ApocalypseState apocalypse;
    apocalypse.apocalypseDisplayProgress = 0.5;
    mNotices.handleApocalypse(&apocalypse);
    EXPECT_TRUE(apocalypse.apocalypseInProgress);
    EXPECT_EQ(apocalypse.apocalypseDisplayProgress, 0);
    // A marker, an emotion and the tool learned above are in place so that the clearing done at
    // the end of the apocalypse can be seen.
    mMarkers.addHomeLocation(1, 1);
    Emotion dummy = {NULL, 0, 0, 0, 0, 0, 0};
    person(3)->currentEmot = &dummy;
    mNotices.handleApocalypseDone(&apocalypse, &mPeople, &mMarkers);
    EXPECT_FALSE(apocalypse.apocalypseInProgress);
    EXPECT_EQ(mMarkers.homePosStack.size(), 0);
    EXPECT_FALSE(getObject(20, true)->toolLearned);
    EXPECT_EQ(person(3)->currentEmot, nullptr);
}

TEST_F(Notices, NewAndMovedGraves) {
    person(2)->relationName.reset(stringDuplicate("[your] [mother]"));
    person(2)->name.reset(stringDuplicate("EVA"));
    person(3)->name.reset(stringDuplicate("BOB"));
    // Person 99 does not exist, and person 4 was given neither a name nor a relation; neither
    // message leaves a grave.
    mNotices.handleGrave("GV\n15 6 99", &mPeople, 10, mOffset);
    mNotices.handleGrave("GV\n15 6 4", &mPeople, 10, mOffset);
    EXPECT_TRUE(mNotices.mGraveInfo.empty());
    mNotices.handleGrave("GV\n15 6 2", &mPeople, 10, mOffset);
    // Same cell as the grave just added, so BOB replaces EVA and the list stays at one entry.
    mNotices.handleGrave("GV\n15 6 3", &mPeople, 11, mOffset);
    ASSERT_EQ(mNotices.mGraveInfo.size(), 1u);
    EXPECT_STREQ(mNotices.mGraveInfo[0].relationName.get(), "BOB - [unrelated]");
    EXPECT_EQ(mNotices.mGraveInfo[0].worldPos.x, 5);
    EXPECT_DOUBLE_EQ(mNotices.mGraveInfo[0].creationTime, 11);
    mNotices.handleGrave("GV\n16 6 2", &mPeople, 12, mOffset);
    EXPECT_STREQ(mNotices.mGraveInfo[1].relationName.get(), "EVA - [your] [mother]");

    // The later grave moves onto the first one's cell and replaces it.
    mNotices.handleGraveMoved("GM\n16 6 15 6", mOffset);
    ASSERT_EQ(mNotices.mGraveInfo.size(), 1u);
    EXPECT_STREQ(mNotices.mGraveInfo[0].relationName.get(), "EVA - [your] [mother]");
    mNotices.handleGrave("GV\n17 6 3", &mPeople, 13, mOffset);
    // With the trailing 1 the grave already on the target cell is kept, so both entries remain.
    // BOB's is then at index 0: an index does not stay tied to one grave across a move.
    mNotices.handleGraveMoved("GM\n17 6 15 6 1", mOffset);
    ASSERT_EQ(mNotices.mGraveInfo.size(), 2u);
    EXPECT_STREQ(mNotices.mGraveInfo[0].relationName.get(), "BOB - [unrelated]");
    EXPECT_EQ(mNotices.mGraveInfo[1].worldPos.x, 5);
}

TEST_F(Notices, OldGraves) {
    person(1)->lineage.push_back(50);
    person(1)->lineage.push_back(60);
    mNotices.graveRequestPos.push_back({5, 6});
    // Person 50 comes first in our lineage and so is our mother. The underscore in the name turns
    // into a space, the age of -1 marks the creation time as unknown, and the pending request for
    // (5, 6) is removed.
    mNotices.handleGraveOld("GO\n15 6 50 41 -1 ANNA_LEE 60 eve=3", &mPeople, 100, mOffset);
    ASSERT_EQ(mNotices.mGraveInfo.size(), 1u);
    EXPECT_EQ(mNotices.graveRequestPos.size(), 0);
    EXPECT_STREQ(mNotices.mGraveInfo[0].relationName.get(), "ANNA LEE - [your] [mother]");
    EXPECT_TRUE(mNotices.mGraveInfo[0].creationTimeUnknown);
    EXPECT_DOUBLE_EQ(mNotices.mGraveInfo[0].creationTime, 0);

    // Id 0 without a name reads as forgotten, while id 77 without one reads as nameless. An age of
    // 10 at the fixture's rate of 0.5 is 20 seconds, so the grave dates from 100 - 20 = 80.
    mNotices.handleGraveOld("GO\n15 7 0 41 10 ~", &mPeople, 100, mOffset);
    EXPECT_STREQ(mNotices.mGraveInfo[1].relationName.get(), "[forgottenPerson]");
    EXPECT_DOUBLE_EQ(mNotices.mGraveInfo[1].creationTime, 80);
    mNotices.handleGraveOld("GO\n15 8 77 41 10 ~", &mPeople, 100, mOffset);
    EXPECT_STREQ(mNotices.mGraveInfo[2].relationName.get(), "[namelessPerson]");
    mNotices.handleGraveOld("GO\n15 9 77 41 10 CARL", &mPeople, 100, mOffset);
    EXPECT_STREQ(mNotices.mGraveInfo[3].relationName.get(), "CARL - [unrelated]");
    // Ages of -2 and 2e9 add no further entry.
    mNotices.handleGraveOld("GO\n15 9 77 41 -2 CARL", &mPeople, 100, mOffset);
    mNotices.handleGraveOld("GO\n15 9 77 41 2e9 CARL", &mPeople, 100, mOffset);
    EXPECT_EQ(mNotices.mGraveInfo.size(), 4u);
}

TEST_F(Notices, ViewCameraPhotoAndPong) {
    JenkinsRandomSource random(1);
    MapWindow map(&random);
    map.mMapOffsetX = 100;
    map.mMapOffsetY = 200;
    std::vector<double> picker, centre;
    mHooks.moveObjectPicker = [&](double inX, double inY) { picker = {inX, inY}; };
    mHooks.setViewCenter = [&](double inX, double inY) { centre = {inX, inY}; };
    GridPos highlighted = {0, 0};
    mHooks.highlightCell = [&](GridPos inCell) { highlighted = inCell; };
    ViewModeState view;
    // The handler writes through this pointer, so view has to outlive the calls.
    mNotices.viewMode = &view;
    mNotices.handleViewUpdate("VU\n110 190", map, mHooks);
    EXPECT_TRUE(view.vogModeActuallyOn);
    EXPECT_EQ(view.vogPos.x, 110);
    EXPECT_EQ(view.vogPos.y, 190);
    EXPECT_EQ(picker, (std::vector<double>{110 * 128 + 510, 190 * 128 + 90}));
    EXPECT_EQ(centre, (std::vector<double>{110 * 128, 190 * 128}));
    // The window is centred on (100, 200), and its centre is cell 32: 110 - 100 + 32 = 42 and 190
    // - 200 + 32 = 22.
    EXPECT_EQ(highlighted.x, 42);
    EXPECT_EQ(highlighted.y, 22);
    // Cells at the ends of the int range lie outside the window and highlight (-1, -1). The view
    // centre must be worked out in double, as the product with 128 does not fit an int.
    mNotices.handleViewUpdate("VU\n2147483647 -2147483648", map, mHooks);
    EXPECT_EQ(highlighted.x, -1);
    EXPECT_EQ(highlighted.y, -1);
    EXPECT_DOUBLE_EQ(centre[0], 2147483647.0 * 128);

    std::vector<std::string> sigs;
    mHooks.photoSignature = [&](const char *inSig) { sigs.push_back(inSig); };
    mNotices.handlePhotoSignature("PH\n1 2 abc123", mHooks);
    // Without a third field the hook is still called, with NO_SIG.
    mNotices.handlePhotoSignature("PH\n1 2", mHooks);
    EXPECT_EQ(sigs, (std::vector<std::string>{"abc123", "NO_SIG"}));
}

}  // namespace

/*
 * Feeds PU messages to handlePlayerUpdate and single lines to parsePersonLine, then checks the
 * people, link, hooks and sounds they leave behind. PersonLine values become text through
 * buildPlayerUpdate or buildPersonLine, so a test changes just the fields it is about. Later
 * updates in a test build on what earlier ones left, so their order matters. The last person made
 * by the first update becomes ours, which is why the order of lines in that message counts and why
 * some tests set ourID by hand afterwards. Tests that file objects in the global bank end by
 * freeing it.
 */
#include "gameSource/liveWorld/messages/playerUpdate.h"

#include <limits.h>

#include "brassLoom/util/stringUtils.h"
#include "gameSource/content/objectBank.h"
#include "tests/support/HandMadeObject.h"
#include "gameSource/liveWorld/messages/messageDispatch.h"
#include "tests/gameSource/liveWorld/messages/messagesFixture.h"
#include "tests/support/ScriptedWorldServer.h"

namespace {

// The position is in server cells, from which the map offset is still to be taken off. A line left
// at its other defaults makes a person who ages by 1.0 / 60 a second.
PersonLine personLine(int inID, double inAge, int inX = 0, int inY = 0) {
    PersonLine p;
    p.id = inID;
    p.age = inAge;
    p.xd = inX;
    p.yd = inY;
    return p;
}

// Drops the last character of the built text, so that more lines can be added to it and it matches
// the hand-written messages here, which have no closing #.
std::string message(const std::vector<PersonLine> &inLines) {
    std::string m = buildPlayerUpdate(inLines);
    return m.substr(0, m.size() - 1);
}

}  // namespace

TEST_F(MessagesTest, NewPeopleAndThePlayersOwn) {
    mMap.mMapGlobalOffsetSet = true;
    mMap.mMapGlobalOffset = GridPos{ 100, 200 };
    // Neither the line with four fields nor the one without numbers makes a person, so 8 and not 9
    // is the last one made.
    std::string m = message({ personLine(7, 30, 103, 195), personLine(8, 2.5, 101, 201) }) +
                    "\n9 19 0 0\n" + "garbage line\n";
    handlePlayerUpdate(mContext, m.c_str());
    ASSERT_EQ(mPeople.size(), 2);
    // The last one made is ours; the older comes first.
    EXPECT_EQ(mPeople.ourID, 8);
    EXPECT_EQ(mPeople.getByIndex(0)->id, 7);
    LiveObject *ours = mPeople.getOurLiveObject();
    EXPECT_EQ(ours->displayChar, 'A');
    // Server cell 101,201 less the offset 100,200 gives 1,1.
    EXPECT_EQ(ours->xd, 1);
    EXPECT_EQ(ours->yd, 1);
    EXPECT_EQ(ours->currentPos.x, 1);
    EXPECT_DOUBLE_EQ(ours->ageRate, 1.0 / 60);
    EXPECT_EQ(mState.mFirstServerMessagesReceived, 2);

    // A later update makes nobody else ours; a cell too far off is refused.
    std::string later = message({ personLine(9, 20, 100 + (1 << 29), 0) });
    // Less the offset of 100, the x is 1 << 29, or 536870912. Id 9 is new, so accepting the line
    // would have made a third person.
    handlePlayerUpdate(mContext, later.c_str());
    EXPECT_EQ(mPeople.ourID, 8);
    EXPECT_EQ(mPeople.size(), 2);
}

TEST_F(MessagesTest, OurDeathLineEndsTheLife) {
    std::string first = message({ personLine(8, 20) });
    handlePlayerUpdate(mContext, first.c_str());
    // An X X line with our own id is a death. Its fourth field, 41.25, replaces the age of 20, the
    // connection is closed and the hook is told. Our person stays in the list, so the final age
    // can still be read there.
    handlePlayerUpdate(mContext, "PU\n8 X X 41.25 reason_age");
    LiveObject *ours = mPeople.getOurLiveObject();
    ASSERT_NE(ours, nullptr);
    EXPECT_TRUE(ours->finalAgeSet);
    EXPECT_EQ(ours->age, 41.25);
    EXPECT_EQ(mLink.getServerSocket(), -1);
    EXPECT_EQ(mHooks.calls, std::vector<std::string>({ "death died" }));
}

TEST_F(MessagesTest, ALeaverIsPutDownAndForgotten) {
    std::string m = message({ personLine(3, 0.5), personLine(8, 20) });
    handlePlayerUpdate(mContext, m.c_str());
    // A negative holdingID names a held person, here 3. Both sides of the hold are set, because
    // removing the baby must also empty the holder's hand.
    mPeople.getGameObject(8)->holdingID = -3;
    mPeople.getGameObject(3)->heldByAdultID = 8;
    // A message still waiting on person 3 has to go with them. Were it handed back to the link,
    // getNextServerMessage would return it below.
    mPeople.getGameObject(3)->pendingReceivedMessages.emplace_back(
        stringDuplicate("PU\n3 1 2\n#"));
    // Nobody has id 77, and that line changes nothing. Person 3 is not ours, so no death hook
    // runs.
    handlePlayerUpdate(mContext, "PU\n3 X X\n77 X X");
    EXPECT_EQ(mPeople.size(), 1);
    EXPECT_EQ(mPeople.getGameObject(8)->holdingID, 0);
    EXPECT_EQ(mLink.getNextServerMessage(), nullptr);
    EXPECT_TRUE(mHooks.calls.empty());
}

namespace {

// The first n fields of a full person line.
std::string fields(const PersonLine &inLine, int inCount) {
    std::string all = buildPersonLine(inLine);
    size_t at = 0;
    for (int i = 0; i < inCount; i++) {
        // After inCount passes, at is on the space that ends the wanted fields: in "4 0 1" two
        // passes stop at index 3 and give "4 0". Starting one past at keeps the search from
        // finding the same space again.
        at = all.find(' ', at + 1);
        // A line with no more than inCount fields has no space left to stop at, so the whole line
        // is the answer.
        if (at == std::string::npos) {
            return all;
        }
    }
    return all.substr(0, at);
}

}  // namespace

TEST(PersonLines, FieldCountsAndDefaults) {
    PersonLine p = personLine(4, 20);
    // Both values differ from the defaults of 0 and 1, so each row shows whether its field was
    // read.
    p.heldYum = 1;
    p.heldLearned = 0;
    struct Case { int count; int yum; int learned; };
    // heldYum is the 24th field and heldLearned the 25th: with 23 fields both keep their defaults,
    // with 24 the first is read, with 25 both are.
    const Case cases[] = {{22, 0, 1}, {23, 0, 1}, {24, 1, 1}, {25, 1, 0}};
    for (const Case &c : cases) {
        PersonUpdateLine l;
        parsePersonLine(fields(p, c.count).c_str(), &l);
        EXPECT_EQ(l.numFields, c.count);
        EXPECT_EQ(l.heldYum, c.yum) << c.count;
        EXPECT_EQ(l.heldLearned, c.learned) << c.count;
    }
}

TEST(PersonLines, HeldAndClothingFields) {
    // A garment has to be in the object bank to fill its slot, so 50 is filed there and 999 is
    // not.
    HandMadeObject hat(50, 0);
    ASSERT_EQ(hat.fileInBank(), 50);
    PersonLine p = personLine(4, 20);
    // Commas part the contained objects and colons what lies inside one of them: 31 and 34 are in
    // 30, while 32 and 33 are in 31.
    p.holding = "30,31:32:33,34";
    // Semicolons part the six slots. The 0 between 7 and 8 names no object and is left out of the
    // contained list.
    p.clothing = "50,7,0,8;0;999;0;0;0";
    PersonUpdateLine l;
    parsePersonLine(buildPersonLine(p).c_str(), &l);
    EXPECT_EQ(l.holdingID, 30);
    EXPECT_EQ(l.heldContained, (std::vector<int>{31, 34}));
    EXPECT_EQ(l.heldSubContained[0], (std::vector<int>{32, 33}));
    EXPECT_EQ(l.clothing[0].id, 50);
    EXPECT_EQ(l.clothing[0].contained, (std::vector<int>{7, 8}));
    // A garment naming no object leaves its slot empty.
    EXPECT_EQ(l.clothing[2].id, 0);
    // Five slots: no clothing at all.
    p.clothing = "50;0;0;0;0";
    PersonUpdateLine five;
    parsePersonLine(buildPersonLine(p).c_str(), &five);
    EXPECT_EQ(five.clothing[0].id, 0);
    // A held id and a responsible id of INT_MIN.
    p.holding = "-2147483648";
    // Negative ids name people, and INT_MIN cannot be negated within an int. The hand therefore
    // reads as empty and the responsible id as nobody, -1.
    p.responsiblePlayerID = INT_MIN;
    PersonUpdateLine smallest;
    parsePersonLine(buildPersonLine(p).c_str(), &smallest);
    EXPECT_EQ(smallest.holdingID, 0);
    EXPECT_EQ(smallest.responsiblePlayerID, -1);
    freeObjectBank();
}

TEST(PersonLines, SecondsPerYearOutsideItsRangeReadAsSixty) {
    // A person's ageRate is one over this value, so zero would divide by zero and a negative value
    // would make people grow younger.
    const double rates[] = {0, -5, 2e6};
    for (double rate : rates) {
        PersonLine p = personLine(4, 20);
        p.invAgeRate = rate;
        PersonUpdateLine l;
        parsePersonLine(buildPersonLine(p).c_str(), &l);
        EXPECT_DOUBLE_EQ(l.invAgeRate, 60) << rate;
    }
}

TEST(PersonLines, DeathReasons) {
    // Short values show in the table below which key was picked. reasonKilled and reasonSuccumbed
    // end in a space because the object's name follows directly.
    TranslationManager::setLanguageData(
        "reasonUnknown \"U\"\nreasonHunger \"H\"\nreasonNursingHunger \"N\"\nreasonSID \"S\"\n"
        "reasonOldAge \"A\"\nreasonDisconnected \"D\"\nreasonKilled \"K \"\n"
        "reasonKilledUnknown \"KU\"\nreasonSuccumbed \"SU \"\nreasonSuccumbedUnknown \"SUU\"\n"
        "reasonApocalypse \"AP\"\n", true);
    HandMadeObject knife(60, 0);
    // The object owns its description as an array, so the old one is freed before another replaces
    // it. The reason shows the part before the #, in capitals.
    delete [] knife->description;
    knife->description = stringDuplicate("Sharp Knife#tool");
    ASSERT_EQ(knife.fileInBank(), 60);
    struct Case { const char *line; bool apocalypse; const char *reason; };
    // The apocalypse flag wins over the reason in the line. An id of 0, an id without an object
    // such as 61, and an x where a number belongs lead to the wording without a name. An absent or
    // unlisted reason gives U.
    const Case cases[] = {
        {"8 X X 20", false, "U"},
        {"8 X X 20 reason_hunger", true, "AP"},
        {"8 X X 20 reason_nursing_hunger", false, "N"},
        {"8 X X 20 reason_hunger", false, "H"},
        {"8 X X 20 reason_SID", false, "S"},
        {"8 X X 20 reason_age", false, "A"},
        {"8 X X 20 reason_disconnected", false, "D"},
        {"8 X X 20 reason_killed_60", false, "K SHARP KNIFE"},
        {"8 X X 20 reason_killed_0", false, "KU"},
        {"8 X X 20 reason_killed_61", false, "KU"},
        {"8 X X 20 reason_succumbed_60", false, "SU SHARP KNIFE"},
        {"8 X X 20 reason_succumbed_x", false, "SUU"},
        {"8 X X 20 reason_other", false, "U"},
    };
    for (const Case &c : cases) {
        // The returned array belongs to the caller, who frees it with delete [].
        char *reason = chooseDeathReason(c.line, c.apocalypse, 0);
        EXPECT_STREQ(reason, c.reason) << c.line;
        delete [] reason;
    }
    freeObjectBank();
}

TEST_F(MessagesTest, TheFirstUpdateFixesOursOnlyWhenItMadeSomeone) {
    std::string none = "PU\n9 X X";
    handlePlayerUpdate(mContext, none.c_str());
    EXPECT_EQ(mPeople.ourID, -1);
    testing::internal::CaptureStdout();
    // Set back to 0 so that the next update is taken as the first one.
    mState.mFirstServerMessagesReceived = 0;
    std::string m = message({ personLine(7, 30), personLine(8, 40), personLine(9, 2) });
    handlePlayerUpdate(mContext, m.c_str());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(mPeople.ourID, 9);
    EXPECT_NE(out.find("Got first PLAYER_UPDATE message, our ID = 9\n"), std::string::npos);
}

TEST_F(MessagesTest, AnObjectNewInThePlayersHandIsWhatTheHintsShow) {
    HintList list(100);
    SheetLayout sheets;
    HintSheets hints(&sheets, &list, NULL);
    // Object 5 gets bookmark 3 rather than 0, so that following the bookmark can be told from
    // starting at the first hint.
    list.setBookmark(5, 3);
    // The hook borrows a local object, so it must be set back to NULL before the test returns.
    mHooks.hints = &hints;
    // The temporary string behind c_str() lives to the end of the full statement and so outlasts
    // the call.
    handlePlayerUpdate(mContext, message({ personLine(9, 20), personLine(7, 30) }).c_str());
    // Person 7 was made last and became ours; the table needs 9 in that place.
    mPeople.ourID = 9;

    struct Case { int id; const char *holding; const char *filter; int object; int index; };
    // The rows run in order on the same people and hints: the second "5" in our hand is a repeat
    // because the row before put it there.
    const Case cases[] = {
        {7, "5", NULL, 0, 0},    // another person's hand
        {9, "5", NULL, 5, 3},    // ours, no filter typed: the object's bookmark
        {9, "5", NULL, 5, 3},    // the same object again changes nothing
        {9, "0", NULL, 5, 3},    // an empty hand changes nothing
        {9, "6", "berry", 6, 3}, // a typed filter keeps the index it picks
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " holds " + c.holding);
        if (c.filter != NULL) {
            // Typing a filter asks for its own refresh at hint 0.
            hints.setFilter(c.filter);
            // Moved off the 0 that setFilter leaves, so the check can tell that the update for
            // object 6 kept the index.
            hints.mNextHintIndex = 3;
        }
        if (c.object == 0) {
            hints.mNextHintObjectID = 0;
            hints.mNextHintIndex = 0;
        }
        PersonLine line = personLine(c.id, c.id == 9 ? 20 : 30);
        line.holding = c.holding;
        handlePlayerUpdate(mContext, message({ line }).c_str());
        EXPECT_EQ(hints.mNextHintObjectID, c.object);
        EXPECT_EQ(hints.mNextHintIndex, c.index);
    }
    mHooks.hints = NULL;
}

TEST_F(MessagesTest, AgeRateIsSetOnlyOnCreation) {
    handlePlayerUpdate(mContext, message({ personLine(7, 30) }).c_str());
    // The age follows the later line to 31, but the rate stays at 1 / 60 and does not become 1 /
    // 120.
    PersonLine later = personLine(7, 31);
    later.invAgeRate = 120;
    handlePlayerUpdate(mContext, message({ later }).c_str());
    LiveObject *o = mPeople.getGameObject(7);
    EXPECT_DOUBLE_EQ(o->ageRate, 1.0 / 60);
    EXPECT_DOUBLE_EQ(o->age, 31);
}

TEST_F(MessagesTest, UpdatesWaitBehindWalksAndHolders) {
    handlePlayerUpdate(mContext,
                       message({ personLine(2, 30), personLine(5, 30), personLine(6, 0.5),
                                 personLine(7, 30) }).c_str());
    // Person 7 was made last, so ours is moved to 2; the walker, the baby and person 7 are then
    // other people.
    mPeople.ourID = 2;
    GridPos path[4] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};

    // a: walking and done moving: waits, and the walk is cut at the line's cell.
    LiveObject *walker = mPeople.getGameObject(5);
    setPathToDest(walker, path, 4);
    walker->currentSpeed = 0.1;
    // Cell 2,0 is the third of the four path cells, so the path keeps 0,0 to 2,0 and its length
    // falls from 4 to 3.
    PersonLine done = personLine(5, 30, 2, 0);
    done.doneMoving = 1;
    handlePlayerUpdate(mContext, message({ done }).c_str());
    // Fetched again by id, so the checks do not lean on a pointer taken before the update.
    walker = mPeople.getGameObject(5);
    EXPECT_EQ(walker->pendingReceivedMessages.size(), 1u);
    EXPECT_EQ(walker->pathLength, 3);
    EXPECT_EQ(walker->currentPathStep, 1);

    // b: a baby held by someone with held messages.
    LiveObject *baby = mPeople.getGameObject(6);
    baby->heldByAdultID = 5;
    // The line joins the holder's queue, not the baby's, which keeps it behind the one already
    // waiting there.
    handlePlayerUpdate(mContext, message({ personLine(6, 0.6) }).c_str());
    EXPECT_EQ(mPeople.getGameObject(5)->pendingReceivedMessages.size(), 2u);

    // c: a baby whose pending holder holds messages.
    baby = mPeople.getGameObject(6);
    // With -1, nobody, as the holder, the pending holder alone ties the baby to 5.
    baby->heldByAdultID = -1;
    baby->heldByAdultPendingID = 5;
    handlePlayerUpdate(mContext, message({ personLine(6, 0.6) }).c_str());
    EXPECT_EQ(mPeople.getGameObject(5)->pendingReceivedMessages.size(), 3u);

    // d: a change caused by someone with held messages.
    PersonLine caused = personLine(7, 30);
    // Person 7 neither walks nor is held. Naming 5 as responsible is enough to put the line fourth
    // in 5's queue.
    caused.responsiblePlayerID = 5;
    handlePlayerUpdate(mContext, message({ caused }).c_str());
    EXPECT_EQ(mPeople.getGameObject(5)->pendingReceivedMessages.size(), 4u);
    EXPECT_DOUBLE_EQ(mPeople.getGameObject(7)->age, 30);
}

TEST_F(MessagesTest, ABabyHeldByAStandingHolderDoesNotWait) {
    handlePlayerUpdate(mContext,
                       message({ personLine(5, 30), personLine(6, 0.5), personLine(7, 30) })
                           .c_str());
    mPeople.getGameObject(6)->heldByAdultID = 7;
    mPeople.getGameObject(7)->holdingID = -6;
    // 5 picks up the baby 7 is recorded holding; 7 stands and holds nothing back.
    PersonLine pickUp = personLine(5, 30);
    pickUp.holding = "-6";
    // Being recorded as held is no reason to wait by itself: 7's queue is empty, so the baby's
    // holder changes from 7 to 5 at once.
    handlePlayerUpdate(mContext, message({ pickUp }).c_str());
    EXPECT_TRUE(mPeople.getGameObject(7)->pendingReceivedMessages.empty());
    EXPECT_EQ(mPeople.getGameObject(5)->holdingID, -6);
    EXPECT_EQ(mPeople.getGameObject(6)->heldByAdultID, 5);
}

TEST_F(MessagesTest, AForcedPositionSnapsAndIsSentBack) {
    mMap.mMapGlobalOffsetSet = true;
    mMap.mMapGlobalOffset = GridPos{ 100, 0 };
    handlePlayerUpdate(mContext, message({ personLine(2, 30, 100, 0) }).c_str());
    LiveObject *ours = mPeople.getOurLiveObject();
    ASSERT_NE(ours, nullptr);
    // Our person is walking and has an action ready to send, so that both can be seen to be
    // cancelled.
    GridPos path[2] = {{0, 0}, {1, 0}};
    setPathToDest(ours, path, 2);
    ours->currentSpeed = 0.1;
    mAction.nextActionMessageToSend = stringDuplicate("USE 1 0#");
    // 104,3 less the offset 100,0 is local cell 4,3. The answer adds the offset again, since the
    // server knows the cell as 104,3.
    PersonLine forced = personLine(2, 30, 104, 3);
    forced.forced = 1;
    forced.doneMoving = 1;
    handlePlayerUpdate(mContext, message({ forced }).c_str());
    ours = mPeople.getOurLiveObject();
    EXPECT_DOUBLE_EQ(ours->currentPos.x, 4);
    EXPECT_EQ(ours->currentSpeed, 0);
    EXPECT_EQ(ours->pathLength, 0);
    EXPECT_EQ(mAction.nextActionMessageToSend, nullptr);
    EXPECT_NE(mPipe.sent.find("FORCE 104 3#"), std::string::npos);
}

TEST_F(MessagesTest, ABabyDroppedFarLandsWithoutOffset) {
    handlePlayerUpdate(mContext, message({ personLine(5, 30), personLine(6, 0.5) }).c_str());
    struct Case { doublePair raw; double offsetX; };
    // The baby was last held at raw and lands at 0,0. From 2 cells away it keeps an offset of 2 -
    // 0 = 2; from 4 cells away it gets none.
    const Case cases[] = {{{2, 0}, 2}, {{4, 0}, 0}};
    for (const Case &c : cases) {
        LiveObject *baby = mPeople.getGameObject(6);
        // The drop in the pass before ended the hold, so both sides are set up anew.
        baby->heldByAdultID = 5;
        mPeople.getGameObject(5)->holdingID = -6;
        baby->lastHeldByRawPosSet = true;
        baby->lastHeldByRawPos = c.raw;
        PersonLine dropped = personLine(6, 0.5, 0, 0);
        dropped.doneMoving = 1;
        handlePlayerUpdate(mContext, message({ dropped }).c_str());
        baby = mPeople.getGameObject(6);
        EXPECT_EQ(baby->heldByAdultID, -1);
        EXPECT_DOUBLE_EQ(baby->heldByDropOffset.x, c.offsetX);
        EXPECT_EQ(mPeople.getGameObject(5)->holdingID, 0);
    }
}

TEST_F(MessagesTest, MapAndFirstUpdateThroughTheLoopAndACompressedUpdate) {
    receive(buildMapChunk(2, 2, 0, 0, "0:0:0 0:0:0 0:0:0 0:0:0"));
    PersonLine p = personLine(2, 20);
    testing::internal::CaptureStdout();
    receive(buildCompressedMessage(message({ p })) + "FM#");
    // The compressed message's header takes one step, its text the next.
    EXPECT_TRUE(dispatchServerMessages(mContext));
    EXPECT_TRUE(dispatchServerMessages(mContext));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Got first PLAYER_UPDATE message, our ID = 2\n"), std::string::npos);
    // An update alone leaves 2 here, as in the first test; with the map chunk taken too, it is 3.
    EXPECT_EQ(mState.mFirstServerMessagesReceived, 3);
}

namespace {

// Sound ids: using 200 + id, decay 300 + id, creation 100 + id.
void soundObject(int inID) {
    HandMadeObject o(inID, 0);
    std::string c = std::to_string(100 + inID) + ":1.0";
    std::string u = std::to_string(200 + inID) + ":1.0";
    std::string d = std::to_string(300 + inID) + ":1.0";
    o->creationSound = scanSoundUsage(c.c_str());
    o->usingSound = scanSoundUsage(u.c_str());
    o->decaySound = scanSoundUsage(d.c_str());
    // A failed ASSERT_EQ returns from the function without a value, which is why this helper
    // returns void.
    ASSERT_EQ(o.fileInBank(), inID);
    // The bank still plays these sounds afterwards, so what is released here is this object's own
    // usages.
    clearSoundUsage(&o->creationSound);
    clearSoundUsage(&o->usingSound);
    clearSoundUsage(&o->decaySound);
}

}  // namespace

TEST_F(MessagesTest, KnownPersonSounds) {
    soundObject(19);
    soundObject(50);
    soundObject(51);
    soundObject(60);
    soundObject(61);
    struct Case {
        const char *name;
        std::string clothingBefore, clothingAfter;
        std::string heldBefore, heldAfter;
        int source;
        std::vector<std::string> sounds;
    };
    // Clothing plays the using sound, 200 + 50, when put on and when taken off; if 51 goes as 50
    // comes, just 50 is heard. A change in the hand with source -1 is a decay and plays 300 + 60
    // for the old object. With source 0 it plays 100 + 61 for the new one.
    const Case cases[] = {
        {"garment put on", "0;0;0;0;0;0", "50;0;0;0;0;0", "0", "0", -1, {"playSound 250 0 0"}},
        {"put on and taken off: the added one", "51;0;0;0;0;0", "0;50;0;0;0;0", "0", "0", -1,
         {"playSound 250 0 0"}},
        {"garment taken off", "50;0;0;0;0;0", "0;0;0;0;0;0", "0", "0", -1, {"playSound 250 0 0"}},
        {"held object decays", "0;0;0;0;0;0", "0;0;0;0;0;0", "60", "61", -1,
         {"playSound 360 0 0"}},
        {"changed by a use: the new one is made", "0;0;0;0;0;0", "0;0;0;0;0;0", "60", "61", 0,
         {"playSound 161 0 0"}},
    };
    int id = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own id, so the first update makes the person and the second finds them
        // known, with nothing carried over from the case before.
        PersonLine before = personLine(id, 30);
        before.clothing = c.clothingBefore;
        before.holding = c.heldBefore;
        handlePlayerUpdate(mContext, message({ before }).c_str());
        // Forgets what making the person may have played, so the comparison sees the second
        // update's sounds alone.
        mSound.calls.clear();
        PersonLine after = personLine(id, 30);
        after.clothing = c.clothingAfter;
        after.holding = c.heldAfter;
        after.heldTransitionSourceID = c.source;
        handlePlayerUpdate(mContext, message({ after }).c_str());
        EXPECT_EQ(mSound.calls, c.sounds);
        id++;
    }
    freeObjectBank();
}

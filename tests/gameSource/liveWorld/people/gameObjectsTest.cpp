/*
 * Checks the list of people and the helpers that work on a single person: age, start state and the
 * comparison of held containers. The list keeps people sorted from oldest to youngest by their age
 * at the moment of insertion, finds them by id and owns their records, which are moved in. Ages
 * are derived from a stored age, a rate and the time since it was set, so the fixture replaces the
 * clock and tests move it forward by hand. Records are built by the fixture, handed to the list
 * and then looked up again, since the local one has been moved from.
 */
#include "gameSource/liveWorld/people/gameObjects.h"

#include <gtest/gtest.h>

#include <string.h>

#include "brassLoom/game/gameView.h"
#include "brassLoom/system/WallClock.h"
#include "brassLoom/util/stringUtils.h"

namespace {

// Game time stands at a chosen instant for the test's scope.
long sNowNanoseconds = 0;
// Splits the instant into whole seconds and a remainder: after advancing 4.9 s it reports 1000004
// s and 900000000 ns.
void readFixedClock(long *outSeconds, long *outNanoseconds) {
    *outSeconds = 1000000 + sNowNanoseconds / 1000000000;
    *outNanoseconds = sNowNanoseconds % 1000000000;
}

class People : public ::testing::Test {
    protected:
        People() {
            sNowNanoseconds = 0;
            setWallClockReader(readFixedClock);
            // Has to come after the reader is installed, or the start would be taken from a
            // different clock than the later times.
            mStart = game_getCurrentTime();
        }
        ~People() override { setWallClockReader(NULL); }

        // Adding a half rounds to the nearest nanosecond instead of cutting off, so 4.9 s and then
        // 0.1 s add up to exactly 5 s. An hour is 3.6e12 ns, which needs a 64-bit long.
        void advance(double inSeconds) { sNowNanoseconds += (long)(inSeconds * 1e9 + 0.5); }

        // The age holds for the instant in lastAgeSetTime, and the rate is in years per second,
        // here one year a minute. Moving the clock afterwards ages the person without touching the
        // record.
        LiveObject person(int inID, double inAge) {
            LiveObject o;
            o.id = inID;
            o.age = inAge;
            o.ageRate = 1.0 / 60;
            o.lastAgeSetTime = game_getCurrentTime();
            return o;
        }

        // A record with every owned field filled, so that a leak or a double free shows.
        LiveObject fullPerson(int inID, double inAge) {
            LiveObject o = person(inID, inAge);
            o.name.reset(stringDuplicate("EVE"));
            o.relationName.reset(stringDuplicate("YOUR MOTHER"));
            o.curseName.reset(stringDuplicate("BAD"));
            o.currentSpeech.reset(stringDuplicate("HI"));
            o.leadershipNameTag.reset(stringDuplicate("CHIEF"));
            int ids[2] = {5, 6};
            SimpleVector<int> subs[2];
            // The first item's sub-list stays empty on purpose, so the record mixes an empty and a
            // filled one.
            subs[1].push_back(7);
            setContained(&o, 2, ids, subs);
            GridPos path[3] = {{0, 0}, {1, 0}, {2, 1}};
            setPathToDest(&o, path, 3);
            o.futureAnimStack.push_back(moving);
            o.futureHeldAnimStack.push_back(held);
            o.pendingReceivedMessages.emplace_back(stringDuplicate("PM\n1 2 3\n#"));
            o.lineage.push_back(3);
            o.clothingContained[5].push_back(9);
            return o;
        }

        // Lists the ids in list order, oldest first, and shows a doubled id twice.
        std::vector<int> ids(GameObjects *inPeople) {
            std::vector<int> out;
            for (int i = 0; i < inPeople->size(); i++) {
                out.push_back(inPeople->getByIndex(i)->id);
            }
            return out;
        }

        double mStart = 0;
};

}  // namespace

TEST_F(People, AgeGrowsAtItsRateUnlessFinal) {
    LiveObject o = person(1, 10);
    advance(30);
    EXPECT_DOUBLE_EQ(computeCurrentAge(&o), 10.5);
    EXPECT_DOUBLE_EQ(computeCurrentAgeNoOverride(&o), 10.5);

    // A final age beats both growth and the override: 630 s after the age was set, it is still the
    // stored 10.
    o.finalAgeSet = true;
    o.tempAgeOverrideSet = true;
    o.tempAgeOverrideSetTime = game_getCurrentTime();
    advance(600);
    EXPECT_DOUBLE_EQ(computeCurrentAge(&o), 10);
    EXPECT_DOUBLE_EQ(computeCurrentAgeNoOverride(&o), 10);
}

TEST_F(People, TemporaryOverrideLastsFiveSeconds) {
    LiveObject o = person(1, 2);
    o.ageRate = 0.1;
    o.tempAgeOverrideSet = true;
    o.tempAgeOverride = 0;
    o.tempAgeOverrideSetTime = game_getCurrentTime();

    // The override restarts the age at 0 and lets it grow at the same rate: 4.9 s at 0.1 a second
    // gives 0.49, while the plain age has gone from 2 to 2.49.
    advance(4.9);
    EXPECT_NEAR(computeCurrentAge(&o), 0.49, 1e-9);
    EXPECT_TRUE(o.tempAgeOverrideSet);
    // The plain age ignores the override.
    EXPECT_NEAR(computeCurrentAgeNoOverride(&o), 2.49, 1e-9);

    // Exactly five seconds already counts as over. Reading the age is what clears the flag, so
    // computeCurrentAge changes the record it is given.
    advance(0.1);
    EXPECT_NEAR(computeCurrentAge(&o), 2.5, 1e-9);
    EXPECT_FALSE(o.tempAgeOverrideSet);
}

TEST_F(People, InsertKeepsOldestFirstAndEqualAgesInArrivalOrder) {
    GameObjects people;
    struct Step {
        int id;
        double age;
        int index;
    };
    // A new person goes in front of the first younger one and behind those of equal age. Person 5,
    // aged 30, lands at 2, after person 3, and person 6, aged 40, at 1, after person 2.
    const Step steps[] = {
        {1, 20, 0}, {2, 40, 0}, {3, 30, 1}, {4, 5, 3}, {5, 30, 2}, {6, 40, 1},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.id);
        EXPECT_EQ(people.insertByAge(person(s.id, s.age)), s.index);
        EXPECT_EQ(people.recentInsertedGameObjectIndex, s.index);
    }
    EXPECT_EQ(ids(&people), (std::vector<int>{2, 6, 3, 5, 1, 4}));
}

TEST_F(People, InsertComparesCurrentAgesNotStoredOnes) {
    GameObjects people;
    // Stored 10 years an hour ago at one year a minute: 70 now.
    LiveObject old = person(1, 10);
    old.ageRate = 1.0 / 60;
    people.insertByAge(std::move(old));
    advance(3600);
    // By stored ages 10 would be younger than 50, and the new person would land at index 0.
    EXPECT_EQ(people.insertByAge(person(2, 50)), 1);
}

TEST_F(People, LookupsByIdAndOurPerson) {
    GameObjects people;
    EXPECT_EQ(people.getOurLiveObject(), nullptr);
    people.insertByAge(person(7, 30));
    people.insertByAge(person(9, 20));
    EXPECT_EQ(people.getGameObject(9)->id, 9);
    EXPECT_EQ(people.getLiveObject(8), nullptr);
    EXPECT_EQ(people.getByIndex(2), nullptr);
    EXPECT_EQ(people.getByIndex(-1), nullptr);
    people.ourID = 9;
    ASSERT_NE(people.getOurLiveObject(), nullptr);
    EXPECT_EQ(people.getOurLiveObject()->id, 9);
    EXPECT_TRUE(people.removeGameObject(9));
    EXPECT_FALSE(people.removeGameObject(9));
    // The id in ourID is still 9, but its record is gone, so the lookup gives null and not a stale
    // pointer.
    EXPECT_EQ(people.getOurLiveObject(), nullptr);
}

// Records stay where they were made while others come and go in front of them, the index
// follows every insert and removal (the first record of a doubled id is the one found), and a
// full list refuses a new person.
TEST_F(People, RecordsStayPutAndAreFoundByIdUpToTheCap) {
    GameObjects people;
    people.setMaxPeople(3);
    people.insertByAge(person(1, 10));
    LiveObject *first = people.getGameObject(1);
    people.insertByAge(person(2, 50));
    people.insertByAge(person(3, 30));
    EXPECT_EQ(people.getGameObject(1), first);
    EXPECT_EQ(people.getByIndex(2), first);
    EXPECT_TRUE(people.removeGameObject(2));
    EXPECT_EQ(people.getGameObject(1), first);
    EXPECT_EQ(people.getGameObject(2), nullptr);

    // The list is now person 1 aged 40, person 3 aged 30 and the first person 1 aged 10. The
    // doubled id leads to the elder, who stands in front.
    EXPECT_EQ(people.insertByAge(person(1, 40)), 0);
    LiveObject *elder = people.getGameObject(1);
    EXPECT_NE(elder, first);
    EXPECT_EQ(elder->age, 40);
    EXPECT_TRUE(people.isFull());
    EXPECT_EQ(people.insertByAge(person(5, 20)), -1);
    EXPECT_EQ(people.getGameObject(5), nullptr);
    EXPECT_EQ(ids(&people), (std::vector<int>{1, 3, 1}));

    // Removes the elder only, after which the same id leads to the remaining record again. The
    // pointer to the elder must not be used from here on.
    EXPECT_TRUE(people.removeGameObject(1));
    EXPECT_EQ(people.getGameObject(1), first);
    EXPECT_EQ(people.insertByAge(person(5, 20)), 1);
    EXPECT_EQ(ids(&people), (std::vector<int>{3, 5, 1}));
}

TEST_F(People, PlayerPosFollowsACarrierOnlyWhenItIsKnown) {
    GameObjects people;
    LiveObject adult = person(1, 30);
    adult.currentPos = {4, 5};
    people.insertByAge(std::move(adult));
    LiveObject baby = person(2, 0.5);
    baby.currentPos = {-3, 8};
    baby.heldByAdultID = 1;
    people.insertByAge(std::move(baby));

    // Looked up by id because the local baby was moved into the list; changes made through this
    // pointer reach the stored record.
    LiveObject *b = people.getGameObject(2);
    EXPECT_TRUE(equal(people.getPlayerPos(b), {4, 5}));
    // No record has id 77, so the baby's own position is used, just as it is for -1, when nobody
    // carries it.
    b->heldByAdultID = 77;
    EXPECT_TRUE(equal(people.getPlayerPos(b), {-3, 8}));
    b->heldByAdultID = -1;
    EXPECT_TRUE(equal(people.getPlayerPos(b), {-3, 8}));
}

// Runs under LeakSanitizer: every owned field is freed exactly once, through moves on insert,
// removal and clearing, and clearing twice changes nothing.
TEST_F(People, ClearingFreesEveryOwnedFieldAndTwiceIsHarmless) {
    GameObjects people;
    for (int i = 0; i < 6; i++) {
        // The ages come out as 10, 12, 14, 11, 13 and 10, so records enter at the front, in the
        // middle and at the end, and two of them tie.
        people.insertByAge(fullPerson(i + 1, 10 + (i * 7) % 5));
    }
    ASSERT_TRUE(people.removeGameObject(3));
    LiveObject *p = people.getGameObject(5);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->name.get(), "EVE");
    ASSERT_EQ(p->numContained, 2);
    EXPECT_EQ(p->subContainedIDs[1].getElementDirect(0), 7);
    EXPECT_EQ(p->pathToDest[2].y, 1);
    EXPECT_STREQ(p->pendingReceivedMessages[0].get(), "PM\n1 2 3\n#");

    // Frees the records, so the pointer p must not be read after this. The insert further down
    // shows that a cleared list can be filled again.
    people.clearLiveObjects();
    EXPECT_EQ(people.size(), 0);
    people.clearLiveObjects();
    EXPECT_EQ(people.size(), 0);
    people.insertByAge(fullPerson(9, 1));
    EXPECT_EQ(people.size(), 1);
}

TEST_F(People, NewPersonStartState) {
    LiveObject o = person(4, 3);
    o.holdingID = 33;
    o.xd = 12;
    o.yd = -4;
    o.inMotion = true;
    o.lastMoveSequenceNumber = 9;
    o.futureAnimStack.push_back(eating);
    // Moves the clock away from the instant at which the person was made, so the flip time below
    // must come from the time passed in.
    advance(2);
    // The person is placed at the destination in xd and yd, standing still, with the held object
    // at the same spot. Queued animations are dropped, and the two channels start on different
    // kinds, ground and held.
    setNewPersonStartState(&o, game_getCurrentTime());
    EXPECT_EQ(o.lastHoldingID, 33);
    EXPECT_TRUE(equal(o.currentPos, {12, -4}));
    EXPECT_TRUE(equal(o.heldObjectPos, {12, -4}));
    EXPECT_FALSE(o.inMotion);
    EXPECT_EQ(o.lastMoveSequenceNumber, 1);
    EXPECT_EQ(o.futureAnimStack.size(), 0);
    EXPECT_EQ(o.curAnim, ground);
    EXPECT_EQ(o.curHeldAnim, held);
    EXPECT_FLOAT_EQ(o.foodDrainTime, -1);
    EXPECT_DOUBLE_EQ(o.lastFlipSendTime, mStart + 2);
}

TEST_F(People, DisplayCharsAndUnmarkedOffspring) {
    GameObjects people;
    // Passing true restarts the run and hands out A itself; passing false continues from the last
    // letter.
    EXPECT_EQ(people.nextDisplayChar(true), 'A');
    EXPECT_EQ(people.nextDisplayChar(false), 'B');
    EXPECT_EQ(people.nextDisplayChar(false), 'C');
    EXPECT_EQ(people.nextDisplayChar(true), 'A');

    people.ourUnmarkedOffspring.push_back(12);
    EXPECT_FALSE(people.takeUnmarkedOffspring(11));
    // A successful take also removes the id, so asking for the same one again fails.
    EXPECT_TRUE(people.takeUnmarkedOffspring(12));
    EXPECT_FALSE(people.takeUnmarkedOffspring(12));
}

TEST_F(People, HeldContainerChanges) {
    auto filled = [](std::vector<int> inIDs, std::vector<std::vector<int>> inSubs) {
        LiveObject o;
        std::vector<SimpleVector<int>> subs(inIDs.size());
        // The loop runs over the sub-lists but writes into an array sized by the ids, so a caller
        // may give fewer sub-lists than ids, never more.
        for (size_t i = 0; i < inSubs.size(); i++) {
            for (int v : inSubs[i]) {
                subs[i].push_back(v);
            }
        }
        setContained(&o, (int)inIDs.size(), inIDs.data(), subs.data());
        return o;
    };
    LiveObject base = filled({3, 4}, {{}, {8, 9}});
    struct Case {
        const char *what;
        LiveObject other;
        bool changed;
    };
    // Each row after the first differs from the base in one respect, so every comparison has to
    // find its difference alone. In the count row the other record has one item against two, so
    // the counts must be compared before the items are indexed.
    Case cases[] = {
        {"same", filled({3, 4}, {{}, {8, 9}}), false},
        {"count", filled({3}, {{}}), true},
        {"id", filled({3, 5}, {{}, {8, 9}}), true},
        {"sub length", filled({3, 4}, {{}, {8}}), true},
        {"sub id", filled({3, 4}, {{}, {8, 1}}), true},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(checkIfHeldContChanged(&base, &c.other), c.changed);
    }
    LiveObject empty;
    EXPECT_FALSE(checkIfHeldContChanged(&empty, &empty));
}

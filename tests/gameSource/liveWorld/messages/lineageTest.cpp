/*
 * Tests the wording of family relations and the messages that supply lineages, names and curses. A
 * lineage lists ancestors from the nearest outward, and the relation comes from the places at
 * which the nearest common ancestor stands in both lists. The first fixture calls the naming
 * function directly on short hand-made lists; the second puts three people in a world and lets
 * messages fill in the same data. Translations in brackets make each word and each space of a
 * result visible.
 */
#include "gameSource/liveWorld/messages/lineage.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gameSource/content/objectBank.h"
#include "tests/gameSource/liveWorld/messages/bracketTranslations.h"
#include "tests/support/HandMadeObject.h"

namespace {

const int maleBody = 40;
const int femaleBody = 41;

class Kinship : public ::testing::Test {
    protected:
        Kinship() {
            std::vector<std::string> keys = {
                "your", "great", "grand", "distant", "twentyHyphen", "little", "big",
                "identical", "twin", "son", "daughter", "mother", "brother", "sister", "uncle",
                "aunt", "nephew", "niece", "cousin", "manyTimes", "removed", "distantRelative"};
            // The numbered words have a key each: "1th" to "20th", "1Times" to "9Times".
            for (int n = 1; n <= 20; n++) {
                keys.push_back(std::to_string(n) + "th");
                if (n <= 9) {
                    keys.push_back(std::to_string(n) + "Times");
                }
            }
            useBracketTranslations(keys);
            // Both bodies are filed because the choice between words such as "son" and "daughter"
            // depends on the male flag of the body.
            HandMadeObject male(maleBody, 0);
            male->male = true;
            male.fileInBank();
            HandMadeObject female(femaleBody, 0);
            female.fileInBank();
        }
        ~Kinship() override { freeObjectBank(); }

        static SimpleVector<int> line(std::vector<int> inIDs) {
            SimpleVector<int> lin;
            for (int id : inIDs) {
                lin.push_back(id);
            }
            return lin;
        }

        // How "they" (id 2) relate to "us" (id 1), or "NULL".
        static std::string relation(std::vector<int> inOurs, std::vector<int> inTheirs,
                                    int inTheirBody = femaleBody, double inTheirAge = 20,
                                    int inOurEve = -1, int inTheirEve = -1) {
            // Unless a test says otherwise, both people are 20 years old and female and neither
            // has a known Eve, so a case names just what it varies.
            SimpleVector<int> ours = line(inOurs), theirs = line(inTheirs);
            // The returned text belongs to the caller, and a null result means no relation at all.
            std::unique_ptr<char[]> text(getRelationName(&ours, &theirs, 1, 2, femaleBody,
                                                         inTheirBody, 20, inTheirAge, inOurEve,
                                                         inTheirEve));
            return text == NULL ? "NULL" : text.get();
        }
};

// The place of one person in the other's lineage decides the word: place 0 is a mother, 1 a
// grandmother, and beyond that there are place minus one "great"s. Place 3 gives two of them, and
// place 6 gives five, written as "5X" instead of repeated.
TEST_F(Kinship, DirectLineCountsGreatsAndGrand) {
    const std::vector<int> ours = {2, 12, 13, 14, 15, 16, 17};
    EXPECT_EQ(relation(ours, {12}), "[your] [mother]");
    EXPECT_EQ(relation({12, 2, 13}, {13}), "[your] [grand][mother]");
    EXPECT_EQ(relation({12, 13, 14, 2}, {14}), "[your] [great][great][grand][mother]");
    EXPECT_EQ(relation({12, 13, 14, 15, 16, 17, 2}, {17}), "[your] 5X [great][grand][mother]");
    // Here our id 1 stands in their list, so the same count runs downward to children and
    // grandchildren.
    EXPECT_EQ(relation({12}, {1, 12}, maleBody), "[your] [son]");
    EXPECT_EQ(relation({12}, {5, 1, 12}), "[your] [grand][daughter]");
}

// A shared first ancestor makes siblings. An age gap of 0.05 still means twins and 0.2 does not;
// twins count as identical only when their bodies match, so the male twin of our female body is a
// plain twin.
TEST_F(Kinship, SiblingsByAgeAndBody) {
    EXPECT_EQ(relation({12}, {12}, femaleBody, 20.05), "[your] [identical] [twin] [sister]");
    EXPECT_EQ(relation({12}, {12}, maleBody, 19.95), "[your] [twin] [brother]");
    EXPECT_EQ(relation({12}, {12}, maleBody, 20.2), "[your] [big] [brother]");
    EXPECT_EQ(relation({12}, {12}, femaleBody, 19.8), "[your] [little] [sister]");
}

// When the common ancestor is first in one list, the result is an aunt, uncle, niece or nephew.
// Otherwise the smaller place gives the cousin number and the difference gives the times removed:
// places 1 and 2 make a first cousin once removed.
TEST_F(Kinship, AuntsNiecesAndCousins) {
    EXPECT_EQ(relation({12, 13}, {13}, maleBody), "[your] [uncle]");
    EXPECT_EQ(relation({12, 13, 14}, {14}), "[your] [great][aunt]");
    EXPECT_EQ(relation({12}, {11, 12}), "[your] [niece]");
    EXPECT_EQ(relation({12, 13}, {11, 13}), "[your] [1th] [cousin]");
    EXPECT_EQ(relation({12, 13}, {10, 11, 13}), "[your] [1th] [cousin] [1Times] [removed]");
    EXPECT_EQ(relation({12, 13, 14}, {10, 11, 14}), "[your] [2th] [cousin]");
}

TEST_F(Kinship, FarCousinsUseHyphenDistantAndManyTimes) {
    std::vector<int> ours, theirs;
    for (int i = 0; i < 23; i++) {
        ours.push_back(100 + i);
        theirs.push_back(200 + i);
    }
    // The shared ancestor 999 stands at place 23 in both lists, which is built from the "twenty"
    // word and the third ordinal.
    ours.push_back(999);
    theirs.push_back(999);
    EXPECT_EQ(relation(ours, theirs), "[your] [twentyHyphen][3th] [cousin]");
    theirs.insert(theirs.begin(), 300);
    EXPECT_EQ(relation(ours, theirs), "[your] [twentyHyphen][3th] [cousin] [1Times] [removed]");
    std::vector<int> far = ours;
    // Eight more ids push 999 to place 31 in one list against place 1 in the other. The difference
    // of 30 has no numbered word, so "manyTimes" is used.
    far.insert(far.begin(), {501, 502, 503, 504, 505, 506, 507, 508});
    std::vector<int> near = {50, 999};
    EXPECT_EQ(relation(near, far), "[your] [1th] [cousin] [manyTimes] [removed]");
    std::vector<int> veryFar;
    for (int i = 0; i < 31; i++) {
        veryFar.push_back(400 + i);
    }
    std::vector<int> veryFarToo = veryFar;
    // The ids are moved apart before 999 is added to both lists, so that it remains the sole
    // ancestor they share.
    for (int &id : veryFarToo) {
        id += 100;
    }
    veryFar.push_back(999);
    veryFarToo.push_back(999);
    EXPECT_EQ(relation(veryFar, veryFarToo), "[your] [distant] [cousin]");
}

// Long lineages of ids that share their low bits: the nearest common ancestor is still the
// first of ours they hold, at its first place in ours.
TEST_F(Kinship, LongLineagesFindTheNearestAncestorAtItsFirstPlace) {
    std::vector<int> ours;
    for (int i = 1; i <= 300; i++) {
        ours.push_back(i * 65536);
    }
    // The same id now stands at places 3 and 200 of ours. With theirs at place 5, place 3 gives a
    // third cousin twice removed; using place 200 would give a fifth cousin.
    ours[200] = ours[3];
    std::vector<int> theirs = {11, 12, ours[250], 14, 15, ours[3], 16};
    EXPECT_EQ(relation(ours, theirs), "[your] [3th] [cousin] [2Times] [removed]");
    // Without that id, the match left is ours at 250 with theirs at 2, so the cousin number drops
    // to 2 although the ancestor is far away for us.
    theirs[5] = 17;
    EXPECT_EQ(relation(ours, theirs), "[your] [2th] [cousin] [manyTimes] [removed]");
}

// Where their lineage goes on as ours for a while (across the 64 ids asked about at once), a
// nearer ancestor after that stretch is still found, and so is one that ours holds twice.
TEST_F(Kinship, ANearerAncestorAfterASharedStretchIsFound) {
    std::vector<int> ours;
    for (int i = 0; i < 100; i++) {
        ours.push_back(1000 + i);
    }
    std::vector<int> theirs;
    for (int i = 0; i < 50; i++) {
        theirs.push_back(2000 + i);
    }
    // The shared stretch covers places 50 to 80 of theirs and begins at place 10 of ours, which
    // gives the tenth cousin. The id added next is at place 5 of ours, nearer to us though later
    // in theirs.
    theirs.insert(theirs.end(), ours.begin() + 10, ours.begin() + 41);
    EXPECT_EQ(relation(ours, theirs), "[your] [10th] [cousin] [manyTimes] [removed]");
    theirs.push_back(ours[5]);
    EXPECT_EQ(relation(ours, theirs), "[your] [5th] [cousin] [manyTimes] [removed]");
    // Id 500 is first in ours and at place 3 in theirs, which makes a niece with two "great"s.
    // Stopping at 501, met earlier in theirs, would give a first cousin once removed.
    EXPECT_EQ(relation({500, 501, 500, 502}, {7, 8, 501, 500}), "[your] [great][great][niece]");
}

// Without a common ancestor, an equal Eve still makes a distant relative. An Eve of -1 means
// unknown, so two of them do not match, and two empty lineages give nothing even with equal Eves.
TEST_F(Kinship, NoCommonAncestor) {
    EXPECT_EQ(relation({12}, {13}, femaleBody, 20, 5, 5), "[distantRelative]");
    EXPECT_EQ(relation({12}, {13}, femaleBody, 20, -1, -1), "NULL");
    EXPECT_EQ(relation({12}, {13}, femaleBody, 20, 5, 6), "NULL");
    EXPECT_EQ(relation({}, {}, femaleBody, 20, 5, 5), "NULL");
}

class LineageMessages : public Kinship {
    protected:
        LineageMessages() {
            add(1, femaleBody, 20);
            add(2, femaleBody, 22);
            add(3, maleBody, 5);
            mPeople.ourID = 1;
        }

        void add(int inID, int inBody, double inAge) {
            LiveObject person;
            person.id = inID;
            person.displayID = inBody;
            person.age = inAge;
            mPeople.insertByAge(std::move(person));
        }

        LiveObject *person(int inID) { return mPeople.getGameObject(inID); }

        GameObjects mPeople;
};

TEST_F(LineageMessages, LineagesGiveFamilyEveStatusAndRelationNames) {
    // Person 9 gets no line in the message but has the same Eve as we do, so its relation name
    // shows that people the message leaves out are named too.
    person(2)->relationName.reset();
    person(3)->warPeaceStatus = 0;
    LiveObject stranger;
    stranger.id = 9;
    stranger.lineageEveID = 77;
    stranger.warPeaceStatus = -1;
    mPeople.insertByAge(std::move(stranger));

    // The zero in our own line is dropped, leaving two ancestors, and the unreadable line does not
    // stop the others from being applied.
    handleLineageMessage("LN\n1 50 0 60 eve=77\n2 50 60 eve=77\n3 1 50 60\nbad line\n#",
                         &mPeople);
    ASSERT_EQ(person(1)->lineage.size(), 2);
    EXPECT_EQ(person(1)->lineage.getElementDirect(1), 60);
    EXPECT_EQ(person(1)->lineageEveID, 77);
    EXPECT_EQ(person(1)->warPeaceStatus, -1);
    // Person 3 has us in its lineage and counts as genetic family; the sister, person 2, does not.
    EXPECT_TRUE(person(3)->isGeneticFamily);
    EXPECT_FALSE(person(2)->isGeneticFamily);
    EXPECT_STREQ(person(2)->relationName.get(), "[your] [big] [sister]");
    EXPECT_STREQ(person(3)->relationName.get(), "[your] [son]");
    EXPECT_STREQ(person(9)->relationName.get(), "[distantRelative]");
}

TEST_F(LineageMessages, AncestorTokensReadAsWholeOrLeadingNumbers) {
    // A token gives its leading number, so "12abc" is 12, while "x7" and the value too large for
    // an int give nothing. A line may also hold an Eve with no ancestors.
    handleLineageMessage("LN\n2 50 x7 12abc -3 99999999999 60\n3 eve=4\n", &mPeople);
    std::vector<int> ids;
    for (int i = 0; i < person(2)->lineage.size(); i++) {
        ids.push_back(person(2)->lineage.getElementDirect(i));
    }
    EXPECT_EQ(ids, (std::vector<int>{50, 12, -3, 60}));
    EXPECT_EQ(person(2)->lineageEveID, -1);
    EXPECT_EQ(person(3)->lineage.size(), 0);
    EXPECT_EQ(person(3)->lineageEveID, 4);
}

// The message holds 50 ancestors more than the limit, and the surplus is cut off while the line
// itself is still accepted.
TEST_F(LineageMessages, LineageKeepsAtMostItsCap) {
    std::string message = "LN\n2";
    for (int i = 0; i < maxLineageLength + 50; i++) {
        message += " " + std::to_string(100 + i);
    }
    handleLineageMessage(message.c_str(), &mPeople);
    EXPECT_EQ(person(2)->lineage.size(), maxLineageLength);
}

TEST_F(LineageMessages, NamesAndCurses) {
    // The name is the whole rest of the line, spaces included; an id without a name leaves that
    // person unnamed.
    handleNameMessage("NM\n2 ANNA SMITH\n3\n", &mPeople);
    EXPECT_STREQ(person(2)->name.get(), "ANNA SMITH");
    EXPECT_EQ(person(3)->name, nullptr);

    handleCurseMessage("CU\n2 2 BAD_ANNA_X\n", &mPeople, 100);
    EXPECT_EQ(person(2)->curseLevel, 2);
    // Just the first underscore turns into a space, so the one before the final X stays.
    EXPECT_STREQ(person(2)->curseName.get(), "BAD ANNA_X");
    EXPECT_STREQ(person(2)->currentSpeech.get(), "X BAD ANNA_X X");
    // The tag "X BAD ANNA_X X" has 14 characters and 14 / 5 is 2 in whole numbers, so speech that
    // starts at 100 fades at 105.
    EXPECT_DOUBLE_EQ(person(2)->speechFadeETATime, 100 + 3 + 14 / 5);
    EXPECT_TRUE(person(2)->speechIsCurseTag);
    EXPECT_DOUBLE_EQ(person(2)->lastCurseTagDisplayTime, 100);

    // Speech is emptied first so that a tag made by the level 0 message would show. Level 0
    // removes the curse name and says nothing.
    person(2)->currentSpeech.reset();
    handleCurseMessage("CU\n2 0 BAD_ANNA\n", &mPeople, 120);
    EXPECT_EQ(person(2)->curseLevel, 0);
    EXPECT_EQ(person(2)->curseName, nullptr);
    EXPECT_EQ(person(2)->currentSpeech, nullptr);

    handleCurseTokenMessage("CX\n4", &mPeople);
    handleCurseScoreMessage("CS\n-3", &mPeople);
    // A score that is not a number leaves the earlier -3 in place.
    handleCurseScoreMessage("CS\nnone", &mPeople);
    EXPECT_EQ(person(1)->curseTokenCount, 4);
    EXPECT_EQ(person(1)->excessCursePoints, -3);
}

}  // namespace

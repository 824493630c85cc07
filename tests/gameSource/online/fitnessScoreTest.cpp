/*
 * Tests the fitness score client at two levels: the parsing and wording functions directly, and
 * the whole update against a web service on the loopback interface. The flow tests trigger an
 * update, step it through drawFitnessScore, then check the getters and the requests the service
 * recorded. An update takes two requests, first for a sequence number and then a signed one for
 * the score or the details. Game time comes from a clock the test moves by hand, while waiting for
 * the network uses real time.
 */
#include "gameSource/online/fitnessScore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>

#include "brassLoom/util/SettingsManager.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/content/groundSprites.h"
#include "gameSource/content/spriteBank.h"
#include "tests/support/DrawCallRecorder.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/HandMadePerson.h"
#include "tests/support/LoopbackWebServices.h"
#include "tests/support/ManualWallClock.h"
#include "tests/support/TempDir.h"

namespace {

const int personID = 40;

// Builds a details answer: leaderboard name, score and rank, then one row per offspring and a
// closing OK. The first row is kid_0,grand_son,40,90,30.5,1.0,1.25, the seven fields a row needs
// to be read.
std::string detailsAnswer(int inRows) {
    std::string answer = "SOME_ONE\n7.25\n3\n";
    for (int i = 0; i < inRows; i++) {
        answer += "kid_" + std::to_string(i) + ",grand_son," + std::to_string(personID) +
                  ",90,30.5,1.0,1.25\n";
    }
    return answer + "OK";
}

class FitnessFlow : public testing::Test {
  protected:
    // Member order matters here: mDir exists before mIn enters it, so the relative settings folder
    // lands in the temporary directory. The service URL, e-mail and key are in place before
    // initFitnessScore runs.
    FitnessFlow() : mIn(mDir.path()) {
        mkdir("settings", 0755);
        SettingsManager::setSetting("useFitnessServer", 1);
        SettingsManager::setSetting("fitnessServerURL", mServices.url().c_str());
        setUserEmail("kin@x.y");
        setAccountKey(LoopbackWebServices::testAccountKey);
        initFitnessScore();
    }
    // This body runs before the members are destroyed, so the client is freed while the service
    // and the directory still exist.
    ~FitnessFlow() override {
        freeFitnessScore();
        setUserEmail(NULL);
        setAccountKey(NULL);
    }
    // Steps the update through drawFitnessScore until inCount requests were answered and
    // read, on the game clock's standstill.
    void stepUntilAnswered(int inCount) {
        // inCount is the total since the test began, not the number of new requests. The deadline
        // uses the real clock because mClock stands still here and could not end the loop.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!mServices.waitForAnswered(inCount, 0) &&
               std::chrono::steady_clock::now() < deadline) {
            drawFitnessScore({0, 0}, true);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(mServices.waitForAnswered(inCount, 0));
        // The service may have answered before the client has read the bytes, so fifty more steps
        // follow.
        for (int i = 0; i < 50; i++) {
            drawFitnessScore({0, 0}, true);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    TempDir mDir;
    ScopedChdir mIn;
    ManualWallClock mClock;
    LoopbackWebServices mServices;
};

}  // namespace


TEST(FitnessScore, RankSuffixesAndDeathUnits) {
    struct Rank { int rank; const char *suffix; };
    // 11, 12, 13, 111 and 112 take TH although they end in 1, 2 or 3, so the last two digits must
    // be looked at before the last one.
    const Rank ranks[] = {{1, "ST"},  {2, "ND"},  {3, "RD"},  {4, "TH"},   {11, "TH"},
                          {12, "TH"}, {13, "TH"}, {21, "ST"}, {111, "TH"}, {112, "TH"}};
    for (const Rank &r : ranks) {
        EXPECT_STREQ(getRankSuffix(r.rank), r.suffix) << r.rank;
    }
    struct Death { int seconds; int number; const char *unit; };
    // A year is 60 seconds and the remainder is dropped: 90 gives 1, 30 gives 0. Centuries begin
    // at 1000 years, so 60000 / 60 = 1000 reads as 10. 599999 is 9999 whole years, hence 99
    // centuries, and 600000 reaches 10 millennia.
    const Death deaths[] = {{90, 1, "yearAgo"},          {30, 0, "yearsAgo"},
                            {59940, 999, "yearsAgo"},    {60000, 10, "centuriesAgo"},
                            {599999, 99, "centuriesAgo"}, {600000, 10, "millenniaAgo"}};
    for (const Death &d : deaths) {
        const char *unit;
        EXPECT_EQ(getDeathAgoNumber(d.seconds, &unit), d.number) << d.seconds;
        EXPECT_STREQ(unit, d.unit) << d.seconds;
    }
}


TEST(FitnessScore, ScoreAnswersReadOnlyFiniteNumbersInRange) {
    struct Case { const char *answer; int read; const char *name; double score; int rank; };
    const Case cases[] = {
        {"lead_er_x\n12.34\n2\nOK", 3, "LEAD ER X", 12.34, 2},
        {"a\ninf\n2", 1, "A", -1, -1},
        {"a\nnan\n2", 1, "A", -1, -1},
        {"a\n1e999\n2", 1, "A", -1, -1},
        {"a\n3.5\n99999999999", 2, "A", 3.5, -1},
        {"a\n3.5\n", 2, "A", 3.5, -1},
        {"", 0, "", -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        char name[100] = "";
        double score = -1;
        int rank = -1;
        // The result counts the fields read in order: name, score, rank. Reading stops at the
        // first bad one, whose variable keeps its start value: after 3.5, the rank 99999999999
        // does not fit an int, so 2 is returned and rank stays -1.
        EXPECT_EQ(parseFitnessScoreAnswer(c.answer, name, &score, &rank), c.read);
        EXPECT_STREQ(name, c.name);
        EXPECT_EQ(score, c.score);
        EXPECT_EQ(rank, c.rank);
    }
    // A name of 99 characters and its NUL fill the field; the rest is not the score.
    std::string longName(120, 'q');
    char name[100];
    double score = -1;
    int rank = -1;
    EXPECT_EQ(parseFitnessScoreAnswer((longName + "\n5\n1").c_str(), name, &score, &rank), 1);
    EXPECT_EQ(std::string(name), std::string(99, 'Q'));
}


TEST(FitnessScore, OffspringLinesThatDoNotReadAreSkipped) {
    SimpleVector<OffspringRecord> rows;
    // Three header fields come first, then rows split at white space. The rows dropped are too
    // (three fields), ann (x is no number), eve (1e999 is not finite), big (its ID overflows an
    // int) and the one with a trailing extra (eight fields).
    parseOffspringList("me\n1.5\n2\n"
                       "bob_x,son,19,90,30.5,1.0,1.5 "
                       "too,few,1 "
                       "ann,daughter,x,1,1,1,1 "
                       "eve,mother,20,1,1e999,1,1 "
                       "big,kin,99999999999,1,1,1,1 "
                       "one,two,21,600000,60,2,2,extra "
                       "zed,kin,22,600000,60,2,2 OK",
                       &rows);
    ASSERT_EQ(rows.size(), 2);
    OffspringRecord *bob = rows.getElement(0);
    EXPECT_STREQ(bob->name, "BOB X");
    EXPECT_STREQ(bob->relationName, "SON");
    EXPECT_EQ(bob->displayID, 19);
    EXPECT_EQ(bob->diedSecAgo, 90);
    EXPECT_DOUBLE_EQ(bob->age, 30.5);
    EXPECT_DOUBLE_EQ(bob->newScore - bob->oldScore, 0.5);
    EXPECT_EQ(rows.getElement(1)->displayID, 22);
    for (int i = 0; i < rows.size(); i++) {
        freeOffspringRecord(rows.getElement(i));
    }
}


TEST_F(FitnessFlow, TheSignedScoreRequestWaitsASecondAndReadsTheAnswer) {
    mServices.setAnswer("get_client_sequence_number", "42");
    mServices.setAnswer("get_client_score", "lead_er\n12.34\n2\nOK");
    triggerFitnessScoreUpdate();
    stepUntilAnswered(1);
    // The sequence number has been read by now, yet at 0.3 seconds the score request is still held
    // back. It goes out once a full second has passed since the trigger.
    mClock.advance(0.3);
    drawFitnessScore({0, 0}, true);
    EXPECT_EQ(mServices.numRequests(), 1);
    mClock.advance(0.7);
    stepUntilAnswered(2);
    ASSERT_TRUE(isFitnessScoreReady());
    EXPECT_DOUBLE_EQ(getFitnessScore(), 12.34);
    EXPECT_EQ(getFitnessRank(), 2);
    EXPECT_STREQ(getLeaderboardName(), "LEAD ER");

    WebServiceRequest signedRequest = mServices.request(1);
    EXPECT_EQ(signedRequest.action, "get_client_score");
    EXPECT_EQ(signedRequest.param("email"), "kin@x.y");
    EXPECT_EQ(signedRequest.param("sequence_number"), "42");
    EXPECT_EQ(signedRequest.hash, WebServiceRequest::hashGood);
    EXPECT_EQ(mServices.request(0).param("email"), "kin@x.y");
}


TEST_F(FitnessFlow, DetailsFillTheListAndRefusalsLeaveTheScoreUnset) {
    mServices.setAnswer("get_client_sequence_number", "7");
    mServices.setAnswer("get_client_score_details", detailsAnswer(10));
    mClock.advance(5);
    triggerFitnessScoreDetailsUpdate();
    mClock.advance(1);
    stepUntilAnswered(2);
    ASSERT_TRUE(isFitnessScoreReady());
    EXPECT_EQ(getRecentOffspring()->size(), 10);
    EXPECT_TRUE(canFitnessScroll());
    // Six rows fit in the list, so ten rows leave 10 - 6 = 4 to skip.
    EXPECT_EQ(getMaxFitnessListSkip(), 4);

    // A refused score request ends the update; the list is emptied by the trigger alone.
    mServices.setBehaviour("get_client_score_details", LoopbackWebServices::denied);
    triggerFitnessScoreDetailsUpdate();
    EXPECT_EQ(getRecentOffspring()->size(), 0);
    mClock.advance(1);
    // The count is cumulative: two requests from the first update and two from this one.
    stepUntilAnswered(4);
    EXPECT_FALSE(isFitnessScoreReady());

    // Off, or without an e-mail: nothing is asked.
    setUserEmail("");
    triggerFitnessScoreUpdate();
    // With the e-mail back in place, only the setting can stop the next trigger; initFitnessScore
    // runs again after the setting has changed.
    setUserEmail("kin@x.y");
    SettingsManager::setSetting("useFitnessServer", 0);
    initFitnessScore();
    triggerFitnessScoreUpdate();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(mServices.numRequests(), 4);
}

/*
 * Checks a queue that runs web requests one at a time, using a loopback server and, for retries, a
 * clock set by hand. Starting a request only queues it; stepping any handle that is still waiting
 * moves the request at the head forward, so an owner can finish requests that belong to others.
 * Step returns 0 while running, 1 when done and -1 for an unknown handle, and clearing a request
 * lets the next one go. The queue, the retry time and the account key are global, so the fixture
 * resets them; the shutdown flags cannot be reset, so those cases run in a child.
 */
#include "gameSource/online/serialWebRequests.h"

#include <gtest/gtest.h>

#include <string>

#include "brassLoom/crypto/hmac_sha1.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/online/accountKey.h"
#include "tests/gameSource/online/onlineTestSupport.h"
#include "tests/support/LoopbackWebServices.h"
#include "tests/support/ManualWallClock.h"

using onlineTest::runInChild;
using onlineTest::stepUntilDone;
using onlineTest::stepWhileNot;

namespace {

std::string resultOf(int inHandle) {
    char *body = getWebResultSerial(inHandle);
    std::string text = (body == NULL) ? "<none>" : body;
    delete [] body;
    return text;
}

// The search goes on one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa". The part must not be empty, since an empty string matches at every position.
int countOf(const std::string &inText, const std::string &inPart) {
    int n = 0;
    for (size_t at = inText.find(inPart); at != std::string::npos;
         at = inText.find(inPart, at + 1)) {
        n++;
    }
    return n;
}

class SerialWebRequests : public ::testing::Test {
    protected:
        SerialWebRequests() { getGameState()->webRetrySeconds = 10; }
        // This body runs before mServices is destroyed, so open requests are dropped while the
        // server is still up.
        ~SerialWebRequests() override {
            freeSerialWebRequests();
            setAccountKey(NULL);
            getGameState()->webRetrySeconds = 10;
        }

        // The extra text is appended as it is, so it must begin with its own "&" and already be
        // escaped.
        std::string actionURL(const std::string &inAction, const std::string &inMore = "") {
            return mServices.url() + "?action=" + inAction + inMore;
        }

        LoopbackWebServices mServices;
};

}  // namespace

TEST_F(SerialWebRequests, OnlyTheThirdOwnerStepsAndTheRequestsRunOneAfterAnother) {
    for (const char *action : { "first", "second", "third" }) {
        mServices.setAnswer(action, std::string(action) + " OK");
        mServices.setBehaviour(action, LoopbackWebServices::holdThenAnswer, 30);
    }
    int first = startWebRequestSerial("GET", actionURL("first").c_str(), NULL);
    int second = startWebRequestSerial("GET", actionURL("second").c_str(), NULL);
    int third = startWebRequestSerial("GET", actionURL("third").c_str(), NULL);
    // Queuing alone sends nothing, not even for the request at the head.
    EXPECT_EQ(mServices.numRequests(), 0);

    // While the first runs, the second has not been sent.
    EXPECT_TRUE(stepWhileNot(third, [&] { return mServices.numRequests() == 1; }));
    EXPECT_EQ(stepWebRequestSerial(third), 0);
    // Only the third handle is stepped, yet the first one's answer becomes readable. The server
    // has still counted one request at that point, so the second does not overlap the first.
    EXPECT_TRUE(stepWhileNot(third, [&] { return resultOf(first) == "first OK"; }));
    EXPECT_EQ(mServices.numRequests(), 1);

    EXPECT_EQ(stepUntilDone(third), 1);
    EXPECT_EQ(resultOf(second), "second OK");
    EXPECT_EQ(resultOf(third), "third OK");
    ASSERT_EQ(mServices.numRequests(), 3);
    EXPECT_EQ(mServices.request(0).action, "first");
    EXPECT_EQ(mServices.request(1).action, "second");
    EXPECT_EQ(mServices.request(2).action, "third");
    // The first two finished on the third owner's steps; their owners still see 1.
    EXPECT_EQ(stepWebRequestSerial(first), 1);
    EXPECT_EQ(stepWebRequestSerial(second), 1);
}

TEST_F(SerialWebRequests, ADoneRequestLeftUnclearedHoldsUpNothing) {
    mServices.setAnswer("one", "1 OK");
    mServices.setAnswer("two", "2 OK");
    // Left uncleared on purpose: a finished request keeps its body for its owner but must give up
    // its place at the head of the queue.
    int one = startWebRequestSerial("GET", actionURL("one").c_str(), NULL);
    ASSERT_EQ(stepUntilDone(one), 1);
    int two = startWebRequestSerial("GET", actionURL("two").c_str(), NULL);
    EXPECT_EQ(stepUntilDone(two), 1);
    EXPECT_EQ(resultOf(two), "2 OK");
    EXPECT_EQ(resultOf(one), "1 OK");
}

TEST_F(SerialWebRequests, UnknownHandlesAndUnstartedRequests) {
    EXPECT_EQ(stepWebRequestSerial(123456), -1);
    EXPECT_EQ(getWebResultSerial(123456), nullptr);
    int size = -7;
    EXPECT_EQ(getWebResultSerial(123456, &size), nullptr);
    EXPECT_EQ(getWebRequestRetryStatus(123456), 0);
    // Clearing an unknown handle has to be harmless, as an owner may clear after the queue was
    // freed.
    clearWebRequestSerial(123456);

    // Never stepped, so it has neither a body nor a retry status. Once cleared, its handle counts
    // as unknown and nothing has reached the server.
    int waiting = startWebRequestSerial("GET", actionURL("reflect").c_str(), NULL);
    EXPECT_EQ(getWebResultSerial(waiting), nullptr);
    EXPECT_EQ(getWebRequestRetryStatus(waiting), 0);
    clearWebRequestSerial(waiting);
    EXPECT_EQ(stepWebRequestSerial(waiting), -1);
    EXPECT_EQ(mServices.numRequests(), 0);
}

TEST_F(SerialWebRequests, SlowAttemptsAreRestartedAfterTenSecondsAndShowTheirStatus) {
    ManualWallClock clock;
    mServices.setBehaviour("slow", LoopbackWebServices::neverAnswer);
    testing::internal::CaptureStdout();
    int h = startWebRequestSerial("GET", actionURL("slow", "&email=a%40b.c").c_str(), NULL);
    EXPECT_EQ(stepWebRequestSerial(h), 0);
    EXPECT_EQ(currentActiveSerialWebRequest, h);

    // Each row moves the clock, then gives the expected status and the total of requests sent. The
    // status turns 1 at half the retry time. A restart needs more than 10 seconds, so it comes at
    // 11 and not at 10, and the time then counts from the new attempt. From there the status is
    // the number of attempts and does not go back to 0 or 1.
    struct Case { double advance; int status; int requests; };
    const Case cases[] = {
        {4, 0, 1},   // 4 s
        {1, 1, 1},   // 5 s: half of 10
        {5, 1, 1},   // 10 s: not yet more than 10
        {1, 2, 2},   // 11 s: restarted
        {10, 2, 2},  // 10 s into the second attempt
        {1, 3, 3},   // restarted again
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        clock.advance(c.advance);
        EXPECT_EQ(stepWebRequestSerial(h), 0);
        EXPECT_EQ(getWebRequestRetryStatus(h), c.status);
        // The server counts on its own side, so the expected total is waited for. The clock stands
        // still meanwhile, so the extra steps cannot cause another restart.
        EXPECT_TRUE(stepWhileNot(h, [&] { return mServices.numRequests() == c.requests; }));
    }
    EXPECT_EQ(currentActiveSerialWebRequest, h);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(countOf(out, "\nStarting web request "), 1);
    EXPECT_EQ(countOf(out, "\nRestarting web request "), 2);
    // The log line shows the URL with its escapes untouched, and "(null)" where a GET has no body.
    EXPECT_NE(out.find(" [GET " + actionURL("slow", "&email=a%40b.c") + " (null)]\n\n"),
              std::string::npos);
}

TEST_F(SerialWebRequests, FailedAttemptsWaitForTheirRestartAtHalfOfFiveSecondsRoundedDown) {
    ManualWallClock clock;
    // Half of 5 is cut to 2 in whole seconds, so the status is still 0 after one second and 1
    // after two.
    getGameState()->webRetrySeconds = 5;
    mServices.setBehaviour("broken", LoopbackWebServices::closeWithoutHeaders);
    testing::internal::CaptureStdout();
    int h = startWebRequestSerial("GET", actionURL("broken").c_str(), NULL);
    // The connection closes without an answer: the shell reports failure, the queue waits.
    EXPECT_TRUE(stepWhileNot(h, [&] { return mServices.waitForAnswered(1, 0); }));
    // The attempt has already failed, but the clock has not moved. Stepping must keep returning 0,
    // with no error for the owner and no early restart.
    for (int i = 0; i < 50; i++) {
        EXPECT_EQ(stepWebRequestSerial(h), 0);
    }
    clock.advance(1);
    EXPECT_EQ(getWebRequestRetryStatus(h), 0);
    clock.advance(1);
    EXPECT_EQ(getWebRequestRetryStatus(h), 1);
    // 1 + 1 + 3 makes 5 seconds, which is not yet more than the retry time. The next second makes
    // 6 and brings the restart, with status 2.
    clock.advance(3);
    EXPECT_EQ(stepWebRequestSerial(h), 0);
    EXPECT_EQ(getWebRequestRetryStatus(h), 1);
    clock.advance(1);
    EXPECT_EQ(stepWebRequestSerial(h), 0);
    EXPECT_EQ(getWebRequestRetryStatus(h), 2);
    std::string out = testing::internal::GetCapturedStdout();
    // The failure is printed once, although the failed attempt was stepped more than fifty times.
    EXPECT_EQ(countOf(out, "\nWeb request "), 1);
    EXPECT_NE(out.find(" failed\n"), std::string::npos);
    EXPECT_EQ(countOf(out, "\nRestarting web request "), 1);
}

TEST_F(SerialWebRequests, ARestartReSignsInPlaceAndKeepsWhatFollows) {
    ManualWallClock clock;
    setAccountKey(LoopbackWebServices::testAccountKey);
    mServices.setBehaviour("signed", LoopbackWebServices::neverAnswer);
    std::string stale = "&sequence_number=3&account_hmac=0123456789ABCDEF";
    int h = startWebRequestSerial(
        "GET", actionURL("signed", stale + "&tail=kept").c_str(), NULL);
    // Queued behind the first with the same number and hash, to show that a restart also renews
    // requests that have not been sent yet.
    int behind = startWebRequestSerial("GET", actionURL("later", stale).c_str(), NULL);
    ASSERT_TRUE(stepWhileNot(h, [&] { return mServices.numRequests() == 1; }));
    // The first attempt goes out with the number its caller gave it; new numbers come in with the
    // restart.
    EXPECT_EQ(mServices.request(0).param("sequence_number"), "3");

    // Read before the clock moves, because the restart uses up this number and the next one as
    // well: the first request gets number, the one behind gets number + 1.
    int number = getServerSequenceNumber();
    clock.advance(11);
    EXPECT_EQ(stepWebRequestSerial(h), 0);
    ASSERT_TRUE(stepWhileNot(h, [&] { return mServices.numRequests() == 2; }));
    WebServiceRequest again = mServices.request(1);
    // Four parameters, counting action at index 0. The new number and hash replace the old ones
    // where they stood, so nothing is doubled and tail still comes last.
    ASSERT_EQ(again.params.size(), 4u);
    EXPECT_EQ(again.params[1].first, "sequence_number");
    EXPECT_EQ(again.params[1].second, std::to_string(number));
    EXPECT_EQ(again.params[2].first, "account_hmac");
    EXPECT_EQ(again.params[3].first, "tail");
    EXPECT_EQ(again.params[3].second, "kept");
    EXPECT_EQ(again.hash, WebServiceRequest::hashGood);

    // The waiting request behind was re-signed too, with the next number.
    clearWebRequestSerial(h);
    mServices.setAnswer("later", "OK");
    EXPECT_EQ(stepUntilDone(behind), 1);
    ASSERT_TRUE(mServices.waitForRequests(3));
    EXPECT_EQ(mServices.request(2).param("sequence_number"), std::to_string(number + 1));
    EXPECT_EQ(mServices.request(2).hash, WebServiceRequest::hashGood);
}

TEST_F(SerialWebRequests, AnAnswerPastOneMebibyteFinishesWithoutABodyAndIsNotRetried) {
    ManualWallClock clock;
    // Two mebibytes plus a closing OK, well past the limit. The request must end as done with a
    // NULL body; treating it as a failure would fetch the same oversized answer again and again.
    mServices.setAnswer("huge", std::string(2 * 1024 * 1024, 'A') + "\nOK");
    mServices.setAnswer("next", "fine OK");
    testing::internal::CaptureStdout();
    int h = startWebRequestSerial("GET", actionURL("huge").c_str(), NULL);
    EXPECT_EQ(stepUntilDone(h), 1);
    EXPECT_EQ(getWebResultSerial(h), nullptr);
    EXPECT_EQ(currentActiveSerialWebRequest, -1);
    // Far beyond the retry time of 10 seconds, so a request still seen as open would restart on
    // the next step.
    clock.advance(60);
    EXPECT_EQ(stepWebRequestSerial(h), 1);
    int next = startWebRequestSerial("GET", actionURL("next").c_str(), NULL);
    EXPECT_EQ(stepUntilDone(next), 1);
    EXPECT_EQ(resultOf(next), "fine OK");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(countOf(out, "Restarting"), 0);
    EXPECT_EQ(mServices.requests("huge").size(), 1u);
}

TEST_F(SerialWebRequests, TheStartLineCutsAHouseMap) {
    mServices.setAnswer("upload", "OK");
    testing::internal::CaptureStdout();
    int h = startWebRequestSerial("POST", actionURL("upload").c_str(),
                                  "email=x&house_map=1,2,3,4,5&tail=9");
    EXPECT_EQ(stepUntilDone(h), 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[POST " + actionURL("upload") + " email=x&house_map=...]\n\n"),
              std::string::npos);
    ASSERT_EQ(mServices.numRequests(), 1);
    EXPECT_EQ(mServices.request(0).param("tail"), "9");
}

// The flags latch for the rest of a run, so each case runs as a run of its own.
TEST_F(SerialWebRequests, ShutdownKeepsItsNoticeAndNoStepReturnsOneAgain) {
    mServices.setBehaviour("status", LoopbackWebServices::shutdown, 0, 1, "Back at noon");
    mServices.setAnswer("after", "fine OK");
    // The word inside a single line is enough to set the shutdown flag, but there is no further
    // line to take a notice from, so shutdownMessage stays NULL.
    mServices.setAnswer("single", "xSHUTDOWNx on one line");
    std::string report = runInChild([&] {
        int single = startWebRequestSerial("GET", actionURL("single").c_str(), NULL);
        bool seenAlone = stepWhileNot(single, [] { return getServerShutdown() != 0; });
        std::string alone = (shutdownMessage == NULL) ? "<none>" : shutdownMessage;
        int h = startWebRequestSerial("GET", actionURL("status").c_str(), NULL);
        bool seen = stepWhileNot(h, [] { return getServerShutdown() != 0; });
        int again = stepWebRequestSerial(h);
        int after = startWebRequestSerial("GET", actionURL("after").c_str(), NULL);
        // After a shutdown the body can still arrive although step no longer returns 1, so the
        // wait looks at the result and not at the return value.
        bool answered = stepWhileNot(after, [&] { return resultOf(after) == "fine OK"; });
        int steps = 0;
        for (int i = 0; i < 20; i++) {
            // Adds up twenty return values: 20 if each step still reported done, 0 if none did.
            steps += stepWebRequestSerial(after);
        }
        std::string message = (shutdownMessage == NULL) ? "<none>" : shutdownMessage;
        freeSerialWebRequests();
        return std::to_string(seenAlone) + " [" + alone + "] " + std::to_string(seen) + " " +
               std::to_string(again) + " " + std::to_string(answered) + " " +
               std::to_string(steps) + " " + std::to_string(getPermadead()) + " [" + message +
               "]";
    });
    // In order: flag seen, no notice from the single line, flag seen for the status request, step
    // 0, later body arrived, step sum 0, not permadead, and the notice. The later answer must not
    // have replaced or freed that notice.
    EXPECT_EQ(report, "1 [<none>] 1 0 1 0 0 [Back at noon]");
}

TEST_F(SerialWebRequests, PermadeadLatchesWithoutANotice) {
    mServices.setBehaviour("status", LoopbackWebServices::permadead);
    std::string report = runInChild([&] {
        int h = startWebRequestSerial("GET", actionURL("status").c_str(), NULL);
        bool seen = stepWhileNot(h, [] { return getPermadead() != 0; });
        int again = stepWebRequestSerial(h);
        std::string message = (shutdownMessage == NULL) ? "<none>" : shutdownMessage;
        freeSerialWebRequests();
        // Reads as flag seen, step 0, no shutdown, no notice: permadead is a flag of its own and
        // does not set the shutdown flag too.
        return std::to_string(seen) + " " + std::to_string(again) + " " +
               std::to_string(getServerShutdown()) + " [" + message + "]";
    });
    EXPECT_EQ(report, "1 0 0 [<none>]");
}

TEST_F(SerialWebRequests, SteppingADoneRequestAgainLeavesALaterOneRunning) {
    mServices.setAnswer("one", "1 OK");
    mServices.setBehaviour("slow", LoopbackWebServices::neverAnswer);
    int one = startWebRequestSerial("GET", actionURL("one").c_str(), NULL);
    ASSERT_EQ(stepUntilDone(one), 1);
    int slow = startWebRequestSerial("GET", actionURL("slow").c_str(), NULL);
    EXPECT_EQ(stepWebRequestSerial(slow), 0);
    EXPECT_EQ(currentActiveSerialWebRequest, slow);
    // The finished request reports 1 again. Doing so must not reset currentActiveSerialWebRequest,
    // which by now belongs to the slow one.
    EXPECT_EQ(stepWebRequestSerial(one), 1);
    EXPECT_EQ(currentActiveSerialWebRequest, slow);
    clearWebRequestSerial(slow);
    // Clearing the active request leaves nobody at the head, which the variable shows as -1.
    EXPECT_EQ(currentActiveSerialWebRequest, -1);
}

/*
 * Runs the page through whole requests against a web server on the loopback address and checks
 * both ends: what the page stores and reports, and the raw request line the server received. A
 * test builds a page, sets parameters, activates it and then steps it by hand, since the request
 * moves forward only when base_step is called. The queue of web requests and the account key are
 * global, so the fixture resets both after each test. Answers that fail leave a status key and no
 * parts, while signal words end the request with neither an error nor a response.
 */
#include "gameSource/online/serverActionPage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "brassLoom/crypto/hmac_sha1.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/online/serialWebRequests.h"
#include "tests/support/LoopbackWebServices.h"
#include "tests/support/TempDir.h"

namespace {

const char *reflectParts[] = { "serverIP", "serverPort", "requiredVersionNumber",
                               "autoUpdateURL" };

// The page with what the frame driver and the screen would see of it.
class ActionPage : public ServerActionPage {
    public:
        using ServerActionPage::ServerActionPage;
        // Widens access to a protected member; NULL here means the page has no status message to
        // show.
        const char *statusKey() const { return mStatusMessageKey; }
        // The flag is static, so it belongs to all pages together and can be read without one.
        static char waiting() { return sWaiting; }

        // Steps the page once per millisecond until it is done (bounded); false on time-out.
        bool runToEnd(int inTimeoutMs = 5000) {
            // The steady clock keeps the bound right even if the system time is changed while the
            // test runs.
            auto deadline =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(inTimeoutMs);
            while (isActionInProgress() && std::chrono::steady_clock::now() < deadline) {
                base_step();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // Asks the page again instead of reporting how the loop ended, so a request that
            // finishes in the very last step before the deadline still counts as done.
            return !isActionInProgress();
        }
};

// compare clamps the length to the text, so a text shorter than the start gives false and does not
// throw.
bool startsWith(const std::string &inText, const std::string &inStart) {
    return inText.compare(0, inStart.size(), inStart) == 0;
}

// Takes ownership of a new[] string and frees it. NULL becomes the text "<null>", so a missing
// part can be compared like any other value, and delete [] accepts NULL.
std::string take(char *inText) {
    std::string s = (inText == NULL) ? "<null>" : inText;
    delete [] inText;
    return s;
}

// The pages load their icon sprites from a "graphics" folder; without one they do without.
class ServerActionPageTest : public ::testing::Test {
    protected:
        // mDir must be declared before mChdir: members are built in declaration order, and mChdir
        // needs the path. They are destroyed in reverse, so the folder outlives the change into
        // it.
        ServerActionPageTest() : mChdir(mDir.path()) {}
        ~ServerActionPageTest() override {
            // The destructor body runs before the members are destroyed, so leftover requests are
            // released while the loopback server still exists.
            freeSerialWebRequests();
            setAccountKey(NULL);
        }

        TempDir mDir;
        ScopedChdir mChdir;
        LoopbackWebServices mServices;
};

}  // namespace

TEST_F(ServerActionPageTest, ReflectEndToEndStoresTheNamedParts) {
    ActionPage page(mServices.url().c_str(), "reflect", 4, reflectParts);
    page.setActionParameter("email", "a%40b.c");
    page.base_makeActive(true);
    EXPECT_TRUE(page.isActionInProgress());
    EXPECT_TRUE(ActionPage::waiting());
    ASSERT_TRUE(page.runToEnd());
    EXPECT_FALSE(ActionPage::waiting());
    ASSERT_TRUE(page.isResponseReady());
    EXPECT_FALSE(page.isError());
    EXPECT_EQ(page.statusKey(), nullptr);

    EXPECT_EQ(take(page.getResponse("serverIP")), "127.0.0.1");
    EXPECT_EQ(page.getResponseInt("serverPort"), 8005);
    EXPECT_EQ(page.getResponseDouble("requiredVersionNumber"), 20);
    EXPECT_EQ(take(page.getResponse("autoUpdateURL")), mServices.url("/update.php"));
    // Part names are case-sensitive. An unknown name gives NULL as text and -1 as a number, so a
    // real -1 cannot be told from a missing part.
    EXPECT_EQ(take(page.getResponse("serverip")), "<null>");
    EXPECT_EQ(page.getResponseInt("nothing"), -1);
    EXPECT_EQ(page.getResponseDouble("nothing"), -1);
    EXPECT_EQ(page.getNumResponseParts(), 4);
    // Indexes count from zero, so 1 is serverPort. With four parts, 4 is the first index past the
    // end and gives NULL, as does a negative one.
    EXPECT_EQ(take(page.getResponse(1)), "8005");
    EXPECT_EQ(take(page.getResponse(4)), "<null>");
    EXPECT_EQ(take(page.getResponse(-1)), "<null>");

    ASSERT_EQ(mServices.numRequests(), 1);
    EXPECT_EQ(mServices.request(0).param("email"), "a@b.c");
    EXPECT_TRUE(startsWith(mServices.request(0).raw,
                           "GET /server.php?action=reflect&email=a%40b.c HTTP/1.0\r\n"));
}

TEST_F(ServerActionPageTest, AnswersThatAreNotGoodSetAStatusAndStoreNothing) {
    struct Case { std::string body; bool freeForm; const char *status; };
    // In order: the closing OK is missing; five parts instead of four; "80 05" splits into two
    // tokens and again makes five; DENIED counts even inside a longer word; then DENIED alone,
    // blank and empty bodies. The last body is a well-formed free-form answer of 2097152 digits
    // and OK, refused all the same, which leaves its size as the difference.
    const Case cases[] = {
        {"1.2.3.4\n8005\n20\nhttp://u", false, "err_badServerResponse"},
        {"1.2.3.4\n8005\n20\nhttp://u\nfifth\nOK", false, "err_badServerResponse"},
        {"1.2.3.4\n80 05\n20\nhttp://u\nOK", false, "err_badServerResponse"},
        {"1.2.3.4\n8005\n20\nUNDENIEDX\nOK", false, "requestDenied"},
        {"DENIED", true, "requestDenied"},
        {" \r\n\n ", false, "err_badServerResponse"},
        {" \r\n\n ", true, "err_badServerResponse"},
        {"", true, "err_badServerResponse"},
        {std::string(2 * 1024 * 1024, '7') + "\nOK", true, "err_badServerResponse"},
    };
    for (const Case &c : cases) {
        // The cut keeps a failure message readable, because one body is two megabytes long.
        SCOPED_TRACE(c.body.substr(0, 40));
        mServices.setAnswer("reflect", c.body);
        // Both kinds of page are built for each case, but only the chosen one is activated, so the
        // other sends nothing.
        ActionPage named(mServices.url().c_str(), "reflect", 4, reflectParts);
        ActionPage freeForm(mServices.url().c_str(), "reflect");
        ActionPage &page = c.freeForm ? freeForm : named;
        page.base_makeActive(true);
        ASSERT_TRUE(page.runToEnd());
        EXPECT_FALSE(page.isResponseReady());
        EXPECT_TRUE(page.isError());
        EXPECT_STREQ(page.statusKey(), c.status);
        EXPECT_EQ(page.getNumResponseParts(), 0);
        EXPECT_FALSE(ActionPage::waiting());
    }
}

// Without part names the page takes whatever number of tokens comes before OK, here two.
TEST_F(ServerActionPageTest, FreeFormPartsSignalWordsAndNumbersPastInt) {
    mServices.setAnswer("get_sequence_number", "17 99999999999 OK");
    ActionPage page(mServices.url().c_str(), "get_sequence_number");
    page.base_makeActive(true);
    ASSERT_TRUE(page.runToEnd());
    ASSERT_TRUE(page.isResponseReady());
    EXPECT_EQ(page.getNumResponseParts(), 2);
    EXPECT_EQ(take(page.getResponse(0)), "17");
    const char *parts[] = { "number", "big" };
    // Naming the parts drops the response already held, so the request has to be sent again before
    // the names can be used.
    page.setResponsePartNames(2, parts);
    EXPECT_FALSE(page.isResponseReady());
    page.startRequest();
    ASSERT_TRUE(page.runToEnd());
    EXPECT_EQ(page.getResponseInt("number"), 17);
    // 99999999999 is larger than 2147483647, so reading it as int gives -1, while a double holds
    // it exactly.
    EXPECT_EQ(page.getResponseInt("big"), -1);
    EXPECT_EQ(page.getResponseDouble("big"), 99999999999.0);

    mServices.setAnswer("get_sequence_number", "MOVED elsewhere OK");
    // A signal word ends the request before the parts are read: the signal is set, but the page is
    // neither ready nor in error, even though the answer ends in OK.
    page.addServerErrorStringSignal("MOVED", "moved");
    page.startRequest();
    ASSERT_TRUE(page.runToEnd());
    EXPECT_TRUE(page.checkSignal("moved"));
    EXPECT_FALSE(page.isResponseReady());
    EXPECT_FALSE(page.isError());
}

TEST_F(ServerActionPageTest, AParameterSetTwiceIsSentOnceAtTheEnd) {
    mServices.setAnswer("probe", "OK");
    ActionPage page(mServices.url().c_str(), "probe");
    page.setActionParameter("email", "first");
    page.setActionParameter("number", 12);
    // Setting a name again removes the old entry and appends the new one, so email moves behind
    // number: number=12&email=second.
    page.setActionParameter("email", "second");
    page.base_makeActive(true);
    ASSERT_TRUE(page.runToEnd());
    EXPECT_TRUE(page.isResponseReady());
    ASSERT_EQ(mServices.numRequests(), 1);
    EXPECT_TRUE(startsWith(mServices.request(0).raw,
                           "GET /server.php?action=probe&number=12&email=second HTTP/1.0\r\n"));

    // Clearing removes the parameters but not the action, which is renamed separately. The next
    // request line therefore carries the action alone.
    page.clearActionParameters();
    page.setActionName("other");
    mServices.setAnswer("other", "OK");
    page.startRequest();
    ASSERT_TRUE(page.runToEnd());
    EXPECT_TRUE(startsWith(mServices.request(1).raw,
                           "GET /server.php?action=other HTTP/1.0\r\n"));
}

TEST_F(ServerActionPageTest, ActivationWithoutFreshKeepsTheRunningRequest) {
    mServices.setBehaviour("reflect", LoopbackWebServices::neverAnswer);
    ActionPage page(mServices.url().c_str(), "reflect", 4, reflectParts);
    page.base_makeActive(true);
    // Steps until the server has received the request, so that the page is known to be waiting for
    // an answer. The count bounds the wait if nothing arrives.
    for (int i = 0; i < 2000 && mServices.numRequests() < 1; i++) {
        page.base_step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(mServices.numRequests(), 1);
    page.base_makeNotActive();
    // Without the fresh flag the page goes on with the request it already has, and the queue still
    // holds an active handle.
    page.base_makeActive(false);
    EXPECT_TRUE(page.isActionInProgress());
    EXPECT_EQ(currentActiveSerialWebRequest != -1, true);

    // A fresh activation starts over: the old request leaves the queue.
    mServices.setBehaviour("reflect", LoopbackWebServices::answer);
    page.base_makeActive(true);
    ASSERT_TRUE(page.runToEnd());
    EXPECT_TRUE(page.isResponseReady());
    // The count includes the first request, which was received but never answered.
    EXPECT_EQ(mServices.numRequests(), 2);
}

TEST_F(ServerActionPageTest, AVanishedHandleIsAnError) {
    mServices.setBehaviour("reflect", LoopbackWebServices::neverAnswer);
    ActionPage page(mServices.url().c_str(), "reflect", 4, reflectParts);
    page.base_makeActive(true);
    page.base_step();
    // Empties the queue while the page still holds its handle. The next step finds the handle gone
    // and must end in an error instead of waiting forever.
    freeSerialWebRequests();
    page.base_step();
    EXPECT_FALSE(page.isActionInProgress());
    EXPECT_TRUE(page.isError());
    EXPECT_STREQ(page.statusKey(), "err_webRequest");
    EXPECT_FALSE(ActionPage::waiting());
}

TEST_F(ServerActionPageTest, DestroyingThePageFreesTheQueueForOthers) {
    mServices.setBehaviour("reflect", LoopbackWebServices::neverAnswer);
    {
        // The inner scope destroys the page in the middle of a request. If its handle stayed in
        // the queue, the unanswered request would hold up the next page until runToEnd timed out.
        ActionPage gone(mServices.url().c_str(), "reflect", 4, reflectParts);
        gone.base_makeActive(true);
        gone.base_step();
    }
    mServices.setAnswer("probe", "OK");
    ActionPage page(mServices.url().c_str(), "probe");
    page.base_makeActive(true);
    ASSERT_TRUE(page.runToEnd());
    EXPECT_TRUE(page.isResponseReady());
}

TEST_F(ServerActionPageTest, SignedFormValuesUseThePureKeyAndTheSequenceNumber) {
    ActionPage page(mServices.url().c_str(), "probe");
    // Signing needs a key first; before that the call just prints a message, which is captured
    // here to be compared.
    testing::internal::CaptureStdout();
    page.setParametersFromString("name", "two words");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "HmacKey not set before calling setParametersFromString\n");

    setAccountKey("ab-cd");
    // Must come after the account key is set and before setParametersFromString, which needs the
    // key derived here.
    page.setupRequestParameterSecurity();
    page.setParametersFromString("name", "two words");
    mServices.setAnswer("probe", "OK");
    page.base_makeActive(true);
    ASSERT_TRUE(page.runToEnd());
    ASSERT_EQ(mServices.numRequests(), 1);
    WebServiceRequest r = mServices.request(0);
    // The signing key is the account key without hyphens and in capitals, followed by the sequence
    // number the request itself carries: "ab-cd" gives ABCD plus that number.
    std::string key = "ABCD" + r.param("request_sequence_number");
    EXPECT_EQ(r.param("name"), "two words");
    EXPECT_NE(r.raw.find("&name=two+words&"), std::string::npos);
    // The signature covers the plain text "two words", not the form-encoded "two+words" that is
    // sent. A receiver has to decode before checking it.
    EXPECT_EQ(r.param("name_hmac"), take(hmac_sha1(key.c_str(), "two words")));
    EXPECT_EQ(r.param("request_tag").size(), 40u);
}

/*
 * Checks the poll page from its text functions up to a signed vote. The first tests feed the
 * answer parser and the question wrapper with tables of cases. The page tests then drive a real
 * page against a loopback server: activation sends the poll query, base_step moves the request
 * along, and a click on the submit button sends the vote through the same request handle. Each
 * path ends either with a poll on show or with the "done" signal. Email and account key are global
 * and must be set before the page is activated.
 */
#include "gameSource/online/pollPage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "brassLoom/crypto/hmac_sha1.h"
#include "gameSource/toolkit/messageDrawing.h"
#include "tests/gameSource/toolkit/toolkitFixture.h"
#include "tests/support/LoopbackWebServices.h"

namespace {

// The page with what the tests look at.
class TestPollPage : public PollPage {
    public:
        using PollPage::PollPage;
        // These accessors hand out what the page itself holds, so a pointer taken from them must
        // not be used after the next activation.
        const char *question() const { return mQuestion; }
        RadioButtonSet *answers() const { return mAnswerButtons; }
        TextButton *submit() { return &mSubmitButton; }
        int pollID() const { return mPollID; }
        // -1 is the handle value for no request. It serves the query and the vote alike, since the
        // page runs one at a time.
        bool requestRunning() const { return mWebRequest != -1; }
        static char waiting() { return sWaiting; }

        // Frames until the request has ended (bounded); false on time-out.
        bool runRequest(int inTimeoutMs = 5000) {
            auto deadline =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(inTimeoutMs);
            while (requestRunning() && std::chrono::steady_clock::now() < deadline) {
                base_step();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // Read from the handle and not from the clock, so a request that ends in the last
            // permitted step still counts.
            return !requestRunning();
        }
};

// Copies everything into standard types and frees the parser's arrays, so the table can compare by
// value. The id is preset to -99 and a missing question becomes "<null>", which makes outputs left
// unwritten visible.
std::vector<std::string> answersOf(const char *inBody, bool *outIsPoll, int *outID,
                                   std::string *outQuestion) {
    char *question = NULL;
    SimpleVector<char *> answers;
    *outID = -99;
    *outIsPoll = parsePollAnswer(inBody, outID, &question, &answers);
    std::vector<std::string> result;
    for (int i = 0; i < answers.size(); i++) {
        result.push_back(answers.getElementDirect(i));
    }
    *outQuestion = question == NULL ? "<null>" : question;
    delete [] question;
    answers.deallocateStringElements();
    return result;
}

std::string linesOf(int inCount, const std::string &inLine) {
    std::string s;
    for (int i = 0; i < inCount; i++) {
        s += inLine + "\n";
    }
    return s;
}

// Ten units for each byte make widths easy to count: the limit of 900 used below is reached at
// exactly 90 characters.
double tenPerCharacter(const char *inLine, void *) {
    return 10.0 * strlen(inLine);
}

// Wraps with that measure and takes over the returned array, which has to be freed with delete [].
std::string wrapped(const char *inQuestion, int *outLines) {
    char *w = wrapPollQuestion(inQuestion, 900, tenPerCharacter, NULL, outLines);
    std::string s = w;
    delete [] w;
    return s;
}

}  // namespace

TEST(PollAnswer, LinesAroundTheAnswersAndTheCapsDecideWhatIsAPoll) {
    struct Case {
        std::string body;
        bool isPoll;
        int id;
        std::string question;
        std::vector<std::string> answers;
    };
    // The first line is the id, the second the question, and the last is dropped whatever it says,
    // so a poll needs at least four lines. A closing newline counts as an empty last line. Each
    // answer gets a space in front. An id that is no number or overflows reads as 0, while "-4
    // tail" gives -4. DENIED refuses only as the first line. Twenty answers pass and 21 do not.
    // The six bytes before the filler make the last body exactly maxPollAnswerBytes long, which is
    // still accepted.
    const Case cases[] = {
        {"12\nWhich?\nSpring\nOK", true, 12, "Which?", {" Spring"}},
        {"12\nWhich?\nSpring\nAutumn\nOK", true, 12, "Which?", {" Spring", " Autumn"}},
        {"12\nWhich?\nSpring\n", true, 12, "Which?", {" Spring"}},
        {"12\nWhich?\nOK", false, 0, "", {}},
        {"12\nWhich?", false, 0, "", {}},
        {"", false, 0, "", {}},
        {"DENIED", false, 0, "", {}},
        {"DENIED\nWhich?\nSpring\nOK", false, 0, "", {}},
        {"12\nIs it DENIED?\nDENIED\nOK", true, 12, "Is it DENIED?", {" DENIED"}},
        {"x\nWhich?\nA\nOK", true, 0, "Which?", {" A"}},
        {"99999999999\nWhich?\nA\nOK", true, 0, "Which?", {" A"}},
        {"-4 tail\n\n\n\n", true, -4, "", {" ", " "}},
        {"7\nQ\xE9&%\nA\xFF\x01\nOK", true, 7, "Q\xE9&%", {" A\xFF\x01"}},
        {"1\nQ\n" + linesOf(20, "A") + "OK", true, 1, "Q",
         std::vector<std::string>(20, " A")},
        {"1\nQ\n" + linesOf(21, "A") + "OK", false, 0, "", {}},
        {"1\nQ\nA\n" + std::string(maxPollAnswerBytes, 'x'), false, 0, "", {}},
        {"1\nQ\nA\n" + std::string(maxPollAnswerBytes - 6, 'x'), true, 1, "Q", {" A"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body.substr(0, 60));
        bool isPoll = false;
        int id = 0;
        std::string question;
        std::vector<std::string> answers = answersOf(c.body.c_str(), &isPoll, &id, &question);
        EXPECT_EQ(isPoll, c.isPoll);
        if (c.isPoll) {
            EXPECT_EQ(id, c.id);
            EXPECT_EQ(question, c.question);
            EXPECT_EQ(answers, c.answers);
        } else {
            // A refused body must hand out nothing, or callers would have to free outputs after a
            // false result.
            EXPECT_TRUE(answers.empty());
            EXPECT_EQ(question, "<null>");
        }
    }
    int id = 0;
    char *question = NULL;
    SimpleVector<char *> answers;
    EXPECT_FALSE(parsePollAnswer(NULL, &id, &question, &answers));
}

TEST(PollQuestionWrap, BreaksAtTheFirstSpaceOnceALineIsWideEnough) {
    // The wrapped text joins its lines with "##". The line count is checked separately because it
    // cannot be read back from the text: a question may contain "##" of its own, as the last case
    // does, with two of them but only two lines.
    struct Case { std::string question; std::string wrapped; int lines; };
    std::string word89(89, 'a');
    std::string word90(90, 'b');
    std::string wide(300, 'w');
    const Case cases[] = {
        {"short question", "short question", 1},
        {"", "", 1},
        // 89 characters measure 890: the space after them does not break, the next one does.
        {word89 + " x", word89 + " x", 1},
        {word89 + " x y", word89 + " x##y", 2},
        // 90 measure 900: the next space breaks, and each line is trimmed.
        {word90 + " next  line", word90 + "##next  line", 2},
        {word90 + word90 + " " + word90 + " z", word90 + word90 + "##" + word90 + "##z", 3},
        // One word wider than 900 stays whole on its line.
        {wide, wide, 1},
        // The spaces after it start a line of their own, which trims to nothing.
        {"  " + wide + "  ", wide + "##", 2},
        {"a " + wide, "a " + wide, 1},
        {"##~~" + word90 + " ~~", "##~~" + word90 + "##~~", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.question.substr(0, 40));
        int lines = 0;
        EXPECT_EQ(wrapped(c.question.c_str(), &lines), c.wrapped);
        EXPECT_EQ(lines, c.lines);
    }
}

class PollPageTest : public ToolkitTest {
    protected:
        void SetUp() override {
            ToolkitTest::SetUp();
            setUserEmail("vo ter&x@y.z");
            setAccountKey(LoopbackWebServices::testAccountKey);
            // The page gets the server's address when it is constructed, so mServices has to be
            // running by then.
            mPage.reset(new TestPollPage(mServices.url().c_str()));
        }

        void TearDown() override {
            // The page goes first, while the email, the key and the toolkit that it was built on
            // are still there.
            mPage.reset();
            setUserEmail(NULL);
            setAccountKey(NULL);
            ToolkitTest::TearDown();
        }

        // A fresh activation and the frames until its request has ended.
        void activate() {
            mPage->base_makeActive(true);
            // A failed assertion leaves only this helper, not the test that called it, so the
            // checks after a call still run.
            ASSERT_TRUE(mPage->runRequest());
        }

        void clickSubmit() {
            // A full click: the pointer moves onto the submit button, then goes down and up on the
            // same spot. While the button is hidden the same events must have no effect.
            mPage->base_pointerMove(526, -300);
            mPage->base_pointerDown(526, -300);
            mPage->base_pointerUp(526, -300);
        }

        LoopbackWebServices mServices;
        std::unique_ptr<TestPollPage> mPage;
};

TEST_F(PollPageTest, APollIsShownAndTheSignedVoteEndsInDone) {
    mServices.setAnswer("check_for_poll", "31\nWhich season is best?\nSpring\nAutumn\nOK");
    mPage->base_makeActive(true);
    // Activation alone sets the waiting flag and hides the button, before any frame has been
    // stepped.
    EXPECT_TRUE(TestPollPage::waiting());
    EXPECT_FALSE(mPage->submit()->isVisible());
    ASSERT_TRUE(mPage->runRequest());
    EXPECT_FALSE(TestPollPage::waiting());
    EXPECT_FALSE(mPage->isAnySignalSet());
    EXPECT_STREQ(mPage->question(), "Which season is best?");
    EXPECT_EQ(mPage->pollID(), 31);
    ASSERT_NE(mPage->answers(), nullptr);
    EXPECT_EQ(mPage->answers()->getPosition().x, -400);
    // The answers start at 100 - 30 for each line of the question, so a question of one line puts
    // them at 70.
    EXPECT_EQ(mPage->answers()->getPosition().y, 70);
    EXPECT_TRUE(mPage->submit()->isVisible());
    mPage->base_draw({ 0, 0 }, 1280);

    ASSERT_EQ(mServices.numRequests(), 1);
    EXPECT_EQ(mServices.request(0).param("email"), "vo ter&x@y.z");
    EXPECT_EQ(mServices.request(0).raw.rfind(
                  "GET /server.php?action=check_for_poll&email=vo+ter%26x%40y.z HTTP/1.0", 0),
              0u);

    // Items count from 0, so this picks "Autumn", and the vote number sent is 1 as well.
    mPage->answers()->setSelectedItem(1);
    clickSubmit();
    EXPECT_TRUE(mPage->requestRunning());
    EXPECT_FALSE(mPage->submit()->isVisible());
    EXPECT_FALSE(mPage->answers()->isActive());
    EXPECT_TRUE(TestPollPage::waiting());
    // A second click while the vote runs sends nothing more.
    clickSubmit();
    ASSERT_TRUE(mPage->runRequest());
    EXPECT_TRUE(mPage->checkSignal("done"));

    std::vector<WebServiceRequest> votes = mServices.requests("poll_vote");
    ASSERT_EQ(votes.size(), 1u);
    EXPECT_EQ(votes[0].param("poll_id"), "31");
    EXPECT_EQ(votes[0].param("vote_number"), "1");
    EXPECT_EQ(votes[0].hash, WebServiceRequest::hashGood);
    // The vote signs the poll id, the letter v and the vote number as one text. Poll 31 with vote
    // 1 gives "31v1", so a signature fits neither another poll nor another choice.
    char *expected = hmac_sha1(LoopbackWebServices::pureTestAccountKey, "31v1");
    EXPECT_EQ(votes[0].param("hash_value"), expected);
    delete [] expected;
    // Only the signature may travel; the key must not appear anywhere in the request.
    EXPECT_EQ(votes[0].raw.find(LoopbackWebServices::pureTestAccountKey), std::string::npos);
}

TEST_F(PollPageTest, NoPollAndEveryFailureEndInDone) {
    // The cases mix bodies that are no poll with requests that fail in transport. The page treats
    // both the same way: no question, no answers, no button, and the signal to move on.
    struct Case { const char *name; std::string body; LoopbackWebServices::Behaviour how; };
    const Case cases[] = {
        {"three lines", "12\nWhich?\nOK", LoopbackWebServices::answer},
        {"denied", "", LoopbackWebServices::denied},
        {"too many answers", "1\nQ\n" + linesOf(21, "A") + "OK", LoopbackWebServices::answer},
        {"not found", "", LoopbackWebServices::notFound},
        {"closed", "", LoopbackWebServices::closeWithoutHeaders},
    };
    // One page serves all cases, so each round also shows that it can be activated again after a
    // failure.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        mServices.setAnswer("check_for_poll", c.body);
        mServices.setBehaviour("check_for_poll", c.how);
        activate();
        EXPECT_TRUE(mPage->checkSignal("done"));
        EXPECT_EQ(mPage->answers(), nullptr);
        EXPECT_EQ(mPage->question(), nullptr);
        EXPECT_FALSE(mPage->submit()->isVisible());
        EXPECT_FALSE(TestPollPage::waiting());
    }

    // A vote that fails ends in "done" as well.
    mServices.setBehaviour("check_for_poll", LoopbackWebServices::answer);
    // The loop left the query set to close the connection, so it has to answer again before a poll
    // can be shown and voted on.
    mServices.setAnswer("check_for_poll", "5\nQ\nA\nOK");
    mServices.setBehaviour("poll_vote", LoopbackWebServices::closeWithoutHeaders);
    activate();
    ASSERT_NE(mPage->answers(), nullptr);
    clickSubmit();
    ASSERT_TRUE(mPage->runRequest());
    EXPECT_TRUE(mPage->checkSignal("done"));
}

TEST_F(PollPageTest, WithoutAnEmailOrKeyThereIsNoRequest) {
    // The first round lacks the email and the second the key. No step is made in between: "done"
    // has to be set during activation itself, since there is no request whose end could set it
    // later.
    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE(i);
        setUserEmail(i == 0 ? "" : "a@b.c");
        setAccountKey(i == 0 ? LoopbackWebServices::testAccountKey : NULL);
        mPage->base_makeActive(true);
        EXPECT_TRUE(mPage->checkSignal("done"));
        EXPECT_FALSE(mPage->requestRunning());
    }
    EXPECT_EQ(mServices.numRequests(), 0);
}

TEST_F(PollPageTest, ALongQuestionWrapsAndANewPollReplacesTheOldAnswers) {
    std::string longQuestion;
    for (int i = 0; i < 60; i++) {
        longQuestion += "word" + std::to_string(i) + " ";
    }
    mServices.setAnswer("check_for_poll", "8\n" + longQuestion + "\nA\nB\nC\nOK");
    activate();
    ASSERT_NE(mPage->question(), nullptr);
    std::string question = mPage->question();
    int numLines = 1;
    // Counts the breaks and moves two characters past each one. This works because the generated
    // question contains no "##" of its own.
    for (size_t at = question.find("##"); at != std::string::npos;
         at = question.find("##", at + 2)) {
        numLines++;
    }
    EXPECT_GT(numLines, 1);
    EXPECT_EQ(mPage->answers()->getPosition().y, 100 - 30 * numLines);
    // Every line but the last is at least 900 wide, and would not be without its last word.
    std::string rest = question;
    for (int i = 0; i < numLines - 1; i++) {
        size_t end = rest.find("##");
        std::string line = rest.substr(0, end);
        EXPECT_GE(mFont->measureString(line.c_str()), 900) << line;
        // Cutting at the last space removes the word that took the line over the limit. Together
        // the two checks pin the break to the first space at which the line had reached 900,
        // measured with the real font.
        std::string shorter = line.substr(0, line.rfind(' '));
        EXPECT_LT(mFont->measureString(shorter.c_str()), 900) << line;
        rest = rest.substr(end + 2);
    }
    mPage->base_draw({ 0, 0 }, 1280);
    // The alignment is shared by all message drawing, so the page has to leave it centred for
    // whatever is drawn next.
    EXPECT_EQ(getMessageAlign(), alignCenter);

    mServices.setAnswer("check_for_poll", "9\nAgain?\nYes\nOK");
    mPage->base_makeActive(true);
    // The old answers have left the page: events during the request reach nothing deleted.
    EXPECT_EQ(mPage->answers(), nullptr);
    for (int i = 0; i < 3; i++) {
        // The presses run down the column where the three old answers stood, placed by the old
        // question's line count. They come while the new request is still running, when the page
        // has no answers to receive them.
        mPage->base_pointerDown(-400, 100 - 30 * numLines - 40.0f * i);
        mPage->base_pointerUp(-400, 100 - 30 * numLines - 40.0f * i);
    }
    ASSERT_TRUE(mPage->runRequest());
    ASSERT_NE(mPage->answers(), nullptr);
    // The position is worked out again for the new question: one line brings the answers back to
    // 70, with nothing left over from the long one.
    EXPECT_EQ(mPage->answers()->getPosition().y, 70);
    EXPECT_STREQ(mPage->question(), "Again?");
    EXPECT_EQ(mPage->pollID(), 9);
}

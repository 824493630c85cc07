/*
 * Drives a review page as a player would, with key, pointer and frame calls, against a loopback
 * web server and a clipboard held in memory. What is typed goes from the widgets into the settings
 * and then into a signed request; the answer comes back as a status key and as the reviewPosted
 * setting. That setting decides at the next activation whether the page offers a first post or an
 * update and a removal. Requests move forward only while frames run, so a test has to keep calling
 * frame until the page is idle.
 */
#include "gameSource/online/reviewPage.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>

#include "brassLoom/crypto/hmac_sha1.h"
#include "brassLoom/crypto/sha1.h"
#include "brassLoom/game/osServices.h"
#include "brassLoom/game/platforms/SDL/clipboard.h"
#include "brassLoom/util/SettingsManager.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/online/serialWebRequests.h"
#include "gameSource/toolkit/spellCheck.h"
#include "tests/gameSource/online/onlineTestSupport.h"
#include "tests/gameSource/toolkit/toolkitFixture.h"
#include "tests/support/LoopbackWebServices.h"

namespace {

// Keeps the clipboard text in a string that tests can read and set directly. getText hands out a
// fresh copy that the caller must free, so mText can change afterwards without touching it.
class MemoryClipboard : public ClipboardBackend {
    public:
        bool isSupported() override { return mSupported; }
        char *getText() override { return stringDuplicate(mText.c_str()); }
        bool setText(const char *inText) override {
            mText = inText;
            return true;
        }
        std::string mText;
        bool mSupported = true;
};

// Takes over a new[] string and frees it after copying. NULL becomes "<null>", so a comparison
// with an empty string still fails for it.
std::string take(char *inText) {
    std::string s = inText == NULL ? "<null>" : inText;
    delete [] inText;
    return s;
}

std::string setting(const char *inKey) {
    return take(SettingsManager::getSettingContents(inKey, "<none>"));
}

// Opens the page's protected widgets and status to the tests. The pointers belong to the page and
// die with it, so they are fetched again after mPage is reset.
class TestReviewPage : public ReviewPage {
    public:
        using ReviewPage::ReviewPage;
        TextField *name() { return &mReviewNameField; }
        TextArea *text() { return &mReviewTextArea; }
        RadioButtonSet *choice() { return mRecommendChoice; }
        TextButton *post() { return &mPostButton; }
        TextButton *back() { return &mBackButton; }
        static char waiting() { return sWaiting; }
        TextButton *remove() { return &mRemoveButton; }
        TextButton *copyButton() { return &mCopyButton; }
        TextButton *pasteButton() { return &mPasteButton; }
        TextButton *clearButton() { return &mClearButton; }
        CheckboxButton *spellCheckBox() { return &mSpellcheckButton; }
        const char *statusKey() const { return mStatusMessageKey; }
        char statusIsError() const { return mStatusError; }
};

class ReviewPageTest : public ToolkitTest {
    protected:
        void SetUp() override {
            ToolkitTest::SetUp();
            setMainFontReview(mFont.get());
            // mkdir fails if the folder is already there, so each test needs a current folder
            // without settings left by another test.
            ASSERT_EQ(mkdir("settings", 0755), 0);
            setUserEmail("re viewer@x.y");
            setAccountKey(LoopbackWebServices::testAccountKey);
            setClipboardBackend(&mClipboard);
            mPage.reset(new TestReviewPage(mServices.url().c_str()));
        }

        void TearDown() override {
            // The page goes first, while the request queue, clipboard and font it may use are
            // still in place. The globals are then set back to NULL, since mClipboard and the font
            // belong to this fixture and would otherwise be left as dangling pointers.
            mPage.reset();
            TextField::unfocusAll();
            freeSerialWebRequests();
            setClipboardBackend(NULL);
            setUserEmail(NULL);
            setAccountKey(NULL);
            setMainFontReview(NULL);
            ToolkitTest::TearDown();
        }

        // One turn of the game loop. Tests that type or change the clipboard call it before
        // looking at button visibility, which the page brings up to date as frames run.
        void frame() {
            mPage->base_step();
            mPage->base_draw({ 0, 0 }, 1280);
        }

        // Frames until the page's request has ended (bounded); false on time-out.
        bool runRequests(int inTimeoutMs = 5000) {
            // The steady clock keeps the time-out right even if the system time is changed during
            // a test.
            auto deadline =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(inTimeoutMs);
            while (mPage->isActionInProgress() && std::chrono::steady_clock::now() < deadline) {
                frame();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // Runs once more even if the page was idle from the start. The result is read after
            // this frame, so a follow-up request that it starts makes the function return false.
            frame();
            return !mPage->isActionInProgress();
        }

        // Sends move, down and up at the button's own position, so the press takes the same way
        // through the page as a real one. It does not check visibility; a test that depends on it
        // must do so first.
        void click(Button *inButton) {
            doublePair at = inButton->getPosition();
            mPage->base_pointerMove((float)at.x, (float)at.y);
            mPage->base_pointerDown((float)at.x, (float)at.y);
            mPage->base_pointerUp((float)at.x, (float)at.y);
        }

        void type(const std::string &inText) {
            for (char c : inText) {
                // The cast keeps bytes above 127 from turning negative where char is signed. Tab
                // and carriage return are sent as plain keys too, which is how tests change fields
                // and break lines.
                mPage->base_keyDown((unsigned char)c);
                mPage->base_keyUp((unsigned char)c);
            }
        }

        // The width a post button has with the label of that key.
        double widthWithLabel(const char *inKey) {
            // Tests tell the labels apart by button width. This works as long as the two
            // translated labels do not come out equally wide.
            TextButton b(mFont.get(), 0, 0, translate(inKey));
            return b.getWidth();
        }

        MemoryClipboard mClipboard;
        LoopbackWebServices mServices;
        std::unique_ptr<TestReviewPage> mPage;
};

}  // namespace

TEST(PastedText, LineFeedsBecomeCarriageReturnsAndTheFilterHoldsForEveryByte) {
    // The carriage return is on the allowed list, so converted line breaks survive the filter. In
    // the third case CR LF gives one break and the lone line feed a second, hence "a\r\rb\r". In
    // the fourth, LF followed by CR is not a pair and gives two. In the fifth, z and the angle
    // brackets fall out but the b between them stays.
    const char *allowed = "ab \r";
    struct Case { const char *clipboard; const char *kept; };
    const Case cases[] = {
        {"a\nb", "a\rb"},
        {"a\r\nb", "a\rb"},
        {"a\r\n\nb\r", "a\r\rb\r"},
        {"a\n\rb", "a\r\rb"},
        {"ab\x01\t\xE9\xFFz<b>", "abb"},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.clipboard);
        EXPECT_EQ(take(filterPastedText(c.clipboard, allowed)), c.kept);
    }
    // Conversion does not exempt a break from the filter: without a carriage return in the allowed
    // list it is dropped. A NULL list turns filtering off, so even the control byte 1 is kept
    // while line feeds are still converted.
    EXPECT_EQ(take(filterPastedText("a\r\nb", "ab")), "ab");
    EXPECT_EQ(take(filterPastedText("a\nb\x01", NULL)), "a\rb\x01");
}

TEST_F(ReviewPageTest, ANameOfSpacesHidesPost) {
    mPage->base_makeActive(true);
    EXPECT_FALSE(mPage->post()->isVisible());
    EXPECT_FALSE(mPage->remove()->isVisible());
    EXPECT_TRUE(mPage->name()->isFocused());
    type("   ");
    frame();
    EXPECT_FALSE(mPage->post()->isVisible());
    // The name is now four spaces and an x; one character that is not a space is enough to bring
    // the button back.
    type(" x");
    frame();
    EXPECT_TRUE(mPage->post()->isVisible());
    // Tab and Enter move between the name and the text.
    type("\t");
    EXPECT_TRUE(mPage->text()->isFocused());
    type("\t");
    EXPECT_TRUE(mPage->name()->isFocused());
    type("\r");
    EXPECT_TRUE(mPage->text()->isFocused());
    EXPECT_EQ(mServices.numRequests(), 0);
}

TEST_F(ReviewPageTest, TwoLinesGoOutWithALineFeedSignedOverTheConvertedText) {
    mPage->base_makeActive(true);
    type("Ann Lee");
    type("\t");
    type("Good game.\rWould play again & again!");
    // Item 1 is the choice stored and sent as 0, so the index and the score run in opposite
    // directions here.
    mPage->choice()->setSelectedItem(1);
    frame();
    click(mPage->post());
    EXPECT_FALSE(mPage->post()->isVisible());
    EXPECT_FALSE(mPage->name()->isActive());
    EXPECT_FALSE(mPage->text()->isActive());
    // Saved before the request.
    EXPECT_EQ(setting("reviewName"), "Ann Lee");
    // The setting keeps the carriage return that the text area uses, while the request below must
    // carry a line feed. The hash has to match the text as sent, so the conversion must come
    // before the signing.
    EXPECT_EQ(setting("reviewText"), "Good game.\rWould play again & again!");
    EXPECT_EQ(setting("reviewRecommend"), "0");
    ASSERT_TRUE(runRequests());

    std::vector<WebServiceRequest> posts = mServices.requests("submit_review");
    ASSERT_EQ(posts.size(), 1u);
    const WebServiceRequest &r = posts[0];
    EXPECT_EQ(r.param("email"), "re viewer@x.y");
    EXPECT_EQ(r.param("review_score"), "0");
    EXPECT_EQ(r.param("review_name"), "Ann Lee");
    EXPECT_EQ(r.param("review_text"), "Good game.\nWould play again & again!");
    EXPECT_EQ(r.hash, WebServiceRequest::hashGood);
    // Fixes the order of the fields as well as their values, with the hash last.
    std::vector<std::string> order;
    for (const auto &p : r.params) {
        order.push_back(p.first);
    }
    EXPECT_EQ(order, (std::vector<std::string>{ "action", "email", "review_score",
                                                "review_name", "review_text",
                                                "hash_value" }));
    EXPECT_STREQ(mPage->statusKey(), "reviewPosted");
    EXPECT_FALSE(mPage->statusIsError());
    EXPECT_EQ(setting("reviewPosted"), "1");
    // Widgets stay inactive until the page is made active again.
    EXPECT_FALSE(mPage->text()->isActive());
    // Further frames after the answer must not send the same review again.
    for (int i = 0; i < 10; i++) {
        frame();
    }
    EXPECT_EQ(mServices.numRequests(), 1);

    // Back again: the button offers an update, which is reported as one.
    mPage->base_makeActive(true);
    EXPECT_EQ(mPage->post()->getWidth(), widthWithLabel("updateButton"));
    EXPECT_TRUE(mPage->remove()->isVisible());
    // With a name already filled in, the focus starts in the text and not in the name.
    EXPECT_TRUE(mPage->text()->isFocused());
    click(mPage->post());
    ASSERT_TRUE(runRequests());
    EXPECT_STREQ(mPage->statusKey(), "reviewUpdated");
}

TEST_F(ReviewPageTest, PasteTurnsLineFeedsIntoLineBreaksAndCopyTakesTheText) {
    mPage->base_makeActive(true);
    type("\t");
    frame();
    ASSERT_TRUE(mPage->pasteButton()->isVisible());
    // Covers both line endings and three kinds of bytes the area does not take: a control byte,
    // angle brackets and a byte above 127.
    mClipboard.mText = "one\ntwo\r\nthree\x01<\xE9>";
    click(mPage->pasteButton());
    EXPECT_EQ(take(mPage->text()->getText()), "one\rtwo\rthree");
    // Emptied first, so the text found afterwards can only have come from the copy button. Copy
    // leaves the carriage returns as they are and does not turn them back into line feeds.
    mClipboard.mText = "";
    click(mPage->copyButton());
    EXPECT_EQ(mClipboard.mText, "one\rtwo\rthree");

    // A huge clipboard fills the area only to its limit.
    mClipboard.mText = std::string(20000, 'a');
    // The area already holds text, and the limit of 5000 applies to the total and not to the
    // pasted part alone.
    click(mPage->pasteButton());
    EXPECT_EQ(take(mPage->text()->getText()).size(), 5000u);
    EXPECT_TRUE(mPage->text()->isAtLimit());
    frame();
}

TEST_F(ReviewPageTest, BackDuringAPostFreesTheQueueForTheNextRequest) {
    mServices.setBehaviour("submit_review", LoopbackWebServices::neverAnswer);
    mPage->base_makeActive(true);
    type("Bo");
    frame();
    click(mPage->post());
    ASSERT_TRUE(mPage->isActionInProgress());
    // Back has to come while the server already holds the request, so frames run until it has been
    // counted. With 5000 rounds of at least one millisecond, the wait is bounded at roughly five
    // seconds or somewhat more.
    for (int i = 0; i < 5000 && mServices.numRequests() == 0; i++) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(mServices.numRequests(), 1);
    click(mPage->back());
    EXPECT_TRUE(mPage->checkSignal("back"));
    EXPECT_FALSE(mPage->isActionInProgress());
    // The flag is static and outlives a single page, so leaving it set would carry over to the
    // next one.
    EXPECT_FALSE(TestReviewPage::waiting());

    // The queue runs one request at a time. If Back had left the unanswered post at its head, this
    // request would never be sent.
    std::string url = mServices.url() + "?action=get_sequence_number&email=a";
    int next = startWebRequestSerial("GET", url.c_str(), NULL);
    EXPECT_EQ(onlineTest::stepUntilDone(next), 1);
    EXPECT_EQ(take(getWebResultSerial(next)), "5\nOK");
    clearWebRequestSerial(next);
}

TEST_F(ReviewPageTest, RemovalFetchesANumberSignsItAndTheNextVisitOffersPost) {
    // Stored before the activation, because that is when the page reads whether a review exists
    // and shows the remove button.
    SettingsManager::setSetting("reviewPosted", 1);
    SettingsManager::setSetting("reviewName", "Cy");
    // The number stands on the first line of the answer and must return unchanged in the removal's
    // sequence_number.
    mServices.setAnswer("get_sequence_number", "41\nOK");
    mPage->base_makeActive(true);
    ASSERT_TRUE(mPage->remove()->isVisible());
    click(mPage->remove());
    EXPECT_FALSE(mPage->remove()->isVisible());
    EXPECT_FALSE(mPage->post()->isVisible());
    ASSERT_TRUE(runRequests());
    // The number's answer started the removal, which the frames ran too.
    ASSERT_TRUE(runRequests());
    std::vector<WebServiceRequest> removals = mServices.requests("remove_review");
    ASSERT_EQ(removals.size(), 1u);
    EXPECT_EQ(removals[0].param("sequence_number"), "41");
    EXPECT_EQ(removals[0].param("email"), "re viewer@x.y");
    EXPECT_EQ(removals[0].hash, WebServiceRequest::hashGood);
    EXPECT_EQ(mServices.requests("get_sequence_number")[0].param("email"), "re viewer@x.y");
    EXPECT_STREQ(mPage->statusKey(), "reviewRemoved");
    EXPECT_FALSE(mPage->statusIsError());
    EXPECT_EQ(setting("reviewPosted"), "0");

    mPage->base_makeActive(true);
    // A new activation clears the status of the last visit, so the message about the removal does
    // not linger beside the post button.
    EXPECT_EQ(mPage->statusKey(), nullptr);
    EXPECT_FALSE(mPage->remove()->isVisible());
    EXPECT_TRUE(mPage->post()->isVisible());
    EXPECT_EQ(mPage->post()->getWidth(), widthWithLabel("postButton"));
}

TEST_F(ReviewPageTest, ADeniedPostShowsTheErrorAndKeepsWhatWasTyped) {
    mServices.setBehaviour("submit_review", LoopbackWebServices::denied);
    mPage->base_makeActive(true);
    type("Di");
    frame();
    click(mPage->post());
    ASSERT_TRUE(runRequests());
    EXPECT_STREQ(mPage->statusKey(), "requestDenied");
    EXPECT_TRUE(mPage->statusIsError());
    EXPECT_EQ(setting("reviewPosted"), "<none>");
    EXPECT_EQ(setting("reviewName"), "Di");
}

TEST_F(ReviewPageTest, ANameWithSpacesAndThreeLinesSurviveANewActivation) {
    // Spaces and carriage returns are the characters that a settings reader stopping at the first
    // blank or line would lose.
    SettingsManager::setSetting("reviewName", "Mary Ann Lee");
    SettingsManager::setSetting("reviewText", "First line\rSecond line\rThird, last.");
    SettingsManager::setSetting("reviewRecommend", 0);
    SettingsManager::setSetting("spellCheckOn", 0);
    mPage->base_makeActive(true);
    EXPECT_EQ(take(mPage->name()->getText()), "Mary Ann Lee");
    EXPECT_EQ(take(mPage->text()->getText()), "First line\rSecond line\rThird, last.");
    EXPECT_EQ(mPage->choice()->getSelectedItem(), 1);
    EXPECT_TRUE(mPage->text()->isFocused());
    frame();

    click(mPage->back());
    // Leaving without an edit writes the same values back, so a load and save round trip must not
    // alter them.
    EXPECT_EQ(setting("reviewName"), "Mary Ann Lee");
    EXPECT_EQ(setting("reviewText"), "First line\rSecond line\rThird, last.");
    EXPECT_EQ(setting("reviewRecommend"), "0");
    // The new page is built before reset destroys the old one, so both exist for a moment. Its
    // fields start fresh, which shows that the text comes from the settings and not from the old
    // widgets.
    mPage.reset(new TestReviewPage(mServices.url().c_str()));
    mPage->base_makeActive(true);
    EXPECT_EQ(take(mPage->name()->getText()), "Mary Ann Lee");
    EXPECT_EQ(take(mPage->text()->getText()), "First line\rSecond line\rThird, last.");

    // Stored bytes the fields do not take are dropped, never drawn.
    SettingsManager::setSetting("reviewName", "Ev\xE9<e>\n%&");
    mPage->base_makeActive(true);
    EXPECT_EQ(take(mPage->name()->getText()), "Eve");
    frame();
}

TEST_F(ReviewPageTest, TheSpellCheckBoxIsStoredAndNoClipboardHidesCopyAndPaste) {
    mPage->base_makeActive(true);
    // Nothing is stored yet, so this checks the default, which is on.
    EXPECT_TRUE(mPage->spellCheckBox()->getToggled());
    click(mPage->spellCheckBox());
    EXPECT_FALSE(mPage->spellCheckBox()->getToggled());
    EXPECT_EQ(setting("spellCheckOn"), "0");
    mPage->base_makeActive(true);
    EXPECT_FALSE(mPage->spellCheckBox()->getToggled());

    // Copy, paste and clear only while the text has the focus.
    EXPECT_FALSE(mPage->copyButton()->isVisible());
    EXPECT_FALSE(mPage->clearButton()->isVisible());
    type("\t");
    frame();
    EXPECT_TRUE(mPage->copyButton()->isVisible());
    EXPECT_TRUE(mPage->clearButton()->isVisible());
    type("some text");
    click(mPage->clearButton());
    EXPECT_EQ(take(mPage->text()->getText()), "");

    // The page asks for clipboard support again as it runs, so one frame is enough to hide copy
    // and paste. Clear needs no clipboard and stays.
    mClipboard.mSupported = false;
    frame();
    EXPECT_FALSE(mPage->copyButton()->isVisible());
    EXPECT_FALSE(mPage->pasteButton()->isVisible());
    EXPECT_TRUE(mPage->clearButton()->isVisible());
}

TEST_F(ReviewPageTest, TheWordListLivesAsLongAsThePage) {
    ASSERT_TRUE(mDir.write("us_english_60.txt", "good\nwords\n"));
    mPage->base_makeActive(true);
    ASSERT_TRUE(isSpellCheckReady());
    EXPECT_FALSE(checkWord("bad"));
    // Destroyed on its own here, before a new page is made, so the state between the two pages can
    // be checked.
    mPage.reset();
    EXPECT_FALSE(isSpellCheckReady());

    // The next page loads the list as it is then.
    ASSERT_TRUE(mDir.write("us_english_60.txt", "bad\n"));
    mPage.reset(new TestReviewPage(mServices.url().c_str()));
    mPage->base_makeActive(true);
    EXPECT_TRUE(checkWord("bad"));
    // A word from the old file must be unknown now, which shows that the list was replaced and not
    // added to.
    EXPECT_FALSE(checkWord("good"));
}

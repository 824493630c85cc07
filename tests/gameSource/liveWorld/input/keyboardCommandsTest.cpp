/*
 * Tests what the keyboard does in the live world: chat and slash commands, hint stepping, line
 * history, held keys, view mode and the erasing of a written note. LiveKeyboard is built over a
 * real text field, with its link to the rest of the game made of small lambdas. Messages to the
 * server and some of the link's calls go into the one list mSent, so their order can be checked
 * together; global messages go into mShown. Tests press keys through key() and arrow(), or enter a
 * whole line with say().
 */
#include "gameSource/liveWorld/input/keyboardCommands.h"

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "brassLoom/game/Font.h"
#include "brassLoom/util/TranslationManager.h"
#include "gameSource/content/categoryBank.h"
#include "gameSource/content/emotion.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/transitionBank.h"
#include "gameSource/liveWorld/draw/speechText.h"
#include "gameSource/liveWorld/interface/hintSheets.h"
#include "gameSource/liveWorld/interface/interfaceState.h"
#include "gameSource/liveWorld/interface/notePaper.h"
#include "gameSource/toolkit/textField.h"
#include "tests/support/FakeGameClock.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/HandMadeObject.h"
#include "tests/support/TempDir.h"

namespace {

// The words the commands are recognised by and the texts they show. allyCountMessage has %s where
// the follower message has %d; the count test relies on that mismatch.
const char *languageData =
    "dieCommand \"/die\"\n"
    "fpsCommand \"/fps\"\n"
    "netCommand \"/net\"\n"
    "pingCommand \"/ping\"\n"
    "disconnectCommand \"/disconnect\"\n"
    "familyCommand \"/family\"\n"
    "leaderCommand \"/leader\"\n"
    "followerCommand \"/followers\"\n"
    "allyCommand \"/allies\"\n"
    "unfollowCommand \"/unfollow\"\n"
    "orderCommand \"ORDER,\"\n"
    "familyLabel \"FAMILY\"\n"
    "leaderLabel \"LEADER\"\n"
    "followerLabel \"FOLLOWER\"\n"
    "allyLabel \"ALLY\"\n"
    "noFollowerCountMessage \"NO FOLLOWERS\"\n"
    "oneFollowerCountMessage \"ONE FOLLOWER\"\n"
    "followerCountMessage \"%d FOLLOWERS\"\n"
    "noAllyCountMessage \"NO ALLIES\"\n"
    "oneAllyCountMessage \"ONE ALLY\"\n"
    "allyCountMessage \"ALLIES: %s\"\n";

class Keyboard : public ::testing::Test {
    protected:
        TempDir mDir;
        ScopedChdir mChdir{mDir.path()};
        // Declared before mFont, so the window and its graphics context outlive the font when
        // members are destroyed in reverse order.
        std::unique_ptr<GLTestWindow> mWindow;
        std::unique_ptr<Font> mFont;
        std::unique_ptr<TextField> mSay;
        FakeGameClock mClock{1000};
        GameObjects mPeople;
        HintList mHintList{100};
        SheetLayout mSheets;
        HintSheets mHints{&mSheets, &mHintList, NULL};
        InterfaceState mNotes;
        LiveSwitches mSwitches;
        PingState mPing;
        std::unique_ptr<LiveKeyboard> mKeys;
        std::vector<std::string> mSent;
        std::vector<std::string> mShown;
        bool mConnected = true;
        std::vector<int> mFollowers;

        void SetUp() override {
            // The font picture is loaded from the graphics folder below the current directory,
            // which is an empty temporary one.
            ASSERT_EQ(symlink(sourcePath("data/graphics").c_str(), mDir.file("graphics").c_str()),
                      0);
            // The position in this list is the number sent: /happy is 0 and /sad is 1. The second
            // file has a line for each word.
            mDir.write("settings/emotionWords.ini", "/happy\n/sad");
            mDir.write("settings/emotionObjects.ini", "0\n0");
            initEmotion();
            TranslationManager::setLanguageData(languageData, true);
            // The window has to be open before the font, whose texture needs a graphics context.
            mWindow.reset(new GLTestWindow(64, 64));
            ASSERT_TRUE(mWindow->isOpen()) << mWindow->error();
            mFont.reset(new Font("font_32_64.tga", 6, 16, false, 16));
            mSay.reset(new TextField(mFont.get(), 0, 0, 20, false, NULL, NULL, NULL));
            KeyboardLink link;
            link.hasServerSocket = [this]() { return mConnected; };
            link.send = [this](const char *inM) { mSent.push_back(inM); };
            link.cancelTwinWait = [this]() { mSent.push_back("twinCancel"); };
            link.showGlobalMessage = [this](const char *inM) { mShown.push_back(inM); };
            link.ourLeadershipChain = []() { return SimpleVector<int>(); };
            link.isFollower = [this](LiveObject *, LiveObject *inP) {
                return isFollowerID(inP->id);
            };
            // Followers of the player share its top leader.
            link.getTopLeader = [this](LiveObject *inP) {
                // The player's own id is 1, so a follower gets the same top leader as the player,
                // and another person leads only itself.
                return isFollowerID(inP->id) ? 1 : inP->id;
            };
            link.isExiled = [](LiveObject *, LiveObject *) { return false; };
            link.noteLeaderCommand = []() {};
            link.countSpriteDraws = [](bool) {};
            link.zeroTrafficCounts = [this]() { mSent.push_back("zeroTrafficCounts"); };
            link.forceDisconnect = [this]() { mSent.push_back("forceDisconnect"); };
            link.showPicker = [](bool, doublePair) {};
            link.centreView = [](doublePair) {};
            link.getPickedObject = []() { return 55; };
            mKeys.reset(
                new LiveKeyboard(mSay.get(), &mPeople, &mHints, &mSwitches, &mPing, &mNotes, link));
            mPeople.ourID = 1;
            addPerson(1, 20);
        }
        void TearDown() override {
            // The keyboard holds a pointer to the text field, so it is destroyed first.
            mKeys.reset();
            mSay.reset();
            mPeople.clearLiveObjects();
            freeEmotion();
            TranslationManager::setLanguageData("", true);
        }

        bool isFollowerID(int inID) {
            for (int id : mFollowers) {
                if (id == inID) {
                    return true;
                }
            }
            return false;
        }

        void addPerson(int inID, double inAge) {
            LiveObject p;
            p.id = inID;
            p.age = inAge;
            p.lastAgeSetTime = mClock.now();
            mPeople.insertByAge(std::move(p));
        }

        void key(unsigned char inKey, bool inShift = false, bool inCommand = false) {
            KeyModifiers m;
            m.shift = inShift;
            m.command = inCommand;
            mKeys->keyDown(inKey, m);
        }
        void arrow(int inCode, bool inShift = false, bool inCommand = false) {
            KeyModifiers m;
            m.shift = inShift;
            m.command = inCommand;
            mKeys->specialKeyDown(inCode, m);
        }
        // Enter (13) opens the line if it is closed, and a second Enter submits it. setText
        // replaces what was there, so lines do not run together.
        void say(const char *inLine) {
            if (!mSay->isFocused()) {
                key(13);
            }
            mSay->setText(inLine);
            key(13);
        }
        // getText hands over an array that the caller must delete[].
        std::string chatText() {
            char *t = mSay->getText();
            std::string s = t;
            delete[] t;
            return s;
        }
};

}  // namespace

TEST(ChatLine, TokensJoinedBySingleSpaces) {
    struct Case {
        const char *line, *normal;
    } cases[] = {
        {"hello", "hello"},       {"  a  \tb  ", "a b"}, {"a\x80z\xff" "c", "a z c"},
        {" \t ", ""},             {"", ""},              {"x\x7fy", "x\x7fy"},
    };
    for (const Case &c : cases) {
        char *n = normaliseChatLine(c.line);
        EXPECT_STREQ(n, c.normal) << c.line;
        delete[] n;
    }
}

TEST_F(Keyboard, EnterSaysTheNormalisedLineAndAnEmptyOneNothing) {
    key(13);
    EXPECT_TRUE(mSay->isFocused());
    mSay->setText("  \t ");
    key(13);
    EXPECT_FALSE(mSay->isFocused());
    EXPECT_TRUE(mSent.empty());
    // An empty line closes the field but leaves no trace in the history either.
    EXPECT_EQ(mKeys->sentChatPhrases()->size(), 0);

    say("hello  \tthere");
    EXPECT_EQ(mSent, std::vector<std::string>{"SAY 0 0 hello there#"});
    EXPECT_EQ(chatText(), "");
}

TEST_F(Keyboard, EmotionWordsEmoteOnlyAfterASlash) {
    // Upper case matches the lower-case word in the settings, and the same word without its slash
    // is plain speech.
    say("/HAPPY");
    say("/sad");
    say("sad");
    EXPECT_EQ(mSent, (std::vector<std::string>{"EMOT 0 0 0#", "EMOT 0 0 1#", "SAY 0 0 sad#"}));
}

TEST_F(Keyboard, TypedCommands) {
    say("/die");
    EXPECT_TRUE(mSent.empty()) << "a person of 20 cannot die as a baby";
    // The refused command still enters the history, although nothing was sent.
    EXPECT_EQ(mKeys->sentChatPhrases()->size(), 1);
    mPeople.getOurLiveObject()->age = 1;
    // The trailing space is dropped before the line is compared, so this one is still the command;
    // /dies is a different word and falls through to the hint filter.
    say("/die ");
    say("/dies");
    say("/ping");
    say("/unfollow");
    say("/disconnect");
    say("/fps");
    say("/net");
    // /fps and /dies add nothing to this list. The last entry comes from /net, which starts its
    // traffic counts at zero.
    EXPECT_EQ(mSent, (std::vector<std::string>{"DIE 0 0#", "PING 0 0 1#", "UNFOL 0 0#",
                                                "forceDisconnect", "zeroTrafficCounts"}));
    EXPECT_TRUE(mSwitches.showPing && mPing.waitingForPong);
    EXPECT_DOUBLE_EQ(mPing.pingSentTime, mClock.now());
    EXPECT_TRUE(mSwitches.showFPS);
    EXPECT_TRUE(mSwitches.showNet);
    EXPECT_STREQ(mHints.getFilter(), "dies") << "an unknown slash word filters the hints";
    EXPECT_TRUE(mHints.mForceHintRefresh);

    say("/  ");
    EXPECT_EQ(mHints.getFilter(), nullptr) << "normalised to an empty line: nothing happens";
}

TEST_F(Keyboard, FollowerAndAllyCountsAndLabels) {
    // The player is the only person yet, and does not count as a follower.
    say("/followers");
    addPerson(2, 20);
    addPerson(3, 20);
    mFollowers = {2};
    say("/followers");
    mFollowers = {2, 3};
    say("/followers");
    LiveObject *p = mPeople.getLiveObject(3);
    EXPECT_STREQ(p->currentSpeech.get(), "FOLLOWER");
    // The eight letters of FOLLOWER stay a second longer than the four of ALLY, which get 3 s.
    EXPECT_DOUBLE_EQ(p->speechFadeETATime, mClock.now() + 3 + 1);
    EXPECT_EQ(mPeople.getOurLiveObject()->currentSpeech, nullptr);
    say("/allies");
    EXPECT_STREQ(p->currentSpeech.get(), "ALLY");
    EXPECT_DOUBLE_EQ(p->speechFadeETATime, mClock.now() + 3);
    EXPECT_EQ(mPeople.getOurLiveObject()->currentSpeech, nullptr);
    EXPECT_EQ(mShown, (std::vector<std::string>{"NO FOLLOWERS", "ONE FOLLOWER", "2 FOLLOWERS",
                                                "ALLIES: %s"}))
        << "a translation whose conversions do not match is shown as it stands";

    // Person 2 still carries ALLY from the command before, so the new label shows that the order
    // reached it. The order is also said aloud as ordinary speech.
    mPeople.getLiveObject(2)->followingUs = true;
    say("ORDER, come");
    EXPECT_STREQ(mPeople.getLiveObject(2)->currentSpeech.get(), "FOLLOWER");
    EXPECT_EQ(mSent.back(), "SAY 0 0 ORDER, come#");
}

TEST_F(Keyboard, TabStepsThroughTwelveHints) {
    // A tool (30) with a use on each of twelve differently named things (31 to 42).
    mDir.write("categories/.keep", "");
    mDir.write("transitions/.keep", "");
    char rebuilding = false;
    initCategoryBankStart(&rebuilding);
    // The bank loads in steps, and finishing may come only after the step has returned 1; the same
    // goes for the transitions below.
    while (initCategoryBankStep() < 1) {
    }
    initCategoryBankFinish();
    initTransBankStart(&rebuilding, true, true, true, true);
    while (initTransBankStep() < 1) {
    }
    initTransBankFinish();
    for (int id = 30; id <= 42; id++) {
        HandMadeObject o(id, 0);
        snprintf(o->description, 32, "Thing %d", id);
        ASSERT_EQ(o.fileInBank(), id);
        if (id > 30) {
            // Tool 30 used on thing id leaves the tool as it was and turns the thing into id + 20,
            // which gives one hint per thing.
            addTrans(30, id, 30, id + 20, false, false, false, false, false, false, 0, 0, 0,
                     moveNone, 1, 1, 1, -1, -1, true);
        }
    }
    ASSERT_EQ(mHints.getNumHints(30), 12);

    key(9);
    EXPECT_EQ(mHints.mNextHintIndex, 0) << "no hint shown";
    mHints.mCurrentHintObjectID = 30;
    // Tab with command moves five hints on and wraps around: 9 + 5 = 14, and 14 - 12 = 2.
    mHints.mNextHintIndex = 9;
    key(9, false, true);
    EXPECT_EQ(mHints.mNextHintIndex, 2);
    EXPECT_TRUE(mHints.mTabJustPressed);
    mHints.mNextHintIndex = 0;
    // Shift steps backwards, so 0 wraps to the last hint, 11; the plain Tab after it wraps forward
    // to 0.
    key(9, true);
    EXPECT_EQ(mHints.mNextHintIndex, 11);
    key(9);
    EXPECT_EQ(mHints.mNextHintIndex, 0);
    freeTransBank();
    freeCategoryBank();
    freeObjectBank();
}

TEST_F(Keyboard, HistoryOnTheArrows) {
    say("one");
    say("two");
    say("three");
    // A repeated line is moved to the newest place instead of being stored twice, which leaves
    // two, three, one.
    say("one");
    ASSERT_EQ(mKeys->sentChatPhrases()->size(), 3);
    EXPECT_STREQ(mKeys->sentChatPhrases()->getElementDirect(2), "one");

    arrow(arrowUp);
    EXPECT_TRUE(mSay->isFocused());
    EXPECT_EQ(chatText(), "one");
    arrow(arrowUp);
    EXPECT_EQ(chatText(), "three");
    arrow(arrowUp);
    EXPECT_EQ(chatText(), "two");
    arrow(arrowUp);
    EXPECT_EQ(chatText(), "two") << "nothing older";
    // From the oldest line, two, the way down leads over three and one to the empty line past the
    // newest.
    arrow(arrowDown);
    arrow(arrowDown);
    arrow(arrowDown);
    EXPECT_EQ(chatText(), "");
}

TEST_F(Keyboard, HeldKeysAndBugMessage) {
    key('e');
    key('x');
    key('z');
    EXPECT_TRUE(mKeys->mEKeyDown && mKeys->mXKeyDown);
    EXPECT_FALSE(mKeys->mZKeyDown) << "Z counts only in storefront mode";
    // Opening the chat line with the slash also lets go of the held keys, and the slash itself
    // becomes the first character.
    key('/');
    EXPECT_FALSE(mKeys->mEKeyDown || mKeys->mXKeyDown);
    EXPECT_EQ(chatText(), "/");
    mSay->unfocus();
    // Pressed as a capital and released as a small letter: the key counts as the same one, so it
    // does not stay held when shift changes in between.
    key('X');
    mKeys->keyUp('x');
    EXPECT_FALSE(mKeys->mXKeyDown);

    // While the bug message is up, Enter does not open the chat line; the key % takes the message
    // away.
    mKeys->showBugMessage = 3;
    key(13);
    EXPECT_FALSE(mSay->isFocused());
    key('%');
    EXPECT_EQ(mKeys->showBugMessage, 0);

    // Without a server socket Enter does not open the line.
    mConnected = false;
    key(13);
    EXPECT_FALSE(mSay->isFocused());
}

// "S" starts the speech capture only where it is allowed and not while typing.
TEST_F(Keyboard, SStartsTheSpeechCaptureWhereAllowed) {
    SpeechCapture capture;
    // No capture is attached yet, and the key must cope with that.
    key('S');
    mKeys->speechCapture = &capture;
    key('S');
    EXPECT_FALSE(capture.savingSpeech) << "not allowed";
    capture.savingSpeechEnabled = true;
    key(13);
    key('S');
    EXPECT_FALSE(capture.savingSpeech) << "typing";
    mSay->unfocus();
    // Set beforehand, so that the start of a capture can be seen to clear it.
    capture.savingSpeechMask = true;
    key('S');
    EXPECT_TRUE(capture.savingSpeech && capture.savingSpeechColor);
    EXPECT_FALSE(capture.savingSpeechMask);
    // The capture is local to this test and ends before the keyboard does, so it is detached.
    mKeys->speechCapture = NULL;
}

TEST_F(Keyboard, ViewModeMovesTheCameraByCells) {
    key('V');
    EXPECT_TRUE(mSent.empty()) << "view mode is off without the setting";
    mKeys->vogAllowed = true;
    // The fractions show how cells are made. Moves cut them off: 3.7 + 10 gives 13 and -2.2 + 1
    // gives -1. The picker rounds: 3.7 gives 4.
    mPeople.getOurLiveObject()->currentPos = {3.7, -2.2};
    key('V');
    EXPECT_TRUE(mKeys->viewMode()->vogMode);
    // Shift and command together make the step ten cells. The next move starts again from the
    // player's position, not from 13.
    arrow(arrowRight, true, true);
    arrow(arrowUp);
    // In view mode a typed line goes out as VOGT instead of SAY.
    say("look");
    mKeys->pickerActed();
    key('M');
    key('V');
    EXPECT_EQ(mSent, (std::vector<std::string>{"VOGS 0 0#", "VOGM 13 -2#", "VOGM 3 -1#",
                                               "VOGT 0 0 look#", "VOGI 4 -2 55#", "VOGN 0 0#",
                                               "VOGX 0 0#"}));
    EXPECT_FALSE(mKeys->viewMode()->vogMode);
}

TEST_F(Keyboard, RecallingALineErasesTheWrittenNote) {
    say("one");
    say("two");
    NotePaper paper;
    mKeys->setNotePaper(&paper);
    // Characters and offsets are parallel lists, so they are filled in pairs; the erased marks
    // below have a third list for their fades.
    paper.mCurrentNoteChars.push_back('A');
    paper.mCurrentNoteCharOffsets.push_back({10, 0});
    paper.mCurrentNoteChars.push_back('B');
    paper.mCurrentNoteCharOffsets.push_back({20, 0});
    // Erased marks from before: one fading, one at the spot of a written character.
    mNotes.mErasedNoteChars.push_back('Q');
    mNotes.mErasedNoteCharOffsets.push_back({0, 0});
    mNotes.mErasedNoteCharFades.push_back(0.6f);
    mNotes.mErasedNoteChars.push_back('B');
    mNotes.mErasedNoteCharOffsets.push_back({20, 0});
    mNotes.mErasedNoteCharFades.push_back(0.8f);

    arrow(arrowUp);
    EXPECT_EQ(chatText(), "two");
    EXPECT_EQ(mNotes.mErasedNoteChars.size(), 2) << "opening the chat line erases nothing";
    arrow(arrowUp);
    EXPECT_EQ(chatText(), "one");
    // Three marks and not four: the old B at (20, 0) gives way to the newly erased B on the same
    // spot, which starts at full strength 1. Q stays, faded from 0.6 to 0.4.
    ASSERT_EQ(mNotes.mErasedNoteChars.size(), 3);
    EXPECT_EQ(mNotes.mErasedNoteChars.getElementDirect(0), 'Q');
    EXPECT_NEAR(mNotes.mErasedNoteCharFades.getElementDirect(0), 0.4, 1e-6);
    EXPECT_EQ(mNotes.mErasedNoteChars.getElementDirect(1), 'A');
    EXPECT_EQ(mNotes.mErasedNoteChars.getElementDirect(2), 'B');
    EXPECT_DOUBLE_EQ(mNotes.mErasedNoteCharOffsets.getElementDirect(2).x, 20);
    EXPECT_EQ(mNotes.mErasedNoteCharFades.getElementDirect(2), 1);
    EXPECT_EQ(mNotes.mErasedNoteChars.size(), mNotes.mErasedNoteCharOffsets.size());
    // The paper is a local of this test and is gone before TearDown destroys the keyboard.
    mKeys->setNotePaper(NULL);
}

#include "gameSource/liveWorld/input/keyboardCommands.h"

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "brassLoom/game/Font.h"
#include "brassLoom/util/TranslationManager.h"
#include "gameSource/content/emotion.h"
#include "gameSource/toolkit/textField.h"
#include "tests/support/FakeGameClock.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/TempDir.h"

namespace {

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
        std::unique_ptr<GLTestWindow> mWindow;
        std::unique_ptr<Font> mFont;
        std::unique_ptr<TextField> mSay;
        FakeGameClock mClock{1000};
        GameObjects mPeople;
        HintSelection mHints{100};
        LiveSwitches mSwitches;
        PingState mPing;
        std::unique_ptr<LiveKeyboard> mKeys;
        std::vector<std::string> mSent;
        std::vector<std::string> mShown;
        bool mConnected = true;
        std::vector<int> mFollowers;

        void SetUp() override {
            ASSERT_EQ(symlink(sourcePath("data/graphics").c_str(), mDir.file("graphics").c_str()),
                      0);
            mDir.write("settings/emotionWords.ini", "/happy\n/sad");
            mDir.write("settings/emotionObjects.ini", "0\n0");
            initEmotion();
            TranslationManager::setLanguageData(languageData, true);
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
                return isFollowerID(inP->id) ? 1 : inP->id;
            };
            link.isExiled = [](LiveObject *, LiveObject *) { return false; };
            link.countSpriteDraws = [](bool) {};
            link.showPicker = [](bool, doublePair) {};
            link.centreView = [](doublePair) {};
            link.getPickedObject = []() { return 55; };
            mKeys.reset(new LiveKeyboard(mSay.get(), &mPeople, &mHints, &mSwitches, &mPing, link));
            mPeople.ourID = 1;
            addPerson(1, 20);
        }
        void TearDown() override {
            mKeys->clearSentChatPhrases();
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
        void say(const char *inLine) {
            if (!mSay->isFocused()) {
                key(13);
            }
            mSay->setText(inLine);
            key(13);
        }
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
    EXPECT_EQ(mKeys->sentChatPhrases()->size(), 0);

    say("hello  \tthere");
    EXPECT_EQ(mSent, std::vector<std::string>{"SAY 0 0 hello there#"});
    EXPECT_EQ(chatText(), "");
}

TEST_F(Keyboard, EmotionWordsEmoteOnlyAfterASlash) {
    say("/HAPPY");
    say("/sad");
    say("sad");
    EXPECT_EQ(mSent, (std::vector<std::string>{"EMOT 0 0 0#", "EMOT 0 0 1#", "SAY 0 0 sad#"}));
}

TEST_F(Keyboard, TypedCommands) {
    say("/die");
    EXPECT_TRUE(mSent.empty()) << "a person of 20 cannot die as a baby";
    EXPECT_EQ(mKeys->sentChatPhrases()->size(), 1);
    mPeople.getOurLiveObject()->age = 1;
    say("/die ");
    say("/dies");
    say("/ping");
    say("/unfollow");
    say("/disconnect");
    say("/fps");
    say("/net");
    EXPECT_EQ(mSent, (std::vector<std::string>{"DIE 0 0#", "PING 0 0 1#", "UNFOL 0 0#"}));
    EXPECT_TRUE(mSwitches.showPing && mPing.waitingForPong);
    EXPECT_DOUBLE_EQ(mPing.pingSentTime, mClock.now());
    EXPECT_TRUE(mSwitches.forceDisconnect);
    EXPECT_TRUE(mSwitches.showFPS);
    EXPECT_TRUE(mSwitches.showNet);
    EXPECT_EQ(mSwitches.messagesInCount, 0);
    EXPECT_STREQ(mHints.getFilter(), "dies") << "an unknown slash word filters the hints";
    EXPECT_TRUE(mHints.mForceHintRefresh);

    say("/  ");
    EXPECT_EQ(mHints.getFilter(), nullptr) << "normalised to an empty line: nothing happens";
}

TEST_F(Keyboard, FollowerAndAllyCountsAndLabels) {
    say("/followers");
    addPerson(2, 20);
    addPerson(3, 20);
    mFollowers = {2};
    say("/followers");
    mFollowers = {2, 3};
    say("/followers");
    LiveObject *p = mPeople.getLiveObject(3);
    EXPECT_STREQ(p->currentSpeech.get(), "FOLLOWER");
    EXPECT_DOUBLE_EQ(p->speechFadeETATime, mClock.now() + 3 + 1);
    EXPECT_EQ(mPeople.getOurLiveObject()->currentSpeech, nullptr);
    say("/allies");
    EXPECT_STREQ(p->currentSpeech.get(), "ALLY");
    EXPECT_DOUBLE_EQ(p->speechFadeETATime, mClock.now() + 3);
    EXPECT_EQ(mPeople.getOurLiveObject()->currentSpeech, nullptr);
    EXPECT_EQ(mShown, (std::vector<std::string>{"NO FOLLOWERS", "ONE FOLLOWER", "2 FOLLOWERS",
                                                "ALLIES: %s"}))
        << "a translation whose conversions do not match is shown as it stands";

    mPeople.getLiveObject(2)->followingUs = true;
    say("ORDER, come");
    EXPECT_STREQ(mPeople.getLiveObject(2)->currentSpeech.get(), "FOLLOWER");
    EXPECT_EQ(mSent.back(), "SAY 0 0 ORDER, come#");
}

TEST_F(Keyboard, TabStepsThroughTwelveHints) {
    for (int i = 0; i < 12; i++) {
        mHints.mKeptHintIDs.push_back(i);
    }
    key(9);
    EXPECT_EQ(mHints.mNextHintIndex, 0) << "no hint shown";
    mHints.mCurrentHintObjectID = 30;
    mHints.mNextHintIndex = 9;
    key(9, false, true);
    EXPECT_EQ(mHints.mNextHintIndex, 2);
    EXPECT_TRUE(mHints.justHitTab);
    mHints.mNextHintIndex = 0;
    key(9, true);
    EXPECT_EQ(mHints.mNextHintIndex, 11);
    key(9);
    EXPECT_EQ(mHints.mNextHintIndex, 0);
}

TEST_F(Keyboard, HistoryOnTheArrows) {
    say("one");
    say("two");
    say("three");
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
    key('/');
    EXPECT_FALSE(mKeys->mEKeyDown || mKeys->mXKeyDown);
    EXPECT_EQ(chatText(), "/");
    mSay->unfocus();
    key('X');
    mKeys->keyUp('x');
    EXPECT_FALSE(mKeys->mXKeyDown);

    mKeys->showBugMessage = 3;
    key(13);
    EXPECT_FALSE(mSay->isFocused());
    key('%');
    EXPECT_EQ(mKeys->showBugMessage, 0);

    mConnected = false;
    key(13);
    EXPECT_FALSE(mSay->isFocused());
}

TEST_F(Keyboard, ViewModeMovesTheCameraByCells) {
    key('V');
    EXPECT_TRUE(mSent.empty()) << "view mode is off without the setting";
    mKeys->vogAllowed = true;
    mPeople.getOurLiveObject()->currentPos = {3.7, -2.2};
    key('V');
    EXPECT_TRUE(mKeys->vogMode);
    arrow(arrowRight, true, true);
    arrow(arrowUp);
    say("look");
    mKeys->pickerActed();
    key('M');
    key('V');
    EXPECT_EQ(mSent, (std::vector<std::string>{"VOGS 0 0#", "VOGM 13 -2#", "VOGM 3 -1#",
                                               "VOGT 0 0 look#", "VOGI 4 -2 55#", "VOGN 0 0#",
                                               "VOGX 0 0#"}));
    EXPECT_FALSE(mKeys->vogMode);
}

TEST_F(Keyboard, HintBookmarksOnlyForKnownIDs) {
    mHints.setBookmark(100, 4);
    mHints.setBookmark(101, 5);
    mHints.setBookmark(0, 6);
    mHints.setBookmark(-7, 6);
    EXPECT_EQ(mHints.getBookmark(100), 4);
    EXPECT_EQ(mHints.getBookmark(101), 0);
    EXPECT_EQ(mHints.getBookmark(0), 0);
    EXPECT_EQ(mHints.getBookmark(-7), 0);
    EXPECT_TRUE(mHints.isHintFilterStringInvalid());
    mHints.setFilter("berry");
    EXPECT_FALSE(mHints.isHintFilterStringInvalid());
    mHints.mHintFilterStringNoMatch = true;
    EXPECT_TRUE(mHints.isHintFilterStringInvalid());
}

/*
 * Runs scripts of live triggers from a temporary folder and checks what a key press sends and what
 * animation a step reports. A script and its enabling setting are written to disk before
 * initLiveTriggers loads them. Presses go through a fake link that collects messages in mSent,
 * while animations come out of stepLiveTriggers. TearDown frees the loaded script, which is state
 * outside the fixture.
 */
#include "gameSource/liveWorld/people/liveTriggers.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include "tests/support/TempDir.h"

namespace {

class LiveTriggers : public ::testing::Test {
    protected:
        TempDir mDir;
        ScopedChdir mChdir{mDir.path()};
        std::vector<std::string> mSent;
        bool mConnected = true;
        // Both lambdas look at the fixture when called, so a test can cut or restore the
        // connection between two presses by changing mConnected.
        LiveTriggerLink mLink{[this]() { return mConnected; },
                              [this](const char *inMessage) { mSent.push_back(inMessage); }};

        void start(const std::string &inScript, int inEnabled = 1) {
            enable(inEnabled);
            ASSERT_TRUE(mDir.write("liveTriggers.txt", inScript));
            initLiveTriggers();
        }
        void enable(int inOn) {
            mkdir(mDir.file("settings").c_str(), 0755);
            ASSERT_TRUE(mDir.write("settings/enableLiveTriggers.ini", std::to_string(inOn)));
        }
        void TearDown() override { freeLiveTriggers(); }
        void press() { registerTriggerKeyCommand('`', mLink); }
        AnimType step(char *outNew) { return stepLiveTriggers(outNew); }
};

}  // namespace

TEST_F(LiveTriggers, SevenPressesPlayTheScriptThenCountOn) {
    // Six entries, seven presses. The "server n" entries count by themselves from 0 and "server 7"
    // does not disturb them, so they send 0 and 1, and the press after the last entry sends the
    // next number, 2.
    start("anim 0 30\nanim 1 60\nsay \"hello there\"\nserver n server 7 server n\n");
    ASSERT_TRUE(anyLiveTriggersLeft());

    char isNew = false;
    press();
    EXPECT_EQ(step(&isNew), extra);
    EXPECT_TRUE(isNew);
    press();
    EXPECT_EQ(step(&isNew), extraB);
    EXPECT_TRUE(isNew);
    EXPECT_TRUE(mSent.empty());
    for (int i = 0; i < 5; i++) {
        press();
    }
    EXPECT_FALSE(anyLiveTriggersLeft());
    EXPECT_EQ(mSent, (std::vector<std::string>{"SAY 0 0 hello there#", "TRIGGER 0#", "TRIGGER 7#",
                                               "TRIGGER 1#", "TRIGGER 2#"}));
}

TEST_F(LiveTriggers, DurationTwoPlaysTwoFramesThenEnds) {
    start("anim 3 2");
    press();
    char isNew = false;
    EXPECT_EQ(step(&isNew), extra);
    EXPECT_TRUE(isNew);
    EXPECT_EQ(step(&isNew), extra);
    EXPECT_FALSE(isNew);
    // Set beforehand to show that the ending step clears the flag. The idle step after it leaves
    // the flag alone, hence the odd 7.
    isNew = true;
    EXPECT_EQ(step(&isNew), endAnimType);
    EXPECT_FALSE(isNew);
    isNew = 7;
    EXPECT_EQ(step(&isNew), endAnimType);
    EXPECT_EQ(isNew, 7);
}

TEST_F(LiveTriggers, OffOrUnreadableDoesNothing) {
    start("server 5", 0);
    press();
    EXPECT_TRUE(mSent.empty());
    char isNew = false;
    EXPECT_EQ(step(&isNew), endAnimType);

    enable(1);
    remove("liveTriggers.txt");
    initLiveTriggers();
    press();
    EXPECT_TRUE(mSent.empty());
}

TEST_F(LiveTriggers, WithoutSocketTheEntryStays) {
    start("server 4");
    mConnected = false;
    press();
    EXPECT_TRUE(mSent.empty());
    EXPECT_TRUE(anyLiveTriggersLeft());
    mConnected = true;
    press();
    EXPECT_EQ(mSent, std::vector<std::string>{"TRIGGER 4#"});
}

TEST_F(LiveTriggers, MalformedEntryEndsTheScriptKeepingWhatCameBefore) {
    // A good entry stands before the bad one and another after it, so TRIGGER 3# would show that
    // reading went on. The bad ones are an unknown word, a number that is no number, negative or
    // too large, and text that holds the # ending a message, is unquoted or is too long.
    const std::string scripts[] = {
        "server 1 jump 2 server 3",
        "server 1 anim x 3 server 3",
        "server 1 anim 0 -5 server 3",
        "server 1 server 99999999999 server 3",
        "server 1 say \"a#SAY 0 0 b\" server 3",
        "server 1 say unquoted server 3",
        "server 1 say \"" + std::string(120, 'a') + "\" server 3",
    };
    for (const std::string &script : scripts) {
        freeLiveTriggers();
        mSent.clear();
        start(script);
        press();
        EXPECT_FALSE(anyLiveTriggersLeft()) << script;
        EXPECT_EQ(mSent, std::vector<std::string>{"TRIGGER 1#"}) << script;
    }
}

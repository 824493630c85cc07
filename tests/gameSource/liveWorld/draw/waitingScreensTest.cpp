/*
 * Tests the text lines planned for the screens shown while the player waits to be born. Each frame
 * takes a set of inputs and returns lines with offsets, so nothing has to be drawn. The fade of
 * the connecting line lives outside the planner and is changed through a pointer, which makes the
 * result depend on earlier frames. Where no translation is set, the expected texts are the
 * translation keys themselves.
 */
#include "gameSource/liveWorld/draw/waitingScreens.h"

#include <gtest/gtest.h>

#include "brassLoom/util/TranslationManager.h"

namespace {

std::vector<std::string> texts(const std::vector<WaitingLine> &inLines) {
    std::vector<std::string> out;
    for (const WaitingLine &l : inLines) {
        out.push_back(l.text);
    }
    return out;
}

}  // namespace

TEST(WaitingScreens, ReadyOnlyWithBothFirstMessagesAndTheObjectSet) {
    WaitingInputs in;
    // 3 counts as both first messages and 1 does not, so with 1 the wait goes on even though the
    // objects are loaded.
    in.firstServerMessagesReceived = 3;
    EXPECT_TRUE(isStillWaitingBirth(in));
    in.doneLoadingFirstObjectSet = true;
    EXPECT_FALSE(isStillWaitingBirth(in));
    in.firstServerMessagesReceived = 1;
    EXPECT_TRUE(isStillWaitingBirth(in));
}

TEST(WaitingScreens, OneScreenPerState) {
    struct Case {
        bool connected, reconnect, inFlight;
        const char *twinCode;
        const char *last;
    } cases[] = {
        {false, false, false, NULL, "connecting"},
        {false, true, false, NULL, "waitingReconnect"},
        {true, true, true, NULL, "waitingReconnect"},
        {true, false, true, NULL, "waitingArrival"},
        {true, false, false, NULL, "waitingBirth"},
    };
    for (const Case &c : cases) {
        float fade = 1;
        WaitingScreens screens(&fade);
        WaitingInputs in;
        in.serverSocketConnected = c.connected;
        in.userReconnect = c.reconnect;
        in.playerInFlight = c.inFlight;
        in.userTwinCode = c.twinCode;
        std::vector<WaitingLine> lines = screens.planFrame(in);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().text, c.last);
        // The fade starts at 1 for each case, so the connecting line still leads every plan.
        EXPECT_EQ(lines[0].text, "connecting");
        EXPECT_DOUBLE_EQ(lines[0].offset.y, 128);
    }
}

TEST(WaitingScreens, ConnectingFadesOutInTwentyFramesAfterTheConnection) {
    float fade = 1;
    WaitingScreens screens(&fade);
    WaitingInputs in;
    for (int i = 0; i < 5; i++) {
        screens.planFrame(in);
    }
    EXPECT_FLOAT_EQ(fade, 1);
    in.serverSocketConnected = true;
    for (int i = 0; i < 19; i++) {
        screens.planFrame(in);
    }
    // Nineteen connected frames must leave some fade and the twentieth must end it, with 0.0001
    // allowed for float rounding.
    EXPECT_GT(fade, 0);
    screens.planFrame(in);
    EXPECT_LE(fade, 0.0001);
    screens.planFrame(in);
    EXPECT_EQ(texts(screens.planFrame(in)), std::vector<std::string>{"waitingBirth"});
}

TEST(WaitingScreens, TripletsShowTheirWordAndTheCancelHintUntilLoadingStarts) {
    TranslationManager::setLanguageData(
        "waitingBirthFriends \"Born as %s\"\ntriplets \"three\"", true);
    float fade = 1;
    WaitingScreens screens(&fade);
    WaitingInputs in;
    in.serverSocketConnected = true;
    in.userTwinCode = "code";
    in.userTwinCount = 3;
    std::vector<WaitingLine> lines = screens.planFrame(in);
    // The connecting line has not faded yet, so it comes first, then the friends line and the
    // cancel hint.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].text, "Born as three");
    EXPECT_EQ(lines[2].text, "cancelWaitingFriends");
    EXPECT_DOUBLE_EQ(lines[2].offset.y, -200);
    in.startedLoadingFirstObjectSet = true;
    // Once loading has started the hint goes, while the other two lines stay.
    EXPECT_EQ(screens.planFrame(in).size(), 2u);
    // Language data is set through a static call and outlasts this test, so it is replaced here;
    // other tests expect bare keys.
    TranslationManager::setLanguageData("", true);
}

TEST(WaitingScreens, CustomServerLineInCapitalsAndItsPort) {
    TranslationManager::setLanguageData("customServerMesssage \"At %s port %d\"", true);
    float fade = 1;
    WaitingScreens screens(&fade);
    WaitingInputs in;
    in.usingCustomServer = true;
    in.serverIP = "play.example.org";
    in.serverPort = 8005;
    std::vector<WaitingLine> lines = screens.planFrame(in);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].text, "At PLAY.EXAMPLE.ORG port 8005");
    EXPECT_DOUBLE_EQ(lines[1].offset.y, 192);

    // A language file's own conversions are not used as a format.
    TranslationManager::setLanguageData("customServerMesssage \"At %n %s\"", true);
    // In printf, %n writes through a pointer argument. A translation whose conversions do not fit
    // is shown as it stands, so its %s is not filled in either.
    EXPECT_EQ(screens.planFrame(in)[1].text, "At %n %s");
    TranslationManager::setLanguageData("", true);
}

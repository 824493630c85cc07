#include "gameSource/liveWorld/LivingLifePage.h"

#include <gtest/gtest.h>

#include <string.h>
#include <unistd.h>

#include <string>

#include "brassLoom/util/SettingsManager.h"
#include "brassLoom/util/TranslationManager.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/content/objectBank.h"
#include "tests/gameSource/liveWorld/pageOverPipe.h"
#include "tests/support/HandMadeObject.h"

namespace {

std::string take(char *inText) {
    std::string s = inText == NULL ? "(null)" : inText;
    delete [] inText;
    return s;
}

bool startsWith(const std::string &inText, const std::string &inStart) {
    return inText.compare(0, inStart.size(), inStart) == 0;
}

// The page over an in-memory connection, with the death notices' texts.
class LivingLifePageTest : public PageOverPipe {
    protected:
        LivingLifePageTest() {
            TranslationManager::setLanguageData(
                "deathAgeOne \"Died at one year old\"\n"
                "deathAge \"Died at %d years old\"\n"
                "reasonDisconnected \"Lost contact\"\n"
                "reasonUnknown \"Unknown causes\"\n"
                "reasonHunger \"Starvation\"\n",
                true);
        }
};

}  // namespace

TEST_F(LivingLifePageTest, LogsInWithTheApplicationStateAndTheAccountKey) {
    setUserTwinCode("twins!");
    getGameState()->userTwinCount = 3;
    LivingLifePage page(&mPipe, &mSound);
    page.runTutorial(4);
    logIn(&page);
    EXPECT_EQ(page.getContext().state->mTutorialNumber, 4);
    std::string line = mPipe.sent.substr(0, mPipe.sent.find('#'));
    std::string why;
    EXPECT_TRUE(checkLoginHashes(line, "x", "ABCDEF12", "challenge42", &why)) << why;
    EXPECT_TRUE(startsWith(line, "LOGIN client_official a@b.c ")) << line;
    // The tutorial asked for, then the twin code's digest and the count.
    EXPECT_NE(line.find(" 4 "), std::string::npos) << line;
    EXPECT_EQ(line.substr(line.size() - 2), " 3") << line;
    EXPECT_EQ(line.find("ABCDEF12"), std::string::npos);
    EXPECT_EQ(page.getRequiredVersion(), 361);
}

TEST_F(LivingLifePageTest, FreshAndNotFreshActivation) {
    LivingLifePage page(&mPipe, &mSound);
    logIn(&page);
    arrive(&page);
    const LiveWorldContext &c = page.getContext();
    ASSERT_EQ(c.people->size(), 1);
    EXPECT_EQ(c.people->ourID, 12);
    EXPECT_EQ(c.state->mFirstServerMessagesReceived, 3);
    // Nothing to load: the life begins in the same step, with music for the player's age.
    EXPECT_TRUE(c.state->mDoneLoadingFirstObjectSet);
    ASSERT_FALSE(mSound.calls.empty());
    EXPECT_TRUE(startsWith(mSound.calls[0], "restartMusic 20.00 0.0167 0")) << mSound.calls[0];
    EXPECT_EQ(getGameState()->lastViewCenter.x, 5 * 128.0);
    EXPECT_EQ(getGameState()->lastViewCenter.y, -3 * 128.0);

    // Back from a pause: people, map and connection stay.
    page.base_makeNotActive();
    page.base_makeActive(false);
    run(&page, 0.1);
    EXPECT_EQ(c.people->size(), 1);
    EXPECT_EQ(c.state->mFirstServerMessagesReceived, 3);
    EXPECT_GE(c.link->getServerSocket(), 0);
    EXPECT_TRUE(c.link->getWaitForFrameMessages());
    EXPECT_EQ(mPipe.numOpens, 1);
    EXPECT_EQ(mPipe.numCloses, 0);

    // A new life: a connection of its own, no people, frames off, waiting for the server.
    page.base_makeActive(true);
    EXPECT_EQ(mPipe.numCloses, 1);
    EXPECT_EQ(c.people->size(), 0);
    EXPECT_EQ(c.state->mFirstServerMessagesReceived, 0);
    EXPECT_FALSE(c.state->mDoneLoadingFirstObjectSet);
    EXPECT_FALSE(c.link->getWaitForFrameMessages());
    EXPECT_FALSE(c.map->mMapGlobalOffsetSet);
    page.base_step();
    EXPECT_EQ(mPipe.numOpens, 2);
}

TEST_F(LivingLifePageTest, StepOrder) {
    LivingLifePage page(&mPipe, &mSound);
    page.base_makeActive(true);
    const LiveWorldContext &c = page.getContext();
    ExtraMapObject slide;
    slide.objectID = 30;
    slide.moveSpeed = 60;
    slide.moveOffset = { 0.5, 0 };
    c.sliding->addExtraObjectMove(slide, GridPos{ 0, 0 }, 30);

    // The first step opens the connection and ends there; nothing moves in the first second.
    page.base_step();
    EXPECT_EQ(mPipe.numOpens, 1);
    mPipe.toClient(buildSN(1, 10, "c", 361) + "ACCEPTED\n#");
    run(&page, 0.9);
    EXPECT_EQ(c.sliding->size(), 1);
    EXPECT_EQ(mPipe.sent, "");

    // Then the slides move before the messages are handled; the greeting ends the step, so
    // ACCEPTED waits for the next one.
    run(&page, 0.1);
    EXPECT_EQ(c.sliding->size(), 0);
    EXPECT_TRUE(startsWith(mPipe.sent, "LOGIN ")) << mPipe.sent;
    EXPECT_FALSE(c.link->getWaitForFrameMessages());
    page.base_step();
    EXPECT_TRUE(c.link->getWaitForFrameMessages());

    // Map pull mode leaves everything but map chunks unhandled.
    *c.mapPullMode = true;
    PersonLine person;
    mPipe.toClient(buildPlayerUpdate({ person }) + "FM#");
    page.base_step();
    EXPECT_EQ(c.people->size(), 0);
    *c.mapPullMode = false;

    // A signal set stops every later step.
    page.setSignal("twinCancel");
    mPipe.toClient(buildPlayerUpdate({ person }) + "FM#");
    run(&page, 0.3);
    EXPECT_EQ(mPipe.waitingBytes(), buildPlayerUpdate({ person }).size() + 3);
}

TEST_F(LivingLifePageTest, DeathEndsTheLifeAndSilencesSound) {
    struct Case {
        const char *name;
        bool disconnect;
        const char *signal;
        const char *reason;
    };
    const Case cases[] = {
        { "the server reports our death", false, "died", "Died at 20 years old####Starvation" },
        { "the connection is lost", true, "disconnect", "Died at 20 years old####Lost contact" },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        PipeWorldSocket pipe;
        RecordingLiveWorldSound sound;
        LivingLifePage page(&pipe, &sound);
        page.base_makeActive(true);
        EXPECT_EQ(take(page.getDeathReason()), "(null)");
        page.base_step();
        pipe.toClient(buildSN(1, 10, "c", 361) + "ACCEPTED\n#");
        run(&page, 1.2);
        PersonLine person;
        person.id = 12;
        pipe.toClient(buildMapChunk(2, 2, 0, 0, "0 0 0 0 ") + buildPlayerUpdate({ person }) +
                      "FM#");
        run(&page, 0.1);
        ASSERT_EQ(page.getContext().people->ourID, 12);
        sound.calls.clear();
        if (k.disconnect) {
            pipe.readErrorWhenEmpty = true;
        }
        else {
            pipe.toClient("PU\n12 X X 20.5 reason_hunger\n#FM#");
        }
        // A failed read just after the first byte is let pass for a second.
        run(&page, 1.0);
        EXPECT_TRUE(page.checkSignal(k.signal));
        EXPECT_EQ(take(page.getDeathReason()), k.reason);
        EXPECT_EQ(page.getContext().link->getServerSocket(), -1);
        EXPECT_EQ(sound.calls, std::vector<std::string>({ "instantStopMusic",
                                                          "fadeSoundSprites 0.10",
                                                          "setSoundLoudness 0.00" }));
        // Nothing more happens until the next life.
        run(&page, 1.0);
        EXPECT_EQ(sound.calls.size(), 3u);
    }

    // A death before the player's person exists takes age 0.
    PipeWorldSocket pipe;
    LivingLifePage page(&pipe, &mSound);
    page.base_makeActive(true);
    page.getContext().state->setDeathReasonWords("Lost contact");
    page.handleOurDeath(true);
    EXPECT_TRUE(page.checkSignal("disconnect"));
    EXPECT_EQ(take(page.getDeathReason()), "Died at 0 years old####Lost contact");
}

TEST_F(LivingLifePageTest, AHeldUpdateOfALeaverIsDropped) {
    LivingLifePage page(&mPipe, &mSound);
    logIn(&page);
    arrive(&page);
    PersonLine other;
    other.id = 40;
    other.age = 30;
    mPipe.toClient(buildPlayerUpdate({ other }) + "FM#");
    run(&page, 0.1);
    const LiveWorldContext &c = page.getContext();
    ASSERT_EQ(c.people->size(), 2);

    // Our person holds an update of person 40 and a map change; person 40 holds a move of its
    // own and a map change it caused.
    auto hold = [](LiveObject *inPerson, const char *inText) {
        inPerson->pendingReceivedMessages.emplace_back(stringDuplicate(inText));
    };
    hold(c.people->getGameObject(12), "PU\n40 19 0 0 0 0 0 0 0 0 -1 0.5 1 0 7 7 30 60 3.75\n#");
    hold(c.people->getGameObject(12), "MX\n1 1 0 0\n#");
    hold(c.people->getGameObject(40), "PM\n40 1 1 1 1\n#");
    hold(c.people->getGameObject(40), "MX\n2 2 0 0\n#");
    // Our person walks, so what it holds waits for the walk's end.
    c.people->getGameObject(12)->currentSpeed = 0.1;

    mPipe.toClient("PU\n40 X X\n#FM#");
    run(&page, 0.1);
    EXPECT_EQ(c.people->size(), 1);
    LiveObject *ours = c.people->getGameObject(12);
    ASSERT_NE(ours, nullptr);
    ASSERT_EQ(ours->pendingReceivedMessages.size(), 1u);
    EXPECT_STREQ(ours->pendingReceivedMessages[0].get(), "MX\n1 1 0 0\n#");
    // The leaver's map change was replayed (and handled) in the same step.
    EXPECT_EQ(c.link->getNextServerMessage(), nullptr);
}

TEST_F(LivingLifePageTest, TheGlobalOffsetConvertsBothWays) {
    LivingLifePage page(&mPipe, &mSound);
    page.base_makeActive(true);
    int x = 1000, y = -50;
    EXPECT_TRUE(page.applyReceiveOffset(&x, &y));
    EXPECT_EQ(x, 1000);
    EXPECT_EQ(page.sendX(7), 7);
    page.getContext().map->mMapGlobalOffsetSet = true;
    page.getContext().map->mMapGlobalOffset = GridPos{ 1000, -40 };
    EXPECT_TRUE(page.applyReceiveOffset(&x, &y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, -10);
    EXPECT_EQ(page.sendX(x), 1000);
    EXPECT_EQ(page.sendY(y), -50);
    EXPECT_EQ(page.getContext().sendX(2147483000), 2147483647);
    int far = 1 << 30, fine = 0;
    EXPECT_FALSE(page.applyReceiveOffset(&far, &fine));
}

namespace {

// The page over the shell's real socket handles, against a scripted server on 127.0.0.1.
// Game time is fake and moves 20 ms a frame; real time only lets bytes travel.
bool runUntilSignal(LivingLifePage *ioPage, FakeGameClock *ioClock, int inMaxFrames = 3000) {
    for (int frame = 0; frame < inMaxFrames; frame++) {
        if (ioPage->isAnySignalSet()) {
            return true;
        }
        ioClock->advance(0.02);
        ioPage->base_step();
        usleep(1000);
    }
    return ioPage->isAnySignalSet();
}

}  // namespace

TEST_F(LivingLifePageTest, EachAnswerRaisesItsSignalOverARealConnection) {
    struct Case {
        const char *name;
        WorldServerScript script;
        bool reconnect;
        const char *signal;
    };
    const Case cases[] = {
        { "rejected", WorldServerScript().greet("c", 361).expectMessage().send("REJECTED\n")
                          .stall(5000), false, "loginFailed" },
        { "rejected reconnection", WorldServerScript().greet("c", 361).expectMessage()
                                       .send("REJECTED\n").stall(5000), true,
          "reconnectFailed" },
        { "no life tokens", WorldServerScript().greet("c", 361).expectMessage()
                                .send("NO_LIFE_TOKENS\n").stall(5000), false, "noLifeTokens" },
        { "server full", WorldServerScript().send("SERVER_FULL\n").stall(5000), false,
          "serverFull" },
        { "shutdown", WorldServerScript().send("SHUTDOWN\n").stall(5000), false,
          "serverShutdown" },
        { "forced shutdown", WorldServerScript().greet("c", 361).expectMessage().send("SD\n")
                                 .stall(5000), false, "serverShutdown" },
        { "newer version", WorldServerScript().greet("c", 362).stall(5000), false,
          "versionMismatch" },
        // With version and data version 400 (see below) an older server wants an update, or
        // on a custom server does not match.
        { "older server", WorldServerScript().greet("c", 390).stall(5000), false,
          "serverUpdate" },
        { "older custom server", WorldServerScript().greet("c", 390).stall(5000), false,
          "versionMismatch" },
        { "silent server", WorldServerScript().stall(5000), false, "connectionFailed" },
        { "lost after the world arrived",
          WorldServerScript().greet("c", 361).expectMessage().send("ACCEPTED\n")
              .sendRaw(buildMapChunk(2, 2, 0, 0, "0 0 0 0 ")).stall(300).close(),
          false, "disconnect" },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        ScriptedWorldServer server(k.script);
        ASSERT_TRUE(server.isListening());
        setServerPort(server.port());
        getGameState()->userReconnect = k.reconnect;
        bool older = strstr(k.name, "older") != NULL;
        getGameState()->versionNumber = older ? 400 : 361;
        getGameState()->dataVersionNumber = older ? 400 : 0;
        getGameState()->usingCustomServer = strstr(k.name, "custom") != NULL;
        RecordingLiveWorldSound sound;
        LivingLifePage page(NULL, &sound);
        page.base_makeActive(true);
        ASSERT_TRUE(runUntilSignal(&page, &mClock));
        EXPECT_TRUE(page.checkSignal(k.signal));
        EXPECT_EQ(page.getContext().link->getServerSocket(), -1);
        server.stop();
    }
    getGameState()->versionNumber = 361;
    getGameState()->dataVersionNumber = 0;
    getGameState()->usingCustomServer = false;
}

// The player's client has walked one cell ahead of what the server confirmed, beside the kept
// action's target: the action waits for the server's stopping update there, then for its
// animation's first 0.166 s, and goes out whole once.
TEST_F(LivingLifePageTest, TheKeptActionWaitsForTheStopAndItsAnimation) {
    LivingLifePage page(&mPipe, &mSound);
    logIn(&page);
    arrive(&page);
    const LiveWorldContext &c = page.getContext();
    LiveObject *ours = c.people->getOurLiveObject();
    ASSERT_NE(ours, nullptr);
    ASSERT_EQ(ours->xServer, 5);

    ours->xd = 6;
    ours->currentPos = { 6, -3 };
    DeferredActionState *deferred = page.getDeferredActionState();
    deferred->playerActionTargetX = 7;
    deferred->playerActionTargetY = -3;
    c.action->nextActionMessageToSend = stringDuplicate("USE 7 -3#");
    mPipe.sent.clear();

    const double frame = 1.0 / 60;
    run(&page, 0.5, frame);
    EXPECT_EQ(mPipe.sent.find("USE"), std::string::npos) << mPipe.sent;
    EXPECT_TRUE(ours->pendingAction);

    PersonLine stop;
    stop.id = 12;
    stop.xd = 6;
    stop.yd = -3;
    stop.doneMoving = 1;
    mPipe.toClient(buildPlayerUpdate({ stop }) + "FM#");
    run(&page, frame, frame);
    ASSERT_EQ(ours->xServer, 6);
    // The stop restarts the action's animation: 0.166 s from here.
    run(&page, 9 * frame, frame);
    EXPECT_EQ(mPipe.sent.find("USE"), std::string::npos) << mPipe.sent;
    run(&page, frame, frame);
    EXPECT_EQ(mPipe.sent, "USE 7 -3#");
    EXPECT_EQ(c.action->nextActionMessageToSend, nullptr);
    EXPECT_TRUE(c.action->playerActionPending);

    run(&page, 0.2, frame);
    EXPECT_EQ(mPipe.sent, "USE 7 -3#");
}

TEST_F(LivingLifePageTest, WorldMessagesReachTheirUnitsAndANewLifeForgetsThem) {
    LivingLifePage page(&mPipe, &mSound);
    logIn(&page);
    arrive(&page);
    const LiveWorldContext &c = page.getContext();
    mPipe.toClient(buildPlayerUpdate({ personAt(13, 6, -3) }) + "FM#");
    run(&page, 0.1);
    ASSERT_EQ(c.people->size(), 2);

    mPipe.toClient("NM\n12 EVE SMITH\n#HL\n5 -3 SMITH\n#FW\n13 12 0\n#HX\n0.25 0.5 0.1\n#");
    // Nothing of a frame is handled before its end.
    run(&page, 0.1);
    EXPECT_EQ(c.people->getLiveObject(12)->name, nullptr);
    mPipe.toClient("FM#");
    run(&page, 0.1);
    EXPECT_STREQ(c.people->getLiveObject(12)->name.get(), "EVE SMITH");
    EXPECT_EQ(c.people->getLiveObject(13)->followingID, 12);
    EXPECT_EQ(c.people->getLiveObject(12)->leadershipLevel, 1);
    EXPECT_FLOAT_EQ(c.people->getLiveObject(12)->heat, 0.25f);
    int x = 5;
    int y = -3;
    ASSERT_TRUE(c.applyReceiveOffset(&x, &y));
    Homeland *home = c.homeMarkers->getHomeland(x, y);
    ASSERT_NE(home, nullptr);
    EXPECT_STREQ(home->familyName.get(), "SMITH");

    // The follower leaves: the player leads nobody.
    mPipe.toClient("PU\n13 X X\n#FM#");
    run(&page, 0.1);
    EXPECT_EQ(c.people->getLiveObject(13), nullptr);
    EXPECT_EQ(c.people->getLiveObject(12)->leadershipLevel, 0);

    // A new life: homelands go, the home markers of the last life become the old ones.
    c.homeMarkers->addHomeLocation(x, y);
    page.base_makeActive(true);
    EXPECT_TRUE(c.homeMarkers->homelands.empty());
    EXPECT_EQ(c.homeMarkers->homePosStack.size(), 0);
    ASSERT_EQ(c.homeMarkers->oldHomePosStack.size(), 1);
    EXPECT_EQ(c.homeMarkers->oldHomePosStack.getElementDirect(0).pos.x, x);
}

// The interface stage runs in the page's step: a global message's sheet slides down into view,
// chimes once on arrival, and slides back out after ten seconds.
TEST_F(LivingLifePageTest, AGlobalMessageSlidesInAndOutWithThePageStep) {
    // A finished tutorial ("tutorialDone" other than 0 or 1) lets global messages show.
    ASSERT_TRUE(mDir.write("settings/tutorialDone.ini", "2"));
    getGameState()->frameRateFactor = 1;
    LivingLifePage page(&mPipe, &mSound);
    logIn(&page);
    arrive(&page);
    const SheetLayout &s = *page.getContext().sheets;
    ASSERT_EQ(page.getContext().state->mTutorialNumber, 0);
    mPipe.toClient("MS\nHELLO_ALL\n#FM#");
    run(&page, 0.1, 0.1);
    ASSERT_EQ(s.mLiveTutorialSheetIndex, 0);
    EXPECT_STREQ(s.mTutorialMessage[0].get(), "HELLO ALL");
    double hidden = s.mTutorialHideOffset[0].y;
    EXPECT_DOUBLE_EQ(s.mTutorialTargetOffset[0].y, hidden - 100);

    mSound.calls.clear();
    run(&page, 0.5, 0.1);
    EXPECT_DOUBLE_EQ(s.mTutorialPosOffset[0].y, hidden - 20);
    run(&page, 3, 0.1);
    EXPECT_DOUBLE_EQ(s.mTutorialPosOffset[0].y, hidden - 100);
    int chimes = 0;
    for (const std::string &c : mSound.calls) {
        chimes += startsWith(c, "playTutorialChime 0.18 0.25");
    }
    EXPECT_EQ(chimes, 1);

    run(&page, 7, 0.1);
    EXPECT_TRUE(s.mGlobalMessageShowing);
    EXPECT_DOUBLE_EQ(s.mTutorialTargetOffset[0].y, hidden);
    run(&page, 3, 0.1);
    EXPECT_DOUBLE_EQ(s.mTutorialPosOffset[0].y, hidden);
    EXPECT_FALSE(s.mGlobalMessageShowing);
}

// The food message sets which hunger slip shows on the page's sheet layout, and the page's step
// slides that slip up to its place.
TEST_F(LivingLifePageTest, TheFoodMessageRaisesTheStarvingSlip) {
    getGameState()->frameRateFactor = 1;
    LivingLifePage page(&mPipe, &mSound);
    logIn(&page);
    arrive(&page);
    const SheetLayout &s = *page.getContext().sheets;
    mPipe.toClient("FX\n3 10 0 0 1 -1 0 2\n#FM#");
    run(&page, 0.1);
    EXPECT_EQ(s.mHungerSlipVisible, 2);
    EXPECT_EQ(s.mYumSlipNumberToShow[0], 2);
    EXPECT_DOUBLE_EQ(s.mYumSlipPosTargetOffset[0].y, s.mYumSlipHideOffset[0].y + 36);
    run(&page, 5);
    EXPECT_DOUBLE_EQ(s.mHungerSlipPosOffset[2].y, s.mHungerSlipShowOffsets[2].y);
    EXPECT_DOUBLE_EQ(s.mYumSlipPosOffset[0].y, s.mYumSlipHideOffset[0].y + 36);
}

// A tutorial marker beside the player brings its sheet up in the page's step; the final one
// ("done") records the tutorial as done in the settings.
TEST_F(LivingLifePageTest, TheFinalTutorialMarkerRecordsTheTutorialDone) {
    TranslationManager::setLanguageData("tutorial_3 \"LAST STEP\"\n", true);
    HandMadeObject marker(100, 0);
    strcpy(marker->description, "Sign tutorial 3 done");
    marker.fileInBank();
    LivingLifePage page(&mPipe, &mSound);
    logIn(&page);
    arrive(&page);
    const LiveWorldContext &c = page.getContext();
    ASSERT_EQ(c.state->mTutorialNumber, 1);
    c.map->mMap[c.map->getMapIndex(6, -3)] = 100;
    run(&page, 0.1);
    EXPECT_EQ(SettingsManager::getIntSetting("tutorialDone", 0), 1);
    EXPECT_EQ(c.sheets->mLiveTutorialTriggerNumber, 3);
    ASSERT_EQ(c.sheets->mLiveTutorialSheetIndex, 0);
    EXPECT_STREQ(c.sheets->mTutorialMessage[0].get(), "LAST STEP");
    freeObjectBank();
}

// A temporary home marker that follows a person shows its kind over that person's head while
// the person says nothing, until the marker expires; other people get no label.
TEST_F(LivingLifePageTest, ATemporaryPersonMarkerLabelsThatPerson) {
    TranslationManager::setLanguageData("babyLabel \"MY BABY\"\n", true);
    LivingLifePage page(&mPipe, &mSound);
    logIn(&page);
    arrive(&page);
    LiveObject *player = page.getContext().people->getGameObject(12);
    ASSERT_TRUE(player != NULL);
    HomeMarkers *markers = page.getContext().homeMarkers;
    markers->addTempHomeLocation(9, 9, true, 13, NULL, "baby");
    run(&page, 0.1);
    EXPECT_TRUE(player->currentSpeech == NULL);

    markers->addTempHomeLocation(9, 9, true, 12, NULL, "baby");
    run(&page, 0.1);
    ASSERT_TRUE(player->currentSpeech != NULL);
    EXPECT_STREQ(player->currentSpeech.get(), "MY BABY");
    EXPECT_TRUE(player->speechIsOverheadLabel);
    EXPECT_DOUBLE_EQ(player->speechFadeETATime, markers->getHomePosRecord()->temporaryExpireETA);
}

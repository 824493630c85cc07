/*
 * Drives the connection part of the page frame by frame and checks the signal it raises, the bytes
 * it sends and the messages it passes on. The first group runs over a pipe with a fake clock: the
 * page is stepped once to open its socket, bytes are put in the pipe, and time is moved on in
 * steps of a tenth of a second. Failures reach the page as effects such as a signal, a cleared
 * waiting flag or a death by disconnection. The last group runs the same page over real sockets
 * against a scripted server, still with fake game time.
 */
#include "gameSource/liveWorld/link/worldConnection.h"

#include <gtest/gtest.h>

#include <string>

#include "brassLoom/util/SettingsManager.h"
#include "brassLoom/util/stringUtils.h"
#include "tests/gameSource/liveWorld/link/connectionHarness.h"
#include "tests/support/FakeGameClock.h"
#include "tests/support/PipeWorldSocket.h"
#include "tests/support/ScriptedWorldServer.h"
#include "tests/support/TempDir.h"

#include <unistd.h>

namespace {

// Stands in for the watched player: the test sets when the pending action was sent, and the count
// of jumps shows whether the watchdog took that action back.
struct FakePlayer : public WatchedPlayer {
    double sentAt = 0;
    int jumps = 0;
    double getPendingActionAnimationStartTime() override { return sentAt; }
    void jumpBackToServerPosition(int *outX, int *outY) override {
        jumps++;
        *outX = 4;
        *outY = -2;
    }
};

// A connection over the pipe, with the clock in the test's hands and the settings in a
// folder of their own.
class ConnectionTest : public testing::Test {
    protected:
        // The members depend on their order. The folder must exist before it becomes the working
        // directory, and the pipe before the page that points to it; destruction runs the other
        // way round.
        TempDir mDir;
        ScopedChdir mChdir{ mDir.path() };
        FakeGameClock mClock;
        PipeWorldSocket mPipe;
        ConnectionHarness mPage{ &mPipe };

        // Writing this file makes sure that the settings folder exists before anything is stored
        // in it.
        void SetUp() override { ASSERT_TRUE(mDir.write("settings/.keep", "")); }

        // Steps frames of inSeconds until the page is inTotal seconds further.
        void run(double inTotal, double inStep = 0.1) {
            // The small tolerance absorbs rounding. Ten additions of 0.1 give slightly less than
            // 1, so a plain comparison with 1.0 would run an eleventh frame and spoil the tests at
            // exact limits.
            for (double t = 0; t < inTotal - 1e-9; t += inStep) {
                mClock.advance(inStep);
                mPage.step();
            }
        }
        // Logs in: greeting, log-in line, ACCEPTED.
        void logIn() {
            // The first step opens the socket and starts the first second, in which nothing is
            // read. The greeting is therefore answered at the end of the run of one second below.
            mPage.step();
            mPipe.toClient(buildSN(1, 10, "challenge42", 361));
            run(1.0);
            ASSERT_EQ(mPipe.sent.find("LOGIN "), 0u) << mPipe.sent;
            mPipe.toClient("ACCEPTED\n#");
            run(0.1);
            ASSERT_TRUE(mPage.link.getWaitForFrameMessages());
            // Later checks compare everything sent, so the log-in line must not remain in the
            // record.
            mPipe.sent.clear();
        }
};

}  // namespace

TEST_F(ConnectionTest, NoSocketAfterOneSecondFails) {
    mPipe.openResult = -1;
    mPage.step();
    // The failure is known at once, but the page hears of it after a full second. The socket is
    // not opened a second time in between.
    EXPECT_TRUE(mPage.connection.getServerSocketHardFail());
    run(0.9);
    EXPECT_EQ(mPage.signal, "");
    EXPECT_EQ(mPipe.numOpens, 1);
    run(0.1);
    EXPECT_EQ(mPage.signal, "connectionFailed");
    EXPECT_FALSE(mPage.waiting);
}

TEST_F(ConnectionTest, NothingIsReadInTheFirstSecond) {
    mPage.step();
    mPipe.toClient("PU\n1#");
    run(0.9);
    // All 5 bytes of "PU\n1#" still wait in the pipe after 0.9 s.
    EXPECT_EQ(mPipe.waitingBytes(), 5u);
    EXPECT_TRUE(mPage.waiting);
    run(0.1);
    EXPECT_EQ(mPipe.waitingBytes(), 0u);
    EXPECT_EQ(mPage.handled, std::vector<std::string>({ "PU\n1" }));
    // The message is handled in one frame, and the waiting flag falls in the frame after it.
    run(0.1);
    EXPECT_FALSE(mPage.waiting);
}

TEST_F(ConnectionTest, TenSecondsWithoutAByteFail) {
    mPage.step();
    // Exactly 10 seconds are still allowed; the next tenth goes over the limit.
    run(10.0);
    EXPECT_EQ(mPage.signal, "");
    run(0.1);
    EXPECT_EQ(mPage.signal, "connectionFailed");
    EXPECT_EQ(mPage.link.getServerSocket(), -1);
    EXPECT_EQ(mPipe.numCloses, 1);
}

TEST_F(ConnectionTest, AByteAtNinePointNineKeepsTheConnection) {
    mPage.step();
    run(9.8);
    // One byte is no complete message, yet it counts as a sign of life.
    mPipe.toClient("P");
    run(0.1);
    // This brings the total to 14.9 s, well past the 10 s at which a silent connection fails.
    run(5.0);
    EXPECT_EQ(mPage.signal, "");
    EXPECT_TRUE(mPage.link.isServerSocketConnected());
}

TEST_F(ConnectionTest, EachAnswerRaisesItsSignal) {
    struct Case {
        const char *wire;
        bool reconnect, customServer;
        int version, dataVersion;
        const char *signal;
    };
    const Case cases[] = {
        { "REJECTED\n#", false, false, 361, 361, "loginFailed" },
        { "REJECTED\n#", true, false, 361, 361, "reconnectFailed" },
        { "NO_LIFE_TOKENS\n#", false, false, 361, 361, "noLifeTokens" },
        { "SERVER_FULL\n#", false, false, 361, 361, "serverFull" },
        { "SHUTDOWN\n#", false, false, 361, 361, "serverShutdown" },
        { "SD\n#", false, false, 361, 361, "serverShutdown" },
        { "SN\n1/2\nc\n362\n#", false, false, 361, 361, "versionMismatch" },
        { "SN\n1/2\nc\n390\n#", false, false, 400, 400, "serverUpdate" },
        { "SN\n1/2\nc\n390\n#", false, true, 400, 400, "versionMismatch" },
        { "SN\n1/2\nc\n361\n#", false, false, 361, 361, "" },
        { "SN\n1/2\nc\n#", false, false, 400, 400, "" },
    };
    // Every case gets its own pipe and page, so no signal or leftover byte carries over. Version
    // 390 against a program and data at 400 means "serverUpdate" on the usual server but
    // "versionMismatch" on a custom one. Version 362 against 361 is a mismatch.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.wire);
        PipeWorldSocket pipe;
        ConnectionHarness page(&pipe);
        page.inputs.userReconnect = c.reconnect;
        page.inputs.usingCustomServer = c.customServer;
        page.inputs.versionNumber = c.version;
        page.inputs.dataVersionNumber = c.dataVersion;
        page.step();
        pipe.toClient(c.wire);
        // 12 frames make 1.2 s: enough to pass the first second without reading and to act on the
        // answer, far short of the 10 s limit.
        for (int i = 0; i < 12; i++) {
            mClock.advance(0.1);
            page.step();
        }
        EXPECT_EQ(page.signal, c.signal);
        if (c.signal[0] != '\0') {
            EXPECT_FALSE(page.waiting);
            EXPECT_EQ(page.link.getServerSocket(), -1);
        }
        else {
            EXPECT_EQ(pipe.sent.find(c.reconnect ? "RLOGIN " : "LOGIN "), 0u) << pipe.sent;
            // A greeting without a version line is taken as requiring the program's own version,
            // hence 400 in the last case.
            EXPECT_EQ(page.connection.getRequiredVersion(), c.version == 400 ? 400 : 361);
        }
    }
}

TEST_F(ConnectionTest, AcceptedTurnsFramesOnAndRemembersTheLogIn) {
    logIn();
    char *stored = SettingsManager::getStringSetting("loginSuccess");
    ASSERT_NE(stored, nullptr);
    EXPECT_STREQ(stored, "1");
    // The setting comes back as a heap copy that the caller releases.
    delete [] stored;
    mPipe.toClient("PU\n1#MX\n2#");
    run(0.1);
    // Once "ACCEPTED" has turned frames on, complete messages wait until "FM" arrives.
    EXPECT_TRUE(mPage.handled.empty());
    mPipe.toClient("FM#");
    run(0.1);
    EXPECT_EQ(mPage.handled, std::vector<std::string>({ "PU\n1", "MX\n2" }));
}

// A "PONG" is noted; only the answer to the last "PING" gives the round trip.
TEST_F(ConnectionTest, OnlyTheAnswerToTheLastPingTimesTheRoundTrip) {
    PingState *ping = mPage.connection.getPingState();
    ping->lastPingSent = 7;
    ping->pingSentTime = 10;
    // Sets the clock to exactly 12, two seconds after the ping was sent.
    mClock.advance(12 - mClock.now());
    mPage.connection.handlePong("PONG\n6");
    EXPECT_EQ(ping->lastPongReceived, 6);
    // 6 answers an older ping, so it is noted without producing a time.
    EXPECT_DOUBLE_EQ(ping->pongDeltaTime, 0);
    mClock.advance(0.5);
    mPage.connection.handlePong("PONG\n7");
    // 12.5 - 10 = 2.5 s.
    EXPECT_DOUBLE_EQ(ping->pongDeltaTime, 2.5);
}

TEST_F(ConnectionTest, LogInUsesTheDefaultPasswordOrTheSetting) {
    logIn();
    ConnectionHarness second(&mPipe);
    (void)second;
    PipeWorldSocket pipe;
    ConnectionHarness page(&pipe);
    // Stored before the page is stepped for the first time, so that the log-in line is built with
    // this password.
    SettingsManager::setSetting("serverPassword", "secretPw");
    page.step();
    pipe.toClient(buildSN(1, 10, "challenge42", 361));
    for (int i = 0; i < 11; i++) {
        mClock.advance(0.1);
        page.step();
    }
    std::string why;
    EXPECT_TRUE(checkLoginHashes(pipe.sent, "secretPw", "PUREKEY123", "challenge42", &why))
        << why;
}

TEST_F(ConnectionTest, ReadFailures) {
    // Just after the first byte a failure is let pass; later it ends the log-in.
    mPage.step();
    mPipe.toClient("SN");
    run(1.0);
    mPipe.readErrorWhenEmpty = true;
    // The first byte was read at the end of the first second, so the failure is now about half a
    // second old and is still tolerated.
    run(0.5);
    EXPECT_EQ(mPage.signal, "");
    // 1.1 s after the first byte the same failure counts. No world message has come yet, so it is
    // a failed log-in and not a death.
    run(0.6);
    EXPECT_EQ(mPage.signal, "loginFailed");

    // After a world message it ends the life.
    PipeWorldSocket pipe;
    ConnectionHarness page(&pipe);
    page.step();
    // A map chunk is a world message even without a log-in before it. It moves the page from
    // logging in to living, which changes how a later read failure is reported.
    pipe.toClient(buildMapChunk(2, 2, 0, 0, "abcd"));
    for (int i = 0; i < 11; i++) {
        mClock.advance(0.1);
        page.step();
    }
    EXPECT_EQ(page.firstServerMessagesReceived, 1);
    pipe.readErrorWhenEmpty = true;
    for (int i = 0; i < 12; i++) {
        mClock.advance(0.1);
        page.step();
    }
    EXPECT_TRUE(page.died);
    EXPECT_EQ(page.signal, "disconnect");
}

TEST_F(ConnectionTest, ABrokenStreamFailsAtOnce) {
    mPage.step();
    // A chunk with sides of 0 is refused by the link, which marks the stream as broken.
    mPipe.toClient("MC\n0 0 0 0\n1 1\n#");
    // The first read happens after one second, so the signal follows within a tenth of it. A
    // broken stream does not get the tolerance that a read failure has just after the first byte.
    run(1.1);
    EXPECT_EQ(mPage.signal, "loginFailed");
}

TEST_F(ConnectionTest, SendFailureBeforeAndAfterAWorldMessage) {
    mPage.step();
    run(1.0);
    // Just 3 of the 7 bytes go out. A message sent in part counts as failed, since the server
    // could not tell where the next one starts.
    mPipe.sendLimit = 3;
    LinkPageEffects e;
    // The 0 says that no world message has arrived, so the failure belongs to the log-in. What the
    // page has to do is handed back in the effects, while the socket is closed right here.
    EXPECT_FALSE(mPage.send.sendToServerSocket("KA 0 0#", 0, false, &e));
    EXPECT_STREQ(e.signal, "loginFailed");
    EXPECT_TRUE(e.clearWaiting);
    EXPECT_FALSE(e.disconnectDeath);
    EXPECT_EQ(mPage.link.getServerSocket(), -1);

    LinkPageEffects reconnect;
    // The socket is already closed from the failure above, and sending on it reports a failure
    // again, this time worded for a reconnection.
    mPage.send.sendToServerSocket("KA 0 0#", 0, true, &reconnect);
    EXPECT_STREQ(reconnect.signal, "reconnectFailed");

    // The failed sends closed the socket, so each of the following parts has to open it anew.
    ASSERT_TRUE(mPage.link.openServerSocket("127.0.0.1", 1));
    mPipe.sendError = true;
    LinkPageEffects afterWorld;
    EXPECT_FALSE(mPage.send.sendToServerSocket("KA 0 0#", 3, false, &afterWorld));
    EXPECT_TRUE(afterWorld.disconnectDeath);
    // After a world message the failure is reported as a death alone; no signal is set beside it.
    EXPECT_EQ(afterWorld.signal, nullptr);

    ASSERT_TRUE(mPage.link.openServerSocket("127.0.0.1", 1));
    mPipe.sendError = false;
    mPipe.sendLimit = -1;
    LinkPageEffects good;
    EXPECT_TRUE(mPage.send.sendToServerSocket("KA 0 0#", 3, false, &good));
    // The failed sends before this one added nothing: the counters hold the 7 bytes and the
    // overhead of 52 of this single message.
    EXPECT_EQ(mPage.send.getNumServerBytesSent(), 7);
    EXPECT_EQ(mPage.send.getOverheadServerBytesSent(), 52);
    EXPECT_EQ(mPage.link.getTrafficCounts().messagesOut, 1);
    EXPECT_EQ(mPage.link.getTrafficCounts().bytesOut, 7);
    EXPECT_STREQ(mPage.send.getLastMessageSentToServer(), "KA 0 0#");
}

TEST_F(ConnectionTest, BugReportCarriesNoHash) {
    logIn();
    LinkPageEffects e;
    // Sent first so that the report has a last message to quote.
    mPage.send.sendToServerSocket("USE 3 4#", 3, false, &e);
    mPipe.sent.clear();
    mPage.send.sendBugReport(1, "DROP 1 1 -1#", 3, false, &e, &mPage.showBugMessage);
    // The "#" of both quoted messages has become a space. Left in place, it would end the report
    // early and make the server read the remainder as another message.
    EXPECT_EQ(mPipe.sent, "BUG 1    Just sent: [USE 3 4 ]   Waiting to send: [DROP 1 1 -1 ]#");
    // No "stdout.txt" here and no recording: the notice stays off.
    EXPECT_EQ(mPage.showBugMessage, 0);
    ASSERT_TRUE(mDir.write("stdout.txt", "log"));
    mPage.send.sendBugReport(2, NULL, 3, false, &e, &mPage.showBugMessage);
    EXPECT_EQ(mPage.showBugMessage, 3);
    // "stdout.txt" is still there, so recording changes the notice from 3 to 2.
    SettingsManager::setSetting("recordGame", 1);
    mPage.send.sendBugReport(2, NULL, 3, false, &e, &mPage.showBugMessage);
    EXPECT_EQ(mPage.showBugMessage, 2);
}

TEST_F(ConnectionTest, KeepAliveAfterFifteenSecondsOfQuiet) {
    // The log-in line went 0.1 s before the log-in ended.
    logIn();
    run(14.8);
    EXPECT_EQ(mPipe.sent, "");
    // Together with the 0.1 s before the log-in ended, the quiet now lasts 15.1 s; at 14.9 s
    // nothing had been sent.
    run(0.2);
    EXPECT_EQ(mPipe.sent, "KA 0 0#");
    // The keep-alive itself counts as sending, so another 15 seconds have to pass before the next
    // one.
    run(14.9);
    EXPECT_EQ(mPipe.sent, "KA 0 0#");
    run(0.2);
    EXPECT_EQ(mPipe.sent, "KA 0 0#KA 0 0#");
}

// The watchdog of a pending action: a PING while messages flow, then either the lost action
// dropped (PONG back) or the connection declared broken (no PONG, or a silent server).
TEST_F(ConnectionTest, WatchdogBranches) {
    enum Ending { pongBack, noPong, silent };
    for (Ending ending : { pongBack, noPong, silent }) {
        SCOPED_TRACE(ending);
        PipeWorldSocket pipe;
        ConnectionHarness page(&pipe);
        FakePlayer player;
        page.player = &player;
        page.step();
        pipe.toClient(buildSN(1, 10, "c", 361) + "ACCEPTED\n#");
        for (int i = 0; i < 12; i++) {
            mClock.advance(0.1);
            page.step();
        }
        // Puts the page in the state of a running life, in which the watchdog's failures end as
        // "disconnect".
        page.firstServerMessagesReceived = 3;
        page.action.playerActionPending = true;
        // Must be a heap copy, because the connection frees it when it drops the action.
        page.action.nextActionMessageToSend = stringDuplicate("USE 1 1#");
        player.sentAt = mClock.now();
        // Gaps from the log-in must not count: the watchdog is to judge the server by how its
        // messages flow from here on.
        page.link.zeroLargestPendingMessageTimeGap();
        pipe.sent.clear();
        std::string expectedPing;
        // Up to 20 s of game time, left as soon as the watchdog has decided either way.
        for (int frame = 0; frame < 200 && page.signal.empty() && player.jumps == 0; frame++) {
            mClock.advance(0.1);
            // Messages keep flowing unless the server is silent.
            if (ending != silent) {
                // An empty frame shows that the server is alive without giving the page anything
                // to handle.
                pipe.toClient("FM#");
            }
            page.step();
            // The first PING is answered once; expectedPing merely remembers that this was done.
            if (ending == pongBack && pipe.sent.find("PING 0 0 1#") != std::string::npos &&
                expectedPing.empty()) {
                expectedPing = "sent";
                pipe.toClient("PONG\n1#");
            }
        }
        if (ending == silent) {
            // A silent server is declared lost without a PING, since the missing messages already
            // say enough.
            EXPECT_EQ(pipe.sent.find("PING"), std::string::npos);
            EXPECT_EQ(page.signal, "disconnect");
            // In this ending the action is still pending, so its message was not freed and the
            // test has to do it.
            delete [] page.action.nextActionMessageToSend;
            continue;
        }
        EXPECT_EQ(pipe.sent.find("PING 0 0 1#"), 0u) << pipe.sent;
        if (ending == pongBack) {
            // The answer proves that the connection works and the action was lost. The player is
            // set back once, the pending action and its message are cleared, and a bug report goes
            // out.
            EXPECT_EQ(player.jumps, 1);
            EXPECT_FALSE(page.action.playerActionPending);
            EXPECT_EQ(page.action.nextActionMessageToSend, nullptr);
            EXPECT_FALSE(page.connection.getPingState()->waitingForPong);
            EXPECT_NE(pipe.sent.find("BUG 1 "), std::string::npos);
            EXPECT_EQ(page.signal, "");
        }
        else {
            EXPECT_EQ(player.jumps, 0);
            EXPECT_EQ(page.signal, "disconnect");
            delete [] page.action.nextActionMessageToSend;
        }
    }
}

TEST(ScreenEffects, ApocalypseAndRemap) {
    ApocalypseState a;
    stepApocalypse(&a, 1);
    // Without an apocalypse in progress a step changes nothing.
    EXPECT_EQ(a.apocalypseDisplayProgress, 0);
    a.apocalypseInProgress = 1;
    for (int i = 0; i < 359; i++) {
        stepApocalypse(&a, 1);
    }
    EXPECT_LT(a.apocalypseDisplayProgress, 1);
    // The progress is just below 1 after 359 steps. The double step would carry it past the end,
    // and it is held at exactly 1.
    stepApocalypse(&a, 2);
    EXPECT_EQ(a.apocalypseDisplayProgress, 1);

    SpriteRemap remap;
    remap.step(1, false);
    EXPECT_EQ(remap.getCurrentRemapFraction(), 0);
    remap.startRemap();
    EXPECT_DOUBLE_EQ(remap.getRemapPeak(), 0.5);
    remap.startRemap();
    // A second start before the first has run out adds half of what is missing to 1: 0.5 + 0.25 =
    // 0.75.
    EXPECT_DOUBLE_EQ(remap.getRemapPeak(), 0.75);
    // 30 seconds of delay at 60 frames a second, then rising and falling back to nothing.
    int frames = 0;
    double highest = 0;
    // The peak returns to 0 once the effect has run out, which ends the loop; the frame bound
    // catches an effect that never ends.
    while (remap.getRemapPeak() > 0 && frames < 20000) {
        remap.step(1, false);
        highest = std::max(highest, remap.getCurrentRemapFraction());
        frames++;
    }
    EXPECT_DOUBLE_EQ(highest, 0.75);
    // 1800 frames of delay plus 0.75 * 3600 = 2700 up and as many down make 7200. A few frames are
    // allowed for rounding.
    EXPECT_NEAR(frames, 1800 + 2 * 0.75 * 3600, 5);
    EXPECT_EQ(remap.getCurrentRemapFraction(), 0);
}

namespace {

// The same page part over the shell's real socket handles, against a scripted server on
// 127.0.0.1. Game time is fake and moves 20 ms a frame; real time only lets bytes travel.
class ScriptedServerTest : public testing::Test {
    protected:
        TempDir mDir;
        ScopedChdir mChdir{ mDir.path() };
        FakeGameClock mClock;
        ShellWorldSocket mSocket;

        void SetUp() override { ASSERT_TRUE(mDir.write("settings/.keep", "")); }

        // Steps frames until inDone holds or the page raised a signal; false when neither
        // happened within the frames.
        template <class Done>
        bool runUntil(ConnectionHarness *ioPage, Done inDone, int inMaxFrames = 3000) {
            for (int frame = 0; frame < inMaxFrames; frame++) {
                // A signal also ends the wait with true, so callers still have to check which of
                // the two happened.
                if (inDone() || !ioPage->signal.empty()) {
                    return true;
                }
                mClock.advance(0.02);
                ioPage->step();
                // The server's bytes need real time to arrive. Without the pause, the fake clock
                // could run through the page's time limits before they do.
                usleep(1000);
            }
            return inDone();
        }
};

bool contains(const std::vector<std::string> &inList, const std::string &inText) {
    for (const std::string &s : inList) {
        // Found at position 0 means that the message starts with inText; a match further in does
        // not count.
        if (s.find(inText) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

TEST_F(ScriptedServerTest, LogsInReceivesTheWorldAndKeepsTheConnectionAlive) {
    PersonLine person;
    person.id = 12;
    person.xd = 5;
    person.yd = -3;
    // The script plays from top to bottom. The first expected message is the log-in line, the
    // second the keep-alive. The compressed "PS" comes after a closed frame, and because
    // "ACCEPTED" has turned frames on, it needs the separate "FM" behind it to be released.
    ScriptedWorldServer server(
        WorldServerScript()
            .greet("challenge42", 361)
            .expectMessage()
            .send("ACCEPTED\n")
            .sendRaw(buildMapChunk(2, 2, 0, 0, "0 0 0 0 "))
            .sendFrame({ buildPlayerUpdate({ person }).substr(0, buildPlayerUpdate({ person })
                                                                  .size() - 1),
                         "MX\n5 -3 30 0" })
            .sendRaw(buildCompressedMessage("PS\n12/0 HELLO"), 3, 2)
            .sendRaw("FM#")
            .expectMessage(20000)
            .close());
    ASSERT_TRUE(server.isListening());
    ConnectionHarness page(&mSocket);
    page.inputs.serverPort = server.port();
    // The map chunk, "PU", "MX" and "PS" make up the four.
    ASSERT_TRUE(runUntil(&page, [&] { return page.handled.size() >= 4; }));
    EXPECT_EQ(page.signal, "");
    EXPECT_FALSE(page.waiting);
    // A map chunk alone gives 1, as in the read failure test; together with the player update it
    // is 3.
    EXPECT_EQ(page.firstServerMessagesReceived, 3);
    EXPECT_TRUE(contains(page.handled, "PU\n12 19 "));
    EXPECT_TRUE(contains(page.handled, "MX\n5 -3 30 0"));
    EXPECT_TRUE(contains(page.handled, "PS\n12/0 HELLO"));

    // The page may be ahead of what the server has recorded, so the test waits before it reads the
    // first message.
    ASSERT_TRUE(server.waitForMessages(1));
    std::string why;
    EXPECT_TRUE(checkLoginHashes(server.receivedMessages()[0], "x", "PUREKEY123",
                                 "challenge42", &why))
        << why;

    // Fifteen quiet seconds later the keep-alive goes; then the server closes, which ends
    // the life as disconnected.
    ASSERT_TRUE(runUntil(&page, [&] { return server.receivedMessages().size() >= 2; }, 2000));
    EXPECT_EQ(server.receivedMessages()[1], "KA 0 0");
    // The condition never holds, so true can come from a signal alone, here the one raised by the
    // server closing.
    ASSERT_TRUE(runUntil(&page, [&] { return false; }, 2000));
    EXPECT_EQ(page.signal, "disconnect");
    EXPECT_TRUE(page.died);
}

TEST_F(ScriptedServerTest, FailuresOnTheWayIn) {
    struct Case {
        const char *name;
        WorldServerScript script;
        bool reconnect;
        const char *signal;
    };
    const Case cases[] = {
        { "garbage", WorldServerScript().greet("c", 361).expectMessage().sendRaw(
                         "MC\n9999 1 0 0\n1 1\n#x").stall(5000), false, "loginFailed" },
        { "a message that never ends", WorldServerScript().greet("c", 361).expectMessage()
                                           .sendRaw(std::string((1 << 20) + 10, 'g'))
                                           .stall(5000), false, "loginFailed" },
        { "silent server", WorldServerScript().stall(5000), false, "connectionFailed" },
        { "reset after the greeting", WorldServerScript().greet("c", 361).expectMessage()
                                          .reset(), false, "loginFailed" },
        { "closed on a reconnection", WorldServerScript().greet("c", 361).expectMessage()
                                          .close(), true, "reconnectFailed" },
        { "server full", WorldServerScript().send("SERVER_FULL\n").stall(5000), false,
          "serverFull" },
        { "rejected", WorldServerScript().greet("c", 361).expectMessage().send("REJECTED\n")
                          .stall(5000), false, "loginFailed" },
    };
    // How far the log-in came decides the signal. A server that sends no byte gives
    // "connectionFailed". One that breaks off after the greeting gives "loginFailed", or
    // "reconnectFailed" when the user was reconnecting.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedWorldServer server(c.script);
        ASSERT_TRUE(server.isListening());
        ConnectionHarness page(&mSocket);
        page.inputs.serverPort = server.port();
        page.inputs.userReconnect = c.reconnect;
        // Runs until the page signals or 3000 frames are over. The result is not needed, because
        // the comparison below fails on a missing signal too.
        runUntil(&page, [] { return false; });
        EXPECT_EQ(page.signal, c.signal);
        EXPECT_EQ(page.link.getServerSocket(), -1);
        // Some scripts end in a long stall, so the server is stopped before the next case starts
        // its own.
        server.stop();
    }
}

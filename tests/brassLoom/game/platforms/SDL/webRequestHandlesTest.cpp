#include "brassLoom/game/platforms/SDL/webRequestHandles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brassLoom/system/Thread.h"
#include "tests/brassLoom/game/platforms/SDL/shellWindowFixture.h"
#include "tests/support/LoopbackHttpServer.h"

namespace {

std::string take(char *inText) {
    std::string s = inText != NULL ? inText : "(null)";
    delete [] inText;
    return s;
}

// The game's side of a few requests, one at a time as the game's web queue sends them: each
// frame starts the next one when none is running, steps the running one and takes the text of
// a finished one.
struct Client {
    std::vector<std::string> urls;
    std::vector<int> handles;
    std::vector<std::string> results;
    // Subtracted from the handles this client is given (see the replay below).
    int handleBase = 0;
    int current = -1;

    bool allDone() const { return results.size() == urls.size() && current < 0; }

    void frame() {
        if (current < 0 && handles.size() < urls.size()) {
            current = startWebRequest("GET", urls[handles.size()].c_str(), NULL) - handleBase;
            handles.push_back(current);
        }
        if (current < 0) {
            return;
        }
        int s = stepWebRequest(current);
        if (s == 1) {
            results.push_back(take(getWebResult(current)));
        } else if (s == -1) {
            results.push_back("failed");
        }
        if (s != 0) {
            clearWebRequest(current);
            current = -1;
        }
    }
};

}  // namespace

class WebRequestHandles : public ShellWindowTest {
    protected:
        void runUntilDone(Client *inClient, int inMaxFrames, bool inSleep) {
            mScene.mOnFrame = [inClient]() { inClient->frame(); };
            for (int i = 0; i < inMaxFrames && !inClient->allDone(); i++) {
                runFrames(1);
                if (inSleep) {
                    Thread::staticSleep(2);
                }
            }
        }
};

TEST_F(WebRequestHandles, RecordedRequestsPlayBackWithoutTheNetwork) {
    Client live;
    {
        LoopbackHttpServer server(LoopbackScript().send(httpResponse("200 OK", "a b\nc")), 2);
        ASSERT_TRUE(server.isListening());
        live.urls = {server.url("/a"), "http://127.0.0.1:1/refused", server.url("/b")};
        openWindow(true);
        runUntilDone(&live, 3000, true);
        ASSERT_TRUE(live.allDone());
        runFrames(5);
        EXPECT_EQ(live.handles, (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(live.results, (std::vector<std::string>{"a b\nc", "failed", "a b\nc"}));
    }
    std::string all;
    closeWindow();
    for (const std::string &f : recordedFrames()) {
        all += f + "\n";
    }
    EXPECT_NE(all.find("wb 0 1 "), std::string::npos);
    EXPECT_NE(all.find("wb 0 2 5 a b\nc"), std::string::npos);
    EXPECT_NE(all.find("wb 1 -1"), std::string::npos);
    EXPECT_NE(all.find("wb 2 2 5 a b\nc"), std::string::npos);

    // The server is gone. A new run of the game would number its requests 0, 1 and 2 again;
    // this process's counter has moved on to 3, so the played client counts from there.
    replayRecording();
    Client played;
    played.urls = live.urls;
    played.handleBase = 3;
    runUntilDone(&played, (int)all.size(), false);
    EXPECT_EQ(played.handles, live.handles);
    EXPECT_EQ(played.results, live.results);
}

TEST_F(WebRequestHandles, HandlesCountFromZeroInPlaybackToo) {
    openPlayback("0  \n");
    EXPECT_EQ(startWebRequest("GET", "http://127.0.0.1:1/", NULL), 0);
    EXPECT_EQ(startWebRequest("POST", "http://127.0.0.1:1/", "x"), 1);
    EXPECT_EQ(startWebRequest("GET", "http://127.0.0.1:1/", NULL), 2);
    // Nothing recorded for them: not finished, no result, nothing to clear.
    EXPECT_EQ(stepWebRequest(2), 0);
    EXPECT_EQ(getWebResult(2), nullptr);
    clearWebRequest(2);
}

TEST_F(WebRequestHandles, ProgressQueryTakesOnlyProgressEvents) {
    openPlayback("1 wb 0 0\n"
                 "2 wb 0 1500 wb 0 1\n"
                 "1 wb 0 2 2 ok\n");
    runFrames(1);
    // The game asked for progress before any byte came: nothing was recorded for it, and
    // the step result after it must stay for the step.
    EXPECT_EQ(getWebProgressSize(0), 0);
    EXPECT_EQ(stepWebRequest(0), 0);
    runFrames(1);
    EXPECT_EQ(getWebProgressSize(0), 1500);
    EXPECT_EQ(stepWebRequest(0), 1);
    runFrames(1);
    // The body was taken a frame after the "done": until then the step stays done.
    EXPECT_EQ(getWebProgressSize(0), 0);
    EXPECT_EQ(stepWebRequest(0), 1);
    EXPECT_EQ(stepWebRequest(0), 1);
    EXPECT_EQ(take(getWebResult(0)), "ok");
    EXPECT_EQ(stepWebRequest(0), 0);
}

// A game that takes the body as soon as the step says done does so in the same frame in the
// playback as it did live; a frame late, everything the answer leads to would run a frame
// behind the recorded input.
TEST_F(WebRequestHandles, PlayedRequestFinishesInItsRecordedFrame) {
    openPlayback("1 wb 0 0\n"
                 "2 wb 0 1 wb 0 2 2 ok\n"
                 "0  \n");
    runFrames(1);
    EXPECT_EQ(stepWebRequest(0), 0);
    runFrames(1);
    ASSERT_EQ(stepWebRequest(0), 1);
    EXPECT_EQ(take(getWebResult(0)), "ok");
    runFrames(1);
    EXPECT_EQ(stepWebRequest(0), 0);
}

TEST_F(WebRequestHandles, BodiesMissingFromTheRecordingGiveNull) {
    // A hexadecimal body that is not hexadecimal, and a text body longer than the file.
    openPlayback("1 wx 0 2 4 0G0B\n"
                 "1 wb 1 2 99 abc\n");
    runFrames(2);
    ASSERT_TRUE(mScreen->isPlayingBack());
    EXPECT_EQ(stepWebRequest(0), 1);
    int size = -7;
    EXPECT_EQ(getWebResult(0, &size), nullptr);
    EXPECT_EQ(stepWebRequest(1), 1);
    EXPECT_EQ(getWebResult(1), nullptr);
    // Taken: nothing left for either.
    EXPECT_EQ(stepWebRequest(0), 0);
    EXPECT_EQ(stepWebRequest(1), 0);
}

TEST_F(WebRequestHandles, ByteResultsAndProgressAreRecorded) {
    std::string body("\x00\x01\xFFz", 4);
    LoopbackHttpServer server(LoopbackScript().send(httpResponse("200 OK", body)));
    ASSERT_TRUE(server.isListening());
    openWindow(true);
    int h = startWebRequest("GET", server.url("/bin").c_str(), NULL);
    int progress = 0;
    int result = 0;
    for (int i = 0; i < 2000 && result == 0; i++) {
        result = stepWebRequest(h);
        if (result == 0) {
            Thread::staticSleep(2);
        }
    }
    ASSERT_EQ(result, 1);
    progress = getWebProgressSize(h);
    EXPECT_GT(progress, 2);
    int size = 0;
    unsigned char *bytes = getWebResult(h, &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string((char *)bytes, size), body);
    delete [] bytes;
    clearWebRequest(h);
    runFrames(1);
    std::vector<std::string> frames = recordedFrames();
    ASSERT_FALSE(frames.empty());
    std::string last = frames.back();
    EXPECT_NE(last.find("wb 0 1 wb 0 " + std::to_string(progress) + " wx 0 2 8 0001FF7A"),
              std::string::npos)
        << last;
}

TEST_F(WebRequestHandles, ProxyIsHandedToEveryRequest) {
    LoopbackHttpServer proxy(LoopbackScript().send(httpResponse("200 OK", "via proxy")));
    ASSERT_TRUE(proxy.isListening());
    std::string proxyText = proxy.hostAndPort();
    webProxy = (char *)proxyText.c_str();
    int h = startWebRequest("GET", "http://example.invalid/page", NULL);
    webProxy = NULL;
    int result = 0;
    for (int i = 0; i < 2000 && result == 0; i++) {
        result = stepWebRequest(h);
        Thread::staticSleep(2);
    }
    ASSERT_EQ(result, 1);
    EXPECT_EQ(take(getWebResult(h)), "via proxy");
    clearWebRequest(h);
    EXPECT_EQ(proxy.request().rfind("GET http://example.invalid/page HTTP/1.0\r\n", 0), 0u)
        << proxy.request();
}

TEST_F(WebRequestHandles, URLsWithSpacesOrControlBytesAreRefusedAndNeverSent) {
    LoopbackHttpServer server(LoopbackScript().send(httpResponse("200 OK", "ok")));
    ASSERT_TRUE(server.isListening());
    struct Case {
        const char *what;
        std::string tail;
    };
    const Case cases[] = {
        {"CR", "\rX-Extra: 1"}, {"LF", "\nX-Extra: 1"}, {"CR LF", "\r\nX-Extra: 1"},
        {"space", " HTTP/1.1"}, {"tab", "\tx"}, {"DEL", "\x7F"}, {"control byte", "\x01"},
    };
    openWindow(true);
    int expectedHandle = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string url = server.url("/a") + c.tail;
        testing::internal::CaptureStdout();
        int h = startWebRequest("GET", url.c_str(), NULL);
        std::string logged = testing::internal::GetCapturedStdout();
        EXPECT_EQ(h, expectedHandle++);
        EXPECT_NE(logged.find("Refusing web request"), std::string::npos) << logged;
        EXPECT_EQ(logged.find("X-Extra"), std::string::npos) << "the URL is not logged";
        EXPECT_EQ(stepWebRequest(h), -1);
        EXPECT_EQ(getWebResult(h), nullptr);
        EXPECT_EQ(getWebProgressSize(h), 0);
        clearWebRequest(h);
        runFrames(1);
        EXPECT_NE(recordedFrames().back().find("wb " + std::to_string(h) + " -1"),
                  std::string::npos)
            << "the failed step is recorded for playback";
    }
    // Bytes above 0x7F pass; the server then sees the only request made.
    int h = startWebRequest("GET", server.url("/caf\xC3\xA9").c_str(), NULL);
    int result = 0;
    for (int i = 0; i < 2000 && result == 0; i++) {
        result = stepWebRequest(h);
        Thread::staticSleep(2);
    }
    EXPECT_EQ(result, 1);
    clearWebRequest(h);
    EXPECT_EQ(server.tcp().numConnections(), 1);
    EXPECT_EQ(server.request().rfind("GET /caf\xC3\xA9 HTTP/1.0\r\n", 0), 0u) << server.request();
}

TEST_F(WebRequestHandles, UnknownHandles) {
    EXPECT_EQ(stepWebRequest(777), -1);
    EXPECT_EQ(getWebResult(777), nullptr);
    int size = -7;
    EXPECT_EQ(getWebResult(777, &size), nullptr);
    EXPECT_EQ(getWebProgressSize(777), 0);
    clearWebRequest(777);
}

TEST_F(WebRequestHandles, LingeringRequestsAreDeletedAtExit) {
    int a = startWebRequest("GET", "http://127.0.0.1:1/", NULL);
    startWebRequest("GET", "http://127.0.0.1:1/", NULL);
    deleteLingeringWebRequests();
    EXPECT_EQ(stepWebRequest(a), -1);
}

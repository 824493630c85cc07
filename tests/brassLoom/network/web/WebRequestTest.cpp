/*
 * Drives a web request as a frame loop would, by calling step until it returns 1 for success or -1
 * for failure, with 0 meaning more steps are needed. Lookup, connecting, sending and receiving all
 * advance through that one call, and a loopback server plays scripted responses. The connection's
 * end, not the content, completes a response, so several scripts hold it open on purpose. Failure
 * messages go to standard output and are compared exactly, and results are arrays the caller must
 * free.
 */
#include "brassLoom/network/web/WebRequest.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TempDir.h"

namespace {

// Steps like a frame loop (a few milliseconds apart) until the request ends, at most about
// ten seconds. Every result is kept.
std::vector<int> stepToEnd(WebRequest *inRequest, int inMaxSteps = 2000) {
    // The last entry is the final answer, or 0 if the steps ran out. With at least one step
    // allowed the list is never empty, so callers may use back() directly.
    std::vector<int> results;
    for (int i = 0; i < inMaxSteps; i++) {
        int result = inRequest->step();
        results.push_back(result);
        if (result != 0) {
            break;
        }
        usleep(5000);
    }
    return results;
}

std::string resultOf(WebRequest *inRequest) {
    int size = -1;
    unsigned char *bytes = inRequest->getResult(&size);
    if (bytes == NULL) {
        return "<none>";
    }
    std::string result((char *)bytes, size);
    delete [] bytes;
    return result;
}

struct Outcome {
    int result;
    std::string printed;
};

// Runs the request to its end with standard output captured.
Outcome runCapturing(WebRequest *inRequest) {
    // Capture spans all the steps, since a message may be printed by whichever one fails. It is
    // always ended below, as gtest permits only one capture at a time.
    testing::internal::CaptureStdout();
    std::vector<int> results = stepToEnd(inRequest);
    fflush(stdout);
    return { results.back(), testing::internal::GetCapturedStdout() };
}

TEST(WebRequest, SendsTheExactRequestBytes) {
    struct Case {
        const char *name;
        const char *method;
        const char *body;
        bool viaProxy;
        std::string url;         // "%s" stands for the server's host and port
        std::string expected;
    };
    // The POST body "a=1&b=hello!" has 12 characters, matching its Content-Length. Directly
    // connected requests name only the path, with "/" when the URL has none, while proxied ones
    // carry the whole URL. The Host line keeps the name and port as written in the URL, not the
    // address found by lookup.
    const Case cases[] = {
        {"GET with path and query", "GET", NULL, false,
         "http://%s/dir/page.php?x=1",
         "GET /dir/page.php?x=1 HTTP/1.0\r\nHost: %s\r\n\r\n"},
        {"GET with nothing after the host", "GET", NULL, false,
         "http://%s",
         "GET / HTTP/1.0\r\nHost: %s\r\n\r\n"},
        {"scheme in capitals", "GET", NULL, false,
         "HTTP://%s/a",
         "GET /a HTTP/1.0\r\nHost: %s\r\n\r\n"},
        {"POST of 12 bytes", "POST", "a=1&b=hello!", false,
         "http://%s/submit.php",
         "POST /submit.php HTTP/1.0\r\nHost: %s\r\nContent-Length: 12\r\n"
         "Content-Type: application/x-www-form-urlencoded\r\n\r\na=1&b=hello!"},
        {"GET through a proxy", "GET", NULL, true,
         "http://example.invalid:8080/dir/page.php?x=1",
         "GET http://example.invalid:8080/dir/page.php?x=1 HTTP/1.0\r\n"
         "Host: example.invalid:8080\r\n\r\n"},
        {"POST through a proxy", "POST", "k=v", true,
         "http://example.invalid/post",
         "POST http://example.invalid/post HTTP/1.0\r\nHost: example.invalid\r\n"
         "Content-Length: 3\r\nContent-Type: application/x-www-form-urlencoded\r\n\r\nk=v"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer server(LoopbackScript().send(httpResponse("200 OK", "fine")));
        ASSERT_TRUE(server.isListening());
        // The name "localhost" has to be looked up; the connection goes to its port.
        std::string hostPort = "localhost:" + std::to_string(server.port());
        // Replaces only the first "%s", which is enough because each text has at most one. The
        // parameter is a copy, so the table stays untouched. The port is known only once the
        // server runs, so this cannot happen in the table.
        auto fill = [&](std::string inText) {
            size_t at = inText.find("%s");
            return at == std::string::npos ? inText : inText.replace(at, 2, hostPort);
        };
        std::string url = fill(c.url);
        // In the proxy cases the URL's own host can never be resolved, so a successful answer
        // shows that the connection went to the proxy.
        WebRequest request(c.method, url.c_str(), c.body,
                           c.viaProxy ? hostPort.c_str() : NULL);
        EXPECT_EQ(stepToEnd(&request).back(), 1);
        EXPECT_EQ(server.request(0), fill(c.expected));
        EXPECT_EQ(resultOf(&request), "fine");
    }
}

TEST(WebRequest, OnlyA404AnywhereInTheResponseFails) {
    struct Case { const char *name; std::string response; int result; std::string body; };
    // The words are searched for in the whole response, without regard to case and past zero
    // bytes. A page with status 200 therefore fails if its body contains them, while a 500 or 301
    // counts as success and returns its body. The explicit 17 covers "a", the zero byte, "b", a
    // space and the 13 characters of "404 NOT FOUND".
    const Case cases[] = {
        {"404 status", httpResponse("404 Not Found", "gone"), -1, ""},
        {"500 with a body", httpResponse("500 Internal Server Error", "oops"), 1, "oops"},
        {"301 is not followed", httpResponse("301 Moved", "elsewhere"), 1, "elsewhere"},
        {"lower-case words in the body", httpResponse("200 OK", "error 404 not found here"),
         -1, ""},
        {"after a zero byte in the body",
         httpResponse("200 OK", std::string("a\0b 404 NOT FOUND", 17)), -1, ""},
        {"empty body", httpResponse("200 OK", ""), 1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer server(LoopbackScript().send(c.response));
        std::string url = server.url("/page");
        WebRequest request("GET", url.c_str(), NULL, NULL);
        Outcome outcome = runCapturing(&request);
        EXPECT_EQ(outcome.result, c.result);
        if (c.result == 1) {
            EXPECT_EQ(resultOf(&request), c.body);
            EXPECT_EQ(outcome.printed, "");
        }
        else {
            EXPECT_EQ(outcome.printed,
                      "Error:  WebRequest got 404 Not Found error for URL:  " + url);
            EXPECT_EQ(request.getResult(), nullptr);
            // A failed request stays failed: further steps repeat -1 and do not start it over.
            EXPECT_EQ(request.step(), -1);
        }
    }
}

TEST(WebRequest, BodyWithAZeroByteComesBackWholeOrCut) {
    std::string body("ab\0cd", 5);
    LoopbackHttpServer server(LoopbackScript().send(httpResponse("200 OK", body)));
    WebRequest request("GET", server.url("/").c_str(), NULL, NULL);
    // No result is available before the request has ended.
    EXPECT_EQ(request.getResult(), nullptr);
    ASSERT_EQ(stepToEnd(&request).back(), 1);
    EXPECT_EQ(resultOf(&request), body);
    // The form without a size returns text, which a reader sees as ending at the first zero byte.
    // It works after the earlier result was freed, so each call supplies its own array.
    char *text = request.getResult();
    EXPECT_STREQ(text, "ab");
    delete [] text;
    EXPECT_EQ(request.step(), 1);
}

TEST(WebRequest, ResponseWithoutHeaderEndFails) {
    // The header lines stop without the empty line that separates them from a body, so there is
    // nothing to cut a body from.
    LoopbackHttpServer server(LoopbackScript().send("HTTP/1.0 200 OK\r\nno end"));
    WebRequest request("GET", server.url("/").c_str(), NULL, NULL);
    Outcome outcome = runCapturing(&request);
    EXPECT_EQ(outcome.result, -1);
    EXPECT_EQ(outcome.printed,
              "Error:  WebRequest got badly formatted response:\nHTTP/1.0 200 OK\r\nno end\n");
}

TEST(WebRequest, ChunkedDeliveryGivesZeroUntilTheServerCloses) {
    std::string response = httpResponse("200 OK", "0123456789abcdefghijklmnopqrstuvwxyz");
    LoopbackHttpServer server(LoopbackScript().sendInChunks(response, 10, 40));
    WebRequest request("GET", server.url("/slow").c_str(), NULL, NULL);

    bool zeroWithPartialResponse = false;
    int result = 0;
    // Steps by hand, not through stepToEnd, because the progress has to be read between steps. The
    // test needs to catch at least one 0 with only part of the response received.
    for (int i = 0; i < 2000 && result == 0; i++) {
        result = request.step();
        int progress = request.getProgressSize();
        if (result == 0 && progress > 0 && progress < (int)response.size()) {
            zeroWithPartialResponse = true;
        }
        usleep(5000);
    }
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(zeroWithPartialResponse);
    // Progress counts every byte received, header included, not just the body.
    EXPECT_EQ(request.getProgressSize(), (int)response.size());
    EXPECT_EQ(resultOf(&request), "0123456789abcdefghijklmnopqrstuvwxyz");
}

TEST(WebRequest, ServerThatNeverClosesOrNeverAnswersKeepsStepAtZero) {
    std::string response = httpResponse("200 OK", "body");
    // The first script delivers a complete response yet keeps the connection open; that alone must
    // not finish the request or release a result.
    const LoopbackScript scripts[] = {
        LoopbackScript().send(response).holdWithoutReading(),
        LoopbackScript().neverAnswer(),
    };
    for (const LoopbackScript &script : scripts) {
        LoopbackHttpServer server(script);
        WebRequest request("GET", server.url("/").c_str(), NULL, NULL);
        std::vector<int> results = stepToEnd(&request, 60);
        // All 60 steps, about 0.3 seconds of waiting, must have been used, meaning that none of
        // them ended the request.
        EXPECT_EQ(results.size(), 60u);
        EXPECT_EQ(results.back(), 0);
        EXPECT_EQ(request.getResult(), nullptr);
    }
}

TEST(WebRequest, RefusedPortFailsWithItsMessage) {
    int port = unusedLoopbackPort();
    std::string url = "http://127.0.0.1:" + std::to_string(port) + "/x";
    WebRequest request("GET", url.c_str(), NULL, NULL);
    Outcome outcome = runCapturing(&request);
    EXPECT_EQ(outcome.result, -1);
    std::string where = "127.0.0.1:" + std::to_string(port) + "\n";
    // Whether the refusal shows while connecting or on the first poll is the platform's
    // timing; the message names the stage.
    EXPECT_TRUE(outcome.printed == "Error:  WebRequest failed to connect to " + where ||
                outcome.printed == "Error:  WebRequest failed to construct socket to " + where)
        << outcome.printed;
    EXPECT_EQ(request.step(), -1);
}

TEST(WebRequest, FailedLookupFailsWithItsMessage) {
    WebRequest request("GET", "http://nothing.invalid:81/x", NULL, NULL);
    Outcome outcome = runCapturing(&request);
    EXPECT_EQ(outcome.result, -1);
    // The message names the host alone; the port 81 is left out, unlike in the connection
    // messages.
    EXPECT_EQ(outcome.printed, "Error:  WebRequest failed to lookup nothing.invalid\n");
}

TEST(WebRequest, ResetDuringTheResponseFails) {
    // The peer resets in the middle of the header. A reset must count as failure, not as the
    // orderly close that completes a response.
    LoopbackHttpServer server(LoopbackScript().send("HTTP/1.0 200 OK\r\n").reset());
    WebRequest request("GET", server.url("/").c_str(), NULL, NULL);
    Outcome outcome = runCapturing(&request);
    EXPECT_EQ(outcome.result, -1);
}

TEST(WebRequest, DeletedWhileLookingUp) {
    for (int i = 0; i < 10; i++) {
        // The request is deleted before a single step, so its destructor has to cope with work
        // that has only just begun. Repetition varies the timing.
        delete new WebRequest("GET", "http://localhost:1/", NULL, NULL);
    }
}

TEST(WebRequest, AFloodIsReadAtMostOneBoundedPieceAStep) {
    // Far more than one step may read, sent at once, and the connection kept open.
    std::string flood(4 * 1024 * 1024, 'x');
    LoopbackHttpServer server(LoopbackScript()
                                  .send("HTTP/1.0 200 OK\r\n\r\n" + flood)
                                  .holdWithoutReading());
    WebRequest request("GET", server.url("/").c_str(), NULL, NULL);
    int largestStep = 0;
    int last = 0;
    // The 19 bytes are the header: 15 for "HTTP/1.0 200 OK" and 4 for the two line ends. With the
    // flood of 4,194,304 this makes 4,194,323.
    int expected = (int)flood.size() + 19;
    for (int i = 0; i < 20000 && last < expected; i++) {
        // Zero is expected even after the last byte, because the server keeps the connection open.
        ASSERT_EQ(request.step(), 0);
        int progress = request.getProgressSize();
        largestStep = std::max(largestStep, progress - last);
        last = progress;
        // Sleeps only until the first bytes arrive. After that the loop runs at full speed, so the
        // step limit does not stretch the test.
        if (progress == 0) {
            usleep(1000);
        }
    }
    EXPECT_EQ(last, expected);
    // The largest growth between two steps is the most that one step read. A single read of
    // everything waiting would stall the caller's frame.
    EXPECT_LE(largestStep, webRequestMaxBytesPerStep);
}

TEST(WebRequest, ATrickleThatNeverEndsLeavesTheTimeOutToTheCaller) {
    std::string trickle(200, 'y');
    LoopbackHttpServer server(LoopbackScript()
                                  .send("HTTP/1.0 200 OK\r\n\r\n")
                                  .sendInChunks(trickle, 1, 5)
                                  .holdWithoutReading());
    WebRequest request("GET", server.url("/").c_str(), NULL, NULL);
    std::vector<int> results = stepToEnd(&request, 100);
    EXPECT_EQ(results.size(), 100u);
    EXPECT_EQ(results.back(), 0);
    // More than the 19 header bytes shows that the trickle was being read. Data kept arriving and
    // the request still did not end, so a caller that wants a limit must keep its own clock.
    EXPECT_GT(request.getProgressSize(), 19);
    EXPECT_EQ(request.getResult(), nullptr);
}

TEST(WebRequest, AResponsePastTheCapFails) {
    struct Case {
        const char *name;
        const char *setting;  // NULL: the default cap
        int cap;
    };
    const Case cases[] = {
        {"cap from the setting", "1048576", 1048576},
        {"default cap", NULL, defaultWebResponseMaxBytes},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The setting is found relative to the working directory, so each case moves into a fresh
        // one. Without the file written below, the default cap applies. Locals are destroyed in
        // reverse order, so the directory change is undone before dir goes away.
        TempDir dir;
        ScopedChdir in(dir.path());
        if (c.setting != NULL) {
            ASSERT_TRUE(dir.write("settings/webResponseMaxBytes.ini", c.setting));
        }
        // A Content-Length of 2 GB, and more bytes than the cap behind it. The server holds
        // the connection until the client gives up: closed early, with the request unread, it
        // would reset the connection and end the response short of the cap.
        std::string header = "HTTP/1.0 200 OK\r\nContent-Length: 2147483648\r\n\r\n";
        LoopbackHttpServer server(
            LoopbackScript().send(header + std::string(c.cap, 'z')).holdWithoutReading(120000));
        // The header counts toward the cap. It is 47 bytes long, so with a cap of 1,048,576 the
        // server offers 1,048,623 bytes and the limit is passed only near the very end.
        std::string url = server.url("/big");
        WebRequest request("GET", url.c_str(), NULL, NULL);
        testing::internal::CaptureStdout();
        // Bounded by time, not by steps: on a loaded machine the server's bytes come in small
        // reads, and a count of steps runs out before the cap is reached.
        int result = 0;
        int lastProgress = -1;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (result == 0 && std::chrono::steady_clock::now() < deadline) {
            result = request.step();
            // Pauses only when the last step brought nothing new, so a large response is read
            // without needless delay.
            if (request.getProgressSize() == lastProgress) {
                usleep(1000);
            }
            lastProgress = request.getProgressSize();
        }
        std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(result, -1);
        // The request must stop without ever counting more than the cap, although the announced
        // length of 2,147,483,648 is far larger and does not even fit a signed 32-bit int.
        EXPECT_LE(request.getProgressSize(), c.cap);
        EXPECT_EQ(printed, "Error:  WebRequest response from " + url + " passed " +
                               std::to_string(c.cap) + " bytes\n");
        EXPECT_EQ(request.step(), -1);
    }
}

TEST(WebRequest, MessagesShowOnlyAShortPrefixOfTheURLAndTheResponse) {
    // One unbroken run of 100,000 characters has no header end, so it takes the badly formatted
    // path with far more text than the message may show.
    std::string junk(100000, 'j');
    LoopbackHttpServer badServer(LoopbackScript().send(junk));
    WebRequest bad("GET", badServer.url("/").c_str(), NULL, NULL);
    Outcome badOutcome = runCapturing(&bad);
    EXPECT_EQ(badOutcome.result, -1);
    EXPECT_EQ(badOutcome.printed, "Error:  WebRequest got badly formatted response:\n" +
                                      std::string(webRequestShownResponseLength, 'j') + "...\n");

    LoopbackHttpServer goneServer(LoopbackScript().send(httpResponse("404 Not Found", "")));
    std::string signature(64, 'S');
    std::string longPath(120, 'p');
    struct Case { std::string url; std::string shown; };
    // The first URL is cut at its question mark, which keeps the 64-character signature out of the
    // message. The second has no query and is cut at the length limit. Both mark the cut with
    // "...".
    const Case cases[] = {
        {goneServer.url("/a.php?sig=" + signature), goneServer.url("/a.php") + "?..."},
        {goneServer.url("/" + longPath),
         goneServer.url("/" + longPath).substr(0, webRequestShownURLLength) + "..."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        LoopbackHttpServer server(LoopbackScript().send(httpResponse("404 Not Found", "")));
        std::string url = c.url;
        // Each case has its own server on its own port, so the leading scheme, host and port from
        // goneServer are exchanged in the URL and in the expected text.
        url.replace(0, goneServer.url("").size(), server.url(""));
        std::string shown = c.shown;
        shown.replace(0, goneServer.url("").size(), server.url(""));
        WebRequest request("GET", url.c_str(), NULL, NULL);
        Outcome outcome = runCapturing(&request);
        EXPECT_EQ(outcome.result, -1);
        EXPECT_EQ(outcome.printed, "Error:  WebRequest got 404 Not Found error for URL:  " + shown);
    }
}

}

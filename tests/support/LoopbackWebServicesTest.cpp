/*
 * Tests the loopback web services at two levels. The first two tests pass request text straight to
 * the parser and check its parameters, signatures and photo state without a network. The last one
 * starts the services, gives several actions different behaviours and fetches them through the
 * game's own WebRequest, so it covers the path from the client's request to the recorded copy. The
 * helpers at the top compute the expected signatures and reduce each fetch to one string that can
 * be compared.
 */
#include "tests/support/LoopbackWebServices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "brassLoom/crypto/hmac_sha1.h"
#include "brassLoom/crypto/sha1.h"
#include "brassLoom/network/web/WebRequest.h"

namespace {

// Uses the same HMAC function as the services, so the cases check which text is signed and with
// which key, not the algorithm.
std::string hmacHex(const std::string &inData) {
    char *h = hmac_sha1(LoopbackWebServices::pureTestAccountKey, inData.c_str());
    std::string s(h);
    delete [] h;
    return s;
}

std::string sha1Hex(const std::string &inText) {
    char *h = computeSHA1Digest(inText.c_str());
    std::string s(h);
    delete [] h;
    return s;
}

// Runs one request to the end (bounded); the body, or "<failed>".
std::string fetch(const std::string &inMethod, const std::string &inURL,
                  const char *inBody = NULL) {
    WebRequest request(inMethod.c_str(), inURL.c_str(), inBody, NULL);
    // step is polled until it gives 1 for done or -1 for failed. With a 1 ms sleep per round,
    // giving up takes at least five seconds.
    for (int i = 0; i < 5000; i++) {
        int result = request.step();
        if (result == 1) {
            char *body = request.getResult();
            // Built from a C string, so the result ends at the first zero byte of the body.
            std::string s(body);
            delete [] body;
            return s;
        }
        if (result == -1) {
            return "<failed>";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return "<timed out>";
}

}  // namespace

TEST(LoopbackWebServices, ParsesQueryAndFormParametersInOrderDecoded) {
    WebServiceRequest get = parseWebServiceRequest(
        "GET /s.php?action=reflect&email=a%40b.c&name=two+words&bad=%zz HTTP/1.0\r\n"
        "Host: x\r\n\r\n");
    EXPECT_EQ(get.method, "GET");
    EXPECT_EQ(get.path, "/s.php");
    EXPECT_EQ(get.action, "reflect");
    EXPECT_EQ(get.param("email"), "a@b.c");
    EXPECT_EQ(get.param("name"), "two words");
    // "zz" is not hexadecimal, so the text passes through undecoded.
    EXPECT_EQ(get.param("bad"), "%zz");
    EXPECT_EQ(get.hash, WebServiceRequest::hashAbsent);

    WebServiceRequest post = parseWebServiceRequest(
        "POST http://h:1/p.php HTTP/1.0\r\nContent-Length: 29\r\n\r\n"
        "action=submit_photo&email=e&email=f");
    // The scheme and host of the proxy form are gone, leaving the path alone.
    EXPECT_EQ(post.path, "/p.php");
    EXPECT_EQ(post.action, "submit_photo");
    EXPECT_EQ(post.count("email"), 2);
    // Both values are kept in params, but param gives the first.
    EXPECT_EQ(post.param("email"), "e");
    EXPECT_EQ(post.photo, WebServiceRequest::photoAbsent);

    // A photo that is no JPEG, or one without the signed end, is bad.
    WebServiceRequest noJpeg = parseWebServiceRequest(
        "POST /p HTTP/1.0\r\n\r\naction=submit_photo&hash_value=AB&jpg_base64=%2F9j%2F4A%3D%3D");
    // The parameter decodes to "/9j/4A==", just four bytes that begin a JPEG but hold no picture,
    // so no size is found either.
    EXPECT_EQ(noJpeg.photo, WebServiceRequest::photoBad);
    EXPECT_EQ(noJpeg.photoWidth, 0);
}

TEST(LoopbackWebServices, ChecksEachActionsSignatureUnderTheTestKey) {
    struct Case { std::string query; WebServiceRequest::HashState hash; };
    // Signatures cover decoded values: "A+B" is hashed as "A B" and "%0A" as a line break. A
    // signature made for number 5 fails with number 6, and reflect signs nothing, so its
    // "hash_value" is bad whatever it holds.
    const Case cases[] = {
        {"action=remove_review&sequence_number=5&hash_value=" + hmacHex("5"),
         WebServiceRequest::hashGood},
        {"action=remove_review&sequence_number=6&hash_value=" + hmacHex("5"),
         WebServiceRequest::hashBad},
        {"action=poll_vote&poll_id=12&vote_number=1&hash_value=" + hmacHex("12v1"),
         WebServiceRequest::hashGood},
        {"action=submit_review&review_score=1&review_name=A+B&review_text=x%0Ay&hash_value=" +
             hmacHex("1" + sha1Hex("A B") + sha1Hex("x\ny")),
         WebServiceRequest::hashGood},
        {"action=get_client_score&sequence_number=7&hash_value=" + hmacHex("7"),
         WebServiceRequest::hashGood},
        {"action=reflect&sequence_number=3&account_hmac=" + hmacHex("30"),
         WebServiceRequest::hashGood},
        {"action=reflect&sequence_number=3&account_hmac=" + hmacHex("3"),
         WebServiceRequest::hashBad},
        {"action=reflect&hash_value=00", WebServiceRequest::hashBad},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query);
        WebServiceRequest r =
            parseWebServiceRequest("GET /s?" + c.query + " HTTP/1.0\r\n\r\n");
        EXPECT_EQ(r.hash, c.hash);
    }
}

TEST(LoopbackWebServices, AnswersEachActionAsTheTestSaysAndRecordsIt) {
    LoopbackWebServices services;
    ASSERT_TRUE(services.isListening());
    services.setBehaviour("get_token_count", LoopbackWebServices::denied);
    services.setBehaviour("check_for_poll", LoopbackWebServices::notFound);
    services.setBehaviour("get_client_score", LoopbackWebServices::closeWithoutHeaders);
    // The delay comes before the size: pieces of 3 bytes, 2 ms apart. The whole response is cut
    // up, headers included, so the client must join them.
    services.setBehaviour("remove_review", LoopbackWebServices::slowChunks, 2, 3);
    // The 0 and 1 only fill the places before the notice; shutdown uses neither.
    services.setBehaviour("poll_vote", LoopbackWebServices::shutdown, 0, 1, "Soon");
    services.setBehaviour("submit_review", LoopbackWebServices::permadead);
    services.setBehaviour("get_sequence_number", LoopbackWebServices::holdThenAnswer, 20);
    // The length of 12 keeps the zero byte and what follows it in the served body. The case below
    // still expects "bundle", because fetch stops at that zero.
    services.setPathAnswer("/mirror/b_all.dbz", std::string("bundle\0bytes", 12));

    struct Case { std::string target; std::string body; };
    const Case cases[] = {
        {"/s?action=reflect&email=e",
         "127.0.0.1\n8005\n20\n" + services.url("/update.php") + "\nOK"},
        {"/s?action=get_token_count", "DENIED"},
        {"/s?action=check_for_poll", "<failed>"},
        {"/s?action=get_client_score", "<failed>"},
        {"/s?action=remove_review", "OK"},
        {"/s?action=poll_vote", "SHUTDOWN\nSoon"},
        {"/s?action=submit_review", "PERMADEAD"},
        {"/s?action=get_sequence_number", "5\nOK"},
        {"/s?action=no_such_action", "<failed>"},
        {"/mirror/b_all.dbz", "bundle"},
        {"/mirror/none.dbz", "<failed>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(fetch("GET", services.url(c.target)), c.body);
    }
    // Here the action is in the form body, while the path "/s" has no answer of its own.
    EXPECT_EQ(fetch("POST", services.url("/s"), "action=submit_photo&email=x"), "OK");
    // Eleven cases and the POST make 12, so requests that failed for the client were recorded too,
    // and the POST has index 11.
    ASSERT_EQ(services.numRequests(), 12);
    EXPECT_EQ(services.request(0).param("email"), "e");
    EXPECT_EQ(services.requests("submit_photo").size(), 1u);
    EXPECT_EQ(services.request(11).method, "POST");
}

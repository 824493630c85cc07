/*
 * Compares log-in lines, version decisions and parsed greetings with values written out in full.
 * The log-in tests start from one shared set of details, change a few fields, and pass it through
 * a helper that builds the message, copies both returned texts and frees them. The greeting test
 * parses into the same struct again and again, so its later checks also show that values of an
 * earlier greeting do not linger.
 */
#include "gameSource/liveWorld/link/loginMessage.h"

#include <gtest/gtest.h>

#include <ctype.h>

#include <string>

namespace {

// Expected digest in the lines whose server password is "x"; kSecret is its counterpart for
// "secretPw". Both hold for "challenge42" alone, so changing the challenge in details()
// invalidates them.
const char *const kX = "3C12A7B790C1B5D1395A2F56088DAE126B422041";
const char *const kSecret = "2B9D502445B0905110F09EBF3C08CC8611B6ED3B";
const char *const kKey = "E52FB68DECDEB68399E021A4C55151B537E610FC";
const char *const kTwin = "7ADAAA02EB2F6AC167E3C63E687A4DB2E70800F9";

LoginDetails details(const char *inEmail) {
    LoginDetails d;
    d.userReconnect = false;
    d.clientTag = "client_official";
    d.userEmail = inEmail;
    d.serverPassword = "x";
    d.pureAccountKey = "PUREKEY123";
    d.challenge = "challenge42";
    d.tutorialNumber = 1;
    d.userTwinCode = NULL;
    d.userTwinCount = 0;
    return d;
}

std::string padded(const std::string &inText) {
    return inText + std::string(80 - inText.size(), ' ');
}

std::string line(LoginDetails inDetails, std::string *outPrinted = NULL) {
    char *printed = NULL;
    char *text = buildLoginMessage(inDetails, &printed);
    std::string result = text;
    if (outPrinted != NULL) {
        *outPrinted = printed;
    }
    // Both buffers belong to the caller and come from new []. They are released after their texts
    // were copied.
    delete [] text;
    delete [] printed;
    return result;
}

}  // namespace

TEST(LoginMessage, GoldenLines) {
    std::string email80 = std::string(74, 'e') + "@b.org";
    std::string email81 = "f" + email80;
    ASSERT_EQ(email80.size(), 80u);

    // 74 + 6 characters fill the 80 columns exactly, so no padding appears. The address of 81
    // below is sent whole, not cut.
    EXPECT_EQ(line(details(email80.c_str())),
              "LOGIN client_official " + email80 + " " + kX + " " + kKey + " 1#");
    EXPECT_EQ(line(details(email81.c_str())),
              "LOGIN client_official " + email81 + " " + kX + " " + kKey + " 1#");
    EXPECT_EQ(line(details("")), "LOGIN client_official " + padded("blank_email") + " " + kX +
                                     " " + kKey + " 1#");

    LoginDetails twin = details("a@b.c");
    twin.userReconnect = true;
    twin.serverPassword = "secretPw";
    twin.tutorialNumber = 0;
    twin.userTwinCode = "twinsecret";
    twin.userTwinCount = 3;
    std::string printed;
    EXPECT_EQ(line(twin, &printed), "RLOGIN client_official " + padded("a@b.c") + " " +
                                        kSecret + " " + kKey + " 0 " + kTwin + " 3#");
    // The printed form carries neither hash.
    EXPECT_EQ(printed, "RLOGIN client_official " + padded("a@b.c") +
                           " (hash) (hash) 0 " + kTwin + " 3#");

    // A typed twin code reaches the line only as its digest: "#", spaces and other bytes in
    // it cannot end or split the message.
    for (const char *code : {"a#b c", "two words", "\x01\x7f\xff"}) {
        SCOPED_TRACE(code);
        twin.userTwinCode = code;
        std::string message = line(twin);
        // The first "#" found is also the last character, so the message holds just one.
        EXPECT_EQ(message.find('#'), message.size() - 1);
        // 43 characters are the 40 digits of the digest plus " 3#".
        std::string tail = message.substr(message.size() - 43);
        EXPECT_EQ(tail.substr(tail.size() - 3), " 3#");
        for (char c : tail.substr(0, 40)) {
            EXPECT_TRUE(isxdigit((unsigned char)c)) << tail;
        }
    }
}

TEST(LoginMessage, VersionTable) {
    struct Case { int required, version, data; bool refused; };
    const Case cases[] = {
        { 361, 361, 361, false },
        { 362, 361, 361, true },
        { 390, 400, 400, true },
        { 390, 400, 380, false },
        { 400, 400, 410, false },
        { 399, 400, 410, true },
    };
    // Accepted rows have a required version equal to the program's, or between data and program
    // version (380 <= 390 <= 400). Refused rows lie above the program's version or below both.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.required) + " " + std::to_string(c.version) + " " +
                     std::to_string(c.data));
        EXPECT_EQ(isServerVersionRefused(c.required, c.version, c.data), c.refused);
    }
}

TEST(LoginMessage, GreetingFields) {
    ServerGreeting g;
    parseServerGreeting("SN\n3/100\nabc123\n362\n", &g);
    EXPECT_EQ(g.currentPlayers, 3);
    EXPECT_EQ(g.maxPlayers, 100);
    EXPECT_STREQ(g.challenge, "abc123");
    EXPECT_TRUE(g.versionRead);
    EXPECT_EQ(g.requiredVersion, 362);

    parseServerGreeting("SN\n3/100\nabc123\n", &g);
    EXPECT_STREQ(g.challenge, "abc123");
    EXPECT_FALSE(g.versionRead);

    // 200 characters are one too many: the challenge is left empty rather than cut, and the
    // version after it is not read. 199 still fit.
    std::string longChallenge = "SN\n1/2\n" + std::string(200, 'c') + "\n7\n";
    parseServerGreeting(longChallenge.c_str(), &g);
    EXPECT_STREQ(g.challenge, "");
    EXPECT_FALSE(g.versionRead);
    std::string widest = "SN\n1/2\n" + std::string(199, 'c') + "\n7\n";
    parseServerGreeting(widest.c_str(), &g);
    EXPECT_EQ(std::string(g.challenge), std::string(199, 'c'));
    EXPECT_EQ(g.requiredVersion, 7);

    parseServerGreeting("SN\nnonsense", &g);
    EXPECT_EQ(g.currentPlayers, 0);
    EXPECT_FALSE(g.versionRead);
}

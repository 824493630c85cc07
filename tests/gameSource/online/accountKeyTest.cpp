/*
 * Checks how the account key is normalized and how it signs requests to the server. The key and
 * the sequence number are shared state: setAccountKey replaces the one, and a signature uses up
 * one of the other. Tests therefore read the number before signing and work out the expected text
 * from it with hmacOf, instead of counting on a starting value.
 */
#include "gameSource/online/accountKey.h"

#include <gtest/gtest.h>

#include <string>

#include "brassLoom/crypto/hmac_sha1.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/appState/gameState.h"

namespace {

std::string take(char *inText) {
    std::string s = (inText == NULL) ? "<null>" : inText;
    delete [] inText;
    return s;
}

std::string hmacOf(const char *inKey, const std::string &inData) {
    return take(hmac_sha1(inKey, inData.c_str()));
}

class AccountKey : public ::testing::Test {
    protected:
        // The key would otherwise stay set for the next test.
        ~AccountKey() override { setAccountKey(NULL); }
};

}  // namespace

TEST_F(AccountKey, PureKeyIsUpperCaseWithoutDashes) {
    setAccountKey("abcde-fghij-KLMNO-pq7rs");
    EXPECT_EQ(take(getPureAccountKey()), "ABCDEFGHIJKLMNOPQ7RS");
    setAccountKey("");
    EXPECT_EQ(take(getPureAccountKey()), "");
    setAccountKey(NULL);
    EXPECT_EQ(take(getPureAccountKey()), "");
    EXPECT_EQ(getGameState()->accountKey, nullptr);
}

TEST_F(AccountKey, SignatureCarriesTheNumberAndRaisesIt) {
    setAccountKey("ab-cd");
    int n = getServerSequenceNumber();
    // The signed text is the number followed directly by the version, 0: number 5 is signed as
    // "50" under the key ABCD.
    std::string expected = "&sequence_number=" + std::to_string(n) + "&account_hmac=" +
                           hmacOf("ABCD", std::to_string(n) + "0");
    EXPECT_EQ(take(getAccountHmac()), expected);
    EXPECT_EQ(getServerSequenceNumber(), n + 1);
    EXPECT_EQ(getAccountHmacVersionNumber(), 0);

    // Without a key the signature is made with the empty key.
    setAccountKey(NULL);
    EXPECT_EQ(take(getAccountHmac()),
              "&sequence_number=" + std::to_string(n + 1) + "&account_hmac=" +
              hmacOf("", std::to_string(n + 1) + "0"));
}

TEST_F(AccountKey, ReplacingTheSignatureTouchesOnlyTheSignedRun) {
    setAccountKey("ab-cd");
    struct Case { const char *in; const char *head; const char *tail; bool replaced; };
    // A run is replaced only if both fields are there, in this order, and the first starts with &.
    // The signature takes in digits and the capitals A to F, so "ABcd" leaves "cd" in the tail.
    const Case cases[] = {
        {"u?action=a&sequence_number=4&account_hmac=09AF&x=1", "u?action=a", "&x=1", true},
        {"u?action=a&sequence_number=4&account_hmac=09AF", "u?action=a", "", true},
        // Lower-case letters end the run of hex digits.
        {"&sequence_number=1&account_hmac=ABcd", "", "cd", true},
        {"u?action=a&x=1", NULL, NULL, false},
        {"u?sequence_number=4&account_hmac=1", NULL, NULL, false},
        {"u?&account_hmac=1&sequence_number=4", NULL, NULL, false},
        {"u?&sequence_number=4", NULL, NULL, false},
        {"", NULL, NULL, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        int n = getServerSequenceNumber();
        std::string out = take(replaceAccountHmac(stringDuplicate(c.in)));
        if (!c.replaced) {
            EXPECT_EQ(out, c.in);
            // Text without a signed run must not use up a number.
            EXPECT_EQ(getServerSequenceNumber(), n);
            continue;
        }
        std::string fresh = "&sequence_number=" + std::to_string(n) + "&account_hmac=" +
                            hmacOf("ABCD", std::to_string(n) + "0");
        EXPECT_EQ(out, std::string(c.head) + fresh + c.tail);
    }
    EXPECT_EQ(replaceAccountHmac(NULL), nullptr);
}

TEST_F(AccountKey, HmacUnderThePureKey) {
    setAccountKey("ab-cd");
    EXPECT_EQ(take(hmacUnderPureAccountKey("17")), hmacOf("ABCD", "17"));
}

/*
 * Compares the hexadecimal HMAC-SHA1 text with known answers for keys shorter than, equal to and
 * longer than one hash block. The shared fixture runs each test once per SHA-1 engine, so both
 * engines must produce the same codes.
 */
#include "brassLoom/crypto/hmac_sha1.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/brassLoom/crypto/sha1EngineFixture.h"

namespace {

// Both arguments go in as C strings, so a zero byte would cut the key or the data short; the cases
// hold none. The returned array belongs to the caller and is freed here.
std::string hmacOf(const std::string &inKey, const std::string &inData) {
    char *hex = hmac_sha1(inKey.c_str(), inData.c_str());
    std::string result(hex);
    delete[] hex;
    return result;
}

std::string lettersKey(int inLength) {
    std::string s;
    for (int i = 0; i < inLength; i++) {
        s += (char)('A' + i % 26);
    }
    return s;
}

// keyOfBytes(1, 25) gives the bytes 0x01 to 0x19. Starting at 0 would put a NUL first and pass an
// empty key.
std::string keyOfBytes(int inFirst, int inCount) {
    std::string s;
    for (int i = 0; i < inCount; i++) {
        s += (char)(inFirst + i);
    }
    return s;
}

class HmacSha1 : public Sha1OnEachEngine {};

}  // namespace

TEST_P(HmacSha1, MatchesRfc2202Cases) {
    struct Case { std::string key; std::string data; const char *mac; };
    const Case cases[] = {
        {std::string(20, '\x0b'), "Hi There", "B617318655057264E28BC0B6FB378C8EF146BE00"},
        {"Jefe", "what do ya want for nothing?", "EFFCDF6AE5EB2FA2D27416D5F184DF9C259A7C79"},
        {std::string(20, '\xaa'), std::string(50, '\xdd'),
         "125D7342B9AC11CD91A39AF48AA17B4F63F175D3"},
        {keyOfBytes(1, 25), std::string(50, '\xcd'), "4C9007F4026250C6BC8414F9BF50C86C2D7235DA"},
        {std::string(20, '\x0c'), "Test With Truncation",
         "4C1A03424B55E07FE7F27BE1D58BB9324A9A5A04"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "AA4AE5E15272D00E95705637CE8A3B55ED402112"},
        {std::string(80, '\xaa'),
         "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "E8E99D0F45237D786D6BBAA7965C7808BBFF1A91"},
    };
    for (const Case &c : cases) {
        // The expected code names the failing case, because several keys are unprintable.
        SCOPED_TRACE(c.mac);
        EXPECT_EQ(hmacOf(c.key, c.data), c.mac);
    }
}

// 64 bytes is one block and is used as it is; 65 is hashed down to 20 first.
TEST_P(HmacSha1, KeysAtAndJustOverTheBlockSize) {
    EXPECT_EQ(hmacOf(lettersKey(64), "message"), "7A6CFD68F5F31A3C10F070444E65DCB7318F17D0");
    EXPECT_EQ(hmacOf(lettersKey(65), "message"), "6BFBC6FFDCDA68BDEF7E2FC4DDF8FB5FDDEF3D59");
}

INSTANTIATE_ON_EACH_SHA1_ENGINE(HmacSha1);

/*
 * Checks the SHA-1 code through its text, raw, piecewise and single-block forms. Tests of the Sha1
 * suite run once per engine; the fixture switches the engine, which is state shared by the whole
 * process, and puts it back afterwards. The last test stands outside the fixture, since it looks
 * at the engine chosen at start.
 */
#include "brassLoom/crypto/sha1.h"

#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/brassLoom/crypto/sha1EngineFixture.h"

namespace {

// The length is passed along, so the text may hold zero bytes. The returned array is the caller's
// to free.
std::string digestOf(const std::string &inText) {
    char *hex = computeSHA1Digest((const unsigned char *)inText.data(), (int)inText.size());
    std::string result(hex);
    delete[] hex;
    return result;
}

// Letters a to z repeated up to the given length.
std::string alphabetRun(int inLength) {
    std::string s;
    for (int i = 0; i < inLength; i++) {
        s += (char)('a' + i % 26);
    }
    return s;
}

// Gives the shared fixture a suite name of its own, which the instantiation below and the test
// names use.
class Sha1 : public Sha1OnEachEngine {};

}  // namespace

TEST_P(Sha1, MatchesPublishedVectorsInUpperCase) {
    struct Case { std::string text; const char *digest; };
    const Case cases[] = {
        {"", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
        {"abc", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983E441C3BD26EBAAE4AA1F95129E5E54670F1"},
        {std::string(1000000, 'a'), "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        EXPECT_EQ(digestOf(c.text), c.digest);
    }
}

// Lengths around the padding boundary: the length field fits in the last block or needs another.
TEST_P(Sha1, PaddingBoundaryLengthsMatchSha1sum) {
    // Padding adds one marker byte and an 8-byte length. 55 + 9 = 64 fills one block exactly,
    // while 56 + 9 = 65 needs a second; 119 and 120 are the same step between two and three
    // blocks.
    struct Case { int length; const char *digest; };
    const Case cases[] = {
        {55, "A617D006D1CA12671785098A19A87FE58443BDE9"},
        {56, "4AD5BB7AE3C4024768D364B77C52128EA3CFFEBE"},
        {63, "FC8A5AB77259625085EAD3EC96515B3B8D933FAD"},
        {64, "93249D4C2F8903EBF41AC358473148AE6DDD7042"},
        {65, "CF2A63CC308225CF07B498D2309A01DD0DF52F67"},
        {119, "EDD0F1133D0E4CA5F3E98BB7E0295F31D20D2CDB"},
        {120, "23A58EEE587AA1F50D19A969AB36A3FE3E88C393"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(digestOf(alphabetRun(c.length)), c.digest);
    }
}

TEST_P(Sha1, PieceByPieceUpdatesEqualOneUpdate) {
    std::string text = alphabetRun(1000);
    unsigned char *whole = computeRawSHA1Digest((const unsigned char *)text.data(),
                                                (int)text.size());
    // Sizes 1 and 7 fill a block slowly, 63 and 65 drift across its edge, 64 matches it, and 200
    // brings three whole blocks and 8 bytes in one call.
    const unsigned int pieceSizes[] = {1, 7, 63, 64, 65, 200};
    for (unsigned int piece : pieceSizes) {
        SCOPED_TRACE(piece);
        SHA_CTX context;
        SHA1_Init(&context);
        for (size_t at = 0; at < text.size(); at += piece) {
            // The last piece may be shorter: with 63, fifteen pieces cover 945 bytes and the last
            // has 55.
            unsigned int n = (unsigned int)std::min<size_t>(piece, text.size() - at);
            SHA1_Update(&context, (const unsigned char *)text.data() + at, n);
        }
        unsigned char digest[20];
        SHA1_Final(digest, &context);
        EXPECT_EQ(std::vector<unsigned char>(digest, digest + 20),
                  std::vector<unsigned char>(whole, whole + 20));
    }
    delete[] whole;
}

TEST_P(Sha1, StringFormsHashTheBytesWithoutTheNulAndLeaveTheInputAlone) {
    char text[] = "abc";
    char *hex = computeSHA1Digest(text);
    EXPECT_STREQ(hex, "A9993E364706816ABA3E25717850C26C9CD0D89D");
    delete[] hex;

    unsigned char *raw = computeRawSHA1Digest(text);
    // The first and last of the 20 raw bytes are the first and last digit pairs of the text above.
    EXPECT_EQ(raw[0], 0xA9);
    EXPECT_EQ(raw[19], 0x9D);
    delete[] raw;

    // 128 bytes are exactly two blocks, so an engine that reordered bytes in place would change
    // the caller's buffer here.
    std::string block = alphabetRun(128);
    std::string copy = block;
    delete[] computeRawSHA1Digest((const unsigned char *)&block[0], (int)block.size());
    EXPECT_EQ(block, copy);
}

// Every length up to a few blocks, at every offset in a word, against the portable engine: the
// hardware engine must agree on each block count and on the tail after the whole blocks.
TEST_P(Sha1, AgreesWithThePortableEngineOnAllLengthsAndAlignments) {
    std::vector<unsigned char> bytes(400);
    uint32_t x = 12345;
    for (unsigned char &b : bytes) {
        // A fixed sequence keeps failures repeatable. The unsigned product wraps at 32 bits, and
        // the top byte is taken because the low bits of such a generator repeat quickly.
        x = x * 1103515245u + 12345u;
        b = (unsigned char)(x >> 24);
    }
    for (int offset = 0; offset < 4; offset++) {
        for (int length = 0; length <= 300; length++) {
            SCOPED_TRACE(std::to_string(offset) + "+" + std::to_string(length));
            unsigned char *ours = computeRawSHA1Digest(bytes.data() + offset, length);
            // The engine is global, so it is switched only for the reference digest and must be
            // switched back before the next round; otherwise the portable engine would be compared
            // with itself.
            ASSERT_TRUE(sha1UseEngine(sha1PortableEngine));
            unsigned char *portable = computeRawSHA1Digest(bytes.data() + offset, length);
            ASSERT_TRUE(sha1UseEngine(GetParam()));
            EXPECT_EQ(std::vector<unsigned char>(ours, ours + 20),
                      std::vector<unsigned char>(portable, portable + 20));
            delete[] ours;
            delete[] portable;
        }
    }
}

TEST_P(Sha1, TransformOfOneBlockGivesTheStateOfThePublishedExample) {
    // "abc" padded to one block: its state after the one transform is the digest.
    unsigned char block[64] = {'a', 'b', 'c', 0x80};
    // The message length in bits, 3 * 8 = 24, is the last byte of the big-endian length field.
    block[63] = 24;
    // The standard SHA-1 starting state, given by hand because the transform is called without
    // SHA1_Init.
    uint32_t state[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
    unsigned char copy[64];
    memcpy(copy, block, 64);
    SHA1_Transform(state, block);
    const uint32_t expected[5] = {0xA9993E36u, 0x4706816Au, 0xBA3E2571u, 0x7850C26Cu,
                                  0x9CD0D89Du};
    EXPECT_EQ(std::vector<uint32_t>(state, state + 5), std::vector<uint32_t>(expected, expected + 5));
    EXPECT_EQ(memcmp(copy, block, 64), 0);
}

INSTANTIATE_ON_EACH_SHA1_ENGINE(Sha1);

// Holds only while the engine is the one chosen at start, so it relies on the fixture restoring it
// after each test above.
TEST(Sha1Engines, TheHardwareEngineIsChosenWhereverItRuns) {
    EXPECT_TRUE(sha1EngineAvailable(sha1PortableEngine));
    EXPECT_EQ(sha1CurrentEngine(),
              sha1EngineAvailable(sha1HardwareEngine) ? sha1HardwareEngine : sha1PortableEngine);
}

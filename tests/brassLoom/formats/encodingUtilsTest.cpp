/*
 * Checks the hexadecimal and Base64 conversions in both directions, including the line breaks
 * Base64 can add and the input each decoder refuses or skips. The helpers copy each returned array
 * into a string and free it.
 */
#include "brassLoom/formats/encodingUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string encode(const std::string &inBytes, bool inBreakLines) {
    char *text = base64Encode((const unsigned char *)inBytes.data(), (int)inBytes.size(),
                              inBreakLines);
    std::string result(text);
    delete[] text;
    return result;
}

// The size comes from the length the decoder reports, since decoded bytes may include zeros.
std::string decode(const std::string &inText) {
    int length = -1;
    unsigned char *bytes = base64Decode(inText.c_str(), &length);
    std::string result((const char *)bytes, (size_t)length);
    delete[] bytes;
    return result;
}

// Gives 11, 48, 85 and so on, wrapping at 256. As 37 is odd, no value repeats within 256 bytes, so
// misplaced groups would show.
std::string patternBytes(int inLength) {
    std::string s;
    for (int i = 0; i < inLength; i++) {
        s += (char)(i * 37 + 11);
    }
    return s;
}

}  // namespace

TEST(Hex, EncodesUpperCaseHighNibbleFirst) {
    const unsigned char bytes[] = {0x00, 0x0A, 0xB1, 0xFF};
    char *hex = hexEncode(bytes, 4);
    EXPECT_STREQ(hex, "000AB1FF");
    delete[] hex;

    char *empty = hexEncode(bytes, 0);
    EXPECT_STREQ(empty, "");
    delete[] empty;
}

TEST(Hex, DecodesEitherCaseAndRejectsOddLengthsAndNonDigits) {
    unsigned char *bytes = hexDecode("0a0B");
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[0], 0x0A);
    EXPECT_EQ(bytes[1], 0x0B);
    delete[] bytes;

    const char *const rejected[] = {"0", "abc", "0z", "z0", "12 4", "0x12", "g0"};
    for (const char *text : rejected) {
        SCOPED_TRACE(text);
        EXPECT_EQ(hexDecode(text), nullptr);
    }
}

TEST(Hex, NibbleHelpersMapOutOfRangeValues) {
    EXPECT_EQ(fourBitIntToHex(0), '0');
    EXPECT_EQ(fourBitIntToHex(15), 'F');
    EXPECT_EQ(fourBitIntToHex(16), '0');
    EXPECT_EQ(fourBitIntToHex(-1), '0');
    // 'G' comes just after 'F' and '/' just before '0', so these two probe the edges of the digit
    // ranges.
    EXPECT_EQ(hexToFourBitInt('f'), 15);
    EXPECT_EQ(hexToFourBitInt('G'), -1);
    EXPECT_EQ(hexToFourBitInt('/'), -1);
}

TEST(Base64, EncodesTheRfc4648VectorsAndDecodesThemBack) {
    struct Case { const char *bytes; const char *text; };
    const Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(encode(c.bytes, false), c.text);
        // These texts are all shorter than one line, so asking for breaks changes nothing.
        EXPECT_EQ(encode(c.bytes, true), c.text);
        EXPECT_EQ(decode(c.text), c.bytes);
    }
}

// A break follows only a full line of 76 characters made by full three-byte groups.
TEST(Base64, LineBreaksAfterFullLinesOnly) {
    // 56 bytes are 18 groups and 2 bytes over: 72 + 4 = 76 characters, but the last four are
    // padded, so no break follows. 57 bytes are 19 full groups, 76 characters and a break, 78 in
    // all.
    std::string e56 = encode(patternBytes(56), true);
    EXPECT_EQ(e56.size(), 76u);
    EXPECT_EQ(e56.find('\r'), std::string::npos);

    std::string e57 = encode(patternBytes(57), true);
    EXPECT_EQ(e57.size(), 78u);
    EXPECT_EQ(e57.substr(76), "\r\n");
    EXPECT_EQ(e57.substr(0, 76), encode(patternBytes(57), false));

    std::string e58 = encode(patternBytes(58), true);
    // 76 characters, the break, and four more for the single byte left over: 82.
    ASSERT_EQ(e58.size(), 82u);
    EXPECT_EQ(e58.substr(76, 2), "\r\n");
    EXPECT_EQ(e58.substr(80), "==");

    std::string e200 = encode(patternBytes(200), true);
    EXPECT_EQ(e200.substr(76, 2), "\r\n");
    // The second break comes after 76 + 2 + 76 = 154 characters.
    EXPECT_EQ(e200.substr(154, 2), "\r\n");
    EXPECT_EQ(decode(e200), patternBytes(200));
}

TEST(Base64, DecodingSkipsBlanksBreaksPaddingAndStrayBytes) {
    EXPECT_EQ(decode("Zm 9v\r\n"), "foo");
    EXPECT_EQ(decode("Zg"), "f");
    EXPECT_EQ(decode("Zm8"), "fo");
    // One character carries six bits, too few for a byte.
    EXPECT_EQ(decode("Z"), "");
    EXPECT_EQ(decode("=Z=m=9=v=*\x80"), "foo");

    std::string all;
    for (int i = 0; i < 256; i++) {
        all += (char)i;
    }
    EXPECT_EQ(decode(encode(all, true)), all);
}

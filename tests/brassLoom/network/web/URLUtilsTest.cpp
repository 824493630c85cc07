/*
 * Checks percent-encoding and the cutting of URLs and query strings into parts. The functions
 * under test return heap strings or null, and one helper turns both into plain values that
 * table-driven tests can compare. Decoding is checked both as the inverse of encoding and on
 * malformed text.
 */
#include "brassLoom/network/web/URLUtils.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// Takes ownership and frees the array. The marker "<null>" keeps a missing result distinct from an
// empty string, a difference the argument tests rely on.
std::string taken(char *inString) {
    if (inString == NULL) {
        return "<null>";
    }
    std::string result(inString);
    delete [] inString;
    return result;
}

TEST(URLUtils, EncodeAndDecode) {
    struct Case { const char *in; const char *encoded; };
    const Case cases[] = {
        {"x y&z/\xE9", "x+y%26z%2F%E9"},
        {"AZaz09-_~.", "AZaz09-_~."},
        {"a+b=c%", "a%2Bb%3Dc%25"},
        {"\x01\x7F\xFF", "%01%7F%FF"},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        // Letters, digits and "-_~." stay as they are, a space becomes "+", and other bytes become
        // "%" with two capital hexadecimal digits: "&" is 0x26 and gives "%26".
        EXPECT_EQ(taken(URLUtils::urlEncode(c.in)), c.encoded);
        EXPECT_EQ(taken(URLUtils::urlDecode(c.encoded)), c.in);
    }
}

TEST(URLUtils, DecodeOddInput) {
    struct Case { const char *in; std::string decoded; };
    // In "%4a" the 4 counts 4 * 16 = 64 and the "a" adds 0, which gives "@". A "%" without two
    // characters after it is copied unchanged. Decoded output is not decoded again, so "%2B+"
    // gives a plus and a space.
    const Case cases[] = {
        // Lower-case hexadecimal digits count as 0.
        {"%4a", "@"},
        // "%zz" becomes a zero byte, which ends the text.
        {"%zz!", ""},
        {"a%2", "a%2"},
        {"%", "%"},
        {"%2B+", "+ "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(taken(URLUtils::urlDecode(c.in)), c.decoded);
    }
}

TEST(URLUtils, RootServerAndRelativePath) {
    struct Case { const char *url; const char *server; const char *path; };
    // The server part keeps its port. The path runs through its last slash, dropping page and
    // query, and is "/" when the URL has none. Without a scheme both results are null.
    const Case cases[] = {
        {"http://example.invalid:8080/dir/sub/page.php?x=1", "example.invalid:8080",
         "/dir/sub/"},
        {"http://example.invalid/page.php", "example.invalid", "/"},
        {"http://example.invalid", "example.invalid", "/"},
        {"https://example.invalid/a/", "example.invalid", "/a/"},
        {"example.invalid/a/b", "<null>", "<null>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(taken(URLUtils::getRootServer(c.url)), c.server);
        EXPECT_EQ(taken(URLUtils::getRootRelativePath(c.url)), c.path);
    }
}

TEST(URLUtils, ExtractArgument) {
    struct Case { const char *haystack; const char *name; const char *raw; const char *decoded; };
    // A value ends at the next "&" or at the end of the text. "a=" yields an empty value, while
    // "a1" has no "=" after the name and yields null.
    const Case cases[] = {
        {"a=1&b=two+words&c=%41", "b", "two+words", "two words"},
        {"a=1&b=two+words&c=%41", "c", "%41", "A"},
        {"a=1&b=2", "a", "1", "1"},
        {"a=&b=2", "a", "", ""},
        {"a=1&b=2", "z", "<null>", "<null>"},
        {"a1&b", "a", "<null>", "<null>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.haystack) + " " + c.name);
        EXPECT_EQ(taken(URLUtils::extractArgument(c.haystack, c.name)), c.raw);
        EXPECT_EQ(taken(URLUtils::extractArgumentRemoveHex(c.haystack, c.name)), c.decoded);
    }
}

}

/*
 * Tests helpers that split, trim, join, replace, compare, scan and format C strings. Most of them
 * return new [] strings, so small wrappers copy a result into a std::string and free it, which
 * keeps the tests to tables of inputs and expected texts. Many cases use bytes above 0x7F, to pin
 * down which functions treat them as separators and which leave them alone.
 */
#include "brassLoom/util/stringUtils.h"

#include <gtest/gtest.h>

#include <string.h>
#include <wchar.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Takes ownership of a new [] string and hands back its text.
std::string take(char *inString) {
    std::string s( inString );
    delete [] inString;
    return s;
    }

std::vector<std::string> tokensOf(const char *inText) {
    // The list owns its strings and the caller owns the list: the strings have to be freed first,
    // then the list itself.
    SimpleVector<char *> *tokens = tokenizeString( inText );
    std::vector<std::string> result;
    for( int i = 0; i < tokens->size(); i++ ) {
        result.push_back( tokens->getElementDirect( i ) );
        }
    tokens->deallocateStringElements();
    delete tokens;
    return result;
    }

std::vector<std::string> splitOf(const char *inText, const char *inSeparator) {
    int numParts = -1;
    char **parts = split( inText, inSeparator, &numParts );
    std::vector<std::string> result;
    for( int i = 0; i < numParts; i++ ) {
        // take frees each piece, which leaves only the array of pointers to delete after the loop.
        result.push_back( take( parts[i] ) );
        }
    delete [] parts;
    return result;
    }

// Exposes the starting capacity that tokenizeString chose.
class CapacityProbe : public SimpleVector<char *> {
    public:
        static int capacityOf(SimpleVector<char *> *inVector) {
            return static_cast<CapacityProbe *>( inVector )->maxSize;
            }
};

char *formatThroughList(const char *inFormat, ...) {
    va_list args;
    // vautoSprintf takes a va_list, so a variadic function is needed to make one. va_end may only
    // follow once the call has returned.
    va_start( args, inFormat );
    char *result = vautoSprintf( inFormat, args );
    va_end( args );
    return result;
    }

}


TEST(stringUtils, TokenizerSplitsOnWhitespaceControlAndHighBytes) {
    struct Case { const char *text; std::vector<std::string> tokens; };
    // Bytes from 0x80 up and control bytes such as 0x01 separate tokens just as blanks do, while
    // 0x7F stays part of its token. Runs of separators give no empty tokens.
    const Case cases[] = {
        { "  a\tbc \n", { "a", "bc" } },
        { "     ", {} },
        { "", {} },
        { "caf\xE9s", { "caf", "s" } },
        { "\x80x\xFFy\x01z\x7F", { "x", "y", "z\x7F" } },
        { "one", { "one" } },
        { "a  b", { "a", "b" } },
    };
    for( const Case &c : cases ) {
        SCOPED_TRACE( c.text );
        EXPECT_EQ( tokensOf( c.text ), c.tokens );
        }
    }


TEST(stringUtils, TokenizerSizesItsVectorFromTheInputAndCutsInPlace) {
    struct Case { const char *text; int capacity; };
    // The starting capacity follows the length of the text: 30 characters give 6, 12 give 2, and
    // the empty text still gets 2.
    const Case cases[] = {
        { "abcdefghijklmnopqrstuvwxyz1234", 6 },
        { "abcdefghijkl", 2 },
        { "", 2 },
    };
    for( const Case &c : cases ) {
        SCOPED_TRACE( c.text );
        SimpleVector<char *> *tokens = tokenizeString( c.text );
        EXPECT_EQ( CapacityProbe::capacityOf( tokens ), c.capacity );
        tokens->deallocateStringElements();
        delete tokens;
        }

    // Has to be a writable array, since the tokens are cut by writing into the text. "ab" starts
    // at index 1 and "cd" at index 5, after the byte 0xE9 and a space.
    char text[] = " ab\xE9 cd";
    SimpleVector<char *> *inPlace = tokenizeStringInPlace( text );
    ASSERT_EQ( inPlace->size(), 2 );
    EXPECT_EQ( inPlace->getElementDirect( 0 ), text + 1 );
    EXPECT_STREQ( inPlace->getElementDirect( 0 ), "ab" );
    EXPECT_EQ( inPlace->getElementDirect( 1 ), text + 5 );
    EXPECT_STREQ( inPlace->getElementDirect( 1 ), "cd" );
    // The tokens point into text, so only the list is deleted and not its elements.
    delete inPlace;
    }


TEST(stringUtils, TrimRemovesOnlyOuterSpacesNewlinesReturnsAndTabs) {
    struct Case { const char *text; const char *trimmed; };
    // The byte 0xA0, vertical tab and form feed count as text and stay, even at the ends.
    const Case cases[] = {
        { " \r\n ", "" },
        { "", "" },
        { "a b", "a b" },
        { "\t x \r\n", "x" },
        { "\xA0x\xA0", "\xA0x\xA0" },
        { "\vx\f", "\vx\f" },
    };
    for( const Case &c : cases ) {
        SCOPED_TRACE( c.text );
        EXPECT_EQ( take( trimWhitespace( c.text ) ), c.trimmed );
        }
    }


TEST(stringUtils, SplitKeepsEmptyPiecesAndJoinPutsGlueOnlyBetween) {
    struct Case { const char *text; const char *separator; std::vector<std::string> parts; };
    // There is one more piece than there are separators, so an empty text gives one empty piece.
    // The search goes on behind each match: "aaa" cut at "aa" gives "" and "a", with no
    // overlapping second match.
    const Case cases[] = {
        { "a,,b", ",", { "a", "", "b" } },
        { "", ",", { "" } },
        { ",a", ",", { "", "a" } },
        { "a,", ",", { "a", "" } },
        { "abc", ",", { "abc" } },
        { "aaa", "aa", { "", "a" } },
        { "x\xE9\xE9y", "\xE9", { "x", "", "y" } },
        { "k::v::", "::", { "k", "v", "" } },
    };
    for( const Case &c : cases ) {
        SCOPED_TRACE( c.text );
        std::vector<std::string> parts = splitOf( c.text, c.separator );
        EXPECT_EQ( parts, c.parts );

        // Joining the pieces with the separator gives the text back.
        std::vector<const char *> pointers;
        for( const std::string &p : parts ) {
            pointers.push_back( p.c_str() );
            }
        EXPECT_EQ( take( join( pointers.data(), (int)pointers.size(), c.separator ) ),
                   c.text );
        }

    const char *one[] = { "solo" };
    EXPECT_EQ( take( join( one, 1, ", " ) ), "solo" );
    // A count of 0 does not look at the array and still returns a string that has to be freed.
    EXPECT_EQ( take( join( one, 0, ", " ) ), "" );
    EXPECT_EQ( take( concatonate( "ab", "" ) ), "ab" );
    EXPECT_EQ( take( concatonate( "", "cd" ) ), "cd" );
    }


TEST(stringUtils, ReplaceNeverSearchesTheTextASubstituteBroughtIn) {
    struct Case {
        const char *text; const char *target; const char *substitute;
        const char *result; bool found;
    };
    // In the first case each "a" becomes "aa", giving six letters. If the inserted text were
    // searched again, the replacing would not come to an end.
    const Case cases[] = {
        { "aaa", "a", "aa", "aaaaaa", true },
        { "hello", "z", "y", "hello", false },
        { "a.b.c", ".", "", "abc", true },
        { "%20x%20", "%20", " ", " x ", true },
        { "caf\xE9 caf\xE9", "\xE9", "e", "cafe cafe", true },
        { "abab", "ab", "b", "bb", true },
    };
    for( const Case &c : cases ) {
        SCOPED_TRACE( c.text );
        // Starts as the opposite of the expected value, so the flag has to be written both when
        // something is found and when nothing is.
        char found = !c.found;
        EXPECT_EQ( take( replaceAll( c.text, c.target, c.substitute, &found ) ), c.result );
        EXPECT_EQ( found != 0, c.found );
        }
    }


TEST(stringUtils, ReplaceOnceStartsAtTheSkipAndReportsTheIndexAfterTheSubstitute) {
    struct Case {
        int skip; const char *result; bool found; int after;
    };
    // With skip 1 the match at 0 is passed over and the one at 3 is replaced; the index behind the
    // 3 characters of "[X]" is 6. A skip of 6 still finds the match starting there. When nothing
    // is found, the index keeps its starting value of -7.
    const Case cases[] = {
        { 0, "[X]-ab-ab", true, 3 },
        { 1, "ab-[X]-ab", true, 6 },
        { 6, "ab-ab-[X]", true, 9 },
        { 7, "ab-ab-ab", false, -7 },
        { 8, "ab-ab-ab", false, -7 },
    };
    for( const Case &c : cases ) {
        SCOPED_TRACE( c.skip );
        char found = !c.found;
        int after = -7;
        EXPECT_EQ( take( replaceOnce( "ab-ab-ab", "ab", "[X]", &found, c.skip, &after ) ),
                   c.result );
        EXPECT_EQ( found != 0, c.found );
        EXPECT_EQ( after, c.after );
        }

    char found;
    EXPECT_EQ( take( replaceOnce( "one two", "two", "2", &found ) ), "one 2" );
    EXPECT_TRUE( found );
    }


TEST(stringUtils, ReplaceListAppliesEachPairToThePreviousResult) {
    SimpleVector<const char *> targets;
    SimpleVector<const char *> substitutes;
    targets.push_back( "a" );
    substitutes.push_back( "b" );
    targets.push_back( "b" );
    substitutes.push_back( "c" );
    // "ab" becomes "bb" through the first pair and "cc" through the second. Applying both pairs at
    // once would give "bc", so the order of the list matters.
    EXPECT_EQ( take( replaceTargetListWithSubstituteList( "ab", &targets, &substitutes ) ),
               "cc" );

    SimpleVector<char *> none;
    // Empty lists still return a fresh copy, which take can delete. Lists of char * are accepted
    // as well as lists of const char *.
    EXPECT_EQ( take( replaceTargetListWithSubstituteList( "ab", &none, &none ) ), "ab" );
    }


TEST(stringUtils, CaseFunctionsChangeOnlyAsciiLetters) {
    // 0xC9 and 0xE9 are the upper and lower case of one letter in Latin-1, yet neither is turned
    // into the other.
    EXPECT_EQ( take( stringToLowerCase( "Hello W\xC9RLD 9!" ) ), "hello w\xC9rld 9!" );
    EXPECT_EQ( take( stringToUpperCase( "Hello w\xE9rld 9!" ) ), "HELLO W\xE9RLD 9!" );

    const char *haystack = "Hello World";
    // The result points into the caller's own text, not into a lower-cased copy.
    EXPECT_EQ( stringLocateIgnoreCase( haystack, "WORLD" ), haystack + 6 );
    EXPECT_EQ( stringLocateIgnoreCase( haystack, "hello" ), haystack );
    EXPECT_EQ( stringLocateIgnoreCase( haystack, "worlds" ), nullptr );

    EXPECT_EQ( stringCompareIgnoreCase( "ABC", "abc" ), 0 );
    EXPECT_LT( stringCompareIgnoreCase( "abc", "ABD" ), 0 );
    EXPECT_GT( stringCompareIgnoreCase( "b", "A" ), 0 );
    // Lower-casing puts "_" (0x5F) above upper-case letters but below lower-case ones.
    EXPECT_LT( stringCompareIgnoreCase( "_", "a" ), 0 );
    // A plain byte comparison would put "_" after "A" (0x41), so this holds only because both
    // sides are lower-cased.
    EXPECT_LT( stringCompareIgnoreCase( "_", "A" ), 0 );
    }


TEST(stringUtils, StartsWithComparesOnlyThePrefixLength) {
    struct Case { const char *text; const char *prefix; bool result; };
    // A prefix longer than the text does not match, and the empty prefix matches every text here,
    // even the empty one.
    const Case cases[] = {
        { "ab", "abc", false },
        { "ab", "", true },
        { "", "", true },
        { "abc", "ab", true },
        { "abc", "b", false },
    };
    for( const Case &c : cases ) {
        SCOPED_TRACE( std::string( c.text ) + "|" + c.prefix );
        EXPECT_EQ( stringStartsWith( c.text, c.prefix ), c.result );
        }
    }


TEST(stringUtils, ScanIntAndSkipStepsOverTheNumberAndOneSeparator) {
    char text[] = "12,7 -3x";
    char *p = text;
    char ok = false;
    EXPECT_EQ( scanIntAndSkip( &p, &ok ), 12 );
    EXPECT_TRUE( ok );
    EXPECT_EQ( p, text + 3 );
    EXPECT_EQ( scanIntAndSkip( &p, &ok ), 7 );
    // The success flag is optional. The "x" after -3 is stepped over like any separator, which
    // leaves the pointer at index 8, the end of the text.
    EXPECT_EQ( scanIntAndSkip( &p, NULL ), -3 );
    EXPECT_EQ( p, text + 8 );

    char bad[] = "x1";
    p = bad;
    ok = true;
    EXPECT_EQ( scanIntAndSkip( &p, &ok ), 0 );
    EXPECT_FALSE( ok );
    // On failure the pointer stays where it was, so a loop that ignores the flag would scan the
    // same place again.
    EXPECT_EQ( p, bad );
    }


TEST(stringUtils, AutoSprintfIsExactlySizedAroundTheFirstBuffer) {
    // The padding is followed by 6 characters in the first call and 5 in the second, so 49 gives
    // results of 55 and 54 characters. The lengths run from a very short result to one of over
    // 10000 characters.
    for( int length : { 0, 1, 48, 49, 50, 51, 99, 10000 } ) {
        SCOPED_TRACE( length );
        std::string expected( (size_t)length, 'q' );
        // The number and string arguments after the padding show that the second attempt
        // read the arguments from their start again.
        char *result = autoSprintf( "%s%d:%s", expected.c_str(), 42, "end" );
        EXPECT_EQ( std::string( result ), expected + "42:end" );
        delete [] result;

        // "%.*s" takes two arguments, the int length and then the text, so it also shows that a
        // list of mixed types is read in step.
        char *listed = formatThroughList( "%.*s|%s", length, expected.c_str(), "tail" );
        EXPECT_EQ( std::string( listed ), expected + "|tail" );
        delete [] listed;
        }
    EXPECT_EQ( take( autoSprintf( "%d %s %.2f", -5, "x", 1.5 ) ), "-5 x 1.50" );
    }


TEST(stringUtils, AutoSprintfGivesAnEmptyStringWhenTheLibraryCannotFormat) {
    // A wide character outside the process's byte character set cannot be converted.
    const wchar_t unconvertible[] = { 0x263A, 0 };
    testing::internal::CaptureStdout();
    char *result = autoSprintf( "%ls and more text to go past the first buffer size here",
                                unconvertible );
    std::string printed = testing::internal::GetCapturedStdout();
    // A failure gives an empty string instead of a null pointer, and the caller still has to
    // delete it.
    EXPECT_STREQ( result, "" );
    delete [] result;
    EXPECT_NE( printed.find( "could not format" ), std::string::npos );
    // One newline means that the failure was reported once, not once for each attempt.
    EXPECT_EQ( std::count( printed.begin(), printed.end(), '\n' ), 1 );
    }

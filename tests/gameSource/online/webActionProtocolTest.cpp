/*
 * Checks the pure functions that classify an answer, read its parts as numbers and build the
 * request URL, without any network or page. An answer is searched for error words first, then for
 * signal words, and only then split into tokens whose last one must be OK. The helpers own the C
 * strings these functions work on, so the cases can be written as plain tables and compared as
 * std::string.
 */
#include "gameSource/online/webActionProtocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brassLoom/util/stringUtils.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/online/accountKey.h"

namespace {

// Owns a list of C strings in the form the functions under test take.
class Words {
    public:
        explicit Words(std::vector<const char *> inWords) {
            for (const char *w : inWords) {
                // Each word is duplicated because the destructor frees the elements, and string
                // literals must not be freed.
                mWords.push_back(stringDuplicate(w));
            }
        }
        ~Words() { mWords.deallocateStringElements(); }
        // The pointer stays owned by this object and is valid only while it lives.
        SimpleVector<char *> *get() { return &mWords; }

    private:
        SimpleVector<char *> mWords;
};

struct Reading {
    ActionAnswerKind kind;
    std::vector<std::string> parts;
    // Index of the word that was found in its list, or -1 if none was.
    int word;
};

// Runs one classification with DENIED as the error word and GONE as the signal word. An inNumParts
// of -1 asks for a free-form answer.
Reading readAnswer(const std::string &inBody, int inNumParts, bool inNullBody = false) {
    Words errors({ "DENIED" });
    Words signals({ "GONE" });
    SimpleVector<char *> parts;
    Reading r;
    // Set beforehand, so that a result of -1 shows no index was reported.
    r.word = -1;
    r.kind = classifyActionAnswer(inNullBody ? NULL : inBody.c_str(), inNumParts, errors.get(),
                                  signals.get(), &parts, &r.word);
    for (int i = 0; i < parts.size(); i++) {
        // Copies each part into a std::string before the originals are freed below.
        r.parts.push_back(parts.getElementDirect(i));
    }
    parts.deallocateStringElements();
    return r;
}

}  // namespace

TEST(WebActionProtocol, NamedPartsNeedExactlyTheirCountAndOK) {
    typedef std::vector<std::string> Parts;
    struct Case { std::string body; ActionAnswerKind kind; Parts parts; };
    // With four names there must be exactly five tokens, the last being OK in capitals, so OK
    // alone is bad as well. Line ends may be \n or \r\n. The literals with byte escapes are split
    // because a hex escape takes in every hex digit that follows: "\xE9b" would be read as one
    // escape.
    const Case cases[] = {
        {"1.2.3.4\n8005\n20\nhttp://u/x\nOK", actionAnswerGood,
         {"1.2.3.4", "8005", "20", "http://u/x"}},
        {"1.2.3.4\r\n8005\r\n20\r\nhttp://u/x\r\nOK\r\n", actionAnswerGood,
         {"1.2.3.4", "8005", "20", "http://u/x"}},
        {"1.2.3.4\n8005\n20\nhttp://u/x", actionAnswerBad, {}},
        {"1.2.3.4\n8005\n20\nhttp://u/x\nextra\nOK", actionAnswerBad, {}},
        {"1.2.3.4\n8005\n20\nhttp://u/x\nok", actionAnswerBad, {}},
        // A value with a space is two tokens.
        {"1.2.3.4\n80 05\n20\nhttp://u/x\nOK", actionAnswerBad, {}},
        // Bytes of 128 and more, and control bytes, separate tokens like spaces.
        {"a\xE9" "b\x01" "c\nd\nOK", actionAnswerGood, {"a", "b", "c", "d"}},
        // The text ends at a NUL byte.
        {std::string("a\nb\nc\nd\nOK\0DENIED", 16), actionAnswerGood, {"a", "b", "c", "d"}},
        {"", actionAnswerBad, {}},
        {"   \n\n\t ", actionAnswerBad, {}},
        {"OK", actionAnswerBad, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        Reading r = readAnswer(c.body, 4);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.parts, c.parts);
    }
}

TEST(WebActionProtocol, FreeFormAnswersNeedOneTokenAndEndInOK) {
    typedef std::vector<std::string> Parts;
    struct Case { std::string body; ActionAnswerKind kind; Parts parts; };
    // Any number of parts is accepted, even none, as long as OK comes last. In "5\nOK\n7" the last
    // token is 7, so the answer is bad and no parts are kept.
    const Case cases[] = {
        {"OK", actionAnswerGood, {}},
        {"5\nOK", actionAnswerGood, {"5"}},
        {"5 6 7 OK", actionAnswerGood, {"5", "6", "7"}},
        {"5\nOK\n7", actionAnswerBad, {}},
        {" \n ", actionAnswerBad, {}},
        {"", actionAnswerBad, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        Reading r = readAnswer(c.body, -1);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.parts, c.parts);
    }
    EXPECT_EQ(readAnswer("", -1, true).kind, actionAnswerBad);
}

TEST(WebActionProtocol, ErrorWordsAnywhereComeBeforeSignalsAndParsing) {
    struct Case { const char *body; ActionAnswerKind kind; };
    // Words are searched as substrings with case respected: UNDENIEDX matches, while denied is an
    // ordinary part. In "GONE DENIED" the signal word comes first in the text, yet the error word
    // wins.
    const Case cases[] = {
        {"DENIED", actionAnswerErrorWord},
        {"1\n2\n3\nUNDENIEDX\nOK", actionAnswerErrorWord},
        {"GONE DENIED", actionAnswerErrorWord},
        {"1\nGONE\n3\n4\nOK", actionAnswerSignalWord},
        {"denied\n2\n3\n4\nOK", actionAnswerGood},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        Reading r = readAnswer(c.body, 4);
        EXPECT_EQ(r.kind, c.kind);
        // Each list holds a single word, so a match has index 0.
        EXPECT_EQ(r.word, c.kind == actionAnswerGood ? -1 : 0);
        EXPECT_EQ(r.parts.size(), c.kind == actionAnswerGood ? 4u : 0u);
    }
}

TEST(WebActionProtocol, PartsReadAsNumbers) {
    struct Case { const char *part; int asInt; double asDouble; };
    // Reading stops at the first character that does not fit, so "12abc" is 12 and "2.5" as int is
    // 2. Text with no leading number gives -1, and so does a value outside the int range:
    // 2147483647 is kept, 2147483648 is not. The double reading has no such limit.
    const Case cases[] = {
        {"8005", 8005, 8005},
        {"-12", -12, -12},
        {"12abc", 12, 12},
        {"2.5", 2, 2.5},
        {"x12", -1, -1},
        {"", -1, -1},
        {"2147483647", 2147483647, 2147483647.0},
        {"2147483648", -1, 2147483648.0},
        {"-2147483649", -1, -2147483649.0},
        {"99999999999999999999999", -1, 1e23},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.part);
        EXPECT_EQ(readActionPartInt(c.part), c.asInt);
        EXPECT_DOUBLE_EQ(readActionPartDouble(c.part), c.asDouble);
    }
    EXPECT_EQ(readActionPartInt(NULL), -1);
    EXPECT_EQ(readActionPartDouble(NULL), -1);
}

TEST(WebActionProtocol, URLCarriesTheParametersInOrderAndTheSignatureLast) {
    Words names({ "email", "twin_code" });
    Words values({ "a%40b.c", "F00" });
    // Values go into the URL as given, so the caller encodes them beforehand; the %40 is not
    // encoded a second time.
    char *url = buildActionURL("http://h/s.php", "reflect", names.get(), values.get(), false);
    EXPECT_STREQ(url, "http://h/s.php?action=reflect&email=a%40b.c&twin_code=F00");
    delete [] url;

    Words none({});
    setAccountKey("ab-cd");
    // Read before the URL is built, because the URL is expected to carry this same number.
    int n = getServerSequenceNumber();
    url = buildActionURL("http://h/s.php", "x", none.get(), none.get(), true);
    std::string expectedStart =
        "http://h/s.php?action=x&sequence_number=" + std::to_string(n) + "&account_hmac=";
    EXPECT_EQ(std::string(url).substr(0, expectedStart.size()), expectedStart);
    // The signature is an HMAC-SHA1 in hex, 20 bytes or 40 characters. The matching length shows
    // that nothing follows it.
    EXPECT_EQ(strlen(url), expectedStart.size() + 40);
    delete [] url;
    // The key is global and would otherwise carry over into later tests.
    setAccountKey(NULL);
}

/*
 * Checks the word-list spell checker: the hash against fixed values, how the bytes of a list
 * become words, how a query is cut into pieces, words that collide in the table, and the states
 * with no usable list. The fixture's load() writes a list and the setting that names it into a
 * temporary working directory, then calls initSpellCheck(); queries follow. The loaded list is
 * shared by the whole process, so a test that loads repeatedly calls freeSpellCheck() in between,
 * and TearDown frees after the last load.
 */
#include "gameSource/toolkit/spellCheck.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace {

// A word list of the test's own, named by the setting, loaded and freed again.
class SpellCheckTest : public ::testing::Test {
    protected:
        // Declared before chdir because chdir's initializer needs dir.path(); members are
        // destroyed in reverse order, so the directory object outlives chdir.
        TempDir dir;
        ScopedChdir chdir{dir.path()};

        // Runs after tests that have already freed the list too, so freeSpellCheck() must tolerate
        // a second call in a row.
        void TearDown() override { freeSpellCheck(); }

        // A failed ASSERT returns from load() alone: initSpellCheck() is skipped, but the calling
        // test runs on.
        void load(const std::string &inList) {
            ASSERT_TRUE(dir.write("settings/spellingDictionary.ini.ini", "words.txt"));
            ASSERT_TRUE(dir.write("words.txt", inList));
            initSpellCheck();
        }
};

TEST(MurmurHash2, MatchesTheReferenceValues) {
    // From tools/murmurHash2Vectors.py.
    struct Case {
        const char *data;
        int length;
        unsigned int seed, hash;
    };
    // The lengths cover no input, one to three leftover bytes, exactly one four-byte block, a
    // block plus one byte, and two blocks. Bytes above 0x7f would change the hash if a signed char
    // were sign-extended. Five equal bytes under three seeds give three hashes.
    const Case cases[] = {
        {"", 0, 0u, 0x00000000u},
        {"\x61", 1, 0u, 0x92685f5eu},
        {"\x69\x74", 2, 0u, 0xfb2c7685u},
        {"\x74\x68\x65", 3, 0u, 0xccc80534u},
        {"\x77\x6f\x72\x64", 4, 0u, 0xf9778078u},
        {"\x68\x65\x6c\x6c\x6f", 5, 0u, 0xe56129cbu},
        {"\x69\x74\x27\x73", 4, 0u, 0x59f2f302u},
        {"\x73\x70\x65\x6c\x6c\x69\x6e\x67", 8, 0u, 0xc8e6b7ffu},
        {"\xe9\x74\xe9\xff\x80", 5, 0u, 0xf71bbaa5u},
        {"\x68\x65\x6c\x6c\x6f", 5, 1u, 0xa631918eu},
        {"\x68\x65\x6c\x6c\x6f", 5, 4294967295u, 0x93b3a51du},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(MurmurHash2(c.data, c.length, c.seed), c.hash);
        // Blocks are assembled from bytes: an odd start reads the same.
        std::vector<char> shifted(c.length + 1);
        std::copy(c.data, c.data + c.length, shifted.begin() + 1);
        // With length 0 the vector holds one byte and this pointer is one past its end: fine to
        // form, not to read.
        EXPECT_EQ(MurmurHash2(shifted.data() + 1, c.length, c.seed), c.hash);
    }
}

TEST_F(SpellCheckTest, BytesNeverSeenInTheListSplitAWordIntoPieces) {
    // "HELP" and "OK" are here for their letters. Without them H, E, L and O would be unseen
    // bytes, "HELLO" would fall apart into no pieces at all, and it would pass just as "!!" does.
    load("it\ns\nhello\nan\nNASA\nHELP\nOK\n");
    ASSERT_TRUE(isSpellCheckReady());
    struct Case {
        const char *word;
        bool correct;
    };
    // "it's" gives "it" and "s", both listed; "it'he" gives "it" and "he", and "he" is not. A
    // capitalised "Hello" matches the listed "hello", but "Nasa" does not match "NASA".
    const Case cases[] = {
        {"it's", true},    {"it'he", false},   {"hello!", true},  {"1234", true},
        {"!!", true},      {"hello", true},   {"Hello", true},   {"HELLO", false},
        {"NASA", true},    {"nasa", false},   {"Nasa", false},   {"helo", false},
        {"hello,Hello", true}, {"h\xe9llo", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ((bool)checkWord(c.word), c.correct);
    }
}

TEST_F(SpellCheckTest, LineEndsBlankLinesAndANulShapeTheWords) {
    struct Case {
        const char *name;
        std::string list;
        std::vector<std::string> in, out;
    };
    // The list with a NUL needs its length spelled out (9 bytes), or the string would end at the
    // NUL before the checker saw it.
    const Case cases[] = {
        {"no final line feed", "ab\ncd", {"ab", "cd"}, {"", "abcd"}},
        {"blank lines are empty words", "ab\n\ncd\n\n", {"ab", "", "cd"}, {"ab\n"}},
        {"a final line feed starts nothing", "ab\n", {"ab"}, {""}},
        {"a NUL ends the scan", std::string("ab\ncd\0ef\n", 9), {"ab", "cd"}, {"ef"}},
        {"CR LF reads as LF", "ab\r\ncd\r\n", {"ab", "cd"}, {"ab\r"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        load(c.list);
        ASSERT_TRUE(isSpellCheckReady());
        // lookupString() compares the whole string, whereas checkWord() cuts it first: for the CR
        // LF list "ab\r" fails here, yet passes checkWord() below.
        for (const std::string &w : c.in) {
            EXPECT_TRUE(lookupString(w.c_str())) << w;
        }
        for (const std::string &w : c.out) {
            EXPECT_FALSE(lookupString(w.c_str())) << w;
        }
        freeSpellCheck();
    }
    // A carriage return never becomes a word byte.
    load("ab\r\n");
    EXPECT_TRUE(checkWord("ab\r"));
    EXPECT_TRUE(checkWord("ab"));
}

TEST_F(SpellCheckTest, WordsSharingOneSlotAreAllFound) {
    // Eight words whose hashes fall into slot 0 of an eight-slot table.
    std::vector<std::string> words, strangers;
    // The first eight matches go into the list; later ones become strangers that share the slot
    // but are not listed. About one name in eight qualifies.
    for (int i = 0; words.size() < 8 || strangers.size() < 4; i++) {
        std::string w = "w" + std::to_string(i);
        if (MurmurHash2(w.data(), (int)w.size(), 0) % 8 == 0) {
            (words.size() < 8 ? words : strangers).push_back(w);
        }
    }
    std::string list;
    for (const std::string &w : words) {
        list += w + "\n";
    }
    load(list);
    ASSERT_TRUE(isSpellCheckReady());
    for (const std::string &w : words) {
        EXPECT_TRUE(checkWord(w.c_str())) << w;
    }
    // The slot is occupied for a stranger as well, so only comparing the words themselves can
    // reject it.
    for (const std::string &w : strangers) {
        EXPECT_FALSE(checkWord(w.c_str())) << w;
    }
}

TEST_F(SpellCheckTest, WithoutAListEveryWordPasses) {
    // The directory holds neither a setting nor a list. The two queries then answer in opposite
    // ways: checkWord() accepts, lookupString() finds nothing.
    initSpellCheck();
    EXPECT_FALSE(isSpellCheckReady());
    EXPECT_TRUE(checkWord("zzxq"));
    EXPECT_FALSE(lookupString("zzxq"));
    freeSpellCheck();
    // Two files without a word: an empty one, and one whose first byte is a NUL, which ends the
    // scan before "ab".
    for (const std::string &list : {std::string(""), std::string("\0ab\n", 4)}) {
        load(list);
        EXPECT_FALSE(isSpellCheckReady());
        EXPECT_TRUE(checkWord("zzxq"));
        freeSpellCheck();
    }
    load("ab\n");
    EXPECT_TRUE(isSpellCheckReady());
    freeSpellCheck();
    EXPECT_FALSE(isSpellCheckReady());
    EXPECT_TRUE(checkWord("zzxq"));
}

TEST_F(SpellCheckTest, TheProjectsListIsTheDefault) {
    // No setting is written here, so the checker has to fall back to this file name in the working
    // directory.
    ASSERT_EQ(symlink(sourcePath("data/us_english_60.txt").c_str(),
                      dir.file("us_english_60.txt").c_str()),
              0);
    initSpellCheck();
    ASSERT_TRUE(isSpellCheckReady());
    for (const char *w : {"spelling", "It's", "review", "Berries", "don't", "42"}) {
        EXPECT_TRUE(checkWord(w)) << w;
    }
    for (const char *w : {"speling", "revew", "xqzt"}) {
        EXPECT_FALSE(checkWord(w)) << w;
    }
}

}  // namespace

/*
 * Exercises the settings store against real files: a test writes raw bytes or calls a setter, then
 * checks the result through the getters or straight from disk. Setting paths are relative, so the
 * current directory, switched for the length of each test, decides where they land. Strings and
 * vectors returned by the getters belong to the caller, and the take helpers copy them into
 * standard types and free them. Hashing is a static switch shared by all the calls, so the test
 * that turns it on must turn it off again.
 */
#include "brassLoom/util/SettingsManager.h"

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "brassLoom/crypto/sha1.h"
#include "tests/support/TempDir.h"

namespace {

// Every test works in a fresh folder holding an empty "settings" folder.
class SettingsManagerTest : public ::testing::Test {
    protected:
        // The placeholder file brings the settings folder into being; the setters do not create
        // it, and without it their writes are lost.
        SettingsManagerTest() : mChdir(mDir.path()) { mDir.write("settings/.keep", ""); }

        // ASSERT_TRUE needs a void function and returns only from this helper, so a failed write
        // is reported but the calling test carries on.
        void writeSetting(const std::string &inKey, const std::string &inBytes) {
            ASSERT_TRUE(mDir.write("settings/" + inKey + ".ini", inBytes));
        }

        std::string readSetting(const std::string &inKey) {
            return mDir.read("settings/" + inKey + ".ini");
        }

        // mDir must be declared before mChdir, whose initialiser uses its path. Destruction runs
        // in reverse, so mChdir ends before the folder object does.
        TempDir mDir;
        ScopedChdir mChdir;
};

// Takes ownership of a new[] string. A null pointer becomes the text "<null>", so "no value" and
// an empty value stay distinct in comparisons.
std::string takeString(char *inOwned) {
    if (inOwned == nullptr) {
        return "<null>";
    }
    std::string s(inOwned);
    delete [] inOwned;
    return s;
}

std::vector<std::string> takeTokens(SimpleVector<char *> *inTokens) {
    std::vector<std::string> out;
    for (int i = 0; i < inTokens->size(); i++) {
        out.push_back(inTokens->getElementDirect(i));
    }
    // The strings were copied into out above, so they can be freed now; they must go before the
    // vector, which does not free them by itself.
    inTokens->deallocateStringElements();
    delete inTokens;
    return out;
}

// The elements are plain values here, so deleting the vector releases everything.
template <typename T>
std::vector<T> takeValues(SimpleVector<T> *inValues) {
    std::vector<T> out;
    for (int i = 0; i < inValues->size(); i++) {
        out.push_back(inValues->getElementDirect(i));
    }
    delete inValues;
    return out;
}

TEST_F(SettingsManagerTest, FileNameIsKeyWithExtensionInsideSettingsFolder) {
    EXPECT_EQ(takeString(SettingsManager::getSettingsFileName("screenWidth")),
              "settings/screenWidth.ini");
    EXPECT_EQ(takeString(SettingsManager::getSettingsFileName("screenWidth", "hash")),
              "settings/screenWidth.hash");
}

TEST_F(SettingsManagerTest, WritersWriteExactlyTheValueBytes) {
    // The elements are string literals, so this list must never be asked to deallocate its
    // strings.
    SimpleVector<char *> list;
    list.push_back((char *)"first");
    list.push_back((char *)"second line");
    SimpleVector<char *> emptyList;

    SettingsManager::setSetting("text", "two words\n");
    SettingsManager::setSetting("int", -3);
    SettingsManager::setSetting("float", 0.5f);
    SettingsManager::setSetting("double", 2.25);
    // Only six decimals reach the file, so -1/3 is stored as "-0.333333" and cannot be read back
    // exactly.
    SettingsManager::setDoubleSetting("doubleNamed", -1.0 / 3.0);
    SettingsManager::setSetting("list", &list);
    SettingsManager::setSetting("emptyList", &emptyList);

    struct Case { const char *key; std::string bytes; };
    const Case cases[] = {
        {"text", "two words\n"},
        {"int", "-3"},
        {"float", "0.500000"},
        {"double", "2.250000"},
        {"doubleNamed", "-0.333333"},
        {"list", "first\nsecond line"},
        {"emptyList", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(readSetting(c.key), c.bytes);
    }

    // A second write replaces the whole file.
    SettingsManager::setSetting("text", "x");
    EXPECT_EQ(readSetting("text"), "x");
    EXPECT_FALSE(std::ifstream(mDir.file("settings/text.hash")).good());
}

TEST_F(SettingsManagerTest, ParsesFirstTokenOfFile) {
    struct Case {
        const char *bytes;
        const char *firstToken;  // "<null>" when there is none
        bool intFound;
        int intValue;
        bool floatFound;
        float floatValue;
    };
    // A number is read from the start of the token as far as it fits: "12abc" gives 12, and "1.5"
    // gives 1 as an int. The byte 0xE9 ends a token just as whitespace does, so "caf\xE9s" yields
    // "caf".
    const Case cases[] = {
        {"640\n", "640", true, 640, true, 640.0f},
        {"  640  ", "640", true, 640, true, 640.0f},
        {"\r\n\t640\r\n", "640", true, 640, true, 640.0f},
        {"12abc", "12abc", true, 12, true, 12.0f},
        {"1.5", "1.5", true, 1, true, 1.5f},
        {"0x10", "0x10", true, 0, true, 16.0f},  // %f reads hexadecimal
        {"-7 9", "-7", true, -7, true, -7.0f},
        {"abc", "abc", false, 0, false, 0.0f},
        {"caf\xE9s", "caf", false, 0, false, 0.0f},
        {"", "<null>", false, 0, false, 0.0f},
        {" \n\t ", "<null>", false, 0, false, 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
        writeSetting("k", c.bytes);

        EXPECT_EQ(takeString(SettingsManager::getStringSetting("k")), c.firstToken);
        // Starting from a nonzero flag makes the not-found cases fail if the getter leaves it
        // unset.
        char found = 99;
        int intValue = SettingsManager::getIntSetting("k", &found);
        EXPECT_EQ((bool)found, c.intFound);
        EXPECT_EQ(intValue, c.intValue);
        EXPECT_EQ(SettingsManager::getIntSetting("k", 55), c.intFound ? c.intValue : 55);

        found = 99;
        float floatValue = SettingsManager::getFloatSetting("k", &found);
        EXPECT_EQ((bool)found, c.floatFound);
        EXPECT_FLOAT_EQ(floatValue, c.floatValue);
        EXPECT_FLOAT_EQ(SettingsManager::getFloatSetting("k", 2.5f),
                        c.floatFound ? c.floatValue : 2.5f);
        found = 99;
        double doubleValue = SettingsManager::getDoubleSetting("k", &found);
        EXPECT_EQ((bool)found, c.floatFound);
        // The widened float can be compared with the parsed double because each number in the
        // table is exact in binary; a row with 0.1 would fail here.
        EXPECT_DOUBLE_EQ(doubleValue, (double)c.floatValue);
        EXPECT_DOUBLE_EQ(SettingsManager::getTimeSetting("k", 77.0),
                         c.floatFound ? (double)c.floatValue : 77.0);
    }
}

TEST_F(SettingsManagerTest, ContentsAndTokensOfWholeFile) {
    writeSetting("words", "first second\r\nthird");
    // Text mode reads CR LF as LF.
    EXPECT_EQ(takeString(SettingsManager::getSettingContents("words")), "first second\nthird");
    EXPECT_EQ(takeString(SettingsManager::getStringSetting("words")), "first");
    EXPECT_EQ(takeTokens(SettingsManager::getSetting("words")),
              (std::vector<std::string>{"first", "second", "third"}));

    // The literal is split because a hex escape takes in all hex digits that follow, and c and d
    // are hex digits.
    writeSetting("accent", "ab\xE9" "cd");
    EXPECT_EQ(takeTokens(SettingsManager::getSetting("accent")),
              (std::vector<std::string>{"ab", "cd"}));

    writeSetting("empty", "");
    EXPECT_EQ(takeString(SettingsManager::getSettingContents("empty")), "");
    // An empty file still counts as set for getSettingContents, so the default is ignored;
    // getStringSetting needs a token, finds none and falls back to "d".
    EXPECT_EQ(takeString(SettingsManager::getSettingContents("empty", "d")), "");
    EXPECT_TRUE(takeTokens(SettingsManager::getSetting("empty")).empty());
    EXPECT_EQ(takeString(SettingsManager::getStringSetting("empty", "d")), "d");

    writeSetting("blank", " \n ");
    EXPECT_EQ(takeString(SettingsManager::getSettingContents("blank")), " \n ");
    EXPECT_EQ(takeString(SettingsManager::getStringSetting("blank", "d")), "d");
}

TEST_F(SettingsManagerTest, MultiGettersKeepParsableTokensInOrder) {
    writeSetting("rates", "60\nx\n144");
    EXPECT_EQ(takeValues(SettingsManager::getIntSettingMulti("rates")),
              (std::vector<int>{60, 144}));

    // The token "y" is skipped without leaving a gap, while "1.25z" still counts through its
    // leading number.
    writeSetting("scales", "0.5 y 2 1.25z");
    EXPECT_EQ(takeValues(SettingsManager::getFloatSettingMulti("scales")),
              (std::vector<float>{0.5f, 2.0f, 1.25f}));
    EXPECT_EQ(takeValues(SettingsManager::getDoubleSettingMulti("scales")),
              (std::vector<double>{0.5, 2.0, 1.25}));

    // A missing file must give an empty vector rather than null, since takeValues dereferences
    // what it gets.
    EXPECT_TRUE(takeValues(SettingsManager::getIntSettingMulti("missing")).empty());
}

TEST_F(SettingsManagerTest, MissingFileReadsAsNotSet) {
    char found = 99;
    EXPECT_EQ(takeString(SettingsManager::getSettingContents("missing")), "<null>");
    EXPECT_EQ(takeString(SettingsManager::getSettingContents("missing", "dflt")), "dflt");
    EXPECT_EQ(takeString(SettingsManager::getStringSetting("missing")), "<null>");
    EXPECT_EQ(takeString(SettingsManager::getStringSetting("missing", "dflt")), "dflt");
    EXPECT_TRUE(takeTokens(SettingsManager::getSetting("missing")).empty());
    EXPECT_EQ(SettingsManager::getIntSetting("missing", &found), 0);
    EXPECT_FALSE(found);
    EXPECT_EQ(SettingsManager::getIntSetting("missing", 42), 42);
    EXPECT_DOUBLE_EQ(SettingsManager::getTimeSetting("missing", 12.5), 12.5);
}

// This uses TEST rather than the fixture, whose constructor would create the settings folder.
TEST(SettingsManagerNoFolder, WritesFailSilentlyAndFolderIsNotCreated) {
    TempDir dir;
    ScopedChdir chdir(dir.path());

    SettingsManager::setSetting("screenWidth", 1280);
    SettingsManager::setSetting("name", "someone");

    EXPECT_FALSE(std::ifstream(dir.file("settings")).good());
    EXPECT_EQ(SettingsManager::getIntSetting("screenWidth", 7), 7);
    EXPECT_EQ(takeString(SettingsManager::getSettingContents("name")), "<null>");
}

TEST_F(SettingsManagerTest, HashingRefusesMissingOrChangedHash) {
    SettingsManager::setHashingOn(true);
    SettingsManager::setSetting("guarded", "value");
    std::string hash = mDir.read("settings/guarded.hash");
    char *salt = SettingsManager::getHashSalt();
    // The stored hash is the SHA-1 digest of the value followed directly by the salt.
    EXPECT_EQ(hash, takeString(computeSHA1Digest((std::string("value") + salt).c_str())));
    delete [] salt;
    EXPECT_EQ(takeString(SettingsManager::getSettingContents("guarded")), "value");

    // Writing the .ini file directly leaves the old hash in place, so the two no longer match and
    // the value is withheld.
    writeSetting("guarded", "changed");
    testing::internal::CaptureStdout();
    EXPECT_EQ(takeString(SettingsManager::getSettingContents("guarded")), "<null>");
    writeSetting("unhashed", "1");
    EXPECT_EQ(SettingsManager::getIntSetting("unhashed", 5), 5);
    std::string printed = testing::internal::GetCapturedStdout();
    // Switched off before the remaining checks so that later tests in the same process read their
    // unhashed files normally.
    SettingsManager::setHashingOn(false);

    EXPECT_EQ(printed,
              "Hash mismatch for setting guarded\nHash missing for setting unhashed\n");
    // The same file that gave the default 5 under hashing now gives its real value.
    EXPECT_EQ(SettingsManager::getIntSetting("unhashed", 5), 1);
}

}  // namespace

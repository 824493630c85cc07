/*
 * Tests a static translation table that maps keys to texts loaded from "<language>.txt" files in a
 * chosen folder or from a string. The table is shared by all tests, so the fixture points it at a
 * fresh folder and clears it first. Most tests then load some entries and look them up through
 * translate, which answers an unknown key with the key itself.
 */
#include "brassLoom/util/TranslationManager.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace {

// Every test starts in a fresh folder with an empty table whose primary language is English.
class TranslationManagerTest : public ::testing::Test {
    protected:
        TranslationManagerTest() : mChdir(mDir.path()) {
            TranslationManager::setDirectoryName("languages");
            // No English.txt has been written at this point, so loading with the clear flag set
            // just leaves an empty table.
            TranslationManager::setLanguage("English", true);
        }

        void writeLanguage(const std::string &inName, const std::string &inText) {
            ASSERT_TRUE(mDir.write("languages/" + inName + ".txt", inText));
        }

        TempDir mDir;
        // Declared after mDir, so it is built from a folder that already exists and is destroyed
        // before that folder object.
        ScopedChdir mChdir;
};

std::string tr(const std::string &inKey) {
    return TranslationManager::translate(inKey.c_str());
}

TEST_F(TranslationManagerTest, MissingKeyIsAddedAsItself) {
    std::string key = "noSuchKey";
    const char *first = TranslationManager::translate(key.c_str());
    EXPECT_STREQ(first, "noSuchKey");
    // The table hands out its own copy of the key, not the caller's pointer. The second lookup
    // returns that same copy, so the miss was stored only once.
    EXPECT_NE(first, key.c_str());
    EXPECT_EQ(TranslationManager::translate("noSuchKey"), first);
}

TEST_F(TranslationManagerTest, ParsesEntriesOfData) {
    const std::string longKey(120, 'k');
    const std::string longText(1500, 't');

    struct Case {
        std::string data;
        std::vector<std::pair<std::string, std::string>> present;
        std::vector<std::string> absent;
    };
    // Limits shown by these cases: the first of two equal keys wins, text between a key and its
    // opening quote is skipped, and a missing closing quote lets the text run to the end. An empty
    // text stops the parse, so "c" is not defined either. Keys are cut to 99 characters and texts
    // to 999, and parsing goes on properly after a cut text.
    const Case cases[] = {
        {"loading \"Loading...\"\nquit \"Quit game\"\n",
         {{"loading", "Loading..."}, {"quit", "Quit game"}}, {}},
        {"a \"one\" a \"two\"", {{"a", "one"}}, {}},
        {"multi \"first line\nsecond line\"", {{"multi", "first line\nsecond line"}}, {}},
        {"label  =  \"Text\"", {{"label", "Text"}}, {"="}},
        {"a \"x\"\nb \"\"\nc \"z\"", {{"a", "x"}}, {"b", "c"}},
        {"a \"x\" b \"y\" dangling", {{"a", "x"}, {"b", "y"}}, {"dangling"}},
        {"a \"x\" b \"runs to the end", {{"a", "x"}, {"b", "runs to the end"}}, {}},
        {"a \"x\" b \"", {{"a", "x"}}, {"b"}},
        {longKey + " \"cut key\"", {{longKey.substr(0, 99), "cut key"}}, {longKey}},
        {"big \"" + longText + "\" after \"normal\"",
         {{"big", longText.substr(0, 999)}, {"after", "normal"}}, {}},
        {"", {}, {"a"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.data.substr(0, 60));
        // Clearing matters here: the lookups of absent keys below add those keys to the table, and
        // they would carry over into the next case.
        TranslationManager::setLanguageData(c.data.c_str(), true);
        for (const auto &entry : c.present) {
            EXPECT_EQ(tr(entry.first), entry.second);
        }
        // An absent key translates to itself.
        for (const std::string &key : c.absent) {
            EXPECT_EQ(tr(key), key);
        }
    }
}

TEST_F(TranslationManagerTest, FirstLoadedDefinitionWinsAcrossFiles) {
    writeLanguage("English", "yes \"Yes\"\r\nno \"No\"\r\n");
    writeLanguage("French", "yes \"Oui\"\nbread \"Pain\"\n");

    TranslationManager::setLanguage("English", true);
    TranslationManager::setLanguage("French", false);
    // "yes" is in both files and keeps the English text, while "bread" comes from French alone.
    EXPECT_EQ(tr("yes"), "Yes");
    EXPECT_EQ(tr("no"), "No");
    EXPECT_EQ(tr("bread"), "Pain");

    // Clearing replaces the table.
    TranslationManager::setLanguage("French", true);
    EXPECT_EQ(tr("yes"), "Oui");
    EXPECT_EQ(tr("no"), "no");

    // A language without a file adds nothing, or empties the table when clearing.
    TranslationManager::setLanguage("Klingon", false);
    EXPECT_EQ(tr("yes"), "Oui");
    TranslationManager::setLanguage("Klingon", true);
    EXPECT_EQ(tr("yes"), "yes");
    EXPECT_EQ(tr("bread"), "bread");
}

TEST_F(TranslationManagerTest, ManyKeysStayFindable) {
    std::string data;
    for (int i = 0; i < 2000; i++) {
        data += "key" + std::to_string(i) + " \"text " + std::to_string(i) + "\"\n";
    }
    TranslationManager::setLanguageData(data.c_str(), true);
    for (int i = 0; i < 2000; i++) {
        ASSERT_EQ(tr("key" + std::to_string(i)), "text " + std::to_string(i));
    }
    // Misses added after the load are found again.
    const char *miss = TranslationManager::translate("key2000");
    // Loaded without clearing, so the entry added by the miss has to stay, at the same address.
    TranslationManager::setLanguageData("key2001 \"late\"", false);
    EXPECT_EQ(TranslationManager::translate("key2000"), miss);
    EXPECT_EQ(tr("key2001"), "late");
}

TEST_F(TranslationManagerTest, DirectoryNameReloadsPrimaryLanguage) {
    ASSERT_TRUE(mDir.write("other/German.txt", "yes \"Ja\""));
    writeLanguage("German", "yes \"Jawohl\"");
    TranslationManager::setLanguage("German", true);
    EXPECT_EQ(tr("yes"), "Jawohl");

    // No setLanguage call follows: changing the folder is enough to load German again, since it
    // was the last language set with the clear flag.
    TranslationManager::setDirectoryName("other");
    char *folder = TranslationManager::getDirectoryName();
    EXPECT_STREQ(folder, "other");
    delete [] folder;
    EXPECT_EQ(tr("yes"), "Ja");
}

TEST_F(TranslationManagerTest, AvailableLanguagesAreTxtNamesCutAtExtension) {
    writeLanguage("English", "");
    writeLanguage("French", "");
    ASSERT_TRUE(mDir.write("languages/old.txt.bak", ""));
    ASSERT_TRUE(mDir.write("languages/readme.md", ""));

    // Starts at -1 so that a count left unset would not pass for an empty list.
    int count = -1;
    char **names = TranslationManager::getAvailableLanguages(&count);
    std::vector<std::string> found;
    for (int i = 0; i < count; i++) {
        found.push_back(names[i]);
        delete [] names[i];
    }
    delete [] names;
    std::sort(found.begin(), found.end());
    // "old.txt.bak" is listed as "old" because ".txt" is looked for inside the name and the name
    // is cut there.
    EXPECT_EQ(found, (std::vector<std::string>{"English", "French", "old"}));

    TranslationManager::setDirectoryName("nowhere");
    names = TranslationManager::getAvailableLanguages(&count);
    EXPECT_EQ(count, 0);
    // Even an empty result is a real array that the caller has to delete.
    EXPECT_NE(names, nullptr);
    delete [] names;
}

}  // namespace

/*
 * Checks the emotion table that initEmotion builds from two settings files, one with trigger words
 * and one with lines of object ids paired to the words by position. Tests write both files into a
 * temporary working directory, load them, then look emotions up by index or by spoken text. The
 * last test loads the project's own settings next to its object bank and checks that the two
 * agree. The table is global, so the fixture frees it after each test.
 */
#include "gameSource/content/emotion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/gameSource/content/objectFixture.h"
#include "tests/support/TempDir.h"

namespace {

class EmotionTest : public ::testing::Test {
    protected:
        TempDir mDir;
        ScopedChdir mChdir{mDir.path()};

        void TearDown() override { freeEmotion(); }

        // Both files must exist before initEmotion runs, since it reads them from the working
        // directory.
        void load(const std::string &inWords, const std::string &inObjects) {
            mDir.write("settings/emotionWords.ini", inWords);
            mDir.write("settings/emotionObjects.ini", inObjects);
            initEmotion();
        }
};

std::vector<int> slots(Emotion *inE) {
    std::vector<int> v;
    for (int i = 0; i < getEmotionNumObjectSlots(); i++) {
        v.push_back(getEmotionObjectByIndex(inE, i));
    }
    return v;
}

}  // namespace

TEST_F(EmotionTest, WordsAndObjectsFromTheSettings) {
    // An empty word line is skipped, but object lines count by position, empty ones too:
    // line 2 lies beyond the two words and makes an emotion of its own. Missing numbers are 0.
    load("happy\n\nsad", "1 2 3 4 5 6\n\n7 8\n9 0 0 0 0 10");
    // Two words and four object lines give four emotions, with indices 0 to 3.
    ASSERT_NE(getEmotion(3), nullptr);
    EXPECT_EQ(getEmotion(4), nullptr);
    EXPECT_STREQ(getEmotion(0)->triggerWord, "HAPPY");
    EXPECT_STREQ(getEmotion(1)->triggerWord, "SAD");
    EXPECT_STREQ(getEmotion(2)->triggerWord, "DUMMY*TRIGGER");
    EXPECT_STREQ(getEmotion(3)->triggerWord, "DUMMY*TRIGGER");
    EXPECT_EQ(slots(getEmotion(0)), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // SAD is the second word and takes the empty second line, so it gets six zeros and not the 7 8
    // that follow.
    EXPECT_EQ(slots(getEmotion(1)), (std::vector<int>(6, 0)));
    EXPECT_EQ(slots(getEmotion(2)), (std::vector<int>{7, 8, 0, 0, 0, 0}));
    EXPECT_EQ(slots(getEmotion(3)), (std::vector<int>{9, 0, 0, 0, 0, 10}));
    EXPECT_EQ(getEmotionNumObjectSlots(), 6);
    // A slot index outside 0 to 5 reads as 0, the same as an empty slot.
    EXPECT_EQ(getEmotionObjectByIndex(getEmotion(0), 6), 0);
    EXPECT_EQ(getEmotionObjectByIndex(getEmotion(0), -1), 0);
    EXPECT_EQ(getEmotion(-1), nullptr);
}

TEST_F(EmotionTest, TheWholeSpeechMatchesInAnyCase) {
    load("happy\nsad", "");
    struct Case {
        const char *speech;
        int index;
    };
    const Case cases[] = {
        {"Happy", 0}, {"SAD", 1}, {"happy!", -1}, {"happy sad", -1}, {"", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.speech);
        EXPECT_EQ(getEmotionIndex(c.speech), c.index);
    }
    EXPECT_EQ(slots(getEmotion(1)), (std::vector<int>(6, 0)));
}

TEST_F(EmotionTest, NoWordsMeansNoEmotions) {
    // Without words the objects are not read at all.
    load("", "1 2 3 4 5 6");
    EXPECT_EQ(getEmotion(0), nullptr);
    // The object line makes no placeholder emotion when there are no words, so even the
    // placeholder's text finds nothing.
    EXPECT_EQ(getEmotionIndex("DUMMY*TRIGGER"), -1);
    freeEmotion();
    // Neither setting stored.
    initEmotion();
    EXPECT_EQ(getEmotion(0), nullptr);
}

// The project's emotes load from its settings and name only objects the project has.
TEST_F(EmotionTest, TheProjectsEmotionsNameItsObjects) {
    std::filesystem::copy(sourcePath("data/objects"), mDir.file("objects"),
                          std::filesystem::copy_options::recursive);
    std::filesystem::create_directory(mDir.file("settings"));
    for (const char *name : {"emotionWords.ini", "emotionObjects.ini"}) {
        std::filesystem::copy_file(sourcePath(std::string("data/settings/") + name),
                                   mDir.file(std::string("settings/") + name));
    }
    // The bank has to stay loaded while getObject is used below. As a local it is released at the
    // end of the test body, before TearDown frees the emotions.
    objectFixture::LoadedBank bank;
    initEmotion();

    ASSERT_NE(getEmotion(0), nullptr);
    std::set<std::string> words;
    int numObjects = 0;
    for (int i = 0; getEmotion(i) != NULL; i++) {
        Emotion *e = getEmotion(i);
        SCOPED_TRACE(e->triggerWord);
        // A placeholder here would mean that the project has more object lines than words.
        EXPECT_STRNE(e->triggerWord, "DUMMY*TRIGGER");
        // insert reports false for a word already seen. Two emotions sharing a word could not both
        // be found by it, as the next check requires.
        EXPECT_TRUE(words.insert(e->triggerWord).second);
        EXPECT_EQ(getEmotionIndex(e->triggerWord), i);
        for (int id : slots(e)) {
            if (id != 0) {
                EXPECT_NE(getObject(id, true), nullptr) << id;
                numObjects++;
            }
        }
    }
    // Guards against settings whose slots are all 0, for which the object check above would never
    // run.
    EXPECT_GT(numObjects, 0);
}

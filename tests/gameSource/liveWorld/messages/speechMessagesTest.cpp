/*
 * Checks the texts, markers and sounds that spoken messages and emotions lead to. The Speech
 * fixture holds three adults, of whom 1 is ours, and speak() hands a PS message to SpeechMessages
 * together with the people, markers, offset and sound recorder. Emotions adds emotion settings and
 * an object with a sound. The handlers take the time as an argument, so fade and repeat times can
 * be checked exactly. Within a test, later messages build on what earlier ones left.
 */
#include "gameSource/liveWorld/messages/speechMessages.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "brassLoom/util/stringUtils.h"
#include "gameSource/content/emotion.h"
#include "gameSource/content/objectBank.h"
#include "tests/gameSource/liveWorld/messages/bracketTranslations.h"
#include "tests/gameSource/liveWorld/messages/recordingMessageSounds.h"
#include "tests/support/FakeGameClock.h"
#include "tests/support/HandMadeObject.h"
#include "tests/support/TempDir.h"

namespace {

// Each key translates to itself in brackets, so an expected text shows which keys were used and in
// what order.
void useSpeechTranslations() {
    useBracketTranslations({"zero", "one", "two", "three", "four", "five", "six", "seven",
                            "eight", "nine", "ten", "twenty", "thirty", "forty", "fifty",
                            "sixty", "and", "hundred", "thousand", "million", "billion",
                            "closestFollower", "metersAway", "made", "yearAgo", "yearsAgo",
                            "decadesAgo", "centuriesAgo", "millenniaAgo"});
}

TEST(MapNotes, DistanceAndAgeInWords) {
    useSpeechTranslations();
    struct Case {
        bool follower;
        double distance, years;
        const char *text;
    };
    // Below a distance of 5 neither distance nor age is told, and below one year the age is left
    // out. Fractions are cut: 42.7 is forty-two, and 250 years are two centuries. Huge values stop
    // at a billion, which for years makes 1000000000 / 1000, or one million, millennia.
    const Case cases[] = {
        {false, 4.9, 500, "HI"},
        {false, 5, 0, "HI - [five] [metersAway]"},
        {true, 42.7, 0.5, "HI - [closestFollower] [forty]-[two] [metersAway]"},
        {false, 5, 1, "HI - [five] [metersAway] - [made] [one] [yearAgo]"},
        {false, 5, 7.9, "HI - [five] [metersAway] - [made] [seven] [yearsAgo]"},
        {false, 5, 60, "HI - [five] [metersAway] - [made] [six] [decadesAgo]"},
        {false, 5, 250, "HI - [five] [metersAway] - [made] [two] [centuriesAgo]"},
        {false, 5, 2500, "HI - [five] [metersAway] - [made] [two] [millenniaAgo]"},
        {false, 1e300, 1e300,
         "HI - [one] [billion] [metersAway] - [made] [one] [million] [millenniaAgo]"},
        {false, 5, -1e300, "HI - [five] [metersAway]"},
    };
    for (const Case &c : cases) {
        std::unique_ptr<char[]> text(getMapNoteText("HI", c.follower, c.distance, c.years));
        EXPECT_STREQ(text.get(), c.text) << c.distance << " " << c.years;
    }
}

class Speech : public ::testing::Test {
    protected:
        Speech() {
            useSpeechTranslations();
            for (int id : {1, 12, 13}) {
                LiveObject p;
                p.id = id;
                p.age = 20;
                p.ageRate = 1.0 / 60;
                mPeople.insertByAge(std::move(p));
            }
            mPeople.ourID = 1;
        }

        LiveObject *person(int inID) { return mPeople.getGameObject(inID); }
        void speak(const std::string &inMessage, double inNow = 100) {
            mSpeech.handleSpeech(inMessage.c_str(), &mPeople, inNow, mOffset, &mMarkers,
                                 &mSounds);
        }
        std::string speech(int inID) {
            LiveObject *p = person(inID);
            // A std::string cannot be built from a null pointer, so a person without speech reads
            // as "NULL".
            return p->currentSpeech == NULL ? "NULL" : p->currentSpeech.get();
        }

        FakeGameClock mClock;
        GameObjects mPeople;
        SpeechMessages mSpeech;
        HomeMarkers mMarkers;
        RecordingMessageSounds mSounds;
        // The offset changes the coordinates in place. This one leaves them as they are; a test
        // that needs a shift assigns another.
        ReceiveOffset mOffset = [](int *, int *) { return true; };
};

TEST_F(Speech, CursesFamilyAndNewborns) {
    person(12)->currentPos = {3.6, 4.2};
    // The /1 after the id marks a successful curse. Id 99 is unknown and 13 has no text, so
    // neither line gives anyone speech.
    speak("PS\n12/1 YOU ARE CURSED\n99 NOBODY\n13\n");
    EXPECT_EQ(speech(12), "YOU ARE CURSED");
    EXPECT_TRUE(person(12)->speechIsSuccessfulCurse);
    // The chime is placed at a whole cell: 3.6,4.2 becomes 3,4.
    EXPECT_EQ(mSounds.calls, std::vector<std::string>{"chime 3,4 vol 0.5"});
    // Speech stays for 3 seconds plus one for every five full characters. The 14 characters here
    // give 14 / 5 = 2 in whole numbers, so it fades at 105.
    EXPECT_DOUBLE_EQ(person(12)->speechFadeETATime, 100 + 3 + 14 / 5);
    EXPECT_EQ(speech(13), "NULL");

    speak("PS\n13 TWELVE CHARS");
    EXPECT_DOUBLE_EQ(person(13)->speechFadeETATime, 105);
    EXPECT_DOUBLE_EQ(person(13)->speechFade, 1);

    person(13)->curseName.reset(stringDuplicate("BAD ANNA"));
    person(13)->lastCurseTagDisplayTime = 0;
    speak("PS\n13 HI", 100);
    EXPECT_EQ(speech(13), "X BAD ANNA X - HI");
    EXPECT_TRUE(person(13)->speechIsCurseTag);
    // The name was last shown at 100, and exactly 15 seconds later it is still held back. This
    // plain line does not restart the wait, so at 115.5 the name is back.
    speak("PS\n13 HI", 115);
    EXPECT_EQ(speech(13), "HI");
    EXPECT_FALSE(person(13)->speechIsCurseTag);
    speak("PS\n13 HI", 115.5);
    EXPECT_EQ(speech(13), "X BAD ANNA X - HI");

    // The family tag marks the person but does not replace speech they already have. With no
    // speech, as for 12 below, it is shown itself.
    speak("PS\n13 +FAMILY+");
    EXPECT_TRUE(person(13)->isGeneticFamily);
    EXPECT_EQ(speech(13), "X BAD ANNA X - HI");
    person(12)->currentSpeech.reset();
    speak("PS\n12 +FAMILY+");
    EXPECT_EQ(speech(12), "+FAMILY+");
    EXPECT_FALSE(person(12)->speechIsCurseTag);

    person(12)->age = 0.5;
    speak("PS\n12 GAGA", 200);
    EXPECT_TRUE(person(12)->tempAgeOverrideSet);
    EXPECT_DOUBLE_EQ(person(12)->tempAgeOverrideSetTime, 200);
    person(13)->age = 0.5;
    // A baby in someone's arms gets no age override from speaking, unlike the one on the ground
    // above.
    person(13)->heldByAdultID = 1;
    speak("PS\n13 GAGA", 200);
    EXPECT_FALSE(person(13)->tempAgeOverrideSet);
}

TEST_F(Speech, MapNotesPointTemporaryMarkers) {
    mOffset = [](int *ioX, int *ioY) {
        *ioX -= 1000;
        *ioY -= 1000;
        return true;
    };
    // Less 1000 on both axes the place is 100,20. From 0,0 that is about 101.98 away, which is
    // worded as one hundred. The last number, an age of 0, adds no words.
    speak("PS\n1 LOOK *map 1100 1020 0");
    EXPECT_EQ(speech(1), "LOOK - [one] [hundred] [metersAway]");
    HomePos *top = mMarkers.getHomePosRecord();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->pos.x, 100);
    EXPECT_EQ(top->pos.y, 20);
    EXPECT_EQ(top->tempPersonKey, nullptr);

    // At 60 seconds a year, 3600 seconds are 60 years, or six decades.
    speak("PS\n1 OLD *map 1000 1010 3600");
    EXPECT_EQ(speech(1), "OLD - [ten] [metersAway] - [made] [six] [decadesAgo]");
    // The place is 3 away, under 5, so the age is left out along with the distance.
    speak("PS\n1 NEAR *map 1003 1000 3600");
    EXPECT_EQ(speech(1), "NEAR");
    // Others' map tags are plain speech.
    speak("PS\n12 THERE *map 1100 1020 0");
    EXPECT_EQ(speech(12), "THERE *map 1100 1020 0");
}

TEST_F(Speech, EachTagKindMarksItsPerson) {
    struct Case {
        const char *tag;
        const char *key;
    };
    const Case cases[] = {{"baby 12", "baby"},   {"leader 12", "lead"}, {"follower 12", "supp"},
                          {"expert 12", "expt"}, {"owner 12", "owner"}, {"visitor 12", "visitor"},
                          {"prop", "property"}};
    for (const Case &c : cases) {
        // Emptied first, so that the top record can have come from this tag alone.
        mMarkers.clearHomePosStack();
        speak(std::string("PS\n1 HERE *") + c.tag + " *map 0 0");
        HomePos *top = mMarkers.getHomePosRecord();
        ASSERT_NE(top, nullptr) << c.tag;
        EXPECT_STREQ(top->tempPersonKey, c.key);
        EXPECT_TRUE(top->tempPerson);
        // A property belongs to no person, so its marker carries id 0.
        EXPECT_EQ(top->personID, strcmp(c.key, "property") == 0 ? 0 : 12);
        EXPECT_EQ(speech(1), "HERE");
    }
    EXPECT_TRUE(person(12)->isGeneticFamily);
    speak("PS\n1 BABY *baby 55 *map 0 10");
    // Nobody has id 55, so the id is set aside as offspring still to be marked, and taking it
    // reports that it was there.
    EXPECT_TRUE(mPeople.takeUnmarkedOffspring(55));
    speak("PS\n1 FOLLOW *follower 12 *map 0 10");
    EXPECT_EQ(speech(1), "FOLLOW - [closestFollower] [ten] [metersAway]");
}

TEST_F(Speech, OneTextPerPlace) {
    mSpeech.handleLocationSpeech("LS\n3 4 FIRST\n3 5 OTHER\n3 4 SECOND TEXT\n3\n", 10, mOffset);
    // A second text for 3,4 removes the first and goes to the end of the list, after the one for
    // 3,5. The line with a single number adds nothing.
    ASSERT_EQ(mSpeech.locationSpeech.size(), 2u);
    EXPECT_STREQ(mSpeech.locationSpeech[1].speech.get(), "SECOND TEXT");
    // A cell is 128 world units wide, so 3,4 becomes 384,512.
    EXPECT_DOUBLE_EQ(mSpeech.locationSpeech[1].pos.x, 384);
    EXPECT_DOUBLE_EQ(mSpeech.locationSpeech[1].pos.y, 512);
    // The 11 characters of the text give 11 / 5 = 2 seconds on top of the 3.
    EXPECT_DOUBLE_EQ(mSpeech.locationSpeech[1].fadeETATime, 10 + 3 + 2);
}

class Emotions : public Speech {
    protected:
        Emotions() {
            mDir.write("settings/emotionWords.ini", "happy\nsad\n");
            // Ties the first word, happy, to object 50, which is filed below with a sound and
            // offScreenSound in its description.
            mDir.write("settings/emotionObjects.ini", "0 50 0 0 0 0\n0 0 0 0 0 0\n");
            initEmotion();
            HandMadeObject smile(50, 0);
            delete[] smile->description;
            smile->description = stringDuplicate("Smile offScreenSound");
            addSound(&smile->creationSound, 8, 1.0);
            smile.fileInBank();
            clearSoundUsage(&smile->creationSound);
        }
        ~Emotions() override {
            freeObjectBank();
            freeEmotion();
        }

        TempDir mDir;
        // Declared after mDir, so the working directory is changed once the folder exists and
        // changed back before the folder goes. The relative settings paths depend on it.
        ScopedChdir mChdir{mDir.path()};
};

TEST_F(Emotions, TimedAndPermanent) {
    person(12)->currentPos = {2, 3};
    // Without a third number the emotion lasts the given 10 seconds, from 50 to 60. The off-screen
    // sound is placed in world units, 2 * 128 and 3 * 128.
    mSpeech.handleEmotion("PE\n12 0\n", &mPeople, 50, 10, &mSounds);
    EXPECT_EQ(person(12)->currentEmot, getEmotion(0));
    EXPECT_DOUBLE_EQ(person(12)->emotClearETATime, 60);
    EXPECT_EQ(mSounds.calls, (std::vector<std::string>{"at 2,3 sound 8",
                                                       "offscreen 256,384 Smile offScreenSound 4"}));
    // A third number of 5 replaces the 10 seconds. The person already shows this emotion, so no
    // sound is added.
    mSpeech.handleEmotion("PE\n12 0 5\n", &mPeople, 50, 10, &mSounds);
    EXPECT_DOUBLE_EQ(person(12)->emotClearETATime, 55);
    EXPECT_EQ(mSounds.calls.size(), 2u);

    // -2 makes the emotion permanent without a sound, and repeating it adds no second entry.
    mSpeech.handleEmotion("PE\n1 0 -2\n1 0 -2\n", &mPeople, 50, 10, &mSounds);
    EXPECT_EQ(person(1)->permanentEmots.size(), 1);
    EXPECT_EQ(mSounds.calls.size(), 2u);
    mSpeech.handleEmotion("PE\n1 1 -1\n", &mPeople, 50, 10, &mSounds);
    EXPECT_EQ(person(1)->permanentEmots.size(), 2);

    // The settings list two emotions, so index 9 finds none and the person is left without a
    // current one.
    mSpeech.handleEmotion("PE\n12 9\n", &mPeople, 50, 10, &mSounds);
    EXPECT_EQ(person(12)->currentEmot, nullptr);
}

}  // namespace

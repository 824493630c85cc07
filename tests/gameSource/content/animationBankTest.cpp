/*
 * Runs the animation bank on files in a temporary directory: loading from text or cache, lookup by
 * object and type, adding, clearing, layer swaps and the release of sounds. load() takes the bank
 * through start, steps and finish; several tests then free it and load again to see whether the
 * disk gives back what memory held. The banks and the current extra indexes are global, so the
 * fixture frees the banks after each test and a test sets an extra index before it looks up an
 * extra. The bank uses relative paths, which is why the fixture changes the working directory.
 */
#include "gameSource/content/animationBank.h"

#include <stdio.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "brassLoom/sound/formats/aiff.h"
#include "gameSource/content/soundBank.h"
#include "tests/support/TempDir.h"

namespace {

// The x amplitude and the duration are the only values that vary, and the tests use them as marks
// to tell records apart. The text ends without a newline, so callers that join several must add
// one.
std::string spriteLines(double inDuration, double inXAmp = 0) {
    char buffer[300];
    snprintf(buffer, sizeof(buffer),
             "offset=(0,0)\nstartPause=0\nanimParam=0 %f 0 0 0 0 (0,0) 0 0 0 0 0 %f 0 0 0 0 1 0",
             inXAmp, inDuration);
    return buffer;
}

// An animation file with one sprite whose duration tells the files apart.
std::string animationText(int inID, const std::string &inTypeField, double inDuration,
                          const std::string &inSoundLine = "") {
    // The type is passed as text because an extra needs two numbers: "7:3" is type 7 with extra
    // index 3.
    std::string text = "id=" + std::to_string(inID) + "\ntype=" + inTypeField +
                       ",randStartPhase=0\nforceZeroStart=0\n";
    if (inSoundLine.empty()) {
        text += "numSounds=0\n";
    }
    else {
        text += "numSounds=1\n" + inSoundLine + "\n";
    }
    return text + "numSprites=1\nnumSlots=0\n" + spriteLines(inDuration);
}

// A missing record gives -1, which no test file uses as a duration, so a failed lookup shows as a
// wrong number and not as a crash.
double durationOf(AnimationRecord *inRecord) {
    return inRecord == nullptr ? -1 : inRecord->spriteAnim[0].durationSec;
}

class AnimationBankTest : public testing::Test {
    protected:
        AnimationBankTest() : mChdir(mDir.path()) {}

        // The animation bank goes before the sound bank, because letting go of an animation can
        // release its sounds. These calls also run after tests that loaded no bank or have already
        // freed it, so they must cope with an empty one.
        void TearDown() override {
            freeAnimationBank();
            freeSoundBank();
            freeSoundUsagePrintBuffer();
        }

        void writeAnimation(const std::string &inName, const std::string &inText) {
            ASSERT_TRUE(mDir.write("animations/" + inName, inText));
        }

        // Returns the rebuilding flag: true when the bank was built from the text files, false
        // when it came from the cache.
        char load() {
            char rebuilding = false;
            int numFiles = initAnimationBankStart(&rebuilding);
            // One call more than the reported count, so that an empty folder is stepped once too.
            // The bound also ends the loop if 1.0 is never reported.
            for (int i = 0; i < numFiles + 1; i++) {
                float progress = initAnimationBankStep();
                if (progress >= 1.0f) {
                    break;
                }
            }
            // A loading batch can step past the end, so a further step must report 1.0 again.
            EXPECT_EQ(initAnimationBankStep(), 1.0f);
            initAnimationBankFinish();
            return rebuilding;
        }

        bool exists(const std::string &inName) {
            FILE *f = fopen(mDir.file(inName).c_str(), "rb");
            if (f != nullptr) {
                fclose(f);
            }
            return f != nullptr;
        }

        TempDir mDir;
        ScopedChdir mChdir;
};

}  // namespace

TEST_F(AnimationBankTest, FilesAnimationsByObjectKindAndExtraIndex) {
    writeAnimation("5_0.txt", animationText(5, "0", 1));
    writeAnimation("5_1.txt", animationText(5, "1", 2));
    writeAnimation("5_3.txt", animationText(5, "3", 3));
    writeAnimation("5_7x3.txt", animationText(5, "7:3", 4));
    writeAnimation("5_7x0.txt", animationText(5, "7:0", 5));
    writeAnimation("5_6.txt", animationText(5, "6", 6));
    // Of these last five files only 9_0.txt may give an animation. The others have a negative id,
    // an id too large to store, a text that stops before its sprites, and a name that does not end
    // in .txt.
    writeAnimation("neg.txt", animationText(-4, "0", 7));
    writeAnimation("huge.txt", animationText(2000000000, "0", 8));
    writeAnimation("9_0.txt", animationText(9, "0", 9));
    writeAnimation("short.txt", "id=11\ntype=0,randStartPhase=0\n");
    writeAnimation("notes.md", animationText(12, "0", 10));

    // The first pass finds no cache, reads the texts and writes one; the second reads that cache.
    // The same checks run on both, so the cache must leave out the refused files too.
    for (int pass = 0; pass < 2; pass++) {
        SCOPED_TRACE(pass == 0 ? "rebuilt" : "from cache");
        EXPECT_EQ(load(), pass == 0);

        EXPECT_EQ(durationOf(getAnimation(5, ground)), 1);
        EXPECT_EQ(durationOf(getAnimation(5, held)), 2);
        EXPECT_EQ(getAnimation(5, moving), nullptr);
        EXPECT_EQ(getAnimation(5, ground2), nullptr);
        // 5_6.txt carries the number of endAnimType, but a lookup by that type still finds
        // nothing.
        EXPECT_EQ(getAnimation(5, endAnimType), nullptr);
        EXPECT_EQ(durationOf(getAnimation(9, ground)), 9);
        for (int id : {-4, 11, 12, 2000000000, -1}) {
            EXPECT_EQ(getAnimation(id, ground), nullptr) << id;
        }

        // The type 6 file lands among the extras.
        EXPECT_EQ(getNumExtraAnim(5), 3);
        EXPECT_EQ(getNumExtraAnim(9), 0);
        EXPECT_EQ(getNumExtraAnim(-1), 0);
        // extra and extraB each have their own index, so two extras of one object can be looked up
        // side by side. Index 3 gives the file with duration 4, index 0 the one with 5.
        setExtraIndex(3);
        setExtraIndexB(0);
        EXPECT_EQ(durationOf(getAnimation(5, extra)), 4);
        EXPECT_EQ(durationOf(getAnimation(5, extraB)), 5);
        setExtraIndexB(3);
        EXPECT_EQ(durationOf(getAnimation(5, extraB)), 4);
        // An index that no file has gives null, not the nearest extra.
        setExtraIndex(8);
        EXPECT_EQ(getAnimation(5, extra), nullptr);
        // Without this the second pass would not start from an empty bank.
        freeAnimationBank();
    }
}

TEST_F(AnimationBankTest, AddingWithWritingWritesTheFileAndDropsTheCache) {
    writeAnimation("5_0.txt", animationText(5, "0", 1));
    load();
    ASSERT_TRUE(exists("animations/cache.fcz"));

    // The bank owns its record, so the test edits a copy; changing the stored one would alter the
    // ground animation in memory.
    AnimationRecord *copy = copyRecord(getAnimation(5, ground), false);
    copy->type = eating;
    // 0.125, 3.5 and -1.25 are exact both in binary and in six decimals, so they can be compared
    // for equality after the way through the file.
    copy->spriteAnim[0].xAmp = 0.125;
    copy->spriteAnim[0].offset = {3.5, -1.25};
    // The second argument turns writing off, so false writes the file, here 5_4.txt for type 4.
    // The cache no longer matches the texts after that and is deleted, which makes the next load a
    // rebuild.
    addAnimation(copy, false);
    EXPECT_FALSE(exists("animations/cache.fcz"));
    EXPECT_EQ(mDir.read("animations/5_4.txt"),
              "id=5\ntype=4,randStartPhase=0\nforceZeroStart=0\nnumSounds=0\nnumSprites=1\n"
              "numSlots=0\noffset=(3.500000,-1.250000)\nstartPause=0.000000\n"
              "animParam=0.000000 0.125000 0.000000 0.000000 0.000000 0.000000 "
              "(0.000000,0.000000) 0.000000 0.000000 0.000000 0.000000 0.000000 "
              "1.000000 0.000000 0.000000 0.000000 0.000000 1.000000 0.000000");

    // An extra is stored and written under the current extra index.
    copy->type = extra;
    setExtraIndex(2);
    addAnimation(copy, false);
    EXPECT_TRUE(exists("animations/5_7x2.txt"));
    // Adding far beyond the map grows it.
    copy->objectID = 4000;
    copy->type = held;
    addAnimation(copy, false);
    // The bank stored copies of its own, so this one still belongs to the test, even after three
    // calls to addAnimation.
    deleteRecordMemory(copy);

    // Written and read back by the bank: the same animations.
    freeAnimationBank();
    EXPECT_TRUE(load());
    AnimationRecord *back = getAnimation(5, eating);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->spriteAnim[0].xAmp, 0.125);
    EXPECT_EQ(back->spriteAnim[0].offset.y, -1.25);
    setExtraIndex(2);
    ASSERT_NE(getAnimation(5, extra), nullptr);
    EXPECT_EQ(getAnimation(5, extra)->extraIndex, 2);
    EXPECT_NE(getAnimation(4000, held), nullptr);
    EXPECT_NE(getAnimation(5, ground), nullptr);
}

TEST_F(AnimationBankTest, AddingWithoutWritingTouchesMemoryOnly) {
    writeAnimation("5_0.txt", animationText(5, "0", 1));
    load();
    std::string before = mDir.read("animations/5_0.txt");
    // The cache is kept as text, so that a rewrite with other contents would show as well as a
    // deletion.
    std::string cacheBefore = mDir.read("animations/cache.fcz");
    ASSERT_FALSE(cacheBefore.empty());

    AnimationRecord *copy = copyRecord(getAnimation(5, ground), false);
    copy->spriteAnim[0].durationSec = 42;
    addAnimation(copy, true);
    copy->objectID = 6;
    copy->type = moving;
    addAnimation(copy, true);
    // ground2 is not written even with writing on: neither 6_3.txt appears nor is the cache
    // dropped.
    copy->type = ground2;
    addAnimation(copy, false);
    deleteRecordMemory(copy);

    EXPECT_EQ(durationOf(getAnimation(5, ground)), 42);
    EXPECT_EQ(durationOf(getAnimation(6, moving)), 42);
    // Adding the stored record itself replaces it with a copy of itself.
    addAnimation(getAnimation(5, ground), true);
    // The duration survives only if the bank copies the record before it releases the old one,
    // which here is the same record.
    EXPECT_EQ(durationOf(getAnimation(5, ground)), 42);
    EXPECT_EQ(mDir.read("animations/5_0.txt"), before);
    EXPECT_EQ(mDir.read("animations/cache.fcz"), cacheBefore);
    EXPECT_FALSE(exists("animations/6_2.txt"));
    EXPECT_FALSE(exists("animations/6_3.txt"));

    // Clearing is an editing operation: memory, file and cache go.
    clearAnimation(5, ground);
    EXPECT_EQ(getAnimation(5, ground), nullptr);
    EXPECT_FALSE(exists("animations/5_0.txt"));
    EXPECT_FALSE(exists("animations/cache.fcz"));
    // Clearing what is already gone, or a negative id, must do nothing.
    clearAnimation(5, ground);
    clearAnimation(-3, ground);
}

TEST_F(AnimationBankTest, ReplacedAnimationsReleaseSoundsNothingElseUses) {
    int headerLength;
    // One channel, 16 bits and 4 samples need 4 * 2 = 8 bytes of sound, which are appended below.
    // The header is an array that the caller must delete.
    unsigned char *header = getAIFFHeader(1, 16, 22050, 4, &headerLength);
    // The length is passed because the header contains zero bytes, at which a plain C string would
    // end.
    std::string aiff((const char *)header, headerLength);
    delete [] header;
    aiff += std::string(8, '\x10');
    ASSERT_TRUE(mDir.write("sounds/1.aiff", aiff));
    ASSERT_TRUE(mDir.write("sounds/2.aiff", aiff));
    // "1:0.5" is the usage text for sound 1 at volume 0.5. Each of the two animations uses a sound
    // that the other does not.
    writeAnimation("5_0.txt", animationText(5, "0", 1, "soundParam=1:0.5 1 0 -1 -1 0"));
    writeAnimation("5_1.txt", animationText(5, "1", 1, "soundParam=2:0.5 1 0 -1 -1 0"));

    char rebuilding;
    // The sounds are loaded before the animations, so the records that the animations name already
    // exist.
    initSoundBankStart(&rebuilding);
    while (initSoundBankStep() < 1.0f) {
    }
    initSoundBankFinish();
    load();
    EXPECT_TRUE(isSoundUsedByAnim(1));
    EXPECT_TRUE(isSoundUsedByAnim(2));
    EXPECT_FALSE(isSoundUsedByAnim(3));

    // Replacing the ground animation with a silent one leaves sound 1 unused.
    AnimationRecord *silent = copyRecord(getAnimation(5, held), false);
    // The copy of the held animation brings sound 2 along, so its usage is cleared before it takes
    // the place of the ground animation.
    silent->type = ground;
    clearSoundUsage(&silent->soundAnim[0].sound);
    addAnimation(silent, true);
    deleteRecordMemory(silent);

    EXPECT_FALSE(isSoundUsedByAnim(1));
    // Only the record in memory is released. The sound file stays on disk, as the read below
    // shows.
    EXPECT_EQ(getSoundRecord(1), nullptr);
    EXPECT_NE(getSoundRecord(2), nullptr);
    EXPECT_FALSE(mDir.read("sounds/1.aiff").empty());

    // A counted copy keeps its sound while it lives, even when the bank lets go of it.
    AnimationRecord *counted = copyRecord(getAnimation(5, held), true);
    // The count of 1 is the copy's alone: the held animation in the bank uses sound 2 as well but
    // is not counted here.
    EXPECT_EQ(getSoundRecord(2)->liveUseageCount, 1);
    clearAnimation(5, held);
    EXPECT_NE(getSoundRecord(2), nullptr);
    // A counted copy must go through freeRecord, which gives its count back. With the held
    // animation cleared too, that was the last use of sound 2, and its record goes.
    freeRecord(counted);
    EXPECT_EQ(getSoundRecord(2), nullptr);
}

TEST_F(AnimationBankTest, LayerSwapsReorderEverySpriteRecord) {
    // The forceZeroStart and numSounds lines are left out, which the reader accepts.
    std::string threeSprites = "id=8\ntype=0,randStartPhase=0\nnumSprites=3\nnumSlots=0\n" +
                               spriteLines(1, 10) + "\n" + spriteLines(1, 20) + "\n" +
                               spriteLines(1, 30);
    writeAnimation("8_0.txt", threeSprites);
    std::string extraText = threeSprites;
    extraText.replace(extraText.find("type=0"), 6, "type=7:0");
    writeAnimation("8_7x0.txt", extraText);
    load();

    SimpleVector<LayerSwapRecord> swaps;
    // The amplitudes start as 10, 20, 30. Swapping 0 and 2 gives 30, 20, 10; the pair with -1 is
    // skipped; swapping 2 with the missing layer 4 puts a zero record in layer 2 and moves 10 to
    // layer 4. Cut to 4 layers, 30, 20, 0, 0 remain and the 10 is lost.
    swaps.push_back({0, 2});
    swaps.push_back({-1, 1});
    swaps.push_back({2, 4});
    performLayerSwaps(8, &swaps, 4);

    setExtraIndex(0);
    for (AnimType t : {ground, extra}) {
        SCOPED_TRACE(typeToName(t));
        AnimationRecord *r = getAnimation(8, t);
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(r->numSprites, 4);
        EXPECT_EQ(r->spriteAnim[0].xAmp, 30);
        EXPECT_EQ(r->spriteAnim[1].xAmp, 20);
        // Layer 2 took the zero record from layer 4 and layer 3 is a new zero record.
        EXPECT_EQ(r->spriteAnim[2].xAmp, 0);
        // A zero record has no movement, but its duration is 1 and not 0.
        EXPECT_EQ(r->spriteAnim[2].durationSec, 1);
        EXPECT_EQ(r->spriteAnim[3].durationSec, 1);
    }
    // The changed extra replaced the old one under index 0 and was not added as a second.
    EXPECT_EQ(getNumExtraAnim(8), 1);

    // Both were written with writing on.
    freeAnimationBank();
    load();
    ASSERT_NE(getAnimation(8, ground), nullptr);
    EXPECT_EQ(getAnimation(8, ground)->numSprites, 4);
    EXPECT_EQ(getAnimation(8, ground)->spriteAnim[0].xAmp, 30);
}

TEST_F(AnimationBankTest, SelectorsAndNames) {
    const char *names[] = {"ground", "held", "moving", "ground2", "eating",
                           "doing", "endAnimType", "extra", "extraB"};
    // extraB is the last type, so the loop needs a name for each value up to it. A new type must
    // be added to the list above in its place.
    for (int t = 0; t <= extraB; t++) {
        EXPECT_STREQ(typeToName((AnimType)t), names[t]);
    }
    EXPECT_STREQ(typeToName((AnimType)42), "unknown");

    // -1 is the value before the first set, so this holds only while no earlier test in the
    // process has set a cutoff.
    EXPECT_EQ(getAnimLayerCutoff(), -1);
    setAnimLayerCutoff(3);
    EXPECT_EQ(getAnimLayerCutoff(), 3);
    // The setter takes over the array: the test keeps no pointer to it, and the second call
    // replaces the first array.
    setAnimLayerFades(new float[2]{0.5f, 1.0f});
    setAnimLayerFades(new float[1]{0.25f});
    EXPECT_EQ(getAnimLayerFades()[0], 0.25f);
}

TEST_F(AnimationBankTest, LoadsTheProjectsOwnAnimations) {
    // The files are copied into the temporary directory, so the cache that loading writes does not
    // end up in the project's own folder.
    std::string folder = sourcePath("data/animations");
    for (const char *name : {"1_0.txt", "1_1.txt", "1_5.txt", "2_2.txt", "2_4.txt",
                             "3_7x0.txt"}) {
        FILE *f = fopen((folder + "/" + name).c_str(), "rb");
        ASSERT_NE(f, nullptr) << name;
        std::string text;
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0) {
            text.append(buffer, n);
        }
        fclose(f);
        writeAnimation(name, text);
    }
    load();
    EXPECT_NE(getAnimation(1, ground), nullptr);
    EXPECT_NE(getAnimation(1, doing), nullptr);
    EXPECT_NE(getAnimation(2, moving), nullptr);
    EXPECT_EQ(getAnimation(2, moving)->numSlots, 1);
    EXPECT_EQ(getAnimation(2, moving)->soundAnim[0].footstep, 1);
    setExtraIndex(0);
    EXPECT_NE(getAnimation(3, extra), nullptr);
    // The copied files name sounds 1 to 6 between them and not 7, so a change to the sounds in
    // those data files must be followed here.
    for (int id : {1, 2, 3, 4, 5, 6}) {
        EXPECT_TRUE(isSoundUsedByAnim(id)) << id;
    }
    EXPECT_FALSE(isSoundUsedByAnim(7));
}

/*
 * Builds a small game folder, loads it through the real banks and checks which objects, sprites
 * and sounds end up in the live set. The fixture writes the content and starts the banks before
 * each test, with the live set last, and frees them in reverse. Base objects bring in their own
 * sprites and sounds at once; finalizing then adds what one transition can produce. The banks and
 * the set are global, so each test depends on TearDown for a clean start.
 */
#include "gameSource/content/liveObjectSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "brassLoom/sound/formats/aiff.h"
#include "gameSource/content/animationBank.h"
#include "gameSource/content/categoryBank.h"
#include "gameSource/content/emotion.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/soundBank.h"
#include "gameSource/content/spriteBank.h"
#include "gameSource/content/transitionBank.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/TempDir.h"
#include "tests/support/TgaTestBytes.h"

namespace {

// An object file in the writer's form with the given sprites and the four sound usages
// (creation, using, eating, decay) in their text form.
std::string objectText(int inID, const std::vector<int> &inSprites,
                       const std::string &inSounds) {
    std::string s = "id=" + std::to_string(inID) + "\nThing\n";
    s += "containable=0\ncontainSize=1.000000,vertSlotRot=0.000000\n"
         "permanent=0,minPickupAge=3\nnoFlip=0\nsideAccess=0\nheldInHand=1\n"
         "blocksWalking=0,leftBlockingRadius=0,rightBlockingRadius=0,drawBehindPlayer=0\n"
         "mapChance=0.000000#biomes_0\nheatValue=0\nrValue=0.000000\n"
         "person=0,noSpawn=0\nmale=0\ndeathMarker=0\nhomeMarker=0\nfloor=0\n"
         "floorHugging=0\nfoodValue=0\nspeedMult=1.000000\nheldOffset=0.000000,0.000000\n"
         "clothing=n\nclothingOffset=0.000000,0.000000\ndeadlyDistance=0\nuseDistance=1\n";
    s += "sounds=" + inSounds + "\n";
    s += "creationSoundInitialOnly=0\ncreationSoundForce=0\nnumSlots=0#timeStretch=1.000000\n"
         "slotSize=1.000000\nslotsLocked=0\n";
    s += "numSprites=" + std::to_string(inSprites.size()) + "\n";
    // One block per entry, repeats included, so the count above must stay the length of the same
    // list.
    for (int sprite : inSprites) {
        s += "spriteID=" + std::to_string(sprite) + "\n";
        s += "pos=0.000000,0.000000\nrot=0.000000\nhFlip=0\ncolor=1.000000,1.000000,1.000000\n"
             "ageRange=-1.000000,-1.000000\nparent=-1\n"
             "invisHolding=0,invisWorn=0,behindSlots=0\ninvisCont=0\n";
    }
    s += "headIndex=-1\nbodyIndex=-1\nbackFootIndex=-1\nfrontFootIndex=-1\n"
         "numUses=1,1.000000\nuseVanishIndex=-1\nuseAppearIndex=-1\npixHeight=0";
    return s;
}

std::string aiffBytes(int inNumSamples) {
    int headerLength;
    // One channel of 16 bits, hence two bytes of silence per sample below. The header is allocated
    // by getAIFFHeader and deleted here once it has been copied.
    unsigned char *header = getAIFFHeader(1, 16, 22050, inNumSamples, &headerLength);
    std::string bytes((const char *)header, headerLength);
    delete[] header;
    bytes += std::string(2 * inNumSamples, '\0');
    return bytes;
}

// Keeps the list's own order, so a comparison with it also checks the order in which ids joined.
std::vector<int> ids(SimpleVector<int> *inList) {
    std::vector<int> v;
    for (int i = 0; i < inList->size(); i++) {
        v.push_back(inList->getElementDirect(i));
    }
    return v;
}

// The same ids in ascending order, where the order depends on the order rules were loaded.
std::vector<int> sortedIDs(SimpleVector<int> *inList) {
    std::vector<int> v = ids(inList);
    std::sort(v.begin(), v.end());
    return v;
}

// A game folder with sprites 1 to 5, sounds 1 to 6, a chain log -> fire -> ash, a rule that
// gives a probability set, and an animation with a sound.
class LiveObjectSetTest : public ::testing::Test {
    protected:
        TempDir mDir;
        ScopedChdir mChdir{mDir.path()};
        GLTestWindow mWindow{64, 64};

        // Frees in the reverse order of load, from the live set down to the sprites. The window is
        // a member and is still open at this point. freeEmotion also runs for the tests that never
        // call initEmotion.
        void TearDown() override {
            freeLiveObjectSet();
            freeEmotion();
            freeTransBank();
            freeCategoryBank();
            freeObjectBank();
            freeAnimationBank();
            freeSoundBank();
            freeSpriteBank();
        }

        void writeContent() {
            // Sixteen white, opaque pixels of four channels each, shared by all five sprites.
            std::vector<unsigned char> pixels(4 * 4 * 4, 255);
            for (int id = 1; id <= 5; id++) {
                mDir.write("sprites/" + std::to_string(id) + ".txt", "Sprite" +
                           std::to_string(id) + " 0");
                mDir.write("sprites/" + std::to_string(id) + ".tga",
                           tgaTestBytes(4, 4, 4, pixels));
            }
            for (int id = 1; id <= 6; id++) {
                mDir.write("sounds/" + std::to_string(id) + ".aiff", aiffBytes(16));
            }
            // Stands for a usage without sound. Real ones are written as id:volume and joined by
            // '#', so "1:0.5#2:1.0" is one usage with two sounds; commas separate the four usages.
            const std::string none = "-1:0.0";
            // Log: sprite 7 has no record and 900 lies beyond the sprite map.
            mDir.write("objects/10.txt",
                       objectText(10, {1, 7, 900, 1}, "1:1.0," + none + "," + none + "," + none));
            // Fire shares sound 1 with the log; its decay sound 900 lies beyond the sound map.
            mDir.write("objects/11.txt",
                       objectText(11, {2}, none + ",1:0.5#2:1.0," + none + ",900:1.0"));
            // Object 12 is two steps from the log. Its own sprite 3 and sound 3 would give it away
            // if the lookahead went too far.
            mDir.write("objects/12.txt", objectText(12, {3}, "3:1.0," + none + "," + none +
                                                                 "," + none));
            // Object 13 has neither sprites nor sounds; what it contributes comes from the
            // probability set in its category file.
            mDir.write("objects/13.txt", objectText(13, {}, none + "," + none + "," + none +
                                                                "," + none));
            mDir.write("objects/14.txt", objectText(14, {4}, none + "," + none + "," + none +
                                                                 "," + none));
            // This member has weight 0 in the set below. Sprite 5 and sound 4 belong to it alone,
            // so either one turning up would show that it had joined.
            mDir.write("objects/15.txt", objectText(15, {5}, "4:1.0," + none + "," + none +
                                                                 "," + none));
            mDir.write("objects/17.txt", objectText(17, {}, none + "," + none + "," + none +
                                                                "," + none));
            // Far beyond every rule: it has no uses list.
            mDir.write("objects/40.txt", objectText(40, {}, none + "," + none + "," + none +
                                                                "," + none));
            // The file's number and parentID must both name the object that stands for the set,
            // and numObjects must match the member lines that follow.
            mDir.write("categories/13.txt", "parentID=13\nprobSet\nnumObjects=2\n"
                                            "14 0.500000\n15 0.000000");
            // The file name holds actor and target, the text what they become: 0_10 turns target
            // 10 into 11, and 10_17 uses 10 on 17 and leaves 13.
            mDir.write("transitions/0_10.txt", "0 11");
            mDir.write("transitions/0_11.txt", "0 12");
            mDir.write("transitions/10_17.txt", "0 13");
            // Sound 5 is named nowhere but here, so it can enter the live set only through the
            // animation of object 11.
            mDir.write("animations/11_2.txt",
                       "id=11\ntype=2,randStartPhase=0\nnumSounds=1\n"
                       "soundParam=5:0.5 1 0 -1 -1 0\nnumSprites=0\nnumSlots=0");
        }

        void load() {
            char rebuilding = false;
            // The sprite, sound, animation and transition banks are stepped until they report a
            // progress of 1. The object and category banks return a step count instead and get one
            // step more than that count.
            initSpriteBankStart(&rebuilding);
            while (initSpriteBankStep() < 1.0f) {
            }
            initSpriteBankFinish();
            initSoundBankStart(&rebuilding);
            while (initSoundBankStep() < 1.0f) {
            }
            initSoundBankFinish();
            initAnimationBankStart(&rebuilding);
            while (initAnimationBankStep() < 1.0f) {
            }
            initAnimationBankFinish();
            int n = initObjectBankStart(&rebuilding, false, false);
            for (int i = 0; i <= n; i++) {
                initObjectBankStep();
            }
            initObjectBankFinish();
            n = initCategoryBankStart(&rebuilding);
            for (int i = 0; i <= n; i++) {
                initCategoryBankStep();
            }
            initCategoryBankFinish();
            initTransBankStart(&rebuilding, false, false, false, false);
            while (initTransBankStep() < 1.0f) {
            }
            initTransBankFinish();
            // Comes after all the banks, since the set is worked out from their objects, sprites,
            // sounds and transitions.
            initLiveObjectSet();
        }

        void SetUp() override {
            ASSERT_TRUE(mWindow.isOpen()) << mWindow.error();
            writeContent();
            load();
        }
};

}  // namespace

TEST_F(LiveObjectSetTest, LooksOneTransitionAheadAndSkipsWhatHasNothingToLoad) {
    addBaseObjectToLiveObjectSet(10);
    addBaseObjectToLiveObjectSet(40);
    // Repeats, ids beyond the object map and ids carrying metadata are ignored.
    addBaseObjectToLiveObjectSet(10);
    addBaseObjectToLiveObjectSet(-3);
    // Adds a value above the low 17 bits: 10 + 5 * 131072 = 655370. It must not be reduced to 10
    // and must not join under its full value.
    addBaseObjectToLiveObjectSet(10 | (5 << 17));
    // Before finalizing, the set holds just the base objects in the order they were added, with
    // nothing from the transitions yet.
    EXPECT_EQ(ids(getLiveObjectIDs()), (std::vector<int>{10, 40}));
    // Object 10 lists sprites 1, 7, 900 and 1; the repeat, the sprite without a record and the id
    // beyond the map drop out.
    EXPECT_EQ(ids(getLiveSpriteIDs()), (std::vector<int>{1}));

    // Follows the rules that involve object 10 and takes their products, 11 and 13. Object 17 is
    // only the other ingredient of a rule, so it stays out, and 40 has no rules to follow.
    finalizeLiveObjectSet();
    // Fire is one step away, ash two; the set 13 brings member 14 but not 15 of weight 0.
    EXPECT_EQ(sortedIDs(getLiveObjectIDs()), (std::vector<int>{10, 11, 13, 14, 40}));
    // Sprite 4 comes from set member 14. Sprites 3 and 5 are absent because objects 12 and 15 did
    // not join.
    EXPECT_EQ(sortedIDs(getLiveSpriteIDs()), (std::vector<int>{1, 2, 4}));
    // Sound 1 of log and fire once, then 2 from fire and 5 from fire's animation; 900 lies
    // beyond the sound map.
    EXPECT_EQ(ids(getLiveSoundIDs()), (std::vector<int>{1, 2, 5}));

    float progress = -1;
    int guard = 0;
    // Both banks are stepped between checks so that pending sprites and sounds can finish loading.
    // The guard ends the loop after 1000 rounds, and a progress below 1 then fails the test in
    // place of a hang.
    while (!isLiveObjectSetFullyLoaded(&progress) && guard++ < 1000) {
        stepSpriteBank();
        stepSoundBank();
    }
    EXPECT_FLOAT_EQ(progress, 1.0f);
}

TEST_F(LiveObjectSetTest, ClearingEmptiesTheSetAndAnEmptySetIsLoaded) {
    addBaseObjectToLiveObjectSet(11);
    finalizeLiveObjectSet();
    // Makes sure there was something to clear, as the checks for emptiness below would otherwise
    // prove nothing.
    EXPECT_FALSE(ids(getLiveObjectIDs()).empty());
    clearLiveObjectSet();
    EXPECT_TRUE(ids(getLiveObjectIDs()).empty());
    EXPECT_TRUE(ids(getLiveSpriteIDs()).empty());
    EXPECT_TRUE(ids(getLiveSoundIDs()).empty());
    // Starts at -1 so that the final value must have been written by the call. An empty set has
    // nothing to wait for and reports a progress of 1.
    float progress = -1;
    EXPECT_TRUE(isLiveObjectSetFullyLoaded(&progress));
    EXPECT_FLOAT_EQ(progress, 1.0f);
    // The maps were cleared too: the object can join again.
    addBaseObjectToLiveObjectSet(11);
    EXPECT_EQ(ids(getLiveObjectIDs()), (std::vector<int>{11}));
}

TEST_F(LiveObjectSetTest, EmotionObjectsJoinAsBaseObjects) {
    mDir.write("settings/emotionWords.ini", "happy\nsad");
    // Each line belongs to the word on the same line of the other file and has six slots, where 0
    // means no object. Using the first slot of one line and the last of the other shows that the
    // whole row is read.
    mDir.write("settings/emotionObjects.ini", "12 0 0 0 0 0\n0 0 0 0 0 14");
    // Must follow the two writes above, and needs the object bank that SetUp has already loaded.
    initEmotion();
    markEmotionsLive();
    // finalizeLiveObjectSet is not called, so these are the emotion objects alone, in the order of
    // the settings lines.
    EXPECT_EQ(ids(getLiveObjectIDs()), (std::vector<int>{12, 14}));
    EXPECT_EQ(ids(getLiveSpriteIDs()), (std::vector<int>{3, 4}));
    // Sound 3 comes from object 12; object 14 has a sprite but no sound.
    EXPECT_EQ(ids(getLiveSoundIDs()), (std::vector<int>{3}));
}

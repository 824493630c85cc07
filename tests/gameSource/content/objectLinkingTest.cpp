/*
 * Checks what linking adds to loaded objects: generated use and variable objects, triggers,
 * tapouts, tool sets, wall versions, biome maps and heat, and numeral sprites. The tests write
 * object files into a temporary working folder, load them through LoadedBank and compare the
 * linked records. Generated objects take ids above the highest loaded one, which is why several
 * tests work out the highest id. Animations and sprites live in banks of their own, which a test
 * loads before the object bank and frees itself.
 */
#include "gameSource/content/objectLinking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameSource/content/animationBank.h"
#include "gameSource/content/objectQueries.h"
#include "gameSource/content/spriteBank.h"
#include "tests/gameSource/content/objectFixture.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/TempDir.h"
#include "tests/support/TgaTestBytes.h"

using objectFixture::LoadedBank;
using objectFixture::Obj;
using objectFixture::Sprite;

namespace {

// The order of the members matters: chdir needs the path of dir, and as the later member it is
// destroyed first. A bank local to a test body is freed before either of them.
class ObjectLinkingTest : public ::testing::Test {
    protected:
        TempDir dir;
        ScopedChdir chdir{dir.path()};

        void write(const std::vector<Obj> &inObjects) {
            objectFixture::writeObjects(dir, inObjects);
        }
};

// Passes true so that a missing id is not replaced by the default object; the ids must therefore
// exist.
std::vector<std::string> descriptionsOf(const int *inIDs, int inCount) {
    std::vector<std::string> out;
    for (int i = 0; i < inCount; i++) {
        out.push_back(getObject(inIDs[i], true)->description);
    }
    return out;
}

// Writes an animation file of the kind for the object and loads the animation bank.
void loadAnimation(const TempDir &inDir, int inObjectID, AnimType inType) {
    // Zeroing the record leaves it without sprites or sounds, so the file holds little more than
    // its object and type.
    AnimationRecord a = {};
    a.objectID = inObjectID;
    a.type = inType;
    a.extraIndex = -1;
    char *text = printAnimationFile(&a);
    char *name = animationFileName(inObjectID, inType, -1);
    inDir.write(std::string("animations/") + name, text);
    // Both texts come from new [] and belong to the caller.
    delete [] text;
    delete [] name;
    char rebuilding;
    initAnimationBankStart(&rebuilding);
    while (initAnimationBankStep() < 1.0f) {
    }
    initAnimationBankFinish();
}

// Copies the flags into ints so that a failed comparison prints numbers instead of characters.
std::vector<int> skipsOf(ObjectRecord *inR) {
    return std::vector<int>(inR->spriteSkipDrawing, inR->spriteSkipDrawing + inR->numSprites);
}

}  // namespace

// Four uses make three use objects, since the parent itself stands for the full state. The test
// follows what they inherit from the bush: sprite visibility, animation and creation sound.
TEST_F(ObjectLinkingTest, UseObjectsTakeUsesSpritesAndTheInitialCreationSound) {
    Obj bush{10, "Berry Bush"};
    bush.numUses = 4;
    bush.creationSound = "5:1.000000";
    bush.creationSoundInitialOnly = true;
    bush.sprites = {{1, 0, 0, true}, {2, 0, 0, true}, {3, 0, 0, true},
                    {4, 0, 0, false, true}, {5, 0, 0, false, true}};
    write({bush});
    // The animation has to be in its bank before linking, because linking gives the use objects
    // their own copies of it.
    loadAnimation(dir, 10, moving);
    LoadedBank bank;

    ObjectRecord *parent = getObject(10, true);
    ASSERT_NE(parent, nullptr);
    ASSERT_NE(parent->useDummyIDs, nullptr);
    EXPECT_EQ(descriptionsOf(parent->useDummyIDs, 3),
              (std::vector<std::string>{"Berry Bush# use 1", "Berry Bush# use 2",
                                        "Berry Bush# use 3"}));
    // The full bush shows the three vanishing sprites and hides the two appearing ones.
    EXPECT_EQ(skipsOf(parent), (std::vector<int>{0, 0, 0, 1, 1}));

    // Vanishing sprites leave from the end of their list, appearing ones show from the start.
    const std::vector<int> skips[] = {{0, 1, 1, 0, 0}, {0, 0, 1, 0, 1}, {0, 0, 0, 1, 1}};
    // Use 1 keeps vanishing sprite 0 and shows both appearing sprites, 3 and 4. Use 2 keeps 0 and
    // 1 and shows 3. Use 3 keeps all three vanishing sprites and hides both appearing ones, so it
    // looks like the full bush.
    for (int d = 0; d < 3; d++) {
        SCOPED_TRACE(d);
        ObjectRecord *u = getObject(parent->useDummyIDs[d], true);
        EXPECT_TRUE(u->isUseDummy);
        EXPECT_EQ(u->useDummyParent, 10);
        EXPECT_EQ(u->thisUseDummyIndex, d);
        // A use object has no uses of its own, so it is not expanded again.
        EXPECT_EQ(u->numUses, 0);
        EXPECT_EQ(skipsOf(u), skips[d]);
        // With creationSoundInitialOnly set, the sound stays with the first use object and is
        // dropped from the two others.
        EXPECT_EQ(u->creationSound.numSubSounds, d == 0 ? 1 : 0);
        AnimationRecord *a = getAnimation(u->id, moving);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->objectID, u->id);
        // Only a moving animation was written, so there is no ground animation to copy.
        EXPECT_EQ(getAnimation(u->id, ground), nullptr);
    }
    // The copies must not have changed the object id in the parent's record.
    EXPECT_EQ(getAnimation(10, moving)->objectID, 10);
    // No scope object frees the animation bank. The object bank is still loaded, so the parent
    // checks below can go on.
    freeAnimationBank();
    EXPECT_TRUE(bothSameUseParent(parent->useDummyIDs[0], parent->useDummyIDs[2]));
    EXPECT_TRUE(bothSameUseParent(10, parent->useDummyIDs[1]));
    EXPECT_EQ(getObjectParent(parent->useDummyIDs[1]), 10);
}

// A "$N" in the description makes N variable objects. The parent's own text then shows "- ?", and
// the children show a letter, or a digit when the description has +varNumeral. A "$N" behind the
// "#" makes the children hidden.
TEST_F(ObjectLinkingTest, VariableObjectsGetLabelsNumeralsAndHiddenFlags) {
    write({{10, "Bowl of $3 stones"},
           {11, "Tally $3 +varNumeral"},
           {12, "Crate #holds $2"}});
    LoadedBank bank;

    struct Case { int parent; std::string parentAfter; std::vector<std::string> children;
                  bool hidden; };
    const Case cases[] = {
        {10, "Bowl of - ? stones",
         {"Bowl of - A stones", "Bowl of - B stones", "Bowl of - C stones"}, false},
        {11, "Tally - ? +varNumeral",
         {"Tally - 1 +varNumeral", "Tally - 2 +varNumeral", "Tally - 3 +varNumeral"}, false},
        {12, "Crate #holds - ?", {"Crate #holds - A", "Crate #holds - B"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.parent);
        ObjectRecord *p = getObject(c.parent, true);
        EXPECT_EQ(std::string(p->description), c.parentAfter);
        ASSERT_EQ(p->numVariableDummyIDs, (int)c.children.size());
        EXPECT_EQ(descriptionsOf(p->variableDummyIDs, p->numVariableDummyIDs), c.children);
        for (int i = 0; i < p->numVariableDummyIDs; i++) {
            ObjectRecord *v = getObject(p->variableDummyIDs[i], true);
            EXPECT_TRUE(v->isVariableDummy);
            EXPECT_EQ(v->variableDummyParent, c.parent);
            EXPECT_EQ(v->thisVariableDummyIndex, i);
            EXPECT_EQ((bool)v->isVariableHidden, c.hidden);
            // A hidden variable is reported to the client under its parent's id, while a visible
            // one keeps its own.
            EXPECT_EQ(hideIDForClient(v->id), c.hidden ? c.parent : v->id);
        }
    }
}

TEST_F(ObjectLinkingTest, VariableTextThatIsNotDollarNumberExpandsNothing) {
    // "$ 3" and "$03" read as 3, but "$3" stands nowhere in them; "$1" and "$x" name no set.
    write({{10, "Loose $ 3"}, {11, "Padded $03"}, {12, "Single $1"}, {13, "Word $x"},
           {14, "Twice $2 and $2"}});
    LoadedBank bank;

    for (int id = 10; id <= 13; id++) {
        SCOPED_TRACE(id);
        EXPECT_EQ(getObject(id, true)->numVariableDummyIDs, 0);
    }
    // Each of the two children still holds one "$2" and expands once more.
    EXPECT_EQ(getObject(14, true)->numVariableDummyIDs, 2);
    // The highest loaded id is 14. The first expansion adds 15 and 16, and their second "$2" adds
    // two more for each of them, ending at 20.
    EXPECT_EQ(getMaxObjectID(), 14 + 2 + 4);
    EXPECT_STREQ(getObject(getMaxObjectID(), true)->description, "Twice - B and - B");
}

// The highest loaded id is objectIDLimit - 3, which leaves two ids free below the limit. The two
// variables of the jar fill them exactly, and the set of five, which would not fit, gets no
// objects.
TEST_F(ObjectLinkingTest, GenerationStopsAtTheIdLimitOfMetadataIds) {
    write({{objectIDLimit - 3, "Near the end $5"}, {objectIDLimit - 4, "Jar $2"}});
    LoadedBank bank;

    EXPECT_EQ(getObject(objectIDLimit - 3, true)->numVariableDummyIDs, 0);
    EXPECT_EQ(getObject(objectIDLimit - 4, true)->numVariableDummyIDs, 2);
    EXPECT_EQ(getMaxObjectID(), objectIDLimit - 1);
}

// The marks in a description tie objects to a trigger by name. Object 20 starts with ">bell" and
// becomes the meta trigger object, while 21, 22 and 23 carry the same name behind "*", "!" and ">"
// and share its index 0.
TEST_F(ObjectLinkingTest, TriggersReceiversTapoutsAndTheDefaultObject) {
    write({{20, ">bell rings"},
           {21, "Bell tower *bell"},
           {22, "Bell tower muffled !bell"},
           {23, "Listener >bell"},
           {24, "Deaf ear >gong"},
           {30, "Stake +tapoutTrigger,1,2,5,6"},
           {31, "Post +tapoutTrigger,2,2,3,3,10,1,4"},
           {32, "Broken stake +tapoutTrigger,1,1,5"},
           {33, "Fallback +default"},
           {35, "Other"}});
    LoadedBank bank;

    ASSERT_EQ(getNumGlobalTriggers(), 1);
    EXPECT_EQ(getMetaTriggerObject(0), 20);
    // An index past the last trigger gives -1 instead of an object.
    EXPECT_EQ(getMetaTriggerObject(1), -1);
    EXPECT_EQ(getObject(21, true)->globalTriggerIndex, 0);
    EXPECT_EQ(getObject(22, true)->globalTriggerIndex, 0);
    EXPECT_EQ(getObject(23, true)->globalTriggerIndex, 0);
    // Nothing but a receiver names "gong", so it opens no trigger and the count above stays at 1.
    EXPECT_EQ(getObject(24, true)->globalTriggerIndex, -1);

    // Four numbers give the grid spacing and the limits: of 1,2,5,6 the second is gridSpacingY and
    // the fourth limitY. The fields of the longer form then hold -1 for the build count limit and
    // 0 for the limit after building.
    TapoutRecord *four = getTapoutRecord(30);
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(four->gridSpacingY, 2);
    EXPECT_EQ(four->limitY, 6);
    EXPECT_EQ(four->buildCountLimit, -1);
    EXPECT_EQ(four->postBuildLimitY, 0);
    // With seven numbers the fifth is the build count limit, here 10, and the last is
    // postBuildLimitY, here 4.
    TapoutRecord *seven = getTapoutRecord(31);
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->buildCountLimit, 10);
    EXPECT_EQ(seven->postBuildLimitY, 4);
    // Set by hand so that the reset has something to clear.
    seven->buildCount = 3;
    clearTapoutCounts();
    EXPECT_EQ(seven->buildCount, 0);
    // Three numbers fit neither form, so the object gets no record and is no tapout trigger.
    EXPECT_EQ(getTapoutRecord(32), nullptr);
    EXPECT_FALSE(getObject(32, true)->isTapOutTrigger);

    // The +default tag wins over the lowest id, which would be 20.
    EXPECT_EQ(getDefaultObjectID(), 33);
    // A missing id stands for the default object unless the caller asks for none.
    EXPECT_EQ(getObjectParent(9999), 9999);
    EXPECT_EQ(hideIDForClient(9999), 33);
}

// The lowest id is neither the first nor the last one written, so the result does not come from
// the order of the list.
TEST_F(ObjectLinkingTest, WithoutDefaultTagTheLowestIdIsTheDefault) {
    write({{40, "Rock"}, {7, "Pebble"}, {90, "Boulder"}});
    LoadedBank bank;
    EXPECT_EQ(getDefaultObjectID(), 7);
}

// Covers three kinds of grouping by description tags. A bare +tool gives an object a set of its
// own, while a suffix such as Blade joins the objects that share it. Wall tags pair up in the same
// way by their last letter.
TEST_F(ObjectLinkingTest, ToolSetsAutoOrientingWallsAndBiomeLimits) {
    Obj saw{31, "Saw +tool"};
    saw.numUses = 3;
    write({{30, "Axe +tool"}, saw, {32, "Knife +toolBlade"}, {33, "Dagger +toolBlade"},
           {40, "Fence +horizontalF"}, {41, "Fence up +verticalF"},
           {42, "Fence bend +cornerF #x"}, {43, "Lonely wall +horizontalG"},
           {44, "Gate +causeAutoOrientH"},
           {50, "Wheat +biomeReq1,3", "4"},
           {51, "Reed +biomeBlock2,9"}});
    LoadedBank bank;

    int axe = getObject(30, true)->toolSetIndex;
    int sawSet = getObject(31, true)->toolSetIndex;
    int blade = getObject(32, true)->toolSetIndex;
    EXPECT_NE(axe, sawSet);
    EXPECT_EQ(getObject(33, true)->toolSetIndex, blade);
    EXPECT_NE(blade, axe);
    SimpleVector<int> members;
    getToolSetMembership(blade, &members);
    EXPECT_EQ(members.size(), 2);
    SimpleVector<int> sawMembers;
    getToolSetMembership(sawSet, &sawMembers);
    // The saw and its two use objects.
    EXPECT_EQ(sawMembers.size(), 3);
    SimpleVector<int> sets;
    getAllToolSets(&sets);
    // The axe, the saw and the shared blade set.
    EXPECT_EQ(sets.size(), 3);

    // The three fences share the letter F and learn each other's ids. The corner's tag still
    // matches with "#x" after it.
    ObjectRecord *h = getObject(40, true);
    EXPECT_TRUE(h->isAutoOrienting);
    EXPECT_EQ(h->verticalVersionID, 41);
    EXPECT_EQ(h->cornerVersionID, 42);
    EXPECT_EQ(getObject(42, true)->horizontalVersionID, 40);
    // Group G has no vertical or corner version to turn into, so this wall does not orient itself.
    // The gate below needs no partners.
    EXPECT_FALSE(getObject(43, true)->isAutoOrienting);
    EXPECT_TRUE(getObject(44, true)->isAutoOrienting);
    EXPECT_TRUE(getObject(44, true)->causeAutoOrientHOnly);

    // Biomes in use run 0 to 4, so the maps have five entries.
    ObjectRecord *wheat = getObject(50, true);
    ObjectRecord *reed = getObject(51, true);
    ASSERT_TRUE(wheat->isBiomeLimited);
    EXPECT_EQ(wheat->maxBiomeMapEntry, 4);
    // A requirement allows just the listed biomes, 1 and 3, while a block allows the rest of the
    // map. The 9 blocked for the reed lies past the last entry.
    const bool wheatOK[] = {false, true, false, true, false};
    const bool reedOK[] = {true, true, false, true, true};
    for (int b = 0; b <= 4; b++) {
        SCOPED_TRACE(b);
        EXPECT_EQ((bool)canBuildInBiome(wheat, b), wheatOK[b]);
        EXPECT_EQ((bool)canBuildInBiome(reed, b), reedOK[b]);
    }
    // A biome beyond the map is allowed, even for an object with a requirement list. An object
    // without a biome tag is not limited either.
    EXPECT_TRUE(canBuildInBiome(wheat, 7));
    EXPECT_TRUE(canBuildInBiome(getObject(30, true), 2));
}

// Heat is looked up for biomes that objects name, here 0, 3, 7 and 9. A file that is absent or
// holds no number leaves the heat at 0.
TEST_F(ObjectLinkingTest, BiomeHeatComesFromTheHeatFilesOfUsedBiomes) {
    write({{10, "Sand", "0,3"},
           {11, "Snow", "7,9"}});
    dir.write("objects/groundHeat_3.txt", "2.5");
    dir.write("objects/groundHeat_7.txt", "warm");
    // Writing a file below this path turns groundHeat_9.txt into a folder, so there is an entry of
    // that name but no text to read.
    dir.write("objects/groundHeat_9.txt/inside", "1");
    // A file for a biome no object uses is not read.
    dir.write("objects/groundHeat_4.txt", "8");
    LoadedBank bank;

    struct Case { int biome; float heat; };
    const Case cases[] = {{0, 0}, {3, 2.5f}, {4, 0}, {7, 0}, {9, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.biome);
        EXPECT_FLOAT_EQ(bank.heat(c.biome), c.heat);
    }
    SimpleVector<int> biomes;
    getAllBiomes(&biomes);
    ASSERT_EQ(biomes.size(), 4);
    EXPECT_EQ(biomes.getElementDirect(0), 0);
    EXPECT_EQ(biomes.getElementDirect(3), 9);
}

// After linking, the bowl's text in memory reads "- ?" in place of "$2". Saving has to bring the
// "$2" back, or the next load would make no variables.
TEST_F(ObjectLinkingTest, ResavingWritesLoadedObjectsOnlyWithTheirVariables) {
    Obj well{10, "Well"};
    well.numUses = 2;
    write({well, {11, "Bowl of $2 stones"}});
    LoadedBank bank;
    // Ids 10 and 11 are loaded, the well adds one use object and the bowl two variables, which
    // makes 12 to 14 generated.
    ASSERT_EQ(getMaxObjectID(), 14);
    // Replaces the file's text so that finding the description again proves it was rewritten.
    dir.write("objects/11.txt", "stale");

    resaveAll();
    EXPECT_NE(dir.read("objects/11.txt").find("\nBowl of $2 stones\n"), std::string::npos);
    EXPECT_NE(dir.read("objects/10.txt").find("\nWell\n"), std::string::npos);
    // Generated objects must not reach the folder, where the next load would take them for written
    // ones.
    for (int id = 12; id <= 14; id++) {
        EXPECT_EQ(dir.read("objects/" + std::to_string(id) + ".txt"), "") << id;
    }
}

// Going by id, A brings sprites 5 and 6, B brings nothing new, and C brings 7. Two objects
// therefore count.
TEST_F(ObjectLinkingTest, CountsObjectsThatFirstUseASprite) {
    Obj a{1, "A"}, b{2, "B"}, c{3, "C"};
    a.sprites = {{5, 0, 0}, {6, 0, 0}};
    b.sprites = {{5, 0, 0}};
    c.sprites = {{6, 0, 0}, {7, 0, 0}};
    write({a, b, c});
    LoadedBank bank(false);
    EXPECT_EQ(countVisuallyUniqueObjects(), 2);
}

// Letters count without a zero digit: 26 is Z, 27 is 1 * 26 + 1 and so AA, and 702 is 26 * 26 + 26
// and so ZZ. Numerals are padded to the number of digits in the maximum, up to five; with 100000
// the padding is left out.
TEST(VariableLabels, BijectiveLettersAndZeroPaddedNumerals) {
    struct Case { int n; const char *label; };
    const Case letters[] = {{1, "- A"}, {26, "- Z"}, {27, "- AA"}, {28, "- AB"},
                            {52, "- AZ"}, {53, "- BA"}, {702, "- ZZ"}, {703, "- AAA"}};
    for (const Case &c : letters) {
        SCOPED_TRACE(c.n);
        char *label = getVarObjectLabel(c.n);
        EXPECT_STREQ(label, c.label);
        // The label is allocated with new [] for the caller.
        delete [] label;
    }
    struct NumeralCase { int n, max; const char *label; };
    const NumeralCase numerals[] = {{3, 9, "- 3"}, {3, 10, "- 03"}, {7, 100, "- 007"},
                                    {7, 9999, "- 0007"}, {7, 10000, "- 00007"},
                                    {7, 100000, "- 7"}};
    for (const NumeralCase &c : numerals) {
        SCOPED_TRACE(c.max);
        char *label = getVarObjectNumeral(c.n, c.max);
        EXPECT_STREQ(label, c.label);
        delete [] label;
    }
}

// Numeral sprites are picked by digit and by place from left to right. Their unflipped x positions
// are mirrored so that the number still reads correctly on a flipped object.
TEST_F(ObjectLinkingTest, NumeralObjectsShowPaddedDigitsMirroredForFlipping) {
    // Loading the sprite bank creates textures, which needs an open GL context.
    GLTestWindow window(32, 32);
    ASSERT_TRUE(window.isOpen()) << window.error();
    // Digit sprites: two zeros and two sevens, left and right, plus a plain frame.
    const char *tags[] = {"Numeral#0 0", "Numeral#7 0", "Frame 0"};
    for (int i = 0; i < 3; i++) {
        dir.write("sprites/" + std::to_string(i + 1) + ".txt", tags[i]);
        dir.write("sprites/" + std::to_string(i + 1) + ".tga",
                  tgaTestBytes(2, 2, 4, std::vector<unsigned char>(16, 255)));
    }
    char rebuilding;
    initSpriteBankStart(&rebuilding);
    while (initSpriteBankStep() < 1.0f) {
    }
    initSpriteBankFinish();

    Obj tally{10, "Tally"};
    // The right-hand zero is listed before the left-hand one: the x position orders them.
    tally.sprites = {{3, 0, 0}, {1, 10, 0}, {1, 0, 0}, {2, 0, 0}, {2, 10, 0}};
    write({tally});
    {
        // The inner scope frees the object bank before the sprite bank it refers to goes away.
        LoadedBank bank(false);
        ObjectRecord *r = getObject(10, true);
        struct Case { int number, max; std::vector<int> skips; std::vector<double> noFlipX; };
        const Case cases[] = {
            // "07": the left zero and the right seven, their x swapped for mirroring.
            {7, 100, {0, 1, 0, 1, 0}, {0, 10, 10, 0, 0}},
            // "007": both zeros; the third place has no seven sprite and stays blank.
            {7, 101, {0, 0, 0, 1, 1}, {0, 0, 10, 0, 10}},
            {7, 9, {0, 1, 1, 0, 1}, {0, 10, 0, 0, 10}},
        };
        // The cases share one record, so the positions swapped by one call must not leak into the
        // next. The last case shows a single 7, which has no partner to swap with, and expects the
        // original positions. The maximum is exclusive here: 100 gives two digits and 101 gives
        // three.
        for (const Case &c : cases) {
            SCOPED_TRACE(c.max);
            // Starts with nothing skipped; the frame at index 0 is no numeral and stays visible in
            // each case.
            std::vector<char> skip(r->numSprites, 0);
            setupNumericSprites(r, c.number, c.max, skip.data());
            EXPECT_EQ(std::vector<int>(skip.begin(), skip.end()), c.skips);
            EXPECT_EQ(std::vector<double>(r->spriteNoFlipXPos,
                                          r->spriteNoFlipXPos + r->numSprites),
                      c.noFlipX);
        }
    }
    freeSpriteBank();
}

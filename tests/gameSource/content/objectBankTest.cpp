/*
 * Checks the object bank by writing small object files into a temporary folder, loading or adding
 * records there, and reading back the bank's lookups, lists and counters. The text builder feeds
 * two routes: files on disk go through the init calls in loadBank, while models parsed from text
 * go through reAdd into addObject. The bank is global state that works on relative paths, so a
 * test has to stand in its own folder before touching it and free it before the next test begins.
 * The last test sends the project's real object files through the reader, the writer and then the
 * bank.
 */
#include "gameSource/content/objectBank.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <set>
#include <string>
#include <vector>

#include "gameSource/content/objectFile.h"
#include "tests/support/TempDir.h"

namespace {

// A minimal object file in the writer's form.
std::string objectText(int inID, const std::string &inDescription, int inRace = 0,
                       int inMale = 0, int inFood = 0, int inDeathMarker = 0,
                       int inSpriteID = 1) {
    // There is no newline after the last line, which matches what writeObjectFile returns, so a
    // test can compare this text with a written file byte for byte.
    std::string s = "id=" + std::to_string(inID) + "\n" + inDescription + "\n";
    s += "containable=0\ncontainSize=1.000000,vertSlotRot=0.000000\n"
         "permanent=0,minPickupAge=3\nnoFlip=0\nsideAccess=0\nheldInHand=1\n"
         "blocksWalking=0,leftBlockingRadius=0,rightBlockingRadius=0,drawBehindPlayer=0\n"
         "mapChance=0.000000#biomes_0\nheatValue=0\nrValue=0.000000\n";
    s += "person=" + std::to_string(inRace) + ",noSpawn=0\n";
    s += "male=" + std::to_string(inMale) + "\n";
    s += "deathMarker=" + std::to_string(inDeathMarker) + "\n";
    s += "homeMarker=0\nfloor=0\nfloorHugging=0\n";
    s += "foodValue=" + std::to_string(inFood) + "\n";
    s += "speedMult=1.000000\nheldOffset=0.000000,0.000000\nclothing=n\n"
         "clothingOffset=0.000000,0.000000\ndeadlyDistance=0\nuseDistance=1\n"
         "sounds=-1:0.0,-1:0.0,-1:0.0,-1:0.0\ncreationSoundInitialOnly=0\n"
         "creationSoundForce=0\nnumSlots=0#timeStretch=1.000000\nslotSize=1.000000\n"
         "slotsLocked=0\nnumSprites=1\n";
    s += "spriteID=" + std::to_string(inSpriteID) + "\n";
    s += "pos=0.000000,0.000000\nrot=0.000000\nhFlip=0\ncolor=1.000000,1.000000,1.000000\n"
         "ageRange=-1.000000,-1.000000\nparent=-1\ninvisHolding=0,invisWorn=0,behindSlots=0\n"
         "invisCont=0\nheadIndex=-1\nbodyIndex=-1\nbackFootIndex=-1\nfrontFootIndex=-1\n"
         "numUses=1,1.000000\nuseVanishIndex=-1\nuseAppearIndex=-1\npixHeight=0";
    return s;
}

// The same object blocking inLeft cells to its left and inRight to its right.
std::string withBlockingRadii(std::string inText, int inLeft, int inRight) {
    const std::string line = "leftBlockingRadius=0,rightBlockingRadius=0";
    // The zero radii from objectText must still be in the text. If they are absent, find gives
    // npos and replace throws std::out_of_range, so a text already given other radii cannot be
    // passed in again.
    inText.replace(inText.find(line), line.size(),
                   "leftBlockingRadius=" + std::to_string(inLeft) +
                       ",rightBlockingRadius=" + std::to_string(inRight));
    return inText;
}

void loadBank() {
    char rebuilding = false;
    // Start returns how many steps the load takes. The folder is found relative to the working
    // directory, so the object files have to be written before this call.
    int n = initObjectBankStart(&rebuilding, true, true);
    for (int i = 0; i < n; i++) {
        initObjectBankStep();
    }
    // One step past the counted ones must report full progress, and it has to come before Finish.
    EXPECT_EQ(initObjectBankStep(), 1.0f);
    initObjectBankFinish();
}

// Files the record again through addObject, as the editor does.
int reAdd(ObjectRecord *inR, char inNoWrite, int inReplaceID, const char *inBiomes,
          const char *inDescription = NULL) {
    // The record's own id is not passed on: inReplaceID decides, with -1 asking for a new one.
    // Biomes go in as comma-separated text, so the record's biome array is not used either. The
    // arguments are positional, so a change to addObject's parameters has to be mirrored here in
    // the same order.
    return addObject(
        inDescription != NULL ? inDescription : inR->description, inR->containable,
        inR->containSize, inR->vertContainRotationOffset, inR->permanent, inR->noFlip,
        inR->sideAccess, inR->minPickupAge, inR->heldInHand, inR->rideable, inR->blocksWalking,
        inR->leftBlockingRadius, inR->rightBlockingRadius, inR->drawBehindPlayer,
        inR->spriteBehindPlayer, inR->spriteAdditiveBlend, inBiomes, inR->mapChance,
        inR->heatValue, inR->rValue, inR->person, inR->personNoSpawn, inR->male, inR->race,
        inR->deathMarker, inR->homeMarker, inR->floor, inR->floorHugging, inR->foodValue,
        inR->speedMult, inR->heldOffset, inR->clothing, inR->clothingOffset,
        inR->deadlyDistance, inR->useDistance, inR->creationSound, inR->usingSound,
        inR->eatingSound, inR->decaySound, inR->creationSoundInitialOnly,
        inR->creationSoundForce, inR->numSlots, inR->slotSize, inR->slotPos, inR->slotVert,
        inR->slotParent, inR->slotTimeStretch, inR->slotsLocked, inR->numSprites,
        inR->sprites, inR->spritePos, inR->spriteRot, inR->spriteHFlip, inR->spriteColor,
        inR->spriteAgeStart, inR->spriteAgeEnd, inR->spriteParent,
        inR->spriteInvisibleWhenHolding, inR->spriteInvisibleWhenWorn, inR->spriteBehindSlots,
        inR->spriteInvisibleWhenContained, inR->spriteIsHead, inR->spriteIsBody,
        inR->spriteIsBackFoot, inR->spriteIsFrontFoot, inR->numUses, inR->useChance,
        inR->spriteUseVanish, inR->spriteUseAppear, inNoWrite, inReplaceID,
        inR->cachedHeight);
}

std::vector<int> ids(SimpleVector<int> *inList) {
    std::vector<int> v;
    for (int i = 0; i < inList->size(); i++) {
        v.push_back(inList->getElementDirect(i));
    }
    return v;
}

std::vector<std::string> listFolder(const std::string &inPath) {
    std::vector<std::string> names;
    DIR *d = opendir(inPath.c_str());
    if (d == NULL) {
        // A folder that cannot be opened looks the same as an empty one, so the caller has to
        // assert on the result. The order of the names is whatever readdir gives.
        return names;
    }
    while (struct dirent *e = readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") {
            names.push_back(n);
        }
    }
    closedir(d);
    return names;
}

class ObjectBankTest : public ::testing::Test {
    protected:
        TempDir mDir;
        // This must stay below mDir: its initializer uses mDir's path, and members are destroyed
        // in reverse order, so it goes away while mDir still exists.
        ScopedChdir mChdir{mDir.path()};
        // Runs before the members are destroyed and leaves the global bank empty for the next
        // test. It has to cope with a bank that the test has already freed itself.
        void TearDown() override { freeObjectBank(); }
};

}  // namespace

TEST_F(ObjectBankTest, LoadsTheFolderIntoListsAndTheIdMap) {
    mDir.write("objects/a.txt", objectText(4, "Berry fromDeath", 0, 0, 6));
    mDir.write("objects/b.txt", objectText(9, "Grave", 0, 0, 0, 1));
    mDir.write("objects/c.txt", objectText(2, "Woman", 150, 0));
    mDir.write("objects/d.txt", objectText(3, "Man", 150, 1));
    mDir.write("objects/e.txt", objectText(5, "Soup", 0, 0, 11));
    // Two lines are too few for an object, so id 20 must not appear. The number and ground heat
    // files hold no object, and the negative id is refused, which leaves 9 as the highest id
    // rather than 20 or 21.
    mDir.write("objects/short.txt", "id=20\nShort\n");
    mDir.write("objects/groundHeat_1.txt", "0.5");
    mDir.write("objects/nextObjectNumber.txt", "21");
    mDir.write("objects/bad.txt", objectText(-4, "Negative"));
    loadBank();

    EXPECT_EQ(getMaxObjectID(), 9);
    ASSERT_NE(getObject(4), nullptr);
    EXPECT_STREQ(getObject(4)->description, "Berry fromDeath");
    EXPECT_EQ(getObject(20, true), nullptr);
    EXPECT_EQ(getObject(-1, true), nullptr);
    EXPECT_EQ(getObject(1000, true), nullptr);
    // Without the no-default flag a missing id gives the lowest id's record.
    EXPECT_EQ(getObject(20), getObject(2, true));
    // The list follows the fromDeath word in the description: the Grave, id 9, has deathMarker=1
    // and still is not in it.
    EXPECT_EQ(ids(getAllPossibleDeathIDs()), std::vector<int>({4}));
    std::vector<int> food = ids(getAllPossibleFoodIDs());
    // Compared as a set, so the order of the food list is not fixed by this test.
    EXPECT_EQ(std::set<int>(food.begin(), food.end()), std::set<int>({4, 5}));
    EXPECT_EQ(getMaxFoodValue(), 11);
    // Race 150 is filed under 100.
    EXPECT_EQ(getRaceSize(100), 2);
    EXPECT_EQ(getRaceSize(150), 0);
    EXPECT_EQ(getRaceSize(-1), 0);
}

TEST_F(ObjectBankTest, MaxWideRadiusIsTheWidestReachOfLoadedAndAddedObjects) {
    EXPECT_EQ(getMaxWideRadius(), 0);
    mDir.write("objects/a.txt", withBlockingRadii(objectText(1, "Wall"), 1, 3));
    mDir.write("objects/b.txt", withBlockingRadii(objectText(2, "Fence"), 2, 0));
    mDir.write("objects/c.txt", objectText(3, "Stone"));
    loadBank();
    ASSERT_NE(getObject(1, true), nullptr);
    EXPECT_TRUE(getObject(1, true)->wide);
    // The larger side counts for each object: 3 for the Wall, 2 for the Fence and 0 for the Stone.
    EXPECT_EQ(getMaxWideRadius(), 3);

    std::string longWall = withBlockingRadii(objectText(0, "Long Wall"), 5, 4);
    ObjectRecord *model = readObjectFile(longWall.c_str());
    ASSERT_NE(model, nullptr);
    // Adding alone has to raise the maximum, here from 3 to 5, without a reload.
    EXPECT_GT(reAdd(model, true, -1, "0"), 0);
    EXPECT_EQ(getMaxWideRadius(), 5);
    deleteObjectRecord(model);

    freeObjectBank();
    EXPECT_EQ(getMaxWideRadius(), 0);
}

TEST_F(ObjectBankTest, ALaterFileOfTheSameIdWins) {
    // The result depends on 1.txt being taken before 2.txt, so that the second record replaces the
    // first under id 7.
    mDir.write("objects/1.txt", objectText(7, "First"));
    mDir.write("objects/2.txt", objectText(7, "Second"));
    loadBank();
    ASSERT_NE(getObject(7), nullptr);
    EXPECT_STREQ(getObject(7)->description, "Second");
}

TEST_F(ObjectBankTest, AddObjectWritesTheFileAndTakesTheNextNumber) {
    mDir.write("objects/nextObjectNumber.txt", "40");
    mDir.write("objects/cache.fcz", "stale");
    std::string text = objectText(0, "Flint Knife +tool", 0, 0, 0, 0, 2);
    ObjectRecord *model = readObjectFile(text.c_str());
    ASSERT_NE(model, nullptr);

    // The bank was never loaded here. The id comes from nextObjectNumber.txt, which is then moved
    // on by one.
    int id = reAdd(model, false, -1, "0");
    EXPECT_EQ(id, 40);
    EXPECT_EQ(mDir.read("objects/nextObjectNumber.txt"), "41");
    // An empty read means the stale content is gone. A cache kept from before the write would lack
    // the new object.
    EXPECT_EQ(mDir.read("objects/cache.fcz"), "");
    // The written file is the writer's form of the same object under its new id.
    std::string expected = text;
    // The text begins with the four characters "id=0", and just these are exchanged; the rest has
    // to match as it stands.
    expected.replace(0, 4, "id=40");
    EXPECT_EQ(mDir.read("objects/40.txt"), expected);
    ASSERT_NE(getObject(40), nullptr);
    EXPECT_EQ(getObject(40)->sprites[0], 2);
    EXPECT_EQ(getMaxObjectID(), 40);

    // Reading the written file back gives the same record.
    ObjectRecord *back = readObjectFile(mDir.read("objects/40.txt").c_str());
    ASSERT_NE(back, nullptr);
    char *again = writeObjectFile(back, "0");
    EXPECT_EQ(std::string(again), expected);
    // The writer's buffer comes from new[] and belongs to the caller.
    delete[] again;
    deleteObjectRecord(back);

    // Without writing, the next id is maxID + 1 and no file appears.
    EXPECT_EQ(reAdd(model, true, -1, "0"), 41);
    EXPECT_EQ(mDir.read("objects/41.txt"), "");
    deleteObjectRecord(model);
}

TEST_F(ObjectBankTest, ReplacingAnObjectRefilesIt) {
    mDir.write("objects/a.txt", objectText(3, "Gruel", 0, 0, 5));
    mDir.write("objects/b.txt", objectText(4, "Person", 2, 1));
    loadBank();
    EXPECT_EQ(getRaceSize(2), 1);

    std::string text = objectText(4, "Old Bones fromDeath", 0, 0, 0, 1);
    ObjectRecord *model = readObjectFile(text.c_str());
    // The new record has no race and is marked fromDeath, so id 4 has to leave race 2 and enter
    // the death list, exactly once.
    EXPECT_EQ(reAdd(model, true, 4, "0"), 4);
    EXPECT_STREQ(getObject(4)->description, "Old Bones fromDeath");
    EXPECT_EQ(getRaceSize(2), 0);
    EXPECT_EQ(ids(getAllPossibleDeathIDs()), std::vector<int>({4}));

    // A replaced food object leaves the food list.
    EXPECT_EQ(reAdd(getObject(3), true, 3, "0", "Gruel again"), 3);
    EXPECT_EQ(ids(getAllPossibleFoodIDs()), std::vector<int>());
    deleteObjectRecord(model);
}

TEST_F(ObjectBankTest, AddObjectRefusesWhatItCannotFile) {
    std::string text = objectText(0, "Thing");
    ObjectRecord *model = readObjectFile(text.c_str());

    // A plain file in the folder's place makes it impossible to create anything under objects/, so
    // the write fails and no id is given.
    mDir.write("objects", "a file, not a folder");
    EXPECT_EQ(reAdd(model, false, -1, "0"), -1);

    EXPECT_EQ(reAdd(model, true, objectIDLimit, "0"), -1);
    // The limit itself is refused and one below it is the highest id that can be filed. Filing it
    // makes the next new id equal to the limit.
    EXPECT_EQ(reAdd(model, true, objectIDLimit - 1, "0"), objectIDLimit - 1);
    // The next new id would pass the limit.
    EXPECT_EQ(reAdd(model, true, -1, "0"), -1);
    deleteObjectRecord(model);
}

TEST(ObjectBankContent, TheProjectsObjectsAreInTheWritersFormAndLoad) {
    // There is no fixture here, so the test sets up its own folder and frees the bank itself at
    // the end.
    TempDir dir;
    ScopedChdir chdir(dir.path());
    std::string objects = sourcePath("data/objects");
    std::vector<std::string> names = listFolder(objects);
    ASSERT_FALSE(names.empty());
    std::set<std::string> spriteFiles;
    for (const std::string &n : listFolder(sourcePath("data/sprites"))) {
        spriteFiles.insert(n);
    }
    int numObjectFiles = 0;
    for (const std::string &n : names) {
        std::string text;
        // Binary mode keeps the bytes as they are, which the exact comparison with the writer's
        // output needs.
        FILE *f = fopen((objects + "/" + n).c_str(), "rb");
        ASSERT_NE(f, nullptr);
        char buffer[4096];
        size_t got;
        while ((got = fread(buffer, 1, sizeof(buffer), f)) > 0) {
            text.append(buffer, got);
        }
        fclose(f);
        // The copy comes before the skip below, so the number and ground heat files also reach the
        // folder that loadBank reads.
        dir.write("objects/" + n, text);
        if (n == "nextObjectNumber.txt" || n.find("groundHeat_") != std::string::npos) {
            continue;
        }
        numObjectFiles++;
        SCOPED_TRACE(n);
        ObjectRecord *r = readObjectFile(text.c_str());
        ASSERT_NE(r, nullptr);
        for (int s = 0; s < r->numSprites; s++) {
            EXPECT_EQ(spriteFiles.count(std::to_string(r->sprites[s]) + ".tga"), 1u);
        }
        // Rebuilds the list as the writer expects it, so biomes 1 and 3 become "1,3".
        std::string biomes;
        for (int b = 0; b < r->numBiomes; b++) {
            biomes += (b > 0 ? "," : "") + std::to_string(r->biomes[b]);
        }
        char *written = writeObjectFile(r, biomes.c_str());
        EXPECT_EQ(std::string(written), text);
        delete[] written;
        deleteObjectRecord(r);
    }
    loadBank();
    int loaded = 0;
    for (int id = 0; id <= getMaxObjectID(); id++) {
        ObjectRecord *r = getObject(id, true);
        // Dummies are records without a file of their own, so they are left out of the count. Two
        // files sharing an id would also show up here, as one record too few.
        if (r != NULL && !r->isUseDummy && !r->isVariableDummy) {
            loaded++;
        }
    }
    EXPECT_EQ(loaded, numObjectFiles);
    // These counts describe the project's present content and have to be changed along with it.
    EXPECT_EQ(getRaceSize(1), 2);
    EXPECT_GT(getAllPossibleFoodIDs()->size(), 0);
    EXPECT_EQ(getAllPossibleDeathIDs()->size(), 1);
    freeObjectBank();
}

/*
 * Loads ground sheets from a temporary game folder and checks the sprite sets, the cached tile
 * files and the printed messages that result. A test names its biomes through useBiomes, writes
 * sheets into ground/, and lets loadAll take the loader through start, steps and finish. The
 * working directory is the temporary folder, so relative paths such as groundTileCache/ resolve
 * inside it. The sprite array and the noise seeds are global: a test that loads twice frees the
 * sprites in between, and SetUp resets the seeds.
 */
#include "gameSource/content/groundSprites.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <math.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "brassLoom/graphics/Image.h"
#include "brassLoom/graphics/tgaFiles.h"
#include "brassLoom/io/file/File.h"
#include "commonSource/fractalNoise.h"
#include "gameSource/content/groundTileImages.h"
#include "tests/gameSource/content/objectFixture.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/TempDir.h"
#include "tests/support/TgaTestBytes.h"

namespace {

// Pixels that differ from place to place, so that tiles of different cells differ.
std::string sheetBytes(int inWidth, int inHeight, int inChannels = 4) {
    std::vector<unsigned char> pixels;
    for (int y = 0; y < inHeight; y++) {
        for (int x = 0; x < inWidth; x++) {
            pixels.push_back((unsigned char)(x * 7 + y));
            pixels.push_back((unsigned char)(y * 3));
            pixels.push_back((unsigned char)(x ^ y));
            // The fourth byte is written only for four channels, so a count of 3 yields a
            // consistent three-channel picture for the test that needs a sheet without alpha.
            if (inChannels == 4) {
                pixels.push_back(255);
            }
        }
    }
    return tgaTestBytes(inWidth, inHeight, inChannels, pixels);
}

// Lists the names in the cache folder. The child array, each child and each name string are
// separate allocations that the caller of File must delete. The names are sorted because a
// directory has no fixed order, and the tests compare against a fixed list or use positions in it.
std::vector<std::string> cacheFiles(const TempDir &inDir) {
    std::vector<std::string> names;
    File cache(NULL, (inDir.path() + "/groundTileCache").c_str());
    int count = 0;
    File **children = cache.getChildFiles(&count);
    for (int i = 0; i < count; i++) {
        char *name = children[i]->getFileName();
        names.push_back(name);
        delete [] name;
        delete children[i];
    }
    delete [] children;
    std::sort(names.begin(), names.end());
    return names;
}

class GroundSprites : public ::testing::Test {
    protected:
        // Members are destroyed in reverse order: the object bank goes first, then the window,
        // then the working directory is restored, and last the folder itself goes. Keep mDir ahead
        // of mChdir, which takes its path.
        TempDir mDir;
        ScopedChdir mChdir{mDir.path()};
        GLTestWindow mWindow{64, 64};
        std::unique_ptr<objectFixture::LoadedBank> mObjects;

        void SetUp() override {
            ASSERT_TRUE(mWindow.isOpen()) << mWindow.error();
            // The seeds are process-wide, so each test starts from the same pair whatever an
            // earlier one left behind.
            setXYRandomSeed(0, 0);
        }

        void TearDown() override {
            // gtest runs this even when SetUp has failed, and some tests free the sprites
            // themselves, so there may be no array to free.
            if (groundSprites != NULL) {
                freeGroundSprites();
            }
        }

        // The biomes come from the object bank: one object per biome, none for an empty list.
        void useBiomes(std::vector<int> inBiomes) {
            // Object ids count up from 1 while the biome goes into the object's text: {0, 2} gives
            // object 1 in biome 0 and object 2 in biome 2.
            std::vector<objectFixture::Obj> objects;
            for (size_t i = 0; i < inBiomes.size(); i++) {
                objects.emplace_back((int)i + 1, "thing " + std::to_string(i),
                                     std::to_string(inBiomes[i]));
            }
            objectFixture::writeObjects(mDir, objects);
            // This has to happen before loadAll, which takes its biomes from the bank. Call it
            // once per test: reset constructs the new bank before it destroys an old one.
            mObjects.reset(new objectFixture::LoadedBank(false));
        }

        void writeSheet(const std::string &inName, const std::string &inBytes) {
            // A failed ASSERT returns from this helper only; the test is marked as failed but its
            // body goes on.
            ASSERT_TRUE(mDir.write("ground/" + inName, inBytes));
        }

        // Runs every loading step; returns what was printed, with the step count and the
        // progress of the last step.
        std::string loadAll(bool inPrintSteps, int *outSteps = NULL, float *outLast = NULL) {
            // Capturing begins before the start call so that messages from all three phases are
            // kept. The count returned here sets how many steps run; with no steps the reported
            // progress would stay 0.
            testing::internal::CaptureStdout();
            int steps = initGroundSpritesStart(inPrintSteps);
            float progress = 0;
            for (int i = 0; i < steps; i++) {
                progress = initGroundSpritesStep();
            }
            initGroundSpritesFinish();
            // Text still in the C buffer has to reach the capture before it is collected.
            fflush(stdout);
            if (outSteps != NULL) {
                *outSteps = steps;
            }
            if (outLast != NULL) {
                *outLast = progress;
            }
            return testing::internal::GetCapturedStdout();
        }
};

TEST_F(GroundSprites, SheetGivesOneTileOfEachKindPerCellAndCachesThem) {
    useBiomes({3});
    writeSheet("ground_3.tga", sheetBytes(256, 128));
    int steps = 0;
    float last = 0;
    std::string printed = loadAll(true, &steps, &last);

    // One step for biome 3 and one for the unknown ground, which is tried even though no
    // ground_U.tga was written.
    EXPECT_EQ(steps, 2);
    EXPECT_FLOAT_EQ(last, 1.0f);
    // The array reaches from 0 to the highest biome plus one last entry for the unknown ground: 3
    // + 2 = 5.
    ASSERT_EQ(groundSpritesArraySize, 5);
    for (int i : {0, 1, 2, 4}) {
        EXPECT_EQ(groundSprites[i], nullptr) << i;
    }
    GroundSpriteSet *set = groundSprites[3];
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->biome, 3);
    // Cells are 128 pixels on a side, so a 256 x 128 sheet has two columns and one row. The tile
    // arrays are indexed row first, as in tiles[0][x].
    EXPECT_EQ(set->numTilesWide, 2);
    EXPECT_EQ(set->numTilesHigh, 1);
    ASSERT_NE(set->wholeSheet, nullptr);
    EXPECT_EQ(getSpriteWidth(set->wholeSheet), 256);
    EXPECT_EQ(getSpriteHeight(set->wholeSheet), 128);
    for (int x = 0; x < 2; x++) {
        ASSERT_NE(set->tiles[0][x], nullptr);
        ASSERT_NE(set->squareTiles[0][x], nullptr);
        // A ragged tile is twice as wide as its cell because it carries a margin of 64 pixels on
        // either side; the square tile is the bare cell.
        EXPECT_EQ(getSpriteWidth(set->tiles[0][x]), 256);
        EXPECT_EQ(getSpriteWidth(set->squareTiles[0][x]), 128);
    }

    // In sorted order a ragged tile precedes its square partner, since '.' sorts before '_'.
    const std::vector<std::string> expected = {"biome_3_x0_y0.tga", "biome_3_x0_y0_square.tga",
                                               "biome_3_x1_y0.tga", "biome_3_x1_y0_square.tga"};
    EXPECT_EQ(cacheFiles(mDir), expected);
    for (const std::string &name : expected) {
        EXPECT_NE(printed.find("Cache file groundTileCache/" + name +
                               " does not exist, rebuilding.\n"),
                  std::string::npos)
            << name;
    }
}

TEST_F(GroundSprites, UnknownGroundTakesTheLastEntryAndCacheNumber99999) {
    useBiomes({0, 2});
    writeSheet("ground_U.tga", sheetBytes(128, 256));
    int steps = 0;
    loadAll(false, &steps);

    // Two biomes and the unknown ground make three steps; the highest biome is 2, so the array has
    // four entries and the unknown ground sits at index 3.
    EXPECT_EQ(steps, 3);
    ASSERT_EQ(groundSpritesArraySize, 4);
    EXPECT_EQ(groundSprites[0], nullptr);
    EXPECT_EQ(groundSprites[2], nullptr);
    GroundSpriteSet *set = groundSprites[3];
    ASSERT_NE(set, nullptr);
    // The set reports biome -1, while its cache files use 99999 in place of a biome number.
    EXPECT_EQ(set->biome, -1);
    EXPECT_EQ(set->numTilesWide, 1);
    EXPECT_EQ(set->numTilesHigh, 2);
    const std::vector<std::string> expected = {
        "biome_99999_x0_y0.tga", "biome_99999_x0_y0_square.tga",
        "biome_99999_x0_y1.tga", "biome_99999_x0_y1_square.tga"};
    EXPECT_EQ(cacheFiles(mDir), expected);
}

TEST_F(GroundSprites, SecondStartReadsTheCacheAndRebuildsOnlyWhatIsMissing) {
    useBiomes({1});
    writeSheet("ground_1.tga", sheetBytes(256, 128));
    loadAll(true);
    // The sprites from the first load must go before the second, which fills the same global
    // array.
    freeGroundSprites();
    // Kept before the file is removed, so that the rebuilt tile can be compared with it byte for
    // byte.
    std::string keptRagged = mDir.read("groundTileCache/biome_1_x1_y0.tga");

    // A cached tile is used as it is, never checked against the sheet: a small stand-in
    // shows that it was read, not rebuilt.
    ASSERT_TRUE(mDir.write("groundTileCache/biome_1_x0_y0_square.tga", sheetBytes(32, 32)));
    ASSERT_EQ(remove("groundTileCache/biome_1_x1_y0.tga"), 0);

    std::string printed = loadAll(true);
    ASSERT_NE(groundSprites[1], nullptr);
    // A width of 32 can only come from the planted file, as a rebuilt square tile would be 128
    // wide.
    EXPECT_EQ(getSpriteWidth(groundSprites[1]->squareTiles[0][0]), 32);
    EXPECT_EQ(getSpriteWidth(groundSprites[1]->tiles[0][1]), 256);
    // The name is cut before its ending so that the search covers both the ragged and the square
    // tile of cell (0, 0).
    EXPECT_EQ(printed.find("biome_1_x0_y0"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Cache file groundTileCache/biome_1_x1_y0.tga does not exist, "
                           "rebuilding.\n"),
              std::string::npos)
        << printed;
    EXPECT_EQ(printed.find("_square.tga does not exist"), std::string::npos) << printed;
    EXPECT_EQ(mDir.read("groundTileCache/biome_1_x1_y0.tga"), keptRagged);
}

TEST_F(GroundSprites, RebuildsGiveIdenticalBytesAndLeaveTheNoiseSeeds) {
    useBiomes({0});
    writeSheet("ground_0.tga", sheetBytes(256, 256));
    // Values other than the fixture's zeros show whether the loader puts back the seeds it found,
    // which a reset to 0 would not.
    setXYRandomSeed(11, 22);
    loadAll(false);
    freeGroundSprites();

    uint32_t a = 0, b = 0;
    getXYRandomSeed(&a, &b);
    EXPECT_EQ(a, 11u);
    EXPECT_EQ(b, 22u);

    std::vector<std::string> names = cacheFiles(mDir);
    // 256 x 256 pixels make four cells, each with a ragged and a square file.
    ASSERT_EQ(names.size(), 8u);
    std::vector<std::string> first;
    for (const std::string &name : names) {
        first.push_back(mDir.read("groundTileCache/" + name));
        ASSERT_EQ(remove(("groundTileCache/" + name).c_str()), 0);
    }
    loadAll(false);
    for (size_t i = 0; i < names.size(); i++) {
        EXPECT_EQ(mDir.read("groundTileCache/" + names[i]), first[i]) << names[i];
    }
    // Tiles of different cells differ.
    EXPECT_NE(first[0], first[2]);
}

TEST_F(GroundSprites, UnusableSheetsLeaveTheirBiomeWithoutASet) {
    // Each biome but the last fails in its own way: 1 has a width that is no multiple of 128, 2
    // lacks alpha, 4 is no picture and 5 has no file. Biome 6 is good and shows that the failures
    // don't stop later biomes.
    useBiomes({1, 2, 4, 5, 6});
    writeSheet("ground_1.tga", sheetBytes(200, 128));
    writeSheet("ground_2.tga", sheetBytes(128, 128, 3));
    writeSheet("ground_4.tga", "not a picture");
    writeSheet("ground_6.tga", sheetBytes(128, 128));
    std::string printed = loadAll(false);

    EXPECT_NE(printed.find("Ground texture ground_1.tga with w=200 and h=128 does not have "
                           "dimensions that are even multiples of the cell width 128"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("Ground texture ground_2.tga has 3 channels instead of 4"),
              std::string::npos)
        << printed;
    // Highest biome 6 plus two. Index 3 is named by no object and index 7 is the unknown ground
    // without a sheet, so both stay empty as well.
    ASSERT_EQ(groundSpritesArraySize, 8);
    for (int i = 0; i < 8; i++) {
        EXPECT_EQ(groundSprites[i] != NULL, i == 6) << i;
    }
    const std::vector<std::string> expected = {"biome_6_x0_y0.tga", "biome_6_x0_y0_square.tga"};
    EXPECT_EQ(cacheFiles(mDir), expected);
}

// The cached ragged tile carries the edge of the clamped blur radius.
TEST_F(GroundSprites, BlurRadiusSettingIsClampedWithAWarning) {
    struct Case { const char *setting; int radius; bool warned; };
    // The default case has to come first: once a later case has written the settings file, it
    // stays for the rest of the loop.
    const Case cases[] = {{NULL, 12, false}, {"0", 0, false}, {"62", 62, false},
                          {"80", 62, true}, {"-5", 0, true}};
    // With no biomes at all, the unknown ground is still loaded, which is enough to get one tile.
    useBiomes({});
    writeSheet("ground_U.tga", sheetBytes(128, 128));
    std::unique_ptr<Image> sheet(readTGAFileBase("ground/ground_U.tga"));
    ASSERT_NE(sheet, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setting == NULL ? "default" : c.setting);
        // The tile from the previous case would be read back as it is, so it must go for the new
        // radius to show. In the first round there is nothing to remove, and the result is
        // ignored. The square tile may stay, as its builder takes no radius.
        remove("groundTileCache/biome_99999_x0_y0.tga");
        if (c.setting != NULL) {
            ASSERT_TRUE(mDir.write("settings/groundTileEdgeBlurRadius.ini", c.setting));
        }
        std::string printed = loadAll(false);
        freeGroundSprites();

        // Checked in both directions: an accepted value, including the limits 0 and 62, must print
        // nothing about the setting.
        EXPECT_EQ(printed.find("groundTileEdgeBlurRadius") != std::string::npos, c.warned)
            << printed;
        if (c.warned) {
            char line[128];
            // For the setting 80 the line reads "groundTileEdgeBlurRadius 80 is outside 0..62,
            // using 62".
            snprintf(line, sizeof(line), "groundTileEdgeBlurRadius %s is outside 0..62, using %d",
                     c.setting, c.radius);
            EXPECT_NE(printed.find(line), std::string::npos) << printed;
        }
        std::unique_ptr<Image> cached(readTGAFileBase("groundTileCache/biome_99999_x0_y0.tga"));
        std::unique_ptr<Image> expected(makeRaggedGroundTile(sheet.get(), 0, 0, c.radius));
        ASSERT_NE(cached, nullptr);
        int differing = 0;
        for (int p = 0; p < raggedGroundTileSize * raggedGroundTileSize; p++) {
            // The cached tile has been through a file with 8-bit channels, while the expected one
            // is still in floating point, so both are rounded to 0..255 before they are compared.
            differing += lround(cached->getChannel(3)[p] * 255) !=
                         lround(expected->getChannel(3)[p] * 255);
        }
        EXPECT_EQ(differing, 0);
    }
}

// The sheet is read a second time only when a tile must be built. If by then it has become
// unreadable, or another picture, the biome is left without a set as for a bad sheet. The
// first cached tile is a pipe: the loader blocks on it, which lets the test swap the sheet at
// exactly that moment.
TEST_F(GroundSprites, SheetThatChangesBeforeTheSecondReadIsRefused) {
    struct Case { const char *name; std::string replacement; };
    // The second replacement is a valid sheet by itself; it is refused because its size no longer
    // matches the 256 x 256 found at the first read.
    const Case cases[] = {{"unreadable", "garbage"}, {"smaller", sheetBytes(128, 128)}};
    useBiomes({2});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous round left its replacement in place of the sheet, so each round writes a
        // good one again.
        writeSheet("ground_2.tga", sheetBytes(256, 256));
        ASSERT_TRUE(mDir.write("replacement.tga", c.replacement));
        // From the second round on the folder is already there, which counts as success.
        ASSERT_EQ(mkdir("groundTileCache", 0755) == 0 || errno == EEXIST, true);
        const char *pipeName = "groundTileCache/biome_2_x0_y0.tga";
        // mkfifo fails if the name is taken, so anything left under it is removed first.
        remove(pipeName);
        ASSERT_EQ(mkfifo(pipeName, 0644), 0);

        // Opening the write end succeeds only once the loader has opened the read end; the
        // loader then waits for the write end to close. A loader that never comes must not
        // hang the test, hence the bounded wait.
        std::thread swapper([&]() {
            int fd = -1;
            for (int tries = 0; tries < 20000 && fd < 0; tries++) {
                // With O_NONBLOCK, opening a pipe for writing fails at once while nobody has it
                // open for reading. Trying again every millisecond, up to 20000 times, bounds the
                // wait at roughly twenty seconds or a little more.
                fd = open(pipeName, O_WRONLY | O_NONBLOCK);
                if (fd < 0) {
                    usleep(1000);
                }
            }
            // The swap must come before the close: closing gives the loader its end of file, and
            // it may go straight on to read the sheet again.
            rename("replacement.tga", "ground/ground_2.tga");
            if (fd >= 0) {
                close(fd);
            }
        });
        loadAll(false);
        // The thread uses locals of this loop by reference, and destroying a thread that was not
        // joined ends the process, so the join precedes every check below.
        swapper.join();

        EXPECT_EQ(groundSprites[2], nullptr);
        freeGroundSprites();
        remove(pipeName);
        // With the pipe gone the folder must be empty, which shows that no tile of the refused
        // sheet was cached.
        EXPECT_TRUE(cacheFiles(mDir).empty());
    }
}

// The project's own sheets all load, one set per biome the objects name.
TEST_F(GroundSprites, ProjectContentGivesEverySheetASet) {
    const std::vector<int> biomes = {0, 1, 2, 3, 4};
    useBiomes(biomes);
    std::vector<std::string> names = {"ground_U.tga"};
    for (int b : biomes) {
        names.push_back("ground_" + std::to_string(b) + ".tga");
    }
    for (const std::string &name : names) {
        // The sheets are copied byte for byte into the temporary folder, so that the tiles built
        // from them are cached there and not in the source tree.
        std::ifstream in(sourcePath("data/ground/" + name), std::ios::binary);
        ASSERT_TRUE(in.good()) << name;
        std::stringstream bytes;
        bytes << in.rdbuf();
        writeSheet(name, bytes.str());
    }
    std::string printed = loadAll(false);
    // Both refusal messages checked in the unusable sheets test begin with these words, so one
    // search rules out either.
    EXPECT_EQ(printed.find("Ground texture"), std::string::npos) << printed;
    ASSERT_EQ(groundSpritesArraySize, 6);
    for (int i = 0; i < groundSpritesArraySize; i++) {
        ASSERT_NE(groundSprites[i], nullptr) << i;
        // Indices 0 to 4 are the biomes themselves; 5 is the entry of the unknown ground.
        EXPECT_EQ(groundSprites[i]->biome, i == 5 ? -1 : i);
    }
}

}  // namespace

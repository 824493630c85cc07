/*
 * Checks the reading of sprite metadata, the geometry taken from image alpha, and the sprite bank
 * loaded from folders written by the tests. The metadata and geometry tests work on single
 * records; the bank tests also need a window, because sprites become textures. Files are written
 * first, the bank is loaded in steps, and queries by id follow. The hit maps are compared with two
 * plain versions of the same rule, and baking is compared with pixels read back from the window.
 * Remapping and search are global switches that the fixture resets after each test.
 */
#include "gameSource/content/spriteBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <math.h>
#include <random>
#include <set>
#include <sstream>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "brassLoom/graphics/Image.h"
#include "brassLoom/graphics/RawRGBAImage.h"
#include "brassLoom/graphics/tgaFiles.h"
#include "gameSource/content/objectBank.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/TempDir.h"
#include "tests/support/TgaTestBytes.h"

namespace {

// RGBA pixels of a w x h picture, transparent except for the listed opaque pixels.
std::vector<unsigned char> pixels(int inW, int inH,
                                  const std::vector<std::pair<int, int>> &inOpaque,
                                  unsigned char inAlpha = 255) {
    // Everything starts as transparent black. A listed pixel gets some red and the given alpha;
    // only the alpha matters for geometry.
    std::vector<unsigned char> p((size_t)inW * inH * 4, 0);
    for (auto &xy : inOpaque) {
        size_t i = ((size_t)xy.second * inW + xy.first) * 4;
        p[i] = 200;
        p[i + 3] = inAlpha;
    }
    return p;
}

struct Meta {
    std::string tag;
    bool multiplicative;
    bool noFlip;
    int anchorX, anchorY;
    bool remappable, remapTarget;
    bool operator==(const Meta &o) const {
        return tag == o.tag && multiplicative == o.multiplicative && noFlip == o.noFlip &&
               anchorX == o.anchorX && anchorY == o.anchorY && remappable == o.remappable &&
               remapTarget == o.remapTarget;
    }
};

// Lets a failed comparison print both sets of values in readable form.
std::ostream &operator<<(std::ostream &os, const Meta &m) {
    return os << m.tag << " mult " << m.multiplicative << " noFlip " << m.noFlip << " anchor "
              << m.anchorX << "," << m.anchorY << " remap " << m.remappable << m.remapTarget;
}

Meta metaOf(const char *inText) {
    // Parsing starts from a default record, so whatever the text does not supply shows up as its
    // default.
    SpriteRecord *r = makeDefaultSpriteRecord(7);
    readSpriteMetadata(r, inText);
    Meta m = {r->tag,
              (bool)r->multiplicativeBlend,
              (bool)r->noFlip,
              r->centerAnchorXOffset,
              r->centerAnchorYOffset,
              (bool)r->remappable,
              (bool)r->remapTarget};
    freeSpriteRecord(r);
    return m;
}

TEST(SpriteMetadata, FormsAndTagRules) {
    struct Case {
        const char *text;
        Meta meta;
    };
    // A lone word leaves the default tag. Only the value 1 turns on multiplicative blending, so 2
    // and x do not, and one anchor number without the second is ignored. An underscore rules out
    // remapping both ways; White, or Category at the start, only bars the sprite as a replacement.
    // Anchor numbers too large for an int stop at its limits.
    const Case cases[] = {
        {"", {"tag", false, false, 0, 0, true, true}},
        {"Lonely", {"tag", false, false, 0, 0, true, true}},
        {"Stone 1", {"Stone", true, false, 0, 0, true, true}},
        {"Stone 0 5", {"Stone", false, false, 0, 0, true, true}},
        {"Stone 1 5 -7", {"Stone", true, false, 5, -7, true, true}},
        {"Stone 2 5 -7 9 extra", {"Stone", false, false, 5, -7, true, true}},
        {"Stone x 3 4", {"Stone", false, false, 3, 4, true, true}},
        {"  Stone\n1\t3\r\n4\n", {"Stone", true, false, 3, 4, true, true}},
        {"Eyes_left 0", {"Eyes_left", false, false, 0, 0, false, false}},
        {"HeadWhiteA 0", {"HeadWhiteA", false, false, 0, 0, true, false}},
        {"BodyWhite 0", {"BodyWhite", false, false, 0, 0, true, false}},
        {"CategoryTool 0", {"CategoryTool", false, false, 0, 0, true, false}},
        {"ToolCategory 0", {"ToolCategory", false, false, 0, 0, true, true}},
        {"ArmNoFlip 0", {"ArmNoFlip", false, true, 0, 0, true, true}},
        {"HeadWhiteNoFlip_b 1", {"HeadWhiteNoFlip_b", true, true, 0, 0, false, false}},
        {"Big 0 99999999999 -99999999999",
         {"Big", false, false, 2147483647, -2147483647 - 1, true, true}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(metaOf(c.text), c.meta);
    }
}

// A copy of the values a test compares, with the hit map as one string per row so that shapes can
// be written as pictures.
struct Geometry {
    int w, h, centerX, centerY, visibleW, visibleH;
    std::vector<std::string> hits;
};

// Runs the geometry code on a fresh record and copies the results before freeing it. On the way it
// checks that maxD is the longer side.
Geometry geometryOf(int inW, int inH, const std::vector<unsigned char> &inPixels) {
    SpriteRecord *r = makeDefaultSpriteRecord(1);
    setSpriteImageGeometry(r, inPixels.data(), inW, inH);
    Geometry g = {r->w, r->h, r->centerXOffset, r->centerYOffset, r->visibleW, r->visibleH, {}};
    for (int y = 0; y < inH; y++) {
        std::string row;
        for (int x = 0; x < inW; x++) {
            row += r->hitMap[y * inW + x] ? '#' : '.';
        }
        g.hits.push_back(row);
    }
    EXPECT_EQ(r->maxD, inW > inH ? inW : inH);
    freeSpriteRecord(r);
    return g;
}

TEST(SpriteGeometry, SinglePixelGrowsToADiamondOfRadiusThree) {
    Geometry g = geometryOf(9, 9, pixels(9, 9, {{4, 4}}));
    // The visible size is the last visible column minus the first, so a single pixel measures 0.
    // It is taken from the image and not from the grown hit map.
    EXPECT_EQ(g.visibleW, 0);
    EXPECT_EQ(g.visibleH, 0);
    EXPECT_EQ(g.centerX, 0);
    EXPECT_EQ(g.centerY, 0);
    const std::vector<std::string> diamond = {
        ".........", "....#....", "...###...", "..#####..", ".#######.",
        "..#####..", "...###...", "....#....", ".........",
    };
    EXPECT_EQ(g.hits, diamond);
}

TEST(SpriteGeometry, EdgePixelsStaySetButDoNotSpread) {
    // Both pixels lie on the border, which is why neither grows although an inner pixel would.
    Geometry g = geometryOf(5, 4, pixels(5, 4, {{0, 0}, {4, 2}}));
    const std::vector<std::string> hits = {"#....", ".....", "....#", "....."};
    EXPECT_EQ(g.hits, hits);
    EXPECT_EQ(g.visibleW, 4);
    EXPECT_EQ(g.visibleH, 2);
    // (0 + 4) / 2 - 5 / 2 and (0 + 2) / 2 - 4 / 2.
    EXPECT_EQ(g.centerX, 0);
    EXPECT_EQ(g.centerY, -1);
}

TEST(SpriteGeometry, TransparentImagesAndTheAlphaThreshold) {
    Geometry empty = geometryOf(6, 4, pixels(6, 4, {}));
    // With nothing visible the minimum stays at the width and the maximum at 0, so the size is 0 -
    // 6. The centre still comes to 0, since (6 + 0) / 2 - 6 / 2 is 0.
    EXPECT_EQ(empty.visibleW, -6);
    EXPECT_EQ(empty.visibleH, -4);
    EXPECT_EQ(empty.centerX, 0);
    EXPECT_EQ(empty.centerY, 0);
    EXPECT_EQ(empty.hits, std::vector<std::string>(4, "......"));

    // Alpha 63 does not count as visible; 64 does.
    EXPECT_EQ(geometryOf(6, 4, pixels(6, 4, {{3, 1}}, 63)).visibleW, -6);
    Geometry faint = geometryOf(6, 4, pixels(6, 4, {{1, 1}, {4, 2}}, 64));
    EXPECT_EQ(faint.visibleW, 3);
    EXPECT_EQ(faint.visibleH, 1);
    // (1 + 4) / 2 - 3 and (1 + 2) / 2 - 2, truncating.
    EXPECT_EQ(faint.centerX, -1);
    EXPECT_EQ(faint.centerY, -1);
}

// The dilation rule written the plain way: every set pixel off the border sets its four
// neighbours, three times over, each pass reading the map as it was before the pass.
TEST(SpriteGeometry, DilationMatchesThePlainRuleOnRandomMaps) {
    // A fixed seed gives the same maps on every run, so a reported round can be repeated.
    std::mt19937 rng(99);
    for (int round = 0; round < 300; round++) {
        // Sides from 1 to 12 include maps narrower than three pixels, which have no inner pixels
        // and must stay unchanged.
        int w = 1 + (int)(rng() % 12), h = 1 + (int)(rng() % 12);
        std::vector<unsigned char> rgba((size_t)w * h * 4, 0);
        std::vector<char> expected((size_t)w * h);
        for (int i = 0; i < w * h; i++) {
            rgba[(size_t)i * 4 + 3] = (rng() % 6 == 0) ? 200 : 10;
            expected[i] = rgba[(size_t)i * 4 + 3] > 63;
        }
        for (int pass = 0; pass < 3; pass++) {
            // Reading from a copy keeps a pixel set in this pass from spreading again in the same
            // pass; otherwise one pass could run across the whole map.
            std::vector<char> before = expected;
            for (int y = 1; y < h - 1; y++) {
                for (int x = 1; x < w - 1; x++) {
                    if (before[y * w + x]) {
                        expected[y * w + x - 1] = expected[y * w + x + 1] = 1;
                        expected[(y - 1) * w + x] = expected[(y + 1) * w + x] = 1;
                    }
                }
            }
        }
        SpriteRecord *r = makeDefaultSpriteRecord(1);
        setSpriteImageGeometry(r, rgba.data(), w, h);
        ASSERT_EQ(std::vector<char>(r->hitMap, r->hitMap + w * h), expected)
            << w << " x " << h << " round " << round;
        freeSpriteRecord(r);
    }
}

// Loads the bank from the sprites folder of the working directory. The guard ends the loop if
// progress never reaches 1.0.
void loadBank(char *outRebuilding = NULL) {
    char rebuilding = false;
    initSpriteBankStart(&rebuilding);
    float progress = 0;
    int guard = 0;
    while ((progress = initSpriteBankStep()) < 1.0f && guard++ < 100000) {
    }
    initSpriteBankFinish();
    if (outRebuilding != NULL) {
        *outRebuilding = rebuilding;
    }
}

// Tells a missing file from an empty one, which reading its contents would not.
bool exists(const std::string &inPath) {
    struct stat s;
    return stat(inPath.c_str(), &s) == 0;
}

class SpriteBankTest : public ::testing::Test {
    protected:
        TempDir dir;
        ScopedChdir chdir{dir.path()};
        GLTestWindow window{64, 64};

        void SetUp() override {
            // Without a window there is no graphics context to create textures in, so the test
            // stops here.
            ASSERT_TRUE(window.isOpen()) << window.error();
        }
        void TearDown() override {
            // The bank is freed here while the window member still exists; members are destroyed
            // after TearDown. The remap and search settings are then put back for the next test.
            freeSpriteBank();
            setRemapFraction(0);
            setRemapSeed(100);
            enableSpriteSearch(false);
        }

        void addFiles(int inID, const std::string &inMeta, int inW, int inH,
                      const std::vector<std::pair<int, int>> &inOpaque) {
            dir.write("sprites/" + std::to_string(inID) + ".txt", inMeta);
            dir.write("sprites/" + std::to_string(inID) + ".tga",
                      tgaTestBytes(inW, inH, 4, pixels(inW, inH, inOpaque)));
        }

        // A small folder with every kind of entry the loader meets.
        void makeFolder() {
            // An opaque centre pixel with an anchor that is not zero; hits and offsets of this
            // sprite are traced later. Eyes_left is exempt from remapping, HeadWhite cannot be a
            // replacement, and the two shadows are the only multiplicative pair.
            addFiles(1, "Stone 0 3 -2", 9, 9, {{4, 4}});
            addFiles(2, "Eyes_left 0", 4, 4, {{1, 1}});
            addFiles(5, "HeadWhite 0", 4, 4, {{2, 2}});
            addFiles(8, "Shadow 1", 4, 4, {{0, 0}});
            addFiles(9, "ShadowDeep 1", 4, 4, {{3, 3}});
            // Metadata without image, image without metadata.
            dir.write("sprites/12.txt", "Ghost 0");
            dir.write("sprites/13.tga", tgaTestBytes(2, 2, 4, pixels(2, 2, {{0, 0}})));
            // A three-channel image and bytes that are no image.
            dir.write("sprites/20.txt", "Flat 0");
            dir.write("sprites/20.tga",
                      tgaTestBytes(2, 2, 3, std::vector<unsigned char>(12, 9)));
            dir.write("sprites/21.txt", "Broken 0");
            dir.write("sprites/21.tga", "not a picture");
            // One above the highest id in the folder, so the next added sprite becomes 22.
            dir.write("sprites/nextSpriteNumber.txt", "22");
        }
};

TEST_F(SpriteBankTest, LoadsRecordsImagesHitMapsAndFailures) {
    makeFolder();
    char rebuilding = false;
    loadBank(&rebuilding);
    EXPECT_TRUE(rebuilding);
    EXPECT_TRUE(isSpriteBankLoaded());
    EXPECT_EQ(getMaxSpriteID(), 21);

    SpriteRecord *stone = getSpriteRecord(1);
    ASSERT_NE(stone, nullptr);
    EXPECT_NE(stone->sprite, nullptr);
    EXPECT_EQ(stone->w, 9);
    EXPECT_EQ(stone->centerAnchorXOffset, 3);
    EXPECT_EQ(stone->centerAnchorYOffset, -2);
    EXPECT_STREQ(getSpriteTag(1), "Stone");
    EXPECT_TRUE(getUsesMultiplicativeBlending(8));
    EXPECT_FALSE(getUsesMultiplicativeBlending(1));

    // Hits are asked relative to the image centre with y upward: the pixel at (4, 4) of a 9 x 9
    // picture is the centre, and the diamond reaches three pixels out.
    EXPECT_TRUE(getSpriteHit(1, 0, 0));
    // The column is 4 + x and the row 4 - y. (-1, -2) lands on column 3, row 6, inside the
    // diamond; (2, 2) lands on column 6, row 2, just outside it.
    EXPECT_TRUE(getSpriteHit(1, 0, 3));
    EXPECT_TRUE(getSpriteHit(1, -1, -2));
    EXPECT_FALSE(getSpriteHit(1, 2, 2));
    EXPECT_FALSE(getSpriteHit(1, 100, 0));
    // Pixel (1, 1) of a 4 x 4 picture: column 1 = x + 2, row 1 = 2 - y.
    EXPECT_TRUE(getSpriteHit(2, -1, 1));

    // Metadata alone makes a record without a sprite, while an image alone makes no record. Images
    // that cannot be used leave a record in the same state as a missing one.
    EXPECT_EQ(getSpriteRecord(12)->sprite, nullptr);
    EXPECT_EQ(getSpriteRecord(13), nullptr);
    EXPECT_EQ(getSpriteRecord(20)->sprite, nullptr);
    EXPECT_EQ(getSpriteRecord(21)->sprite, nullptr);
    EXPECT_FALSE(getSpriteHit(21, 0, 0));
    // Both 20 and 21 fail to load; the failure names 20.
    EXPECT_STREQ(getSpriteBankLoadFailure(), "sprites/20.tga");

    int loaded = 0, total = 0;
    countLoadedSprites(&loaded, &total);
    // Sprites 1, 2, 5, 8 and 9 have images. The total of 8 adds the records 12, 20 and 21.
    EXPECT_EQ(loaded, 5);
    EXPECT_EQ(total, 8);
    EXPECT_TRUE(realSpriteBank());
}

TEST_F(SpriteBankTest, CachedLoadGivesTheSameBank) {
    makeFolder();
    // Holds copies instead of pointers, because the records it describes are freed before the
    // comparison.
    struct Seen {
        std::string tag;
        bool image;
        int w, h, cx, cy, vw, vh;
        std::string hits;
        bool operator==(const Seen &o) const {
            return tag == o.tag && image == o.image && w == o.w && h == o.h && cx == o.cx &&
                   cy == o.cy && vw == o.vw && vh == o.vh && hits == o.hits;
        }
    };
    auto snapshot = [] {
        std::vector<Seen> seen;
        for (int id = 0; id <= getMaxSpriteID(); id++) {
            SpriteRecord *r = getSpriteRecord(id);
            if (r == NULL) {
                continue;
            }
            // The length is passed explicitly because a hit map contains zero bytes, which would
            // end an ordinary C string. Records without an image have no map.
            std::string hits = r->hitMap ? std::string(r->hitMap, r->w * r->h) : "";
            seen.push_back({r->tag, r->sprite != NULL, r->w, r->h, r->centerXOffset,
                            r->centerYOffset, r->visibleW, r->visibleH, hits});
        }
        return seen;
    };
    char rebuilding = false;
    loadBank(&rebuilding);
    EXPECT_TRUE(rebuilding);
    std::vector<Seen> rebuilt = snapshot();
    freeSpriteBank();

    loadBank(&rebuilding);
    // The second load must come from the caches; a rebuild would make the comparison below say
    // nothing about them.
    EXPECT_FALSE(rebuilding);
    EXPECT_TRUE(snapshot() == rebuilt);
}

TEST_F(SpriteBankTest, IdsOutsideTheRangeAreSkippedNeverIndexed) {
    addFiles(3, "Good 0", 4, 4, {{1, 1}});
    dir.write("sprites/-4.txt", "Negative 0");
    dir.write("sprites/99999999999.txt", "Huge 0");
    // The first id past the limit, to catch a comparison that is off by one.
    dir.write("sprites/" + std::to_string(spriteIDLimit + 1) + ".txt", "JustAbove 0");
    dir.write("sprites/-4.tga", tgaTestBytes(2, 2, 4, pixels(2, 2, {{0, 0}})));
    dir.write("sprites/notes.txt", "Named 0");
    loadBank();
    EXPECT_EQ(getMaxSpriteID(), 3);
    EXPECT_STREQ(getSpriteTag(3), "Good");
    // A name without a leading number files its record under 0.
    EXPECT_STREQ(getSpriteTag(0), "Named");
    // Covers negative ids, 4 just above the highest loaded id, and both ends of int. The lowest
    // int is written as a subtraction because 2147483648 does not fit an int literal.
    for (int id : {-4, -1, 4, spriteIDLimit + 1, 2147483647, -2147483647 - 1}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(getSpriteRecord(id), nullptr);
        EXPECT_EQ(getSprite(id), nullptr);
        EXPECT_EQ(getSpriteTag(id), nullptr);
        EXPECT_FALSE(getSpriteHit(id, 0, 0));
        EXPECT_FALSE(markSpriteLive(id));
        EXPECT_FALSE(getNoFlip(id));
    }
}

TEST_F(SpriteBankTest, FolderWithImagesButNoMetadataGivesAnEmptyBank) {
    dir.write("sprites/1.tga", tgaTestBytes(2, 2, 4, pixels(2, 2, {{0, 0}})));
    loadBank();
    int loaded = -1, total = -1;
    countLoadedSprites(&loaded, &total);
    // An image without metadata makes no record, so the total is 0 and the queries below run on an
    // empty bank.
    EXPECT_EQ(total, 0);
    EXPECT_EQ(getSprite(0), nullptr);
    startCountingUniqueSpriteDraws();
    EXPECT_EQ(endCountingUniqueSpriteDraws(), 0);
}

TEST_F(SpriteBankTest, AnImageWithIdZeroIsNeverReadSoItsBinaryCacheRebuildsEachTime) {
    addFiles(1, "Stone 0", 4, 4, {{1, 1}});
    dir.write("sprites/0.tga", tgaTestBytes(2, 2, 4, pixels(2, 2, {{0, 0}})));
    char rebuilding = false;
    loadBank(&rebuilding);
    EXPECT_TRUE(rebuilding);
    freeSpriteBank();
    loadBank(&rebuilding);
    // The same call on a folder whose images are all read gives false the second time, so the
    // image under id 0 is what makes the difference.
    EXPECT_TRUE(rebuilding);
    EXPECT_NE(getSpriteRecord(1)->sprite, nullptr);
}

TEST_F(SpriteBankTest, RemapKeepsBlendingAndRespectsTheTagRules) {
    makeFolder();
    loadBank();
    // Without remap every id gives its own sprite.
    EXPECT_EQ(getSprite(1), getSpriteRecord(1)->sprite);

    // At fraction 1 every sprite that may be remapped is, so the rules are tested on each id and
    // not on a random share.
    setRemapFraction(1);
    for (int seed : {100, 7, 12345}) {
        SCOPED_TRACE(seed);
        setRemapSeed(seed);
        for (int id : {1, 5, 8, 9}) {
            SpriteHandle s = getSprite(id);
            // getSprite returns only a handle, so the replacement is found by looking for the
            // record that holds the same one.
            int replacement = -1;
            for (int k = 0; k <= getMaxSpriteID(); k++) {
                SpriteRecord *r = getSpriteRecord(k);
                if (r != NULL && r->sprite == s) {
                    replacement = k;
                }
            }
            // A remapped handle must belong to some record in the bank; the blank sprite would
            // fail here.
            ASSERT_NE(replacement, -1) << id;
            EXPECT_EQ(getUsesMultiplicativeBlending(replacement),
                      getUsesMultiplicativeBlending(id));
            // This bars 5 as a replacement: its tag contains White, although 5 itself may be
            // replaced.
            EXPECT_TRUE(getSpriteRecord(replacement)->remapTarget);
            // The same seed maps an id to the same replacement every time.
            EXPECT_EQ(getSprite(id), s);
        }
        // An underscore tag is never remapped.
        EXPECT_EQ(getSprite(2), getSpriteRecord(2)->sprite);
    }
    setRemapFraction(0);
    EXPECT_EQ(getSprite(5), getSpriteRecord(5)->sprite);
}

TEST_F(SpriteBankTest, CountsDistinctSpritesHandedOut) {
    makeFolder();
    loadBank();
    startCountingUniqueSpriteDraws();
    for (int i = 0; i < 50; i++) {
        getSprite(1);
        getSprite(2);
    }
    getSprite(12);  // no image: the blank sprite does not count
    EXPECT_EQ(endCountingUniqueSpriteDraws(), 2);
    // Handed out between two counts, so it must belong to neither.
    getSprite(5);
    startCountingUniqueSpriteDraws();
    EXPECT_EQ(endCountingUniqueSpriteDraws(), 0);
}

TEST_F(SpriteBankTest, ImagesNotLoadedGiveTheBlankSpriteAndOneQueuedRead) {
    makeFolder();
    loadBank();
    SpriteRecord *ghost = getSpriteRecord(12);
    // Asking for a sprite without an image returns the one pixel blank and marks the record as
    // loading. The checks below depend on this call coming first.
    SpriteHandle blank = getSprite(12);
    EXPECT_NE(blank, nullptr);
    EXPECT_EQ(getSpriteWidth(blank), 1);
    EXPECT_TRUE(ghost->loading);
    EXPECT_FALSE(markSpriteLive(12));
    EXPECT_TRUE(markSpriteLive(1));
    // Another record without an image gets the very same blank handle.
    EXPECT_EQ(getSprite(20), blank);

    // A sprite with a pending read is not deleted.
    deleteSpriteFromBank(12);
    // The record must be the same object as before, since the pending read still refers to this
    // sprite.
    EXPECT_EQ(getSpriteRecord(12), ghost);
    EXPECT_TRUE(exists(dir.file("sprites/12.txt")));
}

TEST_F(SpriteBankTest, SearchByTagAndByFallingId) {
    makeFolder();
    enableSpriteSearch(true);
    loadBank();
    int numResults = -1, numRemaining = -1;
    SpriteRecord **found = searchSprites("SHADOW", 0, 10, &numResults, &numRemaining);
    ASSERT_EQ(numResults, 2);
    EXPECT_EQ(numRemaining, 0);
    // A set is used because the order of text matches is not part of the check.
    std::set<int> ids = {found[0]->id, found[1]->id};
    EXPECT_EQ(ids, (std::set<int>{8, 9}));
    delete[] found;

    found = searchSprites("shadow", 1, 10, &numResults, &numRemaining);
    EXPECT_EQ(numResults, 1);
    EXPECT_EQ(numRemaining, 0);
    delete[] found;

    // In falling order the ids are 21, 20, 12, 9, 8, 5, 2, 1. Skipping one passes 21, so the page
    // is 20, 12, 9; records without images are listed too.
    found = searchSprites("", 1, 3, &numResults, &numRemaining);
    ASSERT_EQ(numResults, 3);
    EXPECT_EQ(found[0]->id, 20);
    EXPECT_EQ(found[1]->id, 12);
    EXPECT_EQ(found[2]->id, 9);
    // The walk stopped at id 8; below 100 that is the exact number left: 8, 5, 2 and 1.
    EXPECT_EQ(numRemaining, 4);
    delete[] found;
}

TEST_F(SpriteBankTest, AddAndDeleteWriteTheFolder) {
    makeFolder();
    enableSpriteSearch(true);
    loadBank();
    // Confirmed before adding, so that the cache's absence afterwards shows that addSprite removed
    // it.
    ASSERT_TRUE(exists(dir.file("sprites/cache.fcz")));

    Image image(4, 2, 4, true);
    // Alpha 0.25 at column 1 is just enough to be visible, while 0.2 at column 2 is too faint.
    image.getChannel(3)[1] = 0.25;
    image.getChannel(3)[6] = 0.2;
    SpriteHandle sprite = fillSprite(&image, false);
    int id = addSprite("Basket", sprite, &image, false, 1, 2);
    EXPECT_EQ(id, 22);
    EXPECT_EQ(dir.read("sprites/22.txt"), "Basket 0 1 2");
    EXPECT_EQ(dir.read("sprites/nextSpriteNumber.txt"), "23");
    EXPECT_TRUE(exists(dir.file("sprites/22.tga")));
    // A new sprite makes the cache out of date. With the file gone, the next load has to read the
    // folder itself.
    EXPECT_FALSE(exists(dir.file("sprites/cache.fcz")));
    SpriteRecord *r = getSpriteRecord(22);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->sprite, sprite);
    // Zero means one visible column. Had both pixels counted, it would be 2 - 1; had neither, it
    // would be -4.
    EXPECT_EQ(r->visibleW, 0);
    EXPECT_EQ(getMaxSpriteID(), 22);
    int numResults = 0, numRemaining = 0;
    SpriteRecord **found = searchSprites("bask", 0, 5, &numResults, &numRemaining);
    EXPECT_EQ(numResults, 1);
    delete[] found;

    deleteSpriteFromBank(22);
    EXPECT_EQ(getSpriteRecord(22), nullptr);
    EXPECT_FALSE(exists(dir.file("sprites/22.tga")));
    EXPECT_FALSE(exists(dir.file("sprites/22.txt")));
    found = searchSprites("bask", 0, 5, &numResults, &numRemaining);
    EXPECT_EQ(numResults, 0);
    delete[] found;

    // The folder reloads without the deleted sprite and with the rest intact.
    freeSpriteBank();
    // Loading again shows that the deletion reached the files and not only the records in memory.
    loadBank();
    EXPECT_EQ(getSpriteRecord(22), nullptr);
    EXPECT_NE(getSpriteRecord(1)->sprite, nullptr);
}

TEST_F(SpriteBankTest, LoadsTheGamesOwnSprites) {
    DIR *source = opendir(sourcePath("data/sprites").c_str());
    ASSERT_NE(source, nullptr);
    while (struct dirent *e = readdir(source)) {
        std::string name = e->d_name;
        // Takes only images and text files, so no cache from the source folder comes along and the
        // first pass really rebuilds.
        if (name.find(".tga") != std::string::npos || name.find(".txt") != std::string::npos) {
            std::ifstream in(sourcePath("data/sprites/" + name), std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            dir.write("sprites/" + name, bytes.str());
        }
    }
    closedir(source);
    for (int pass = 0; pass < 2; pass++) {
        SCOPED_TRACE(pass);
        char rebuilding = false;
        loadBank(&rebuilding);
        // The first pass builds the caches and the second reads them; every check below must hold
        // for both.
        EXPECT_EQ(rebuilding, pass == 0);
        int loaded = 0, total = 0;
        countLoadedSprites(&loaded, &total);
        EXPECT_EQ(total, 10);
        EXPECT_EQ(loaded, 10);
        EXPECT_EQ(getSpriteBankLoadFailure(), nullptr);
        EXPECT_STREQ(getSpriteTag(3), "BerryBush");
        EXPECT_TRUE(getUsesMultiplicativeBlending(9));
        EXPECT_TRUE(getNoFlip(10));
        EXPECT_FALSE(getSpriteRecord(7)->remappable);
        EXPECT_FALSE(getSpriteRecord(6)->remapTarget);
        EXPECT_TRUE(getSpriteHit(1, 0, 0));
        EXPECT_FALSE(getSpriteHit(3, -47, 47));
        freeSpriteBank();
    }
}

// Baking must give a sprite that, drawn at the origin, shows what its parts drawn at their
// positions show: this pins the mirror, the quarter turns and the anchor together.
TEST_F(SpriteBankTest, BakedSpriteDrawsLikeItsParts) {
    // Part 1: 4 x 4, left half red, right half yellow. Part 2: 2 x 4, top green, bottom blue,
    // anchored one pixel right of its centre.
    std::vector<unsigned char> a, b;
    for (int y = 0; y < 4; y++) {
        for (int x = 0; x < 4; x++) {
            // Red beside yellow makes a left to right mirror visible, and green above blue in the
            // other part shows its turns. Uniform parts would hide such mistakes.
            a.insert(a.end(), {255, (unsigned char)(x < 2 ? 0 : 255), 0, 255});
        }
        for (int x = 0; x < 2; x++) {
            b.insert(b.end(), {0, (unsigned char)(y < 2 ? 255 : 0),
                               (unsigned char)(y < 2 ? 0 : 255), 255});
        }
    }
    dir.write("sprites/1.tga", tgaTestBytes(4, 4, 4, a));
    dir.write("sprites/1.txt", "Plate 0 0 0");
    dir.write("sprites/2.tga", tgaTestBytes(2, 4, 4, b));
    dir.write("sprites/2.txt", "Handle 0 1 0");
    dir.write("sprites/nextSpriteNumber.txt", "3");
    loadBank();

    struct Case {
        const char *what;
        double rot2;
        char flip1, flip2;
    };
    const Case cases[] = {
        {"plain", 0, false, false},
        {"quarter turn", 0.25, false, false},
        {"three quarters, mirrored", 0.75, true, true},
        {"half turn rounded from 0.49", 0.49, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int ids[2] = {1, 2};
        doublePair pos[2] = {{-6, 2}, {8, -4}};
        double rot[2] = {0, c.rot2};
        char flips[2] = {c.flip1, c.flip2};
        FloatRGB colors[2] = {{1, 1, 1}, {1, 1, 1}};

        // The black background stands for the transparent parts of the baked picture, which the
        // comparison below also counts as black.
        window.clear(0, 0, 0, 1);
        setDrawColor(1, 1, 1, 1);
        for (int i = 0; i < 2; i++) {
            drawSprite(getSprite(ids[i]), pos[i], 1.0, lround(rot[i] * 4) / 4.0, flips[i]);
        }
        std::vector<GLTestWindow::Pixel> parts;
        for (int y = 0; y < 64; y++) {
            for (int x = 0; x < 64; x++) {
                // The picture of the separate parts is read back before bakeSprite runs, so
                // nothing it draws can disturb it.
                parts.push_back(window.readPixel(x, y));
            }
        }

        int id = bakeSprite("Pan", 2, ids, pos, rot, flips, colors);
        ASSERT_GT(id, 2);
        SpriteRecord *r = getSpriteRecord(id);
        ASSERT_NE(r, nullptr);
        // True only for powers of two: 16 & 15 is 0, while 12 & 11 is 8.
        EXPECT_EQ(r->w & (r->w - 1), 0) << r->w;
        EXPECT_EQ(r->h & (r->h - 1), 0) << r->h;
        EXPECT_FALSE(r->multiplicativeBlend);

        // The baked file placed by its anchor: its centre lies at minus the anchor offset
        // (offsets have y downward). The draw code is not used for this side, since it widens
        // a sprite whose visible box lies inside its picture by one texel at each edge.
        RawRGBAImage *baked = readTGAFileRawBase(("sprites/" + std::to_string(id) + ".tga").c_str());
        ASSERT_NE(baked, nullptr);
        ASSERT_EQ(baked->mNumChannels, 4u);
        // The left and top edges of the baked picture with the origin at the window's centre and y
        // upward. A width of 16 with anchor offset 3 puts the left edge at -11.
        double left = -r->centerAnchorXOffset - r->w / 2.0;
        double top = r->centerAnchorYOffset + r->h / 2.0;
        int numDiffering = 0;
        for (int y = 0; y < 64; y++) {
            for (int x = 0; x < 64; x++) {
                // Half is added to test pixel centres. With the left edge at -11, window column 21
                // has its centre at -10.5 and falls in picture column 0.
                int col = (int)floor(x - 32 + 0.5 - left);
                // Rows count downward from the top edge while y grows upward, hence the
                // subtraction in the other direction.
                int row = (int)floor(top - (y - 32 + 0.5));
                int rgb[3] = {0, 0, 0};
                if (col >= 0 && row >= 0 && col < r->w && row < r->h) {
                    unsigned char *p = &baked->mRGBABytes[((size_t)row * r->w + col) * 4];
                    for (int c = 0; c < 3; c++) {
                        rgb[c] = p[3] > 127 ? p[c] : 0;
                    }
                }
                GLTestWindow::Pixel q = parts[y * 64 + x];
                // Allows for small colour rounding in drawing and reading back. A misplaced pixel
                // differs by far more, as the parts use only the values 0 and 255.
                if (abs(rgb[0] - q.r) > 8 || abs(rgb[1] - q.g) > 8 || abs(rgb[2] - q.b) > 8) {
                    numDiffering++;
                }
            }
        }
        delete baked;
        EXPECT_EQ(numDiffering, 0);
    }
}

TEST_F(SpriteBankTest, AddRefusesABadNextNumber) {
    // The bank takes the next id from this file, so a negative number must be refused before any
    // file is named after it.
    dir.write("sprites/nextSpriteNumber.txt", "-3");
    Image image(2, 2, 4, true);
    EXPECT_EQ(addSprite("Bad", NULL, &image, false), -1);
    EXPECT_FALSE(exists(dir.file("sprites/-3.txt")));
}

}  // namespace

namespace {

// The hit map and box as the description reads, pixel by pixel, with a border-cleared copy
// per dilation: what the loader's faster passes must equal exactly.
Geometry referenceGeometryOf(int inW, int inH, const std::vector<unsigned char> &inPixels) {
    std::vector<char> map((size_t)inW * inH);
    // Starting values chosen so that an image with no visible pixel keeps them, giving visible
    // sizes of -inW and -inH.
    int minX = inW, maxX = 0, minY = inH, maxY = 0;
    for (int i = 0; i < inW * inH; i++) {
        map[i] = inPixels[(size_t)i * 4 + 3] > 63;
        if (map[i]) {
            int x = i % inW, y = i / inW;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    for (int pass = 0; pass < 3; pass++) {
        // Each pass reads this copy, so growth is one pixel per pass and three in all.
        std::vector<char> copy = map;
        for (int y = 1; y < inH - 1; y++) {
            for (int x = 1; x < inW - 1; x++) {
                if (copy[y * inW + x]) {
                    map[y * inW + x - 1] = map[y * inW + x + 1] = 1;
                    map[(y - 1) * inW + x] = map[(y + 1) * inW + x] = 1;
                }
            }
        }
    }
    // Integer division throughout, rounding both halves separately, as the loader's offsets must
    // do to agree on odd sizes.
    Geometry g = {inW, inH, (minX + maxX) / 2 - inW / 2, (minY + maxY) / 2 - inH / 2,
                  maxX - minX, maxY - minY, {}};
    for (int y = 0; y < inH; y++) {
        std::string row;
        for (int x = 0; x < inW; x++) {
            row += map[y * inW + x] ? '#' : '.';
        }
        g.hits.push_back(row);
    }
    return g;
}

// Compares every field, so the test needs one check per image. The loop's trace names the size and
// density when it fails.
bool operator==(const Geometry &inA, const Geometry &inB) {
    return inA.w == inB.w && inA.h == inB.h && inA.centerX == inB.centerX &&
           inA.centerY == inB.centerY && inA.visibleW == inB.visibleW &&
           inA.visibleH == inB.visibleH && inA.hits == inB.hits;
}

}  // namespace

// Every small size (where the outermost rows and columns are most of the map) and a few larger
// ones, with sparse and dense random alpha around the threshold.
TEST(SpriteGeometry, EqualsThePixelByPixelReadingOnRandomImages) {
    std::mt19937 random(17);
    // Widths run 1 to 9, then 16, 23, 30 and 37; heights run 1 to 9, then 18, 27 and 36. With
    // three densities this gives 13 * 12 * 3 images.
    for (int w = 1; w <= 40; w += (w < 9 ? 1 : 7)) {
        for (int h = 1; h <= 40; h += (h < 9 ? 1 : 9)) {
            for (int density : {2, 20, 60}) {
                std::vector<unsigned char> rgba((size_t)w * h * 4);
                for (size_t i = 0; i < rgba.size(); i++) {
                    bool alpha = i % 4 == 3;
                    int roll = (int)(random() % 100);
                    // A share of the pixels set by density gets alpha 63, 64 or 65, of which only
                    // the last two are visible. The rest lie between 0 and 63 and must not count,
                    // and the colour bytes are random because they must not matter.
                    rgba[i] = !alpha ? (unsigned char)random()
                                     : (roll < density ? (unsigned char)(63 + random() % 3)
                                                       : (unsigned char)(random() % 64));
                }
                SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " density " +
                             std::to_string(density));
                EXPECT_TRUE(geometryOf(w, h, rgba) == referenceGeometryOf(w, h, rgba));
            }
        }
    }
}

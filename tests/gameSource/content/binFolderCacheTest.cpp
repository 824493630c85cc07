/*
 * Exercises the cache that packs a folder's files into one compressed file, through the same cycle
 * a bank uses: open, take each name and then its contents, free. Most tests load a folder once to
 * build the cache and again to read it, comparing the file lists and the rebuilding flag. Others
 * damage the cache file, change the version or skip a file, and check whether the next load
 * rebuilds. Paths are relative, so every test first moves into its own temporary folder. The
 * version number and the auto-clear setting are global and outlast a single test.
 */
#include "gameSource/content/binFolderCache.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "brassLoom/game/gameHooks.h"
#include "tests/support/TempDir.h"

namespace {

// Comparing two lists also compares the order of the files, not just their names and contents.
typedef std::vector<std::pair<std::string, std::string>> FileList;

// Loads every file in turn, name then contents, as a bank does. A file whose contents come
// back NULL is listed with the contents "<null>".
FileList loadFolder(const char *inFolder, char *outRebuilding) {
    // Goes through the whole life of a cache. The flag tells the caller whether this load worked
    // from the real files or from the cache.
    BinFolderCache c = initBinFolderCache(inFolder, ".aiff", outRebuilding);
    FileList files;
    for (int i = 0; i < c.numFiles; i++) {
        char *name = getFileName(c, i);
        // Stopping here leaves the list short, so a lost record shows up as a failed comparison in
        // the test.
        if (name == NULL) {
            break;
        }
        int length = -1;
        unsigned char *bytes = getFileContents(c, i, name, &length);
        // The length is passed on because the contents hold zero bytes, which would otherwise end
        // the string early. An empty file must come back as a non-null pointer with length 0, or
        // it would be listed as "<null>".
        files.push_back({name, bytes ? std::string((char *)bytes, length) : "<null>"});
        delete[] name;
        delete[] bytes;
    }
    freeBinFolderCache(c);
    return files;
}

// The same length and seed give the same bytes, so a test can state the contents it expects
// without storing them.
std::string randomBytes(int inLength, unsigned inSeed) {
    std::mt19937 rng(inSeed);
    std::string s;
    for (int i = 0; i < inLength; i++) {
        // Runs of zeros keep it compressible, like sample data with silence.
        s += (i % 7 < 3) ? '\0' : (char)(rng() & 0xFF);
    }
    return s;
}

// True for folders as well as files, which the missing folder test relies on.
bool exists(const std::string &inPath) {
    struct stat s;
    return stat(inPath.c_str(), &s) == 0;
}

// Member order matters: dir must exist before chdir moves into it, and chdir is destroyed before
// dir.
class BinFolderCacheTest : public ::testing::Test {
    protected:
        TempDir dir;
        ScopedChdir chdir{dir.path()};
        // The names sort the same way as numbers and as text, so the expected order holds under
        // either. The sizes cover an empty file, a small one and one above 64 KB.
        FileList expected = {{"1.aiff", randomBytes(5000, 1)},
                             {"2.aiff", ""},
                             {"30.aiff", randomBytes(70000, 3)}};
        // Worked out once when the fixture is built, so it keeps naming the old cache after a test
        // changes versionNumber.
        std::string cacheName = "sounds/bin_v" + std::to_string(versionNumber) + "_cache.fcz";

        void SetUp() override {
            for (auto &f : expected) {
                ASSERT_TRUE(dir.write("sounds/" + f.first, f.second));
            }
            // Has another extension and must not be listed; a load that picked it up would differ
            // from expected.
            ASSERT_TRUE(dir.write("sounds/readme.txt", "not a sound"));
        }
};

TEST_F(BinFolderCacheTest, RebuildsThenReadsTheSameFilesInOrder) {
    // Starts as the opposite of what the first load must report, so the check fails if the flag is
    // never set.
    char rebuilding = false;
    EXPECT_EQ(loadFolder("sounds", &rebuilding), expected);
    EXPECT_TRUE(rebuilding);
    EXPECT_TRUE(exists(dir.file(cacheName)));

    EXPECT_EQ(loadFolder("sounds", &rebuilding), expected);
    EXPECT_FALSE(rebuilding);

    // A cache is used as it stands: a file changed in place is not seen.
    dir.write("sounds/1.aiff", "changed");
    EXPECT_EQ(loadFolder("sounds", &rebuilding), expected);
    EXPECT_FALSE(rebuilding);
}

TEST_F(BinFolderCacheTest, ReadingPastTheLastRecordGivesNull) {
    char rebuilding = false;
    loadFolder("sounds", &rebuilding);
    BinFolderCache c = initBinFolderCache("sounds", ".aiff", &rebuilding);
    ASSERT_FALSE(rebuilding);
    // Reads all three records first, so that index 3 below is truly one past the end.
    for (int i = 0; i < 3; i++) {
        char *name = getFileName(c, i);
        int length = 0;
        delete[] getFileContents(c, i, name, &length);
        delete[] name;
    }
    int length = 0;
    EXPECT_EQ(getFileName(c, 3), nullptr);
    // getFileName has no name to give at this index, so a dummy stands in to test the contents
    // call by itself.
    EXPECT_EQ(getFileContents(c, 3, (char *)"x", &length), nullptr);
    freeBinFolderCache(c);
}

TEST_F(BinFolderCacheTest, AVersionChangeClearsOldCachesUnlessAutoClearIsOff) {
    char rebuilding = false;
    loadFolder("sounds", &rebuilding);
    int oldVersion = versionNumber;
    std::string oldCache = cacheName;

    // The auto-clear off case has to run first, since the load with it on deletes the old cache
    // that the first case needs.
    versionNumber = oldVersion + 1;
    setAutoClearOldBinCacheFiles(false);
    // With auto-clear off the other version's cache is adopted as it is.
    EXPECT_EQ(loadFolder("sounds", &rebuilding), expected);
    EXPECT_FALSE(rebuilding);
    EXPECT_TRUE(exists(dir.file(oldCache)));

    setAutoClearOldBinCacheFiles(true);
    EXPECT_EQ(loadFolder("sounds", &rebuilding), expected);
    EXPECT_TRUE(rebuilding);
    EXPECT_FALSE(exists(dir.file(oldCache)));
    EXPECT_TRUE(exists(dir.file("sounds/bin_v" + std::to_string(oldVersion + 1) +
                                "_cache.fcz")));
    // Other tests build their cache names from this global. Only EXPECT checks come before, so a
    // failed one does not skip the reset.
    versionNumber = oldVersion;
}

// Every damaged cache is rebuilt from the real files during the same load.
TEST_F(BinFolderCacheTest, DamagedCachesAreRebuilt) {
    char rebuilding = false;
    loadFolder("sounds", &rebuilding);
    const std::string good = dir.read(cacheName);
    // The file opens with the count and a '#'. The first record's two lengths, compressed then
    // raw, stand between the second and third '#', separated by a space.
    size_t firstRecord = good.find('#') + 1;
    size_t lengthsStart = good.find('#', firstRecord) + 1;
    size_t lengthsEnd = good.find('#', lengthsStart);
    std::string firstLengths = good.substr(lengthsStart, lengthsEnd - lengthsStart);
    // Swaps only the lengths and leaves the data behind them alone, so the record claims a size
    // that its bytes do not have.
    auto withFirstLengths = [&](const std::string &inLengths) {
        std::string s = good;
        s.replace(lengthsStart, firstLengths.size(), inLengths);
        return s;
    };
    int rawLength = 5000;
    // atoi stops at the space, so from a text such as "3100 5000" it takes 3100, the compressed
    // length.
    int compressedLength = atoi(firstLengths.c_str());
    struct Case {
        const char *what;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty file", ""},
        {"no count", "x#"},
        {"negative count", "-3#"},
        {"count above the records", "4" + good.substr(1)},
        {"last record cut short", good.substr(0, good.size() - 10)},
        {"last record cut to its header", good.substr(0, good.rfind('#') + 1)},
        {"negative compressed length", withFirstLengths("-40 " + std::to_string(rawLength))},
        {"compressed length beyond the file",
         withFirstLengths("99999999 " + std::to_string(rawLength))},
        {"huge raw length", withFirstLengths(std::to_string(compressedLength) + " 2000000000")},
        {"negative raw length", withFirstLengths(std::to_string(compressedLength) + " -1")},
        {"lengths missing", withFirstLengths("")},
        {"huge count", "2147483647#"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(dir.write(cacheName, c.bytes));
        EXPECT_EQ(loadFolder("sounds", &rebuilding), expected);
        EXPECT_TRUE(rebuilding);
        // A rebuild gives the same bytes as the first build, which also means that no case
        // inherits damage from the one before.
        EXPECT_EQ(dir.read(cacheName), good);
    }
}

TEST_F(BinFolderCacheTest, DamagedZlibBytesGiveNullForThatFileOnly) {
    char rebuilding = false;
    loadFolder("sounds", &rebuilding);
    std::string bytes = dir.read(cacheName);
    // Steps past the third '#', to the first byte of the first file's compressed data.
    size_t firstData = bytes.find('#', bytes.find('#', bytes.find('#') + 1) + 1) + 1;
    // The two bytes of the zlib header stay intact, so the stream still looks valid at its start
    // and fails only while unpacking.
    for (int i = 2; i < 12; i++) {
        bytes[firstData + i] = (char)~bytes[firstData + i];
    }
    ASSERT_TRUE(dir.write(cacheName, bytes));
    FileList files = loadFolder("sounds", &rebuilding);
    // The lengths still fit the file, so the cache is accepted on opening and the other two
    // records can be found.
    EXPECT_FALSE(rebuilding);
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].second, "<null>");
    EXPECT_EQ(files[1], expected[1]);
    EXPECT_EQ(files[2], expected[2]);
}

TEST_F(BinFolderCacheTest, AFileSkippedWhileRebuildingMakesTheNextStartRebuild) {
    char rebuilding = false;
    BinFolderCache c = initBinFolderCache("sounds", ".aiff", &rebuilding);
    ASSERT_TRUE(rebuilding);
    for (int i = 0; i < c.numFiles; i++) {
        char *name = getFileName(c, i);
        // The name of the second file is read but its contents are not, which leaves the new cache
        // without that record.
        if (i != 1) {
            int length = 0;
            delete[] getFileContents(c, i, name, &length);
        }
        delete[] name;
    }
    freeBinFolderCache(c);
    EXPECT_EQ(loadFolder("sounds", &rebuilding), expected);
    EXPECT_TRUE(rebuilding);
    // The load before this one took every file, so its cache is complete and can be used.
    EXPECT_EQ(loadFolder("sounds", &rebuilding), expected);
    EXPECT_FALSE(rebuilding);
}

TEST(BinFolderCacheFiles, ClearAllRemovesOnlyBinCacheFiles) {
    TempDir dir;
    ScopedChdir chdir(dir.path());
    // The removed names all contain "bin_" and end in "cache.fcz", with or without a version and
    // not always at the start. Each kept name lacks at least one of the two; "bincache.fcz" misses
    // only the underscore.
    const char *removed[] = {"bin_v1_cache.fcz", "bin_v361_cache.fcz", "old_bin_cache.fcz"};
    const char *kept[] = {"cache.fcz", "bin_notes.txt", "1.tga", "bincache.fcz"};
    for (const char *name : removed) {
        dir.write(std::string("sprites/") + name, "x");
    }
    for (const char *name : kept) {
        dir.write(std::string("sprites/") + name, "x");
    }
    File folder(NULL, "sprites");
    clearAllBinCacheFiles(&folder);
    for (const char *name : removed) {
        EXPECT_FALSE(exists(dir.file(std::string("sprites/") + name))) << name;
    }
    for (const char *name : kept) {
        EXPECT_TRUE(exists(dir.file(std::string("sprites/") + name))) << name;
    }
}

TEST(BinFolderCacheFiles, MissingFolderGivesNoFiles) {
    TempDir dir;
    ScopedChdir chdir(dir.path());
    char rebuilding = true;
    BinFolderCache c = initBinFolderCache("sounds", ".aiff", &rebuilding);
    EXPECT_FALSE(rebuilding);
    EXPECT_EQ(c.numFiles, 0);
    EXPECT_EQ(getFileName(c, 0), nullptr);
    freeBinFolderCache(c);
    // Opening a cache must not create the folder it was asked for.
    EXPECT_FALSE(exists(dir.file("sounds")));
}

TEST(BinFolderCacheProperty, CachedLoadEqualsRebuiltLoad) {
    std::mt19937 rng(777);
    for (int round = 0; round < 6; round++) {
        SCOPED_TRACE(round);
        TempDir dir;
        ScopedChdir chdir(dir.path());
        // Made by hand because numFiles can be 0. An empty folder still counts as a rebuild,
        // whereas a missing one does not.
        mkdir("sounds", 0755);
        int numFiles = (int)(rng() % 25);
        for (int i = 0; i < numFiles; i++) {
            // Two draws can give the same name, leaving fewer files than numFiles. That does no
            // harm, as the two loads are compared with each other and not with a list of what was
            // written.
            dir.write("sounds/" + std::to_string(rng() % 10000) + ".aiff",
                      randomBytes((int)(rng() % 20000), rng()));
        }
        char rebuilding = false;
        FileList rebuilt = loadFolder("sounds", &rebuilding);
        EXPECT_TRUE(rebuilding);
        FileList cached = loadFolder("sounds", &rebuilding);
        EXPECT_FALSE(rebuilding);
        EXPECT_EQ(cached, rebuilt);
    }
}

}  // namespace

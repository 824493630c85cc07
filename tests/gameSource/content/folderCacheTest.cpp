/*
 * Tests the folder cache, which packs the names and texts of a folder's accepted files into one
 * compressed cache.fcz and serves them from there while the names still match. Most tests go
 * through loadFolder and compare two results: the files it returns and the flag that says whether
 * the cache had to be rebuilt. During a rebuild the cache is filled from the texts the caller asks
 * for, so a full load is needed to leave a complete one. Two helpers pack and unpack cache files
 * directly, which lets tests plant damaged or hand-made ones and look at what was written.
 */
#include "gameSource/content/folderCache.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "brassLoom/formats/zipCompress.h"
#include "tests/support/TempDir.h"

namespace {

typedef std::map<std::string, std::string> FileMap;

// The test is on the name alone, so a directory called sub.txt passes it. Keeping directories out
// is left to the folder cache.
char acceptTxt(char *inName) {
    return strstr(inName, ".txt") != NULL;
}

// Loads the folder the way a bank does: every file's name, then its contents.
FileMap loadFolder(const char *inFolder, char *outRebuilding, char inForce = false) {
    FolderCache c = initFolderCache(inFolder, outRebuilding, acceptTxt, inForce);
    FileMap files;
    for (int i = 0; i < c.numFiles; i++) {
        char *name = getFileName(c, i);
        char *text = getFileContents(c, i);
        EXPECT_NE(name, nullptr);
        EXPECT_NE(text, nullptr);
        // EXPECT does not stop the test, so null must be kept away from std::string. Deleting a
        // null pointer below is harmless.
        if (name != NULL && text != NULL) {
            files[name] = text;
        }
        delete[] name;
        delete[] text;
    }
    freeFolderCache(c);
    return files;
}

// Builds the bytes of a cache file: the raw length, a space, the compressed length, a space, then
// the compressed body. The lengths are always true here; tests that need false ones change the
// result.
std::string compressedCache(const std::string &inText) {
    int compressedLength = 0;
    unsigned char *z = zipCompress((const unsigned char *)inText.data(), (int)inText.size(),
                                   &compressedLength);
    std::string body((const char *)z, compressedLength);
    delete[] z;
    return std::to_string(inText.size()) + " " + std::to_string(compressedLength) + " " + body;
}

std::string inflatedCache(const TempDir &inDir, const std::string &inFolder) {
    std::string bytes = inDir.read(inFolder + "/cache.fcz");
    const char *p = bytes.c_str();
    char *end = NULL;
    long raw = strtol(p, &end, 10);
    // strtol leaves end on the space after the first number, so end + 1 starts the second. After
    // this call end is on the second space, and end + 1 is the first byte of the body.
    long compressed = strtol(end + 1, &end, 10);
    unsigned char *text = zipDecompress((const unsigned char *)end + 1, (int)compressed,
                                        (int)raw);
    if (text == NULL) {
        return "";
    }
    std::string result((const char *)text, raw);
    delete[] text;
    return result;
}

class FolderCacheTest : public ::testing::Test {
    protected:
        TempDir dir;
        ScopedChdir chdir{dir.path()};
        // The empty 10.txt checks that a file without text is still listed and returned as an
        // empty string, not as null.
        FileMap expected = {{"1.txt", "one\nline two"}, {"2.txt", "second"}, {"10.txt", ""}};

        void SetUp() override {
            for (auto &f : expected) {
                ASSERT_TRUE(dir.write("objects/" + f.first, f.second));
            }
        }
};

TEST_F(FolderCacheTest, RebuildsThenServesTheSameFilesFromTheCache) {
    char rebuilding = false;
    EXPECT_EQ(loadFolder("objects", &rebuilding), expected);
    EXPECT_TRUE(rebuilding);
    EXPECT_FALSE(dir.read("objects/cache.fcz").empty());

    EXPECT_EQ(loadFolder("objects", &rebuilding), expected);
    EXPECT_FALSE(rebuilding);

    // Forcing deletes the good cache and rebuilds it from the files.
    EXPECT_EQ(loadFolder("objects", &rebuilding, true), expected);
    EXPECT_TRUE(rebuilding);
}

TEST_F(FolderCacheTest, RandomAccessWithinTheCacheAndNothingOutsideIt) {
    char rebuilding = false;
    loadFolder("objects", &rebuilding);
    // The load above wrote the cache, so this one opens it for reading, as the assertion on the
    // flag confirms.
    FolderCache c = initFolderCache("objects", &rebuilding, acceptTxt, false);
    ASSERT_FALSE(rebuilding);
    ASSERT_EQ(c.numFiles, 3);
    // Going backwards shows that texts are found by index and not by reading on from the last one.
    for (int i = c.numFiles - 1; i >= 0; i--) {
        char *name = getFileName(c, i);
        char *text = getFileContents(c, i);
        EXPECT_EQ(expected[name], text);
        delete[] name;
        delete[] text;
    }
    EXPECT_EQ(getFileName(c, -1), nullptr);
    EXPECT_EQ(getFileContents(c, 3), nullptr);
    freeFolderCache(c);
}

TEST_F(FolderCacheTest, StaleWhenNamesChangeButNotWhenContentsDo) {
    struct Case {
        const char *what;
        std::function<void(TempDir &)> change;
        bool stale;
    };
    const Case cases[] = {
        {"added", [](TempDir &d) { d.write("objects/3.txt", "new"); }, true},
        {"removed", [](TempDir &d) { remove(d.file("objects/2.txt").c_str()); }, true},
        {"renamed",
         [](TempDir &d) {
             rename(d.file("objects/2.txt").c_str(), d.file("objects/20.txt").c_str());
         },
         true},
        {"edited", [](TempDir &d) { d.write("objects/2.txt", "changed"); }, false},
        {"excluded name added", [](TempDir &d) { d.write("objects/notes.md", "x"); }, false},
        {"directory added",
         [](TempDir &d) { mkdir(d.file("objects/sub.txt").c_str(), 0755); }, false},
        {"a directory where a file was",
         [](TempDir &d) {
             remove(d.file("objects/2.txt").c_str());
             mkdir(d.file("objects/2.txt").c_str(), 0755);
         },
         true},
        // Links count as what they point to.
        {"link to a directory added",
         [](TempDir &d) { symlink("../elsewhere", d.file("objects/link.txt").c_str()); }, false},
        {"link to a file added",
         [](TempDir &d) { symlink("1.txt", d.file("objects/link.txt").c_str()); }, true},
    };
    // This is the target for the link case. The link lives in objects, so its "../elsewhere"
    // resolves to this directory.
    ASSERT_EQ(mkdir(dir.file("elsewhere").c_str(), 0755), 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        char rebuilding = false;
        // Forcing a rebuild gives each case a good cache of the restored folder, so only the
        // change that follows can make it stale.
        loadFolder("objects", &rebuilding, true);
        c.change(dir);
        FileMap afterChange = loadFolder("objects", &rebuilding);
        EXPECT_EQ(rebuilding, c.stale);
        if (!c.stale) {
            // A file edited in place keeps its cached text until the names change.
            EXPECT_EQ(afterChange, expected);
        }
        // Put the folder back for the next case.
        for (const char *extra : {"3.txt", "20.txt", "notes.md", "link.txt"}) {
            // Most of these names do not exist in a given case, and remove then just fails. For a
            // link it deletes the link and not its target.
            remove(dir.file(std::string("objects/") + extra).c_str());
        }
        rmdir(dir.file("objects/sub.txt").c_str());
        // If a case put a directory at 2.txt it has to go first, since the file cannot be written
        // over a directory. On a regular file rmdir fails and changes nothing.
        rmdir(dir.file("objects/2.txt").c_str());
        for (auto &f : expected) {
            dir.write("objects/" + f.first, f.second);
        }
    }
}

char acceptAll(char *) {
    return true;
}

TEST_F(FolderCacheTest, TheCacheFileItselfIsNeverCached) {
    char rebuilding = false;
    // acceptAll lets every name through, so only the folder cache itself can keep cache.fcz out of
    // the list.
    FolderCache c = initFolderCache("objects", &rebuilding, acceptAll, false);
    EXPECT_EQ(c.numFiles, 3);
    freeFolderCache(c);
    // The cache file now exists beside the files; opening again neither lists nor counts it.
    c = initFolderCache("objects", &rebuilding, acceptAll, false);
    EXPECT_EQ(c.numFiles, 3);
    for (int i = 0; i < c.numFiles; i++) {
        char *name = getFileName(c, i);
        EXPECT_STRNE(name, "cache.fcz");
        delete[] name;
        delete[] getFileContents(c, i);
    }
    freeFolderCache(c);
}

TEST(FolderCacheEmpty, EmptyFolderCachesToThreeBytesAndOpensGood) {
    TempDir dir;
    ScopedChdir chdir(dir.path());
    ASSERT_EQ(mkdir("animations", 0755), 0);
    char rebuilding = false;
    EXPECT_TRUE(loadFolder("animations", &rebuilding).empty());
    EXPECT_TRUE(rebuilding);
    // The whole index is a count of 0, a newline and the # that ends the records, with no text
    // after it. An empty folder thus still has a valid cache, and the second load need not
    // rebuild.
    EXPECT_EQ(inflatedCache(dir, "animations"), std::string("0\n#"));
    EXPECT_TRUE(loadFolder("animations", &rebuilding).empty());
    EXPECT_FALSE(rebuilding);
}

TEST(FolderCacheMissing, MissingFolderGivesNoFilesAndWritesNothing) {
    TempDir dir;
    ScopedChdir chdir(dir.path());
    // Starts as true so that the false checked below must have been set by the call.
    char rebuilding = true;
    FolderCache c = initFolderCache("nothing", &rebuilding, acceptTxt, false);
    EXPECT_FALSE(rebuilding);
    EXPECT_EQ(c.numFiles, 0);
    EXPECT_EQ(getFileName(c, 0), nullptr);
    freeFolderCache(c);
    struct stat s;
    // stat must fail, which shows that opening a missing folder did not create it.
    EXPECT_NE(stat("nothing", &s), 0);
}

TEST_F(FolderCacheTest, FilesWhoseTextWasNeverAskedForAreLeftOutAndRebuildNextTime) {
    char rebuilding = false;
    FolderCache c = initFolderCache("objects", &rebuilding, acceptTxt, false);
    ASSERT_EQ(c.numFiles, 3);
    for (int i = 0; i < c.numFiles; i++) {
        delete[] getFileName(c, i);
        // Skips the text of one file, so the cache is written with two of the three names. The
        // next load finds that the names differ and rebuilds, and since it asks for every text,
        // the load after that is served from the cache.
        if (i != 1) {
            delete[] getFileContents(c, i);
        }
    }
    freeFolderCache(c);
    EXPECT_EQ(loadFolder("objects", &rebuilding), expected);
    EXPECT_TRUE(rebuilding);
    EXPECT_EQ(loadFolder("objects", &rebuilding), expected);
    EXPECT_FALSE(rebuilding);
}

// Damaged caches of every kind are rebuilt from the real files, never read past; ASan checks
// the "never read past".
TEST_F(FolderCacheTest, DamagedCachesAreRebuiltFromTheFiles) {
    // The format is a count, one line per file with name, offset and length, then # and the texts
    // joined together. The text of 1.txt takes 12 bytes from 0, the empty 10.txt has length 0 at
    // 12, and "second" takes 6 bytes from 12.
    const std::string goodIndex = "3\n1.txt 0 12\n10.txt 12 0\n2.txt 12 6\n#one\nline twosecond";
    std::string good = compressedCache(goodIndex);
    // Cuts off everything up to the second space, which leaves the compressed bytes for cases that
    // put a false header before them.
    std::string goodBody = good.substr(good.find(' ', good.find(' ') + 1) + 1);
    std::string hugeRaw = compressedCache(goodIndex);
    // Only the raw length is replaced; the body and its compressed length stay true. Deflate
    // cannot expand data by more than about 1032 to 1, so this length can be ruled out from the
    // header alone.
    hugeRaw.replace(0, hugeRaw.find(' '), "999999999");
    struct Case {
        const char *what;
        std::string bytes;
    };
    // The first cases damage the header or the compressed body. Those from "missing #" on inflate
    // correctly but hold a bad index. For example "1.txt 1 3" over the block "abc" ends at 1 + 3 =
    // 4, past its 3 bytes, and two values of 2147483647 have a sum that does not fit an int. The
    // name with a NUL passes its length of 12 because a plain literal would end at the NUL.
    const Case cases[] = {
        {"empty file", ""},
        {"header only", "44 30 "},
        {"no numbers", "abc def ghi"},
        {"zero lengths", "0 0 "},
        {"negative lengths", "-5 -7 xxxxxxxx"},
        {"truncated body", good.substr(0, good.size() / 2)},
        {"compressed length beyond the file",
         std::to_string(goodIndex.size()) + " 100000 " + goodBody},
        {"raw length beyond 1032 x compressed", hugeRaw},
        {"header number overflowing int", "99999999999999999999 5 xxxxx"},
        {"body not zlib", std::to_string(goodIndex.size()) + " 10 0123456789"},
        {"missing #", compressedCache("3\n1.txt 0 12\n10.txt 12 0\n2.txt 12 6\none")},
        {"negative count", compressedCache("-3\n#abc")},
        {"count beyond the records", compressedCache("9\n1.txt 0 1\n#a")},
        {"huge count", compressedCache("2147483647\n#")},
        {"record without a space", compressedCache("1\n1.txt\n#abc")},
        {"record without lengths", compressedCache("1\n1.txt \n#abc")},
        {"offset beyond the block", compressedCache("1\n1.txt 50 1\n#abc")},
        {"length beyond the block", compressedCache("1\n1.txt 1 3\n#abc")},
        {"negative offset", compressedCache("1\n1.txt -1 2\n#abc")},
        {"negative length", compressedCache("1\n1.txt 0 -2\n#abc")},
        {"offset plus length overflowing", compressedCache("1\n1.txt 2147483647 2147483647\n#a")},
        {"name with a NUL", compressedCache(std::string("1\n1\0x 0 1\n#a", 12))},
        {"index cut after the last number", compressedCache("1\n1.txt 0 1")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(dir.write("objects/cache.fcz", c.bytes));
        char rebuilding = false;
        EXPECT_EQ(loadFolder("objects", &rebuilding), expected);
        // The right files alone would not prove that the damage was noticed; the flag shows that
        // they came from a rebuild.
        EXPECT_TRUE(rebuilding);
        // The rebuilt cache is good again.
        EXPECT_EQ(loadFolder("objects", &rebuilding), expected);
        EXPECT_FALSE(rebuilding);
    }
}

TEST_F(FolderCacheTest, AHandMadeWellFormedCacheIsServed) {
    // Offsets need not follow the record order; texts are served from where they say.
    ASSERT_TRUE(dir.write("objects/cache.fcz",
                          compressedCache("3\n1.txt 6 12\n10.txt 0 0\n2.txt 0 6\n#secondone\n"
                                          "line two")));
    // "second" fills bytes 0 to 5 and the text of 1.txt the 12 from byte 6. The names match the
    // folder's, so the cache must be accepted as it stands, and the flag starts as true to show
    // that it gets cleared.
    char rebuilding = true;
    EXPECT_EQ(loadFolder("objects", &rebuilding), expected);
    EXPECT_FALSE(rebuilding);
}

TEST(FolderCacheProperty, CachedLoadEqualsRebuiltLoad) {
    // The fixed seed makes every run use the same folders, so a failing round can be repeated.
    std::mt19937 rng(12345);
    for (int round = 0; round < 8; round++) {
        SCOPED_TRACE(round);
        TempDir dir;
        ScopedChdir chdir(dir.path());
        mkdir("folder", 0755);
        // Gives 0 to 39 files, so an empty folder is possible too.
        int numFiles = (int)(rng() % 40);
        for (int i = 0; i < numFiles; i++) {
            std::string text;
            int length = (int)(rng() % 300);
            for (int k = 0; k < length; k++) {
                // Any byte but NUL and CR (text mode turns CR LF into LF).
                char b = (char)(1 + rng() % 255);
                text += (b == '\r') ? 'r' : b;
            }
            // Two files may draw the same name, and the later one then replaces the earlier. That
            // does no harm, because the test compares the two loads with each other and not with a
            // count.
            dir.write("folder/" + std::to_string(rng() % 100000) + ".txt", text);
        }
        char rebuilding = false;
        FileMap rebuilt = loadFolder("folder", &rebuilding);
        EXPECT_TRUE(rebuilding);
        FileMap cached = loadFolder("folder", &rebuilding);
        EXPECT_FALSE(rebuilding);
        EXPECT_EQ(cached, rebuilt);
    }
}

}  // namespace

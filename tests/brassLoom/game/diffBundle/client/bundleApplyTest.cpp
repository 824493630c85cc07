#include "brassLoom/game/diffBundle/client/bundleApply.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>

#include "tests/support/DiffBundleBytes.h"
#include "tests/support/TempDir.h"

namespace {

struct Applied {
    int result;
    char writeError;
    std::string printed;
};

Applied applyBytes(const std::string &inBody, char inWritesAllowed = true) {
    Applied a;
    testing::internal::CaptureStdout();
    a.result = applyDiffBundle((const unsigned char *)inBody.data(), (int)inBody.size(),
                               inWritesAllowed, &a.writeError);
    a.printed = testing::internal::GetCapturedStdout();
    return a;
}

int modeOf(const std::string &inName) {
    struct stat s;
    return stat(inName.c_str(), &s) == 0 ? (int)(s.st_mode & 07777) : -1;
}

bool present(const std::string &inName) {
    struct stat s;
    return lstat(inName.c_str(), &s) == 0;
}

std::string madeFolder(const TempDir &inDir, const std::string &inName) {
    mkdir(inDir.file(inName).c_str(), 0755);
    return inDir.file(inName);
}

// A game folder of its own inside a temporary folder, entered for the test.
class GameFolder : public testing::Test {
  protected:
    GameFolder() : mIn(madeFolder(mDir, "game")) {}
    ~GameFolder() override {
        for (int k = 0; k < bundleFileCallKinds; k++) {
            failBundleFileCall((BundleFileCall)k, 0);
        }
    }
    bool write(const std::string &inName, const std::string &inContent) {
        return mDir.write("game/" + inName, inContent);
    }
    std::string read(const std::string &inName) { return mDir.read("game/" + inName); }

    TempDir mDir;
    ScopedChdir mIn;
};

}  // namespace


TEST_F(GameFolder, ReplacesRemovesAndMakesWithTheModesKept) {
    ASSERT_TRUE(write("run.sh", "old script"));
    ASSERT_EQ(chmod("run.sh", 0751), 0);
    ASSERT_TRUE(write("gone.txt", "x"));
    ASSERT_TRUE(write("both.txt", "removed, then written"));
    ASSERT_TRUE(write("emptyDir/.keep", ""));
    ASSERT_EQ(unlink("emptyDir/.keep"), 0);
    ASSERT_TRUE(write("keptDir/inside.txt", "x"));
    ASSERT_TRUE(write("oldSub/x", "x"));

    BundleRecipe recipe;
    recipe.removedFiles = {"gone.txt", "both.txt", "never.txt", "keptDir"};
    recipe.removedDirectories = {"emptyDir", "keptDir", "oldSub"};
    recipe.newDirectories = {"sounds", "sounds/music"};
    recipe.files = {{"run.sh", "new script"},
                  {"sounds/music/a.ogg", "ogg"},
                  {"oneLevel/b.txt", "b"},
                  {"both.txt", "written"},
                  {"oldSub/y", "y"}};
    Applied a = applyBytes(bundleBytes(rawBundleData(recipe)));
    ASSERT_EQ(a.result, 1) << a.printed;
    EXPECT_FALSE(a.writeError);

    EXPECT_EQ(read("run.sh"), "new script");
    EXPECT_EQ(modeOf("run.sh"), 0751);
    EXPECT_EQ(read("sounds/music/a.ogg"), "ogg");
    EXPECT_EQ(read("oneLevel/b.txt"), "b");
    EXPECT_EQ(read("both.txt"), "written");
    EXPECT_FALSE(present("gone.txt"));
    EXPECT_FALSE(present("emptyDir"));
    // A listed directory that is not empty stays, and so does a directory the bundle writes into.
    EXPECT_EQ(read("keptDir/inside.txt"), "x");
    EXPECT_EQ(read("oldSub/y"), "y");

    // No backup and no temporary is left behind.
    for (const auto &entry : folderSnapshot(".")) {
        EXPECT_EQ(entry.first.find(".bak"), std::string::npos) << entry.first;
        EXPECT_EQ(entry.first.find("updateTemp"), std::string::npos) << entry.first;
    }
    EXPECT_FALSE(present("postRemoveList.txt"));
    EXPECT_NE(a.printed.find("Update complete"), std::string::npos);
}


TEST_F(GameFolder, AStaleBackupIsKeptAndTheFileOverwrittenWithoutANewOne) {
    ASSERT_TRUE(write("a.txt", "current"));
    ASSERT_TRUE(write("a.txt.bak", "stale"));
    ASSERT_TRUE(write("r.txt", "removed"));
    ASSERT_TRUE(write("r.txt.bak", "stale r"));
    BundleRecipe recipe;
    recipe.removedFiles = {"r.txt"};
    recipe.files = {{"a.txt", "new"}};
    Applied a = applyBytes(bundleBytes(rawBundleData(recipe)));
    ASSERT_EQ(a.result, 1) << a.printed;
    EXPECT_EQ(read("a.txt"), "new");
    EXPECT_EQ(read("a.txt.bak"), "stale");
    EXPECT_FALSE(present("r.txt"));
    EXPECT_EQ(read("r.txt.bak"), "stale r");
    EXPECT_NE(a.printed.find("Backup file a.txt.bak already exists, skipping move"),
              std::string::npos) << a.printed;
}


TEST_F(GameFolder, AFailureAtEachStepOfTheThirdFileRestoresEverything) {
    struct Case {
        const char *what;
        BundleFileCall call;
        int nth;
        // Instead of a failing call: a directory where the third file is, or a file where
        // its parent directory should be.
        const char *obstacle;
        const char *line;
    };
    // Renames: the removed file's backup first, then the three backups, then the three
    // temporaries into place.
    const Case cases[] = {
        {"third write", bundleWriteCall, 3, NULL, "Failed to write 5 bytes to file  c.txt"},
        {"third close", bundleCloseCall, 3, NULL, "Failed to close file c.txt"},
        {"third backup", bundleRenameCall, 4, NULL, "Moving backup to c.txt.bak failed"},
        {"third into place", bundleRenameCall, 7, NULL, "Failed to move the new c.txt"},
        {"a directory where the third file is", bundleWriteCall, 0, "c.txt/",
         "Failed to open file c.txt for writing"},
        {"a file where the third file's directory is", bundleWriteCall, 0, "sub",
         "Failed to open file sub/c.txt for writing"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ASSERT_TRUE(dir.write("a.txt", "old a"));
        ASSERT_TRUE(dir.write("b.txt", "old b"));
        ASSERT_TRUE(dir.write("r.txt", "to remove"));
        const char *third = "c.txt";
        if (c.obstacle != NULL && std::string(c.obstacle) == "c.txt/") {
            ASSERT_TRUE(dir.write("c.txt/inner", "a directory"));
        }
        else if (c.obstacle != NULL) {
            ASSERT_TRUE(dir.write("sub", "a plain file"));
            third = "sub/c.txt";
        }
        else {
            ASSERT_TRUE(dir.write("c.txt", "old c"));
        }
        ASSERT_EQ(chmod(dir.file("a.txt").c_str(), 0700), 0);
        ScopedChdir in(dir.path());
        std::map<std::string, std::string> before = folderSnapshot(".");

        BundleRecipe recipe;
        recipe.removedFiles = {"r.txt"};
        recipe.newDirectories = {"newDir"};
        recipe.files = {{"a.txt", "new a"}, {"b.txt", "new b"}, {third, "new c"}, {"d.txt", "d"}};
        failBundleFileCall(c.call, c.nth);
        Applied a = applyBytes(bundleBytes(rawBundleData(recipe)));
        failBundleFileCall(c.call, 0);

        EXPECT_EQ(a.result, -1);
        EXPECT_TRUE(a.writeError);
        EXPECT_EQ(folderSnapshot("."), before) << a.printed;
        EXPECT_NE(a.printed.find(c.line), std::string::npos) << a.printed;
        EXPECT_NE(a.printed.find("Ending update process"), std::string::npos) << a.printed;
    }
}


TEST_F(GameFolder, ALinkInsideThatPointsOutsideRefusesTheBundle) {
    ASSERT_TRUE(mDir.write("outside/victim.txt", "precious"));
    ASSERT_TRUE(mDir.write("outside/file.txt", "also precious"));
    ASSERT_EQ(symlink(mDir.file("outside").c_str(), "link"), 0);
    ASSERT_EQ(symlink(mDir.file("outside/file.txt").c_str(), "fileLink"), 0);
    ASSERT_TRUE(write("plain.txt", "plain"));
    std::map<std::string, std::string> outsideBefore = folderSnapshot(mDir.file("outside"));
    std::map<std::string, std::string> gameBefore = folderSnapshot(".");

    BundleRecipe viaFile;
    viaFile.files = {{"plain.txt", "new"}, {"link/victim.txt", "overwritten"}};
    BundleRecipe viaRemoval;
    viaRemoval.removedFiles = {"link/victim.txt"};
    BundleRecipe viaDirectory;
    viaDirectory.newDirectories = {"link/made"};
    BundleRecipe viaLastStep;
    viaLastStep.files = {{"fileLink", "through the link itself"}};
    for (const BundleRecipe &recipe : {viaFile, viaRemoval, viaDirectory, viaLastStep}) {
        Applied a = applyBytes(bundleBytes(rawBundleData(recipe)));
        EXPECT_EQ(a.result, -1);
        EXPECT_FALSE(a.writeError);
        EXPECT_NE(a.printed.find("symbolic link"), std::string::npos) << a.printed;
    }
    EXPECT_EQ(folderSnapshot(mDir.file("outside")), outsideBefore);
    EXPECT_EQ(folderSnapshot("."), gameBefore);
}


TEST_F(GameFolder, AnUndeletableBackupIsListedForTheNextStart) {
    ASSERT_TRUE(write("a.txt", "old a"));
    ASSERT_TRUE(write("b.txt", "old b"));
    BundleRecipe recipe;
    recipe.files = {{"a.txt", "new a"}, {"b.txt", "new b"}};
    failBundleFileCall(bundleRemoveCall, 2);
    Applied a = applyBytes(bundleBytes(rawBundleData(recipe)));
    ASSERT_EQ(a.result, 1) << a.printed;
    EXPECT_EQ(read("a.txt"), "new a");
    EXPECT_FALSE(present("a.txt.bak"));
    EXPECT_EQ(read("b.txt.bak"), "old b");
    EXPECT_EQ(read("postRemoveList.txt"), "b.txt.bak\n");
}


TEST_F(GameFolder, AParseFailureDumpsTheDataAndPlaybackWritesNothing) {
    Applied bad = applyBytes(bundleBytes("0 0 0 1 3 abc 99 short"));
    EXPECT_EQ(bad.result, -1);
    EXPECT_FALSE(bad.writeError);
    EXPECT_EQ(read("diffBundle_dump.raw"), "0 0 0 1 3 abc 99 short");
    ASSERT_EQ(unlink("diffBundle_dump.raw"), 0);

    // A directory where a new directory should be is the bundle's fault, not the folder's.
    ASSERT_TRUE(write("taken", "a file"));
    BundleRecipe clash;
    clash.newDirectories = {"fresh", "taken"};
    Applied clashed = applyBytes(bundleBytes(rawBundleData(clash)));
    EXPECT_EQ(clashed.result, -1);
    EXPECT_FALSE(clashed.writeError);
    EXPECT_NE(clashed.printed.find("Failed to make directory taken"), std::string::npos);
    EXPECT_FALSE(present("fresh"));
    ASSERT_EQ(unlink("diffBundle_dump.raw"), 0);

    std::map<std::string, std::string> before = folderSnapshot(".");
    BundleRecipe recipe;
    recipe.removedFiles = {"taken"};
    recipe.newDirectories = {"d"};
    recipe.files = {{"d/x.txt", "x"}};
    Applied played = applyBytes(bundleBytes(rawBundleData(recipe)), false);
    EXPECT_EQ(played.result, 1);
    EXPECT_EQ(folderSnapshot("."), before);
    // A bad bundle is still refused in playback, and nothing is dumped.
    EXPECT_EQ(applyBytes(bundleBytes("0 0 0 1 3 abc 99 short"), false).result, -1);
    EXPECT_FALSE(present("diffBundle_dump.raw"));
}

/*
 * Runs postUpdate in a temporary game folder and checks which backups named in postRemoveList.txt
 * it deletes and which it refuses. The first test writes the list by hand; the second lets
 * applyDiffBundle write it after a forced delete failure and has postUpdate finish the job. The
 * list and its names are relative, so each test changes into the game folder before the call.
 */
#include "gameSource/online/postUpdate.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "brassLoom/game/diffBundle/client/bundleApply.h"
#include "tests/support/DiffBundleBytes.h"
#include "tests/support/TempDir.h"

namespace {

bool present(const std::string &inPath) {
    // lstat does not follow links, so a symbolic link counts as present even when its target is
    // gone.
    struct stat s;
    return lstat(inPath.c_str(), &s) == 0;
}

}  // namespace

TEST(PostUpdateBackups, RemovesOnlyBackupsThatPassTheUpdateNameCheck) {
    TempDir dir;
    ASSERT_TRUE(dir.write("game/data.txt", "x"));
    ASSERT_TRUE(dir.write("game/ok.bak", "x"));
    ASSERT_TRUE(dir.write("game/back\\slash.bak", "x"));
    ASSERT_TRUE(dir.write("outside/secret.bak", "x"));
    ASSERT_EQ(symlink(dir.file("outside").c_str(), dir.file("game/link").c_str()), 0);
    ASSERT_TRUE(dir.write("game/postRemoveList.txt",
                          "data.txt\nok.bak\nback\\slash.bak\nlink/secret.bak\n./ok.bak\n"));

    ScopedChdir in(dir.file("game"));
    testing::internal::CaptureStdout();
    postUpdate();
    std::string printed = testing::internal::GetCapturedStdout();

    EXPECT_TRUE(present("data.txt"));
    EXPECT_FALSE(present("ok.bak"));
    EXPECT_TRUE(present("back\\slash.bak"));
    EXPECT_TRUE(present(dir.file("outside/secret.bak")));
    EXPECT_NE(printed.find("not a backup"), std::string::npos) << printed;
    EXPECT_NE(printed.find("symbolic link"), std::string::npos) << printed;
}


TEST(PostUpdateBackups, DeletesTheBackupAnUpdateCouldNotDelete) {
    TempDir dir;
    ScopedChdir in(dir.path());
    ASSERT_TRUE(dir.write("a.txt", "old"));
    BundleRecipe recipe;
    recipe.files = {{"a.txt", "new"}};
    std::string body = bundleBytes(rawBundleData(recipe));
    // The first removal is made to fail, so a.txt is replaced while a.txt.bak stays and is put on
    // the list. The setting goes back to 0 ahead of the ASSERT lines, which could leave the test
    // early.
    failBundleFileCall(bundleRemoveCall, 1);
    char writeError;
    testing::internal::CaptureStdout();
    int applied = applyDiffBundle((const unsigned char *)body.data(), (int)body.size(), true,
                                  &writeError);
    failBundleFileCall(bundleRemoveCall, 0);
    ASSERT_EQ(applied, 1);
    ASSERT_EQ(dir.read("postRemoveList.txt"), "a.txt.bak\n");

    postUpdate();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(dir.read("a.txt"), "new");
    EXPECT_FALSE(present("a.txt.bak"));
    EXPECT_FALSE(present("postRemoveList.txt"));
}

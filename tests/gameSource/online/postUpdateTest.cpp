/*
 * Feeds postUpdate hand-written removal lists and checks the files left on disk and the messages
 * printed. A plain backup inside the game folder goes, while a line that leaves the folder, passes
 * through a symbolic link or holds a zero byte is refused and the lines after it are still
 * handled. The list itself is deleted once no accepted line names something that still exists.
 */
#include "gameSource/online/postUpdate.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/support/TempDir.h"

namespace {

bool present(const std::string &inPath) {
    struct stat s;
    // stat follows links, so this answers for the target. The symbolic link test calls lstat
    // itself where the link matters and not what it points to.
    return stat(inPath.c_str(), &s) == 0;
}

}


TEST(PostUpdate, RemovesListedFilesAndSkipsUnsafeLines) {
    TempDir dir;
    // The game runs in a folder of its own, with a file beside it that a ".." line names.
    ASSERT_TRUE(dir.write("game/old.dat.bak", "x"));
    ASSERT_TRUE(dir.write("game/sub/gone.txt.bak", "x"));
    ASSERT_TRUE(dir.write("game/keep.txt", "x"));
    ASSERT_TRUE(dir.write("outside.txt", "x"));
    ASSERT_TRUE(dir.write("absolute.txt", "x"));
    // The first line ends in CR LF and must still match old.dat.bak. The blank line is reported,
    // and never/there.txt names nothing, which must not keep the list alive. The rest try to reach
    // a file through "..", or by an absolute path; sub/../keep.txt would end inside the game
    // folder and is refused all the same.
    std::string list =
        "old.dat.bak\r\n"
        "\n"
        "sub/gone.txt.bak\n"
        "never/there.txt\n"
        "../outside.txt\n"
        "sub/../keep.txt\n"
        "..\n" +
        dir.file("absolute.txt") + "\n";
    ASSERT_TRUE(dir.write("game/postRemoveList.txt", list));

    ScopedChdir in(dir.file("game"));
    testing::internal::CaptureStdout();
    postUpdate();
    std::string printed = testing::internal::GetCapturedStdout();

    EXPECT_FALSE(present("old.dat.bak"));
    EXPECT_FALSE(present("sub/gone.txt.bak"));
    // Removing the one file in sub leaves the empty folder in place.
    EXPECT_TRUE(present("sub"));
    EXPECT_TRUE(present("keep.txt"));
    EXPECT_TRUE(present("../outside.txt"));
    EXPECT_TRUE(present(dir.file("absolute.txt")));
    // Every listed file is gone (the refused lines name none), so the list goes too.
    EXPECT_FALSE(present("postRemoveList.txt"));

    EXPECT_NE(printed.find("empty line"), std::string::npos) << printed;
    EXPECT_NE(printed.find("../outside.txt"), std::string::npos) << printed;
    EXPECT_NE(printed.find("sub/../keep.txt"), std::string::npos) << printed;
    EXPECT_NE(printed.find(dir.file("absolute.txt")), std::string::npos) << printed;
}


TEST(PostUpdate, KeepsTheListWhileAListedFileRemains) {
    TempDir dir;
    ScopedChdir in(dir.path());

    // Without a list nothing happens.
    postUpdate();

    // A directory is never removed, so the list stays for the next start.
    ASSERT_TRUE(dir.write("folder.bak/inner.txt", "x"));
    ASSERT_TRUE(dir.write("a.txt.bak", "x"));
    // The last line has no line feed and must still be read: folder.bak is the entry that keeps
    // the list.
    ASSERT_TRUE(dir.write("postRemoveList.txt", "a.txt.bak\nfolder.bak"));
    testing::internal::CaptureStdout();
    postUpdate();
    testing::internal::GetCapturedStdout();

    EXPECT_FALSE(present("a.txt.bak"));
    EXPECT_TRUE(present("folder.bak/inner.txt"));
    EXPECT_TRUE(present("postRemoveList.txt"));
}


TEST(PostUpdate, NeverRemovesThroughASymbolicLink) {
    TempDir dir;
    ASSERT_TRUE(dir.write("outside/victim.bak", "x"));
    ASSERT_TRUE(dir.write("outside/target.txt.bak", "x"));
    ASSERT_TRUE(dir.write("game/real/plain.txt.bak", "x"));
    // A relative link target is resolved from the folder that holds the link. From game,
    // "../outside" is enough; the link inside game/real needs one more step up to reach the same
    // folder.
    ASSERT_EQ(symlink("../outside", dir.file("game/link").c_str()), 0);
    ASSERT_EQ(symlink("../../outside", dir.file("game/real/deep").c_str()), 0);
    ASSERT_EQ(symlink("../outside/target.txt.bak", dir.file("game/fileLink.bak").c_str()), 0);
    ASSERT_TRUE(dir.write("game/postRemoveList.txt",
                          "link/victim.bak\nreal/deep/victim.bak\nfileLink.bak\nreal/plain.txt.bak\n"));

    ScopedChdir in(dir.file("game"));
    testing::internal::CaptureStdout();
    postUpdate();
    std::string printed = testing::internal::GetCapturedStdout();

    EXPECT_TRUE(present("../outside/victim.bak"));
    EXPECT_TRUE(present("../outside/target.txt.bak"));
    struct stat s;
    EXPECT_EQ(lstat("fileLink.bak", &s), 0);
    // The rest of the list goes on, and the refused lines do not keep the list.
    EXPECT_FALSE(present("real/plain.txt.bak"));
    EXPECT_FALSE(present("postRemoveList.txt"));
    for (const char *line : {"link/victim.bak", "real/deep/victim.bak", "fileLink.bak"}) {
        EXPECT_NE(printed.find(std::string("\"") + line + "\" through a symbolic link"),
                  std::string::npos) << printed;
    }
}


TEST(PostUpdate, ALineWithAZeroByteIsSkippedAndTheLinesAfterItStillGo) {
    TempDir dir;
    ASSERT_TRUE(dir.write("first.bak", "x"));
    ASSERT_TRUE(dir.write("bad", "x"));
    ASSERT_TRUE(dir.write("after.bak", "x"));
    ASSERT_TRUE(dir.write("last.bak", "x"));
    // Read as a C string, the second line would end at the zero and name the existing file bad.
    // Taking sizeof(list) - 1 bytes keeps what follows the zero and drops just the terminator that
    // the compiler adds.
    const char list[] = "first.bak\nbad\0name.bak\nafter.bak\nlast.bak";
    ASSERT_TRUE(dir.write("postRemoveList.txt", std::string(list, sizeof(list) - 1)));

    ScopedChdir in(dir.path());
    testing::internal::CaptureStdout();
    postUpdate();
    std::string printed = testing::internal::GetCapturedStdout();

    EXPECT_FALSE(present("first.bak"));
    EXPECT_TRUE(present("bad"));
    EXPECT_FALSE(present("after.bak"));
    EXPECT_FALSE(present("last.bak"));
    EXPECT_FALSE(present("postRemoveList.txt"));
    EXPECT_NE(printed.find("zero byte"), std::string::npos) << printed;
}

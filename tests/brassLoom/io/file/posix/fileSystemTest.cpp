#include "brassLoom/io/file/fileSystem.h"
#include "brassLoom/io/file/posix/directoryEntryKind.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/support/TempDir.h"

// File systems that report no kinds give DT_UNKNOWN for every entry; links come as DT_LNK.
// Both must end in the kind a status query that follows links gives, whatever the entry is.
TEST(DirectoryEntryKind, UnknownKindsAndLinksAreSettledByAStatusQuery) {
    TempDir dir;
    ASSERT_TRUE(dir.write("file", "x"));
    ASSERT_TRUE(dir.write("sub/inner", "x"));
    ASSERT_EQ(symlink("sub", dir.file("linkToDir").c_str()), 0);
    ASSERT_EQ(symlink("file", dir.file("linkToFile").c_str()), 0);
    ASSERT_EQ(symlink("gone", dir.file("linkToNothing").c_str()), 0);
    int fd = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);

    struct Case { const char *name; bool isDirectory; };
    const Case cases[] = {
        {"file", false}, {"sub", true}, {"linkToDir", true}, {"linkToFile", false},
        {"linkToNothing", false}, {"missing", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ((bool)directoryEntryIsDirectory(fd, c.name, DT_UNKNOWN), c.isDirectory);
        EXPECT_EQ((bool)directoryEntryIsDirectory(fd, c.name, DT_LNK), c.isDirectory);
    }
    // A definite kind is taken as it comes, without asking again.
    EXPECT_TRUE(directoryEntryIsDirectory(fd, "missing", DT_DIR));
    EXPECT_FALSE(directoryEntryIsDirectory(fd, "sub", DT_REG));
    EXPECT_FALSE(directoryEntryIsDirectory(fd, "sub", DT_FIFO));
    close(fd);
}

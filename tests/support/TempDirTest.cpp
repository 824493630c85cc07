/*
 * Checks a round trip through a new subfolder, the empty result for a missing file, and the
 * removal at scope end.
 */
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(TempDir, WritesReadsAndRemovesItsFolder) {
    std::string path;
    {
        TempDir dir;
        path = dir.path();
        // The explicit length keeps the zero byte.
        ASSERT_TRUE(dir.write("a/b.txt", std::string("x\0y", 3)));
        EXPECT_EQ(dir.read("a/b.txt"), std::string("x\0y", 3));
        EXPECT_EQ(dir.read("missing"), "");
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

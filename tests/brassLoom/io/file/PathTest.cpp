/*
 * Checks how Path splits a string into steps and joins them again. A table runs through relative,
 * absolute and root-only strings, comparing the flag, the step count and the rebuilt string. The
 * second test builds paths from step arrays, appends to them and queries the root helpers.
 */
#include "brassLoom/io/file/Path.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>

namespace {

// The returned array is freed here. Comparing with strlen shows that the reported length excludes
// the terminating zero.
std::string pathStringOf(Path &inPath) {
    int length = -1;
    char *s = inPath.getPathString(&length);
    std::string result(s, length);
    EXPECT_EQ(result.size(), strlen(s));
    delete [] s;
    return result;
}

}


TEST(Path, ParsesStringsIntoSteps) {
    struct Case { const char *text; bool absolute; int numSteps; const char *pathString; };
    // Each step is followed by a delimiter, so "a//b" has the steps "a", "" and "b" and comes back
    // as "a//b/".
    const Case cases[] = {
        {"graphics",      false, 1, "graphics/"},
        {"a/b/",          false, 2, "a/b/"},       // trailing delimiters dropped
        {"a///",          false, 1, "a/"},
        {"a//b",          false, 3, "a//b/"},      // empty step kept
        {"/a",            true,  1, "/a/"},
        {"",              false, 0, ""},
        {"/",             true,  0, "/"},          // the root alone
        {"/usr/lib",      true,  2, "/usr/lib/"},
        {"/usr/lib//",    true,  2, "/usr/lib/"},
        {"caf\xE9/x y",   false, 2, "caf\xE9/x y/"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Path p(c.text);
        EXPECT_EQ((bool)p.isAbsolute(), c.absolute);
        EXPECT_EQ(p.getNumSteps(), c.numSteps);
        EXPECT_EQ(pathStringOf(p), c.pathString);
    }
}


TEST(Path, StepsAppendAndRoots) {
    const char *steps[] = {"settings", "sub"};
    Path relative(steps, 2, false);
    EXPECT_EQ(pathStringOf(relative), "settings/sub/");

    // append returns a new Path, which the caller deletes.
    Path *longer = relative.append("deeper");
    EXPECT_EQ(pathStringOf(*longer), "settings/sub/deeper/");
    EXPECT_FALSE(longer->isAbsolute());
    delete longer;
    // The original is unchanged.
    EXPECT_EQ(pathStringOf(relative), "settings/sub/");

    // Absolute without a root string falls back to the platform root.
    Path absolute(steps, 1, true);
    EXPECT_EQ(pathStringOf(absolute), "/settings/");
    // The root must carry over to the longer path.
    Path *child = absolute.append("x");
    EXPECT_EQ(pathStringOf(*child), "/settings/x/");
    delete child;

    EXPECT_EQ(Path::getDelimeter(), '/');
    EXPECT_TRUE(Path::isRoot("/"));
    EXPECT_FALSE(Path::isRoot("/a"));
    EXPECT_FALSE(Path::isRoot(""));
    EXPECT_EQ(Path::extractRoot("a/b"), (char *)NULL);
    // Unlike the NULL for a relative path, this is an array the caller frees.
    char *root = Path::extractRoot("/a/b");
    EXPECT_STREQ(root, "/");
    delete [] root;
}

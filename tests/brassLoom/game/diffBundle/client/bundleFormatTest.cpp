#include "brassLoom/game/diffBundle/client/bundleFormat.h"

#include <gtest/gtest.h>

#include <string>

#include "brassLoom/game/diffBundle/client/bundleNames.h"
#include "tests/support/DiffBundleBytes.h"

namespace {

struct Parsed {
    BundlePlan *plan;
    std::string dumped;
    std::string printed;
};

Parsed parse(const std::string &inBody) {
    Parsed p;
    unsigned char *raw;
    int rawLength;
    testing::internal::CaptureStdout();
    p.plan = parseDiffBundle((const unsigned char *)inBody.data(), (int)inBody.size(), &raw,
                             &rawLength);
    p.printed = testing::internal::GetCapturedStdout();
    if (raw != NULL) {
        p.dumped.assign((const char *)raw, (size_t)rawLength);
    }
    delete[] raw;
    return p;
}

std::string contentOf(BundlePlan *inPlan, int inIndex) {
    BundleFile *f = inPlan->files.getElement(inIndex);
    return std::string((const char *)inPlan->rawData + f->contentOffset, f->contentLength);
}

}  // namespace


TEST(BundleFormat, ReadsEveryListAndTheContents) {
    BundleRecipe recipe;
    recipe.removedFiles = {"old.txt", "objects/9.txt"};
    recipe.removedDirectories = {"oldDir"};
    recipe.newDirectories = {"newDir", "newDir/inner"};
    recipe.files = {{"newDir/inner/a.txt", "alpha"}, {"empty.txt", ""}, {"b", "two\nlines"}};
    Parsed p = parse(bundleBytes(rawBundleData(recipe)));
    ASSERT_NE(p.plan, nullptr) << p.printed;
    ASSERT_EQ(p.plan->removedFiles.size(), 2);
    EXPECT_STREQ(p.plan->removedFiles.getElementDirect(1), "objects/9.txt");
    ASSERT_EQ(p.plan->removedDirectories.size(), 1);
    ASSERT_EQ(p.plan->newDirectories.size(), 2);
    EXPECT_STREQ(p.plan->newDirectories.getElementDirect(1), "newDir/inner");
    ASSERT_EQ(p.plan->files.size(), 3);
    EXPECT_STREQ(p.plan->files.getElement(0)->name, "newDir/inner/a.txt");
    EXPECT_EQ(contentOf(p.plan, 0), "alpha");
    EXPECT_EQ(contentOf(p.plan, 1), "");
    EXPECT_EQ(contentOf(p.plan, 2), "two\nlines");
    freeBundlePlan(p.plan);

    // Numbers may be signed and follow white space; the separator's value is not looked at.
    std::string raw = " +0X\t0X0X1X1XfX3Xabc";
    Parsed odd = parse(bundleBytes(raw));
    ASSERT_NE(odd.plan, nullptr) << odd.printed;
    EXPECT_EQ(contentOf(odd.plan, 0), "abc");
    freeBundlePlan(odd.plan);
}


TEST(BundleFormat, RefusesBadHeadersWithoutADump) {
    std::string good = bundleBytes(rawBundleData(BundleRecipe()));
    std::string zlib = good.substr(good.find(' ', good.find(' ') + 1) + 1);
    std::string corrupt = zlib;
    corrupt[corrupt.size() / 2] ^= 0x55;
    struct Case { const char *what; std::string body; const char *line; };
    const Case cases[] = {
        {"empty", "", "Failed to parse diff bundle"},
        {"raw size 0", "0 " + std::to_string(zlib.size()) + " " + zlib, "Failed to parse diff bundle"},
        {"raw size -1", "-1 " + std::to_string(zlib.size()) + " " + zlib, "Failed to parse diff bundle"},
        {"compressed size 0", "8 0 " + zlib, "Failed to parse diff bundle"},
        {"compressed size past the rest", "8 " + std::to_string(zlib.size() + 1) + " " + zlib,
         "Failed to parse diff bundle"},
        {"no numbers", "eight bytes", "Failed to parse diff bundle"},
        {"past int", "99999999999 5 abcde", "Failed to parse diff bundle"},
        {"raw beyond the cap", "268435457 300000 " + std::string(300000, 'x'), "Failed to parse diff bundle"},
        {"raw beyond 1032 times", "1033 1 x", "Failed to parse diff bundle"},
        {"corrupt zlib", "8 " + std::to_string(corrupt.size()) + " " + corrupt,
         "Failed to decompress diff bundle"},
        {"raw size too large", bundleBytes(rawBundleData(BundleRecipe()), 9),
         "Failed to decompress diff bundle"},
        {"raw size too small", bundleBytes(rawBundleData(BundleRecipe()), 7),
         "Failed to decompress diff bundle"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Parsed p = parse(c.body);
        EXPECT_EQ(p.plan, nullptr);
        EXPECT_EQ(p.dumped, "");
        EXPECT_NE(p.printed.find(c.line), std::string::npos) << p.printed;
    }
}


TEST(BundleFormat, RefusesBadDataAndHandsItBackForTheDump) {
    struct Case { const char *what; std::string raw; const char *line; };
    const Case cases[] = {
        {"removed file count negative", "-1 0 0 0 ", "removed file count"},
        {"removed file count huge", "2147483647 0 0 0 ", "removed file count"},
        {"removed file count missing", "x", "removed file count"},
        {"removed name past the end", "1 9 abc", "removed file name length"},
        {"removed name length negative", "1 -3 abc 0 0 0 ", "removed file name length"},
        {"removed dir count", "0 -2 0 0 ", "removed dir count"},
        {"removed dir name", "0 1 0  0 0 ", "removed dir name length"},
        {"dir count", "0 0 99999 ", "dir count"},
        {"dir name", "0 0 1 5 ab", "directory name length"},
        {"file count", "0 0 0 -1 ", "file count"},
        {"file name", "0 0 0 1 xyz", "file name length"},
        {"file size missing", "0 0 0 1 1 a ", "file size"},
        {"file size negative", "0 0 0 1 1 a -1 ", "file size"},
        {"content past the end", "0 0 0 1 1 a 10 abc", "file size"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Parsed p = parse(bundleBytes(c.raw));
        EXPECT_EQ(p.plan, nullptr);
        EXPECT_EQ(p.dumped, c.raw);
        EXPECT_NE(p.printed.find(c.line), std::string::npos) << p.printed;
    }
}


TEST(BundleFormat, RefusesEveryBadNameInEveryList) {
    const std::string badNames[] = {
        "/etc/passwd", "..", ".", "a/../b", "a/./b", "a//b", "a/", "../x", "a\\b",
        std::string("a\0b", 3), "a\x01" "b", "a\nb", "a\x7f", "tab\there", std::string(4097, 'n'),
    };
    for (const std::string &name : badNames) {
        for (int list = 0; list < 4; list++) {
            SCOPED_TRACE(testing::Message() << "list " << list << " name "
                                            << name.substr(0, 20));
            BundleRecipe recipe;
            if (list == 0) recipe.removedFiles = {name};
            if (list == 1) recipe.removedDirectories = {name};
            if (list == 2) recipe.newDirectories = {name};
            if (list == 3) recipe.files = {{name, "x"}};
            Parsed p = parse(bundleBytes(rawBundleData(recipe)));
            EXPECT_EQ(p.plan, nullptr);
        }
    }
    // An empty name is a length of 0.
    Parsed empty = parse(bundleBytes("1 0  0 0 0 "));
    EXPECT_EQ(empty.plan, nullptr);

    // Names as long as allowed, and the odd characters a game file may have, pass.
    const char *why = NULL;
    std::string longest(maxBundleNameLength, 'n');
    EXPECT_TRUE(isBundleNameAcceptable(longest.data(), (int)longest.size(), &why));
    std::string odd = "a b/c..d/.e/\xc3\xa9.txt";
    EXPECT_TRUE(isBundleNameAcceptable(odd.data(), (int)odd.size(), &why));
    EXPECT_FALSE(isBundleNameAcceptable("a/..", 4, &why));
    EXPECT_NE(why, nullptr);
}

// The banks loaded from the project's own content, written as text, against the committed
// golden text: a change meant to leave every record, list and map as it was (a faster reader,
// an index, fewer allocations) must leave the text unchanged, cold and from the caches. When
// the content itself changes, write the golden text anew with the bankDump tool:
//     xvfb-run -a build/test/tests/bankDump DATA_COPY tests/gameSource/content/golden/dataBanks.txt
// on a copy of data/ holding sprites, sounds, objects, categories, transitions and
// reverbImpulseResponse.aiff.

#include "tests/support/BankDump.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/GLTestWindow.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The first line where the two texts differ, for a readable failure.
std::string firstDifference(const std::string &inExpected, const std::string &inActual) {
    std::istringstream expected(inExpected);
    std::istringstream actual(inActual);
    std::string e, a;
    for (int line = 1;; line++) {
        bool moreE = (bool)std::getline(expected, e);
        bool moreA = (bool)std::getline(actual, a);
        if (!moreE && !moreA) {
            return "none";
        }
        if (!moreE || !moreA || e != a) {
            return "line " + std::to_string(line) + "\nexpected: " + (moreE ? e : "(end)") +
                   "\nactual:   " + (moreA ? a : "(end)");
        }
    }
}

TEST(BankDump, ProjectContentLoadsToTheGoldenState) {
    GLTestWindow window(64, 64);
    ASSERT_TRUE(window.isOpen()) << window.error();
    TempDir dir;
    for (const char *folder : {"sprites", "sounds", "objects", "categories", "transitions"}) {
        fs::copy(sourcePath(std::string("data/") + folder), dir.file(folder),
                 fs::copy_options::recursive);
    }
    fs::copy_file(sourcePath("data/reverbImpulseResponse.aiff"),
                  dir.file("reverbImpulseResponse.aiff"));
    std::ifstream in(sourcePath("tests/gameSource/content/golden/dataBanks.txt"),
                     std::ios::binary);
    std::ostringstream read;
    read << in.rdbuf();
    std::string golden = read.str();
    ASSERT_FALSE(golden.empty());
    ScopedChdir chdir(dir.path());
    // The first load rebuilds every cache, the second reads them.
    for (const char *load : {"cold", "from the caches"}) {
        SCOPED_TRACE(load);
        loadContentBanks(true, true);
        std::string dump = dumpContentBanks();
        freeContentBanks(true, true);
        EXPECT_TRUE(dump == golden) << firstDifference(golden, dump);
    }
}

}  // namespace

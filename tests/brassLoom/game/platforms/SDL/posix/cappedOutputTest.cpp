/*
 * Checks that a stream from openCappedOutput passes bytes to the file up to its limit, then adds
 * one note and drops the rest. Each case writes numbered lines, closes the stream and compares the
 * file with the same lines built in memory.
 */
#include "brassLoom/game/platforms/SDL/cappedOutput.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/TempDir.h"

namespace {

std::string contentsOf(const std::string &inPath) {
    std::ifstream in(inPath);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(CappedOutput, WritesUpToTheLimitThenOneNoteThenNothing) {
    struct Case {
        const char *name;
        // Counted in bytes, not lines: 95 keeps nine whole lines and 5 bytes of the tenth.
        long long cap;
        int lines;
        size_t kept;  // bytes of the lines that reach the file
        bool noted;
    };
    // Ten-byte lines.
    const Case cases[] = {
        {"under the cap", 100, 5, 50, false},
        {"exactly at the cap", 100, 10, 100, false},
        {"past the cap, cut inside a line", 95, 30, 95, true},
        {"no room at all", 0, 3, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string path = dir.file("out.txt");
        FILE *file = fopen(path.c_str(), "w");
        ASSERT_NE(file, nullptr);
        CappedOutput state;
        FILE *capped = openCappedOutput(&state, file, c.cap);
        ASSERT_NE(capped, nullptr);
        // Line buffering hands over each line at its newline, so the limit is met across many
        // small writes.
        setvbuf(capped, NULL, _IOLBF, BUFSIZ);
        for (int i = 0; i < c.lines; i++) {
            // Writing past the cap must still look successful to the caller.
            EXPECT_GT(fprintf(capped, "line %04d\n", i), 0);
        }
        // The file is read right after this, so closing must have flushed everything to it.
        EXPECT_EQ(fclose(capped), 0);
        std::string written = contentsOf(path);
        std::string lines;
        for (int i = 0; i < c.lines; i++) {
            char line[32];
            snprintf(line, sizeof(line), "line %04d\n", i);
            lines += line;
        }
        EXPECT_EQ(written.substr(0, c.kept), lines.substr(0, c.kept));
        size_t note = written.find("size limit");
        EXPECT_EQ(note != std::string::npos, c.noted) << written;
        if (c.noted) {
            EXPECT_EQ(written.find("size limit", note + 1), std::string::npos);
            // Allows the note fewer than 100 bytes beyond the kept ones.
            EXPECT_LT(written.size(), c.kept + 100);
        }
        else {
            EXPECT_EQ(written, lines);
        }
    }
}

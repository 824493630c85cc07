/*
 * Tests the static logging front end, which passes messages to one installed log object, and the
 * log that prints to standard output. The fixture installs a file log in a fresh folder, the tests
 * call the static functions, and the file is then read back and reduced to level, logger name and
 * message. The installed log and its level outlive a single test, so the fixture sets both at the
 * start and swaps the log out at the end.
 */
#include "brassLoom/util/log/AppLog.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "brassLoom/system/Time.h"
#include "brassLoom/util/log/FileLog.h"
#include "brassLoom/util/log/PrintLog.h"
#include "brassLoom/util/log/threadPrintF.h"
#include "tests/support/TempDir.h"
#include "tests/support/fileLines.h"
#include "tests/support/logLines.h"

namespace {

// The level, logger name and message of each line; the date part is checked by FileLogTest.
std::vector<std::string> summaries(const std::vector<std::string> &inLines) {
    std::vector<std::string> out;
    for (const std::string &line : inLines) {
        LogLineParts parts;
        if (parseLogLine(line, &parts)) {
            out.push_back(std::to_string(parts.level) + " " + parts.logger + " " + parts.message);
        } else {
            // Kept in the result instead of dropped, so that a malformed line shows up in the
            // failed comparison.
            out.push_back("BAD: " + line);
        }
    }
    return out;
}

// Installs a FileLog in a fresh folder and puts a PrintLog back afterwards.
class AppLogTest : public ::testing::Test {
    protected:
        AppLogTest() : mChdir(mDir.path()) {
            AppLog::setLog(new PrintLog());
            // Must come before the file log is installed: a new log takes over the current level,
            // which an earlier test may have left at another value.
            AppLog::setLoggingLevel(Log::TRACE_LEVEL);
            mLog = new FileLog("log.txt", 3600);
            AppLog::setLog(mLog);
        }
        // Runs before mChdir and mDir are destroyed, so the file log is replaced while its folder
        // still exists. The test does not delete mLog itself, as the installed log belongs to
        // AppLog.
        ~AppLogTest() { AppLog::setLog(new PrintLog()); }

        // The log is still open when this reads the file, so it relies on each line being written
        // out as it is logged.
        std::vector<std::string> written() { return summaries(readLines(mDir.file("log.txt"))); }

        TempDir mDir;
        ScopedChdir mChdir;
        FileLog *mLog;
};

// Each level has three forms: a plain string, a format with arguments, and a logger name followed
// by a format. The first two log under the name "general".
TEST_F(AppLogTest, FormsWriteAtTheirLevels) {
    AppLog::criticalError("c1");
    AppLog::criticalErrorF("c%d", 2);
    AppLog::criticalError("boot", "c%d", 3);
    AppLog::error("e");
    AppLog::errorF("e%s", "F");
    AppLog::error("net", "e%s", "N");
    AppLog::warning("w");
    AppLog::warningF("w%d", 1);
    AppLog::warning("ui", "w");
    AppLog::info("i");
    AppLog::infoF("i%c", '!');
    AppLog::info("web", "i");
    AppLog::detail("d");
    AppLog::detailF("d%d", 0);
    AppLog::detail("gl", "d");
    AppLog::trace("t");
    AppLog::traceF("t%d", 0);
    AppLog::trace("x", "t");

    EXPECT_EQ(written(), (std::vector<std::string>{
                             "1 general c1", "1 general c2", "1 boot c3",
                             "2 general e", "2 general eF", "2 net eN",
                             "3 general w", "3 general w1", "3 ui w",
                             "4 general i", "4 general i!", "4 web i",
                             "5 general d", "5 general d0", "5 gl d",
                             "6 general t", "6 general t0", "6 x t"}));
}

TEST_F(AppLogTest, OneStringFormsWriteOutsideTextLiterally) {
    // If the one-string form took this as a format, the conversions would read arguments that were
    // not passed, and %n would even write through one.
    const char *outside = "player 100% %s %n %d";
    AppLog::info(outside);
    AppLog::error(outside);
    AppLog::criticalError(outside);
    EXPECT_EQ(written(), (std::vector<std::string>{"4 general player 100% %s %n %d",
                                                   "2 general player 100% %s %n %d",
                                                   "1 general player 100% %s %n %d"}));
}

TEST_F(AppLogTest, SetLogCarriesLevelOverAndKeepsSameLog) {
    AppLog::setLoggingLevel(Log::DETAIL_LEVEL);
    AppLog::trace("dropped");
    AppLog::detail("kept");

    // Installing the same log again must not delete it; it keeps its own level.
    AppLog::setLog(mLog);
    EXPECT_EQ(AppLog::getLog(), mLog);
    EXPECT_EQ(AppLog::getLoggingLevel(), Log::DETAIL_LEVEL);
    AppLog::getLog()->logPrintf(Log::INFO_LEVEL, "direct %d", 1);

    // A new log inherits the level.
    FileLog *other = new FileLog("other.txt", 3600);
    // mLog must not be used after this call, because the log it points to has been replaced.
    AppLog::setLog(other);
    EXPECT_EQ(other->getLoggingLevel(), Log::DETAIL_LEVEL);
    AppLog::setLoggingLevel(Log::DEACTIVATE_LEVEL);
    AppLog::criticalError("silenced");

    // The silenced message is in neither file: the level was changed on the log installed at that
    // moment, which writes to other.txt.
    EXPECT_EQ(written(), (std::vector<std::string>{"5 general kept", "4 general direct 1"}));
    EXPECT_TRUE(readLines(mDir.file("other.txt")).empty());
}

TEST(PrintLogTest, PrintsLinesToStandardOutput) {
    PrintLog log;
    // The first reading of the time prints the epoch; keep that out of captured output.
    Time::timeSec();
    EXPECT_EQ(log.getLoggingLevel(), Log::TRACE_LEVEL);
    testing::internal::CaptureStdout();
    log.logString(Log::TRACE_LEVEL, "value %d", 5);
    log.logString("named", Log::ERROR_LEVEL, "%s", "text");
    // Level 2 lets errors and critical errors through; a warning is level 3 and is dropped.
    log.setLoggingLevel(Log::ERROR_LEVEL);
    log.logString(Log::WARNING_LEVEL, "dropped");
    int count = threadPrintF("raw %d\n", 12);
    std::string printed = testing::internal::GetCapturedStdout();

    // The return value counts characters as printf does: "raw 12" is 6, and the newline makes 7.
    EXPECT_EQ(count, 7);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = printed.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(printed.substr(start, end - start));
    }
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "raw 12");
    // The raw line has no level or date, so it is taken off before the rest are parsed as log
    // lines.
    lines.pop_back();
    EXPECT_EQ(summaries(lines), (std::vector<std::string>{"6 general value 5", "2 named text"}));
}

}  // namespace

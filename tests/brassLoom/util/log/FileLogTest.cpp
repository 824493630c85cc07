/*
 * Tests a log that appends formatted, dated lines to a file and moves the file to a ".backup" name
 * once it has been open longer than a given interval. The fixture runs each test in a fresh folder
 * and replaces the log's clock with one the tests set by hand, so rotation needs no waiting. Most
 * tests log a few lines, read the file back through readLog, and compare the parsed parts. Others
 * cover the fallback file, echoing to standard output, failed formatting and writing from several
 * threads.
 */
#include "brassLoom/util/log/FileLog.h"

#include <stdio.h>
#include <wchar.h>

#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "brassLoom/util/log/AppLog.h"
#include "brassLoom/util/log/logClock.h"
#include "tests/support/TempDir.h"
#include "tests/support/fileLines.h"
#include "tests/support/logLines.h"

namespace {

// "L4 | Sun Dec 27 13:49:05 2026 (123 ms) | general | message", with a well-formed date.
bool parseDatedLogLine(const std::string &inLine, LogLineParts *outParts) {
    return parseLogLine(inLine, outParts) && isLogDate(outParts->date);
}

struct Line {
    int level;
    std::string logger;
    std::string message;
};

// Every line of the file, parsed; a line that does not have the log's format fails the test.
// Empty lines (left by messages that end in a newline) are skipped.
std::vector<Line> readLog(const std::string &inPath) {
    std::vector<Line> parsed;
    for (const std::string &text : readLines(inPath)) {
        if (text.empty()) {
            continue;
        }
        LogLineParts parts;
        if (!parseDatedLogLine(text, &parts)) {
            // ADD_FAILURE marks the test as failed without leaving the function, which an ASSERT
            // could not do in a function that returns a value. The remaining lines are still read.
            ADD_FAILURE() << "not a log line: " << text;
            continue;
        }
        parsed.push_back({parts.level, parts.logger, parts.message});
    }
    return parsed;
}

std::vector<std::string> messagesOf(const std::vector<Line> &inLines) {
    std::vector<std::string> messages;
    for (const Line &l : inLines) {
        messages.push_back(l.message);
    }
    return messages;
}

// At file level because the clock is installed as a plain function, which cannot carry state of
// its own. Assigning here moves the time for the log.
timeSec_t sFakeNow = 0;
timeSec_t fakeClock() {
    return sFakeNow;
}

class FileLogTest : public ::testing::Test {
    protected:
        FileLogTest() : mChdir(mDir.path()) {
            // The first reading of the time prints the epoch; keep that out of captured output.
            Time::timeSec();
            // Set before a test body creates its log, so the opening time is known to be 1000.
            sFakeNow = 1000;
            setLogClock(fakeClock);
        }
        // Takes fakeClock out again, so that it does not stay installed for tests that follow.
        ~FileLogTest() { setLogClock(NULL); }

        TempDir mDir;
        ScopedChdir mChdir;
};

TEST_F(FileLogTest, WritesLinesInLogFormat) {
    FileLog log("log.txt", 3600);
    log.logString(Log::INFO_LEVEL, "plain %d", 7);
    log.logString("network", Log::ERROR_LEVEL, "%s failed", "lookup");
    log.logPrintf(Log::WARNING_LEVEL, "ends with newline\n");
    // Much longer than a usual line, and the "!" after it shows that the end was not cut off.
    std::string longText(5000, 'x');
    log.logString(Log::DETAIL_LEVEL, "%s!", longText.c_str());

    std::vector<std::string> raw = readLines(mDir.file("log.txt"));
    std::vector<Line> lines = readLog(mDir.file("log.txt"));
    // Four messages give five raw lines, because the third message brings a newline of its own.
    ASSERT_EQ(raw.size(), 5u);
    EXPECT_EQ(raw[3], "");  // the message's own newline leaves an empty line
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].level, 4);
    EXPECT_EQ(lines[0].logger, "general");
    EXPECT_EQ(lines[0].message, "plain 7");
    EXPECT_EQ(lines[1].level, 2);
    EXPECT_EQ(lines[1].logger, "network");
    EXPECT_EQ(lines[1].message, "lookup failed");
    EXPECT_EQ(lines[2].message, "ends with newline");
    EXPECT_EQ(lines[3].message, longText + "!");
}

TEST_F(FileLogTest, LevelFilterWritesOnlyLinesAtOrBelowLevel) {
    for (int logLevel = Log::DEACTIVATE_LEVEL; logLevel <= Log::TRACE_LEVEL; logLevel++) {
        SCOPED_TRACE(logLevel);
        // One file per level, since a log appends to a file that already exists.
        std::string name = "level" + std::to_string(logLevel) + ".txt";
        FileLog log(name.c_str(), 3600);
        log.setLoggingLevel(logLevel);
        EXPECT_EQ(log.getLoggingLevel(), logLevel);
        for (int lineLevel = Log::CRITICAL_ERROR_LEVEL; lineLevel <= Log::TRACE_LEVEL;
             lineLevel++) {
            log.logString(lineLevel, "at %d", lineLevel);
        }
        std::vector<std::string> expected;
        // At level 3 the file should hold "at 1", "at 2" and "at 3". A level below 1 makes this
        // loop run zero times, so no line is expected.
        for (int lineLevel = 1; lineLevel <= logLevel; lineLevel++) {
            expected.push_back("at " + std::to_string(lineLevel));
        }
        EXPECT_EQ(messagesOf(readLog(mDir.file(name))), expected);
    }
}

TEST_F(FileLogTest, RotatesAfterMoreThanIntervalSinceOpening) {
    FileLog log("log.txt", 3600);
    log.logString(Log::INFO_LEVEL, "opened");
    // Exactly 3600 seconds have passed, which is not more than the interval, so there is no backup
    // yet.
    sFakeNow = 1000 + 3600;
    log.logString(Log::INFO_LEVEL, "at exactly the interval");
    EXPECT_FALSE(std::ifstream(mDir.file("log.txt.backup")).good());

    sFakeNow = 1000 + 3601;
    log.logString(Log::INFO_LEVEL, "one second later");
    // The line that triggers the rotation is written first and the file is moved afterwards. That
    // is why it ends up in the backup and log.txt is left empty.
    EXPECT_EQ(messagesOf(readLog(mDir.file("log.txt.backup"))),
              (std::vector<std::string>{"opened", "at exactly the interval",
                                        "one second later"}));
    EXPECT_EQ(mDir.read("log.txt"), "");

    // The next interval counts from the rotation, and the old backup is replaced.
    log.logString(Log::INFO_LEVEL, "after rotation");
    // Time goes from 4601 to 8202, again 3601 seconds. If the interval still counted from the
    // opening at 1000, the line "after rotation" would have caused a rotation by itself, and the
    // backup below would hold only the second message.
    sFakeNow += 3601;
    log.logString(Log::INFO_LEVEL, "second rotation");
    EXPECT_EQ(messagesOf(readLog(mDir.file("log.txt.backup"))),
              (std::vector<std::string>{"after rotation", "second rotation"}));
    log.logString(Log::INFO_LEVEL, "fresh");
    EXPECT_EQ(messagesOf(readLog(mDir.file("log.txt"))), (std::vector<std::string>{"fresh"}));
}

TEST_F(FileLogTest, AppendsToExistingFile) {
    ASSERT_TRUE(mDir.write("log.txt", "earlier run\n"));
    {
        FileLog log("log.txt", 3600);
        log.logString(Log::INFO_LEVEL, "this run");
    }
    // Read raw, because the line from the earlier run does not have the log's format and readLog
    // would report it as a failure.
    std::vector<std::string> raw = readLines(mDir.file("log.txt"));
    ASSERT_EQ(raw.size(), 2u);
    EXPECT_EQ(raw[0], "earlier run");
}

TEST_F(FileLogTest, UnopenableFileFallsBackToDefaultLog) {
    testing::internal::CaptureStdout();
    {
        // The folder does not exist, so the file cannot be opened. The fallback name is relative
        // as well and lands in the test's own folder.
        FileLog log("missingFolder/log.txt", 3600);
        log.logString(Log::INFO_LEVEL, "kept");
    }
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed,
              "Log file missingFolder/log.txt failed to open.\n"
              "Writing log to default file:  default.log\n");
    EXPECT_EQ(messagesOf(readLog(mDir.file("default.log"))), (std::vector<std::string>{"kept"}));
}

TEST_F(FileLogTest, PrintOutNextMessageEchoesOnlyTheNextWrittenLine) {
    FileLog log("log.txt", 3600);
    log.setLoggingLevel(Log::WARNING_LEVEL);
    testing::internal::CaptureStdout();
    log.printOutNextMessage();
    // A line dropped by the level must not use up the pending echo; the next line that is written
    // gets it.
    log.logString(Log::DETAIL_LEVEL, "dropped by level");
    log.logString(Log::WARNING_LEVEL, "echoed");
    log.logString(Log::WARNING_LEVEL, "not echoed");
    // Unlike the single echo, which prints the complete log line, this mode prints the bare
    // message. The two checks on echoed below differ for that reason.
    log.printAllMessages(true);
    log.logString(Log::ERROR_LEVEL, "plain echo");
    std::string printed = testing::internal::GetCapturedStdout();

    std::vector<std::string> echoed;
    size_t start = 0;
    for (size_t end; (end = printed.find('\n', start)) != std::string::npos; start = end + 1) {
        echoed.push_back(printed.substr(start, end - start));
    }
    ASSERT_EQ(echoed.size(), 2u);
    LogLineParts parts;
    ASSERT_TRUE(parseDatedLogLine(echoed[0], &parts)) << echoed[0];
    EXPECT_EQ(parts.message, "echoed");
    EXPECT_EQ(echoed[1], "plain echo");
    // Echoing comes on top of writing: all three lines that passed the level are in the file.
    EXPECT_EQ(readLog(mDir.file("log.txt")).size(), 3u);
}

TEST_F(FileLogTest, UnformattableMessageIsWrittenEmpty) {
    FileLog log("log.txt", 3600);
    testing::internal::CaptureStdout();
    // A lone surrogate has no multibyte form: the C library fails the whole format.
    log.logString(Log::INFO_LEVEL, "%lc", (wint_t)0xD800);
    std::string printed = testing::internal::GetCapturedStdout();
    log.logString(Log::INFO_LEVEL, "next");

    // The failed message still gets its line with level, logger and date, so readLog does not skip
    // it as empty, and the log goes on working.
    EXPECT_EQ(messagesOf(readLog(mDir.file("log.txt"))), (std::vector<std::string>{"", "next"}));
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1);
}

TEST_F(FileLogTest, ThreadsWriteWholeLines) {
    const int numThreads = 8;
    const int linesPerThread = 300;
    // Long lines make it more likely that pieces of two threads' lines would mix if a line were
    // not written as a whole.
    const std::string padding(250, '.');
    {
        FileLog log("log.txt", 3600);
        std::vector<std::thread> threads;
        for (int t = 0; t < numThreads; t++) {
            // The log and the padding are captured by reference, which holds because all threads
            // are joined before either goes away. The thread number is copied, as the loop changes
            // it.
            threads.emplace_back([&log, &padding, t]() {
                for (int i = 0; i < linesPerThread; i++) {
                    log.logString("worker", Log::INFO_LEVEL, "t%d i%d %s", t, i,
                                  padding.c_str());
                }
            });
        }
        for (std::thread &thread : threads) {
            thread.join();
        }
    }

    std::vector<Line> lines = readLog(mDir.file("log.txt"));
    ASSERT_EQ(lines.size(), (size_t)(numThreads * linesPerThread));
    std::map<int, int> nextIndex;
    for (const Line &line : lines) {
        // "t<thread> i<index> <padding>"
        int thread = -1, index = -1, end = -1;
        // %n stores how many characters were read, so end stays -1 if the text stops matching
        // earlier. For "t3 i42 ..." it becomes 7, where the padding starts. One digit is enough
        // for threads 0 to 7.
        sscanf(line.message.c_str(), "t%1d i%d %n", &thread, &index, &end);
        ASSERT_TRUE(end > 0 && line.message.compare(end, std::string::npos, padding) == 0)
            << line.message;
        // Lines of different threads may alternate freely, but those of one thread must come in
        // the order they were logged. The map starts each thread at 0.
        EXPECT_EQ(index, nextIndex[thread]++) << "thread " << thread;
    }
    for (int t = 0; t < numThreads; t++) {
        EXPECT_EQ(nextIndex[t], linesPerThread);
    }
}

}  // namespace

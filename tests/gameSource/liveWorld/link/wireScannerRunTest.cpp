#include "gameSource/liveWorld/link/wireScanner.h"

#include <limits.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// What the plain scanner reads from the text, number by number, until a number does not read.
std::vector<int> scannedOneByOne(const char *inText) {
    std::vector<int> values;
    WireScanner scan(inText);
    int value;
    while (scan.readInt(&value, INT_MIN, INT_MAX)) {
        values.push_back(value);
    }
    return values;
}

// A text of the numbers of the pattern, repeated past several windows.
std::string repeated(const std::string &inPattern, size_t inLength) {
    std::string text;
    while (text.size() < inLength) {
        text += inPattern;
    }
    return text;
}

// The run reads a prefix of what the scanner reads, the scanner goes on where it stopped, and
// nothing is written past the room given.
TEST(WireScannerRun, ReadsWhatTheScannerReadsAndStopsWhereItMayGoOn) {
    std::vector<std::string> texts;
    const char *patterns[] = {
        "7 ", "42 ", "123 ", "4444 ", "55555 ", "123456 ", "7654321 ", "12345678 ",
        "1 22 333 4444 55555 666666 7777777 88888888 ", "0 00 007 ", "5  6   7 ",
    };
    for (const char *pattern : patterns) {
        texts.push_back(repeated(pattern, 300));
    }
    // A number the run must leave to the scanner, at every place across a window.
    const char *odd[] = {"123456789", "-5", "+5", "12abc", "x7", "\t", "1234567890", "99999999999",
                         "12:456", "123456!123456"};
    for (const char *token : odd) {
        for (size_t at = 0; at < 220; at += 7) {
            std::string text = repeated("123456 ", 400);
            text.insert(at, std::string(token) + " ");
            texts.push_back(text);
        }
    }
    // A small room ends the run within its first windows; a large one lets windows of one
    // length follow each other.
    for (int room : {40, 400}) {
        for (const std::string &text : texts) {
            SCOPED_TRACE(text.substr(0, 80));
            SCOPED_TRACE(room);
            std::vector<int> values((size_t)room + 1, -7);
            const char *stop = NULL;
            int read = readNumberRun(text.c_str(), text.c_str() + text.size(), values.data(),
                                     room, &stop);
            ASSERT_LE(read, room);
            EXPECT_EQ(values[(size_t)room], -7);
            ASSERT_GE(stop, text.c_str());
            ASSERT_LE(stop, text.c_str() + text.size());
            std::vector<int> whole = scannedOneByOne(text.c_str());
            std::vector<int> joined(values.begin(), values.begin() + read);
            for (int value : scannedOneByOne(stop)) {
                joined.push_back(value);
            }
            EXPECT_EQ(joined, whole);
        }
    }
}

// Nothing at or past the end given is read, even where more numbers follow it.
TEST(WireScannerRun, ReadsOnlyBeforeItsEnd) {
    std::string text = repeated("1234 ", 400);
    for (size_t end = 0; end < 200; end += 3) {
        SCOPED_TRACE(end);
        std::vector<int> values(200);
        const char *stop = NULL;
        int read = readNumberRun(text.c_str(), text.c_str() + end, values.data(), 200, &stop);
        EXPECT_LE(stop, text.c_str() + end);
        // Each number read lies before the end with the blank after it.
        EXPECT_LE((size_t)read * 5, end);
        for (int i = 0; i < read; i++) {
            EXPECT_EQ(values[(size_t)i], 1234);
        }
    }
}

}  // namespace

/*
 * Pins down the text format of recording files and the handling of the folder that holds them.
 * Headers are built and parsed with one shared salt, and event lines are compared character by
 * character. The folder tests make a temporary directory the working directory, because they pass
 * the relative name "recordedGames". Strings returned by the tested functions belong to the caller
 * as arrays, so most of them go through takeString, which frees them.
 */
#include "brassLoom/game/platforms/SDL/recordingFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "brassLoom/crypto/sha1.h"
#include "brassLoom/util/SimpleVector.h"
#include "tests/support/TempDir.h"

namespace {

const char *salt = "abcde_fghijk";

// Takes ownership of the array: it copies the text, then frees the original. NULL turns into
// "(null)", so a missing result fails a comparison instead of crashing the std::string
// constructor.
std::string takeString(char *inString) {
    std::string s = inString != NULL ? inString : "(null)";
    delete [] inString;
    return s;
}

// The digest covers the custom data with the salt appended directly, without a separator; rows
// that expect a matching hash depend on that order.
std::string hashOf(const std::string &inCustom) {
    return takeString(computeSHA1Digest((inCustom + salt).c_str()));
}

// After playbackHeaderOK, header.customData is an array that the test has to free; for the refused
// results nothing is freed.
struct HeaderRead {
    PlaybackHeaderResult result;
    PlaybackHeader header;
    std::string rest;
};

// Reads a header from a file holding inText; rest is what the file holds after it.
HeaderRead readHeader(const std::string &inText) {
    HeaderRead r;
    FILE *f = tmpfile();
    fwrite(inText.data(), 1, inText.size(), f);
    // Besides going back to the start, this is the repositioning that C requires between writing
    // to a stream and reading from it.
    rewind(f);
    r.result = readPlaybackHeader(f, salt, &r.header);
    char buffer[256];
    // Keeps at most 256 bytes of the remainder, which is plenty for the one short rest that is
    // compared.
    size_t n = fread(buffer, 1, sizeof(buffer), f);
    r.rest.assign(buffer, n);
    fclose(f);
    return r;
}

}  // namespace

TEST(RecordingFile, HeaderRoundTripLeavesTheFileAtTheFirstFrame) {
    // The seed 4000000000 is larger than a signed 32-bit int can hold, so printing or parsing it
    // as signed would show up here.
    std::string header = takeString(
        makeRecordingHeader(4000000000u, 60, 1280, 720, true, "version5_x0.5", salt));
    EXPECT_EQ(header, "4000000000 seed, 60 fps, 1280x720, fullScreen=1, version5_x0.5 " +
                          hashOf("version5_x0.5") + "\n");

    // The text after the header is an empty event batch. It has to remain unread, since playback
    // goes on from the position the header reader leaves.
    HeaderRead r = readHeader(header + "0  \n");
    ASSERT_EQ(r.result, playbackHeaderOK);
    EXPECT_EQ(r.header.seed, 4000000000u);
    EXPECT_EQ(r.header.frameRate, 60u);
    EXPECT_EQ(r.header.wide, 1280);
    EXPECT_EQ(r.header.high, 720);
    EXPECT_EQ(r.header.fullScreen, 1);
    EXPECT_STREQ(r.header.customData, "version5_x0.5");
    delete [] r.header.customData;
    EXPECT_EQ(r.rest, "0  \n");
}

// Every line here is well formed and within the limits, so the hash alone decides. The untouched
// line at the end shows that the base text is accepted.
TEST(RecordingFile, TamperedHeadersFailTheHashCheck) {
    std::string good = "7 seed, 30 fps, 640x480, fullScreen=0, data1 " + hashOf("data1");
    struct Case {
        const char *name;
        std::string line;
    };
    std::string lowerHash = hashOf("data1");
    // The comparison is case sensitive. The row works because this digest contains at least one
    // letter; a digest of digits only would come out unchanged.
    for (char &c : lowerHash) {
        c = (char)tolower(c);
    }
    std::string flipped = good;
    // A final 'A' becomes 'B' and everything else becomes 'A', so the last character differs
    // whatever the digest is.
    flipped[flipped.size() - 1] = flipped.back() == 'A' ? 'B' : 'A';
    const Case cases[] = {
        {"custom data changed by hand",
         "7 seed, 30 fps, 640x480, fullScreen=0, data2 " + hashOf("data1")},
        {"one hash character changed", flipped},
        {"hash in lower case", "7 seed, 30 fps, 640x480, fullScreen=0, data1 " + lowerHash},
        {"salt left out",
         "7 seed, 30 fps, 640x480, fullScreen=0, data1 " + takeString(computeSHA1Digest("data1"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readHeader(c.line + "\n").result, playbackHeaderHashMismatch);
    }
    HeaderRead ok = readHeader(good + "\n");
    EXPECT_EQ(ok.result, playbackHeaderOK);
    delete [] ok.header.customData;
}

// Frame rates from 1 to 1000 and sides from 1 to 16384 pass, and values one step outside, such as
// 1001 or 16385, are refused. The hash is correct in each row, which keeps a mismatch from hiding
// the range result.
TEST(RecordingFile, HeadersOutsideTheLimitsAreRefused) {
    struct Case {
        const char *rateAndSize;
        PlaybackHeaderResult expected;
    };
    const Case cases[] = {
        {"1 fps, 1x1", playbackHeaderOK},
        {"1000 fps, 16384x16384", playbackHeaderOK},
        {"0 fps, 640x480", playbackHeaderOutOfRange},
        {"1001 fps, 640x480", playbackHeaderOutOfRange},
        {"-60 fps, 640x480", playbackHeaderOutOfRange},
        {"60 fps, 0x480", playbackHeaderOutOfRange},
        {"60 fps, 640x16385", playbackHeaderOutOfRange},
        {"60 fps, -640x480", playbackHeaderOutOfRange},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rateAndSize);
        HeaderRead r = readHeader(std::string("1 seed, ") + c.rateAndSize +
                                  ", fullScreen=0, d " + hashOf("d") + "\n");
        EXPECT_EQ(r.result, c.expected);
        if (r.result == playbackHeaderOK) {
            delete [] r.header.customData;
        }
    }
}

// The two long rows carry correct hashes, so their refusal has to come from the layout or length
// of the line, not from the hash check.
TEST(RecordingFile, UnreadableHeadersAreRefusedWithoutReadingPastTheLine) {
    std::string longToken(100000, 'x');
    struct Case {
        const char *name;
        std::string text;
    };
    const Case cases[] = {
        {"empty file", ""},
        {"fields missing", "1 seed, 60 fps, 640x480\n"},
        {"not a header", "hello\n"},
        // The custom data would be read from the next line, far longer than the first.
        {"custom data on the next line", "1 seed, 60 fps, 64x48, fullScreen=0,\n" + longToken +
                                             " " + hashOf(longToken) + "\n"},
        {"first line beyond the limit", "1 seed, 60 fps, 64x48, fullScreen=0, " + longToken +
                                            " " + hashOf(longToken) + "\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readHeader(c.text).result, playbackHeaderUnreadable);
    }
}

// Counts newline characters, not lines: the unterminated "c" at the end adds nothing, so the
// result is 3. Reading 'a' afterwards proves that the position went back to the start.
TEST(RecordingFile, CountsNewlinesAndRewinds) {
    FILE *f = tmpfile();
    fputs("a\nb\n\nc", f);
    rewind(f);
    EXPECT_EQ(countNewlines(f), 3);
    EXPECT_EQ(fgetc(f), 'a');
    fclose(f);
}

// A batch line is the number of events, a space, the engine events, a space, the user events and a
// newline. Both separating spaces stay when a group is empty, so no events give "0", two spaces
// and a newline, which is the length of 4.
TEST(RecordingFile, BatchLines) {
    SimpleVector<char *> engine, user;
    int length = 0;
    EXPECT_EQ(takeString(makeEventBatchLine(&engine, &user, &length)), "0  \n");
    EXPECT_EQ(length, 4);

    // The vectors hold pointers to literals and are used again by later calls, so building a line
    // must neither free nor alter the entries.
    engine.push_back((char *)"t 5");
    engine.push_back((char *)"r");
    user.push_back((char *)"mm 1 2");
    EXPECT_EQ(takeString(makeEventBatchLine(&engine, &user, &length)), "3 t 5 r mm 1 2\n");

    SimpleVector<char *> none;
    EXPECT_EQ(takeString(makeEventBatchLine(&none, &user, &length)), "1  mm 1 2\n");
    EXPECT_EQ(takeString(makeEventBatchLine(&engine, &none, &length)), "2 t 5 r \n");
}

// A length of -1 makes the web event measure the text itself and write it raw: "a b\nc" is counted
// as 5, newline included. An explicit length switches the tag from wb to wx and writes hex, and
// the count is then of hex digits, so 3 bytes give 6. Socket events keep the plain number instead:
// 3 bytes are written as 3 followed by six digits, and without bytes the number stands alone.
TEST(RecordingFile, WebAndSocketEventLines) {
    // The leading zero byte would end a C string at once, so it shows that the given length is
    // used.
    const unsigned char bytes[3] = {0x00, 0xAB, 0x7F};
    struct Case {
        std::string line, expected;
    };
    const Case cases[] = {
        {takeString(makeWebEvent(3, 0, NULL, -1)), "wb 3 0"},
        {takeString(makeWebEvent(3, -1, NULL, -1)), "wb 3 -1"},
        {takeString(makeWebEvent(3, 1500, NULL, -1)), "wb 3 1500"},
        {takeString(makeWebEvent(3, 2, "a b\nc", -1)), "wb 3 2 5 a b\nc"},
        {takeString(makeWebEvent(4, 2, (const char *)bytes, 3)), "wx 4 2 6 00AB7F"},
        {takeString(makeSocketEvent(1, 2, 3, bytes)), "xs 1 2 3 00AB7F"},
        {takeString(makeSocketEvent(1, 2, 0, NULL)), "xs 1 2 0"},
        {takeString(makeSocketEvent(1, 0, 12, NULL)), "xs 1 0 12"},
        {takeString(makeSocketEvent(1, 1, 0, NULL)), "xs 1 1 0"},
        {takeString(makeSocketEvent(1, 3, -1, NULL)), "xs 1 3 -1"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.line, c.expected);
    }
}

// Digits are read whatever their padding: 000007 and 12 give a largest number of 12 and so 13.
// Names without a number are skipped, and with none left the numbering starts at 1.
TEST(RecordingFile, NumberingTakesOneMoreThanTheLargest) {
    struct Case {
        std::vector<const char *> names;
        int expected;
    };
    const Case cases[] = {
        {{}, 1},
        {{"recordedGame000007.txt", "recordedGame12.txt", "notes.txt"}, 13},
        {{"recordedGame00003.txt", ".keep"}, 4},
        {{"recordedGameX.txt"}, 1},
    };
    for (const Case &c : cases) {
        std::vector<char *> names;
        for (const char *n : c.names) {
            // The cast only removes const; the pointers still lead to literals, so the function
            // must not write to the names.
            names.push_back((char *)n);
        }
        EXPECT_EQ(nextRecordingNumber(names.data(), (int)names.size()), c.expected);
    }
    EXPECT_EQ(takeString(makeRecordingFileName(13)), "recordedGame000013.txt");
}

TEST(RecordingFile, NewRecordingIsNumberedPrivateAndOldOnesArePruned) {
    TempDir dir;
    ScopedChdir in(dir.path());
    // Each number from 1 to 10 exists with five and with six digits, which makes 20 files.
    // Together with 11 and the unpadded 12 the largest number is 12, so the new file must be 13.
    for (int f = 1; f <= 10; f++) {
        char five[64], six[64];
        snprintf(five, sizeof(five), "recordedGames/recordedGame%05d.txt", f);
        snprintf(six, sizeof(six), "recordedGames/recordedGame%06d.txt", f);
        ASSERT_TRUE(dir.write(five, "x"));
        ASSERT_TRUE(dir.write(six, "x"));
    }
    ASSERT_TRUE(dir.write("recordedGames/recordedGame000011.txt", "x"));
    ASSERT_TRUE(dir.write("recordedGames/recordedGame12.txt", "x"));

    int number = 0;
    char *path = NULL;
    FILE *f = createNumberedRecording("recordedGames", &number, &path);
    ASSERT_NE(f, nullptr);
    fclose(f);
    EXPECT_EQ(number, 13);
    ASSERT_NE(path, nullptr);
    struct stat st;
    ASSERT_EQ(stat(path, &st), 0);
    // The mask drops the file type bits; what remains must be read and write for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_NE(std::string(path).find("recordedGame000013.txt"), std::string::npos);
    delete [] path;

    // The last argument counts the older recordings to keep besides the newest. With 13 newest and
    // 2 kept, 11 and 12 survive and both spellings of 1 to 10 go, giving 20.
    EXPECT_EQ(pruneRecordings("recordedGames", 13, 2), 20);
    for (int f = 1; f <= 10; f++) {
        char six[64];
        snprintf(six, sizeof(six), "recordedGames/recordedGame%06d.txt", f);
        EXPECT_EQ(stat(dir.file(six).c_str(), &st), -1) << six;
    }
    EXPECT_EQ(stat(dir.file("recordedGames/recordedGame000011.txt").c_str(), &st), 0);
    EXPECT_EQ(stat(dir.file("recordedGames/recordedGame12.txt").c_str(), &st), 0);
    EXPECT_EQ(stat(dir.file("recordedGames/recordedGame000013.txt").c_str(), &st), 0);
}

TEST(RecordingFile, HugeRecordingNumbersAreIgnoredAndPruningVisitsOnlyThePresentOnes) {
    struct Case {
        std::vector<const char *> names;
        int expected;
    };
    // 2147483647 would overflow when one is added, and the twenty-digit number fits no 64-bit
    // integer; both are passed over with a message. In the last row 100000000 still counts, while
    // 100000001 only causes the message.
    const Case cases[] = {
        {{"recordedGame2147483647.txt", "recordedGame000004.txt"}, 5},
        {{"recordedGame99999999999999999999.txt"}, 1},
        {{"recordedGame100000001.txt", "recordedGame100000000.txt"}, maxRecordingNumber + 1},
    };
    for (const Case &c : cases) {
        std::vector<char *> names;
        for (const char *n : c.names) {
            names.push_back((char *)n);
        }
        testing::internal::CaptureStdout();
        EXPECT_EQ(nextRecordingNumber(names.data(), (int)names.size()), c.expected);
        EXPECT_NE(testing::internal::GetCapturedStdout().find("beyond"), std::string::npos);
    }

    TempDir dir;
    ScopedChdir in(dir.path());
    ASSERT_TRUE(dir.write("recordedGames/recordedGame2147483647.txt", "x"));
    ASSERT_TRUE(dir.write("recordedGames/recordedGame00003.txt", "x"));
    ASSERT_TRUE(dir.write("recordedGames/recordedGame99999998.txt", "x"));
    int number = 0;
    testing::internal::CaptureStdout();
    FILE *f = createNumberedRecording("recordedGames", &number, NULL);
    // The output is thrown away here, but the capture has to end, since gtest allows only one at a
    // time.
    testing::internal::GetCapturedStdout();
    ASSERT_NE(f, nullptr);
    fclose(f);
    EXPECT_EQ(number, 99999999);
    // Counting from 1 to the newest would take seconds; only the three names present count.
    EXPECT_EQ(pruneRecordings("recordedGames", number, 0), 2);
    struct stat st;
    EXPECT_EQ(stat(dir.file("recordedGames/recordedGame00003.txt").c_str(), &st), -1);
    EXPECT_EQ(stat(dir.file("recordedGames/recordedGame99999998.txt").c_str(), &st), -1);
    EXPECT_EQ(stat(dir.file("recordedGames/recordedGame99999999.txt").c_str(), &st), 0);
    // Pruning passes over a number beyond the limit just as numbering does, so this file stays.
    EXPECT_EQ(stat(dir.file("recordedGames/recordedGame2147483647.txt").c_str(), &st), 0);

    // With the numbers used up nothing is created.
    ASSERT_TRUE(dir.write("recordedGames/recordedGame100000000.txt", "x"));
    testing::internal::CaptureStdout();
    EXPECT_EQ(createNumberedRecording("recordedGames", &number, NULL), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("used up"), std::string::npos);
}

TEST(RecordingFile, RecordingFolderIsMadeWhenMissing) {
    TempDir dir;
    ScopedChdir in(dir.path());
    int number = 0;
    // Nothing has created the folder, so the call must do so itself. The NULL shows that the path
    // result is optional.
    FILE *f = createNumberedRecording("recordedGames", &number, NULL);
    ASSERT_NE(f, nullptr);
    fclose(f);
    EXPECT_EQ(number, 1);
}

TEST(RecordingFile, PrivateFileNarrowsAnExistingFile) {
    TempDir dir;
    ASSERT_TRUE(dir.write("old.txt", "old"));
    // Sets the wide mode explicitly, so the test does not depend on the umask. The mode given when
    // opening applies only to newly created files, so an existing one has to be narrowed
    // separately.
    chmod(dir.file("old.txt").c_str(), 0644);
    FILE *f = openPrivateFileForWriting(dir.file("old.txt").c_str());
    ASSERT_NE(f, nullptr);
    fclose(f);
    struct stat st;
    ASSERT_EQ(stat(dir.file("old.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 0);
    // Unlike a recording folder, a missing parent folder is not created here; the call fails.
    EXPECT_EQ(openPrivateFileForWriting(dir.file("missing/x.txt").c_str()), nullptr);
}

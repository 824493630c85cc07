/*
 * Starts file reads that complete in the background, polls them by handle until they are done,
 * then takes the bytes. A handle moves from started to done to taken, and once taken it reports as
 * not done again. The last two tests add a recording and a playback; in playback, the recorded
 * "af" entries decide the frame in which a read counts as done.
 */
#include "brassLoom/game/platforms/SDL/asyncFileReads.h"

#include <gtest/gtest.h>

#include <string>

#include "brassLoom/system/Thread.h"
#include "tests/brassLoom/game/platforms/SDL/shellWindowFixture.h"

namespace {

// Polls at most 5000 times with a 1 ms sleep between, so a read that never completes fails the
// test after some five seconds instead of hanging it.
bool waitDone(int inHandle) {
    for (int i = 0; i < 5000; i++) {
        if (checkAsyncFileReadDone(inHandle)) {
            return true;
        }
        Thread::staticSleep(1);
    }
    return false;
}

// The caller owns the returned array, hence the delete [] after copying. The explicit length keeps
// zero bytes in the string.
std::string takeData(int inHandle, int *outLength) {
    unsigned char *data = getAsyncFileData(inHandle, outLength);
    std::string s = data != NULL ? std::string((char *)data, *outLength) : "(null)";
    delete [] data;
    return s;
}

}  // namespace

class AsyncFileReads : public ShellWindowTest {};

TEST_F(AsyncFileReads, ReadsCompleteInQueueOrder) {
    std::string big(8 * 1024 * 1024, 'b');
    // A zero byte inside the data exposes any copy that stops at a string end.
    big[12345] = '\0';
    ASSERT_TRUE(mDir.write("big.bin", big));
    ASSERT_TRUE(mDir.write("small.txt", "small\r\n"));
    int first = startAsyncFileRead("big.bin");
    int second = startAsyncFileRead(mDir.file("small.txt").c_str());
    EXPECT_EQ(second, first + 1);
    ASSERT_TRUE(waitDone(second));
    // The second is read only after the first.
    EXPECT_TRUE(checkAsyncFileReadDone(first));
    int length = 0;
    EXPECT_EQ(takeData(second, &length), "small\r\n");
    EXPECT_EQ(length, 7);
    EXPECT_EQ(takeData(first, &length), big);
    // Taken: the handles are forgotten.
    EXPECT_FALSE(checkAsyncFileReadDone(first));
    // 99 is a marker: a forgotten handle leaves the length untouched, while a failed read sets it
    // to -1.
    length = 99;
    EXPECT_EQ(getAsyncFileData(first, &length), nullptr);
    EXPECT_EQ(length, 99);
}

TEST_F(AsyncFileReads, AMissingFileCompletesWithoutData) {
    int h = startAsyncFileRead("no/such/file.txt");
    ASSERT_TRUE(waitDone(h));
    int length = 0;
    EXPECT_EQ(getAsyncFileData(h, &length), nullptr);
    EXPECT_EQ(length, -1);
}

TEST_F(AsyncFileReads, CompletionIsRecorded) {
    ASSERT_TRUE(mDir.write("a.txt", "a"));
    openWindow(true);
    int h = startAsyncFileRead("a.txt");
    ASSERT_TRUE(waitDone(h));
    runFrames(1);
    std::vector<std::string> frames = recordedFrames();
    ASSERT_FALSE(frames.empty());
    EXPECT_NE(frames.back().find("af " + std::to_string(h)), std::string::npos);
    int length = 0;
    EXPECT_EQ(takeData(h, &length), "a");
}

TEST_F(AsyncFileReads, PlaybackReportsAReadDoneInTheFrameTheRecordingSawIt) {
    ASSERT_TRUE(mDir.write("a.txt", "aaa"));
    int h = startAsyncFileRead("a.txt");
    ASSERT_TRUE(waitDone(h));
    std::string frames = "0  \n1 af " + std::to_string(h) + "\n" +
                         "1 af " + std::to_string(h + 50) + "\n0  \n";
    openPlayback(frames);
    runFrames(1);
    // Read, but not yet in the recording.
    EXPECT_FALSE(checkAsyncFileReadDone(h));
    runFrames(1);
    EXPECT_TRUE(checkAsyncFileReadDone(h));

    runFrames(1);
    // Recorded as done but not read yet: waited for.
    ASSERT_TRUE(mDir.write("b.txt", std::string(4 * 1024 * 1024, 'b')));
    int later = startAsyncFileRead("b.txt");
    // A recorded handle also covers lower ones: if h is 1, the entry for 51 makes read 2 count as
    // done.
    ASSERT_LE(later, h + 50);
    EXPECT_TRUE(checkAsyncFileReadDone(later));
    int length = 0;
    EXPECT_EQ(takeData(later, &length).size(), 4u * 1024 * 1024);

    // Recorded as done, but never started or already taken: no wait.
    EXPECT_FALSE(checkAsyncFileReadDone(h + 50));
    EXPECT_FALSE(checkAsyncFileReadDone(later));
    EXPECT_EQ(takeData(h, &length), "aaa");
    EXPECT_FALSE(checkAsyncFileReadDone(h));
}

/*
 * Tests the helpers and the shared state object behind start-up: recorded settings, view width,
 * data version, e-mail filter, pointer sums and setters. The version test changes into a temporary
 * directory, because the reader looks for its file by a relative name. The pointer and setter
 * tests write to the one object that getGameState() returns, so what they leave there is still set
 * for later tests in the same process.
 */
#include "gameSource/appFlow/gameState.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/TempDir.h"

TEST(RecordedGameData, ReadsFieldsUntilTheFirstThatFails) {
    struct Case {
        const char *data;
        int version;
        float mouseSpeed;
        int musicOff;
        float musicLoudness;
        int webRetrySeconds;
        bool all;
    };
    // Fields are read in order and the first mismatch ends the reading, so the rest keep their
    // defaults. In the third row "fast" is no number, and the musicOff1 behind it is not taken:
    // musicOff stays 0.
    const Case cases[] = {
        {"version361_mouseSpeed1.500000_musicOff1_musicLoudness0.250000_webRetrySeconds7", 361,
         1.5f, 1, 0.25f, 7, true},
        {"version400_mouseSpeed2.0_musicOff0", 400, 2.0f, 0, 1.0f, 10, false},
        {"version12_mouseSpeedfast_musicOff1", 12, 1.0f, 0, 1.0f, 10, false},
        {"something else", -1, 1.0f, 0, 1.0f, 10, false},
        {"", -1, 1.0f, 0, 1.0f, 10, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.data);
        RecordedGameSettings r = parseRecordedGameData(c.data);
        EXPECT_EQ(r.version, c.version);
        EXPECT_FLOAT_EQ(r.mouseSpeed, c.mouseSpeed);
        EXPECT_EQ(r.musicOff, c.musicOff);
        EXPECT_FLOAT_EQ(r.musicLoudness, c.musicLoudness);
        EXPECT_EQ(r.webRetrySeconds, c.webRetrySeconds);
        EXPECT_EQ(r.allFieldsRead, c.all);
    }
    EXPECT_FALSE(parseRecordedGameData(NULL).allFieldsRead);
}

TEST(GameView, WidthWidensPastSixteenByNine) {
    EXPECT_DOUBLE_EQ(computeViewWidth(1280, 720), 1280);
    EXPECT_DOUBLE_EQ(computeViewWidth(1024, 768), 1280);
    // Past 16:9 the width follows the window's shape at a height of 720: 720 * 2520 / 1080 = 1680.
    // A narrower window, such as 4:3, stays at 1280.
    EXPECT_DOUBLE_EQ(computeViewWidth(2520, 1080), 1680);
    EXPECT_NEAR(computeViewWidth(2560, 1080), 1706.67, 0.01);
    EXPECT_DOUBLE_EQ(computeViewWidth(1920, 1080), 1280);
}

TEST(GameVersion, DataVersionFileOnlyRaisesTheVersion) {
    TempDir dir;
    ScopedChdir chdir(dir.path());
    EXPECT_EQ(readDataVersionNumber(361), 361);
    struct Case {
        const char *contents;
        int expected;
    };
    // The larger of the file's number and the argument wins, so 300 gives 361. Text without a
    // number counts as no file.
    const Case cases[] = {{"400\n", 400}, {"370", 370}, {"300", 361}, {"100", 361},
                          {"abc", 361}, {"", 361}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.contents);
        ASSERT_TRUE(dir.write("dataVersionNumber.txt", c.contents));
        EXPECT_EQ(readDataVersionNumber(361), c.expected);
    }
    // The data version itself: an unreadable file keeps the old value.
    ASSERT_TRUE(dir.write("dataVersionNumber.txt", "300"));
    EXPECT_EQ(readDataVersionFile(0), 300);
    ASSERT_TRUE(dir.write("dataVersionNumber.txt", "x"));
    EXPECT_EQ(readDataVersionFile(7), 7);
}

TEST(EmailFilter, KeepsOnlyWhatMayStandInTheLogInLine) {
    // The result is a new array that the caller must delete.
    char *e = filterEmailText("a#b c\"d'e\\f\x7f\x80@g.h");
    EXPECT_STREQ(e, "abcdef@g.h");
    delete [] e;
    EXPECT_EQ(filterEmailText(NULL), nullptr);
}

TEST(PointerRing, KeepsTheLastTwentyChangedSums) {
    GameState *s = getGameState();
    // Both calls give the sum 3, and a sum equal to the last one is not stored again. The count of
    // 1 also needs a ring that no earlier test has filled.
    rememberPointerMove(1, 2);
    rememberPointerMove(1, 2);
    EXPECT_EQ(s->numPointerSums, 1);
    EXPECT_FLOAT_EQ(s->pointerSums[0], 3);
    for (int i = 0; i < 25; i++) {
        rememberPointerMove((float)i, 100);
    }
    EXPECT_EQ(s->numPointerSums, 20);
    // 26 values went in; the ring's next slot is 26 % 20.
    EXPECT_EQ(s->nextPointerSum, 6);
    // Value k, counted from 0, goes to slot k % 20. The last sum, 24 + 100 = 124, is value 25 and
    // so lands in slot 5.
    EXPECT_FLOAT_EQ(s->pointerSums[5], 124);
}

TEST(GameStateSetters, StringsAreCopiedFontsAreNot) {
    GameState *s = getGameState();
    char email[] = "someone@example.org";
    setUserEmail(email);
    email[0] = 'X';
    EXPECT_STREQ(s->userEmail, "someone@example.org");
    setUserEmail(NULL);
    EXPECT_EQ(s->userEmail, nullptr);

    setAccountKey("abcd-efgh");
    // Passing the stored string back in works only if the setter copies it before it frees the old
    // one.
    setAccountKey(s->accountKey);
    EXPECT_STREQ(s->accountKey, "abcd-efgh");
    setServerIP("127.0.0.1");
    setServerPort(8005);
    EXPECT_STREQ(s->serverIP, "127.0.0.1");
    EXPECT_EQ(s->serverPort, 8005);
    setGamePlayingBack(true);
    EXPECT_TRUE(s->gamePlayingBack);
    setGamePlayingBack(false);

    // Only the address is compared. The object behind it is no Font and must not be used as one,
    // which is why both fonts are set back to NULL below.
    Font *font = reinterpret_cast<Font *>(s);
    setMainFont(font);
    setPencilErasedFont(font);
    EXPECT_EQ(s->mainFont, font);
    EXPECT_EQ(s->pencilErasedFont, font);
    setMainFont(NULL);
    setPencilErasedFont(NULL);
    setAccountKey(NULL);
    setServerIP(NULL);
}

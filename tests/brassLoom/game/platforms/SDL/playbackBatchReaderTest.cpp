/*
 * Checks that readPlaybackBatch turns recorded lines back into the events they were made from, and
 * that damaged lines neither yield bodies the file lacks nor keep the reader busy. Test bytes go
 * into a temporary file, the reader sends each batch to a sink that writes events as text, and the
 * tests compare those texts. The round trip builds its lines with the recording functions, so
 * writer and reader are checked against each other; the other tests spell out their bytes by hand.
 */
#include "brassLoom/game/platforms/SDL/playbackBatchReader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "brassLoom/game/platforms/SDL/recordingFile.h"
#include "brassLoom/util/SimpleVector.h"

namespace {

// Writes every event it receives as one canonical text, bodies included.
class TextSink : public PlaybackEventSink {
    public:
        // For plain events the text has the same form as in the recording, so one string can serve
        // as both input and expected output.
        void mouseButton(int b, int s, int x, int y) override {
            add("mb " + n(b) + " " + n(s) + " " + n(x) + " " + n(y));
        }
        void mouseDragged(int x, int y) override { add("md " + n(x) + " " + n(y)); }
        void mouseMoved(int x, int y) override { add("mm " + n(x) + " " + n(y)); }
        void key(bool d, int k, int x, int y) override {
            add(std::string(d ? "kd " : "ku ") + n(k) + " " + n(x) + " " + n(y));
        }
        void specialKey(bool d, int k, int x, int y) override {
            add(std::string(d ? "sd " : "su ") + n(k) + " " + n(x) + " " + n(y));
        }
        void wholeSecondsTime(bool inNew, double v) override {
            // When inNew is false only the bare code is written and the value is left out, just as
            // the recording has "r" with no number.
            add(inNew ? "t " + n((long long)v) : "r");
        }
        void fractionalTime(bool inNew, double v) override {
            char b[64];
            // Six decimals, as in the recorded form: 100.25 becomes "T 100.250000".
            snprintf(b, sizeof(b), "T %f", v);
            add(inNew ? b : "R");
        }
        void frameRate(double r) override {
            char b[64];
            snprintf(b, sizeof(b), "F %lf", r);
            add(b);
        }
        void minimized() override { add("v"); }
        void asyncFileDone(int h) override { add("af " + n(h)); }
        void webEvent(int h, int t, char *body, int len) override {
            std::string e = "web " + n(h) + " " + n(t);
            if (body != NULL) {
                // Built from the length, not as a C string, because a decoded body may hold zero
                // bytes.
                e += " [" + std::string(body, len) + "]";
                // The reader must also put a terminator just after the counted bytes.
                EXPECT_EQ(body[len], '\0');
            }
            // The sink owns the body it receives and must free it as an array; the same goes for
            // the hex text of a socket event.
            delete [] body;
            add(e);
        }
        void socketEvent(int h, int t, int count, char *hex) override {
            std::string e = "xs " + n(h) + " " + n(t) + " " + n(count);
            // Socket bytes arrive still as hexadecimal text, while web bodies arrive decoded.
            if (hex != NULL) {
                e += " " + std::string(hex);
            }
            delete [] hex;
            add(e);
        }

        std::vector<std::string> mEvents;

    private:
        static std::string n(long long v) { return std::to_string(v); }
        void add(const std::string &e) { mEvents.push_back(e); }
};

// Reads batches from the bytes until the reader reports the end; returns the events of each.
std::vector<std::vector<std::string>> readAll(const std::string &inBytes, int inMaxBatches = 100) {
    std::vector<std::vector<std::string>> batches;
    FILE *f = tmpfile();
    fwrite(inBytes.data(), 1, inBytes.size(), f);
    rewind(f);
    // The limit ends the loop even if the reader never reports the end of the file.
    for (int i = 0; i < inMaxBatches; i++) {
        // A fresh sink for each batch keeps the events of different frames apart; whatever a
        // failed read sent is dropped with its sink.
        TextSink sink;
        if (!readPlaybackBatch(f, (long)inBytes.size(), &sink)) {
            break;
        }
        batches.push_back(sink.mEvents);
    }
    fclose(f);
    return batches;
}

// Copies a string made by the recording functions and frees the original, so callers have nothing
// to release.
std::string take(char *inString) {
    std::string s = inString;
    delete [] inString;
    return s;
}

std::string hexOf(const std::string &inBytes) {
    static const char *digits = "0123456789ABCDEF";
    std::string hex;
    // The bytes must be unsigned: a negative char shifted right would index before the start of
    // digits. Byte 0x0A gives "0A", high half first.
    for (unsigned char c : inBytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

}  // namespace

TEST(PlaybackBatchReader, RandomBatchesRoundTrip) {
    // The fixed seed repeats the same sequence of picks, so a failure can be reproduced.
    std::mt19937 random(20261227);
    auto pick = [&](int inLow, int inHigh) {
        return std::uniform_int_distribution<int>(inLow, inHigh)(random);
    };
    // inLowest is 1 for bodies passed as C strings, which a zero byte would cut short, and 0 for
    // bodies passed with a length.
    auto bytes = [&](int inLength, int inLowest) {
        std::string s;
        for (int i = 0; i < inLength; i++) {
            s += (char)pick(inLowest, 255);
        }
        return s;
    };

    std::string file;
    std::vector<std::vector<std::string>> expected;
    for (int frame = 0; frame < 300; frame++) {
        SimpleVector<char *> engine, user;
        std::vector<std::string> events;
        int numEvents = pick(0, 8);
        // Web handles appear in order, as the game takes them.
        int webHandle = frame;
        for (int i = 0; i < numEvents; i++) {
            std::string line, seen;
            int x = pick(-5, 3000), y = pick(-5, 3000);
            // line is what goes into the file and seen is what the sink should write for it. They
            // are equal for plain events and differ for web and socket events, whose bodies are
            // encoded in the file.
            switch (pick(0, 12)) {
                case 0: line = seen = "mb " + std::to_string(pick(1, 3)) + " " +
                                      std::to_string(pick(0, 1)) + " " + std::to_string(x) +
                                      " " + std::to_string(y);
                    break;
                case 1: line = seen = "md " + std::to_string(x) + " " + std::to_string(y); break;
                case 2: line = seen = "mm " + std::to_string(x) + " " + std::to_string(y); break;
                case 3: line = seen = "kd " + std::to_string(pick(0, 255)) + " " +
                                      std::to_string(x) + " " + std::to_string(y);
                    break;
                case 4: line = seen = "su " + std::to_string(pick(1, 119)) + " " +
                                      std::to_string(x) + " " + std::to_string(y);
                    break;
                case 5: line = seen = "t " + std::to_string(pick(0, 2000000000)); break;
                case 6: line = seen = pick(0, 1) ? "r" : "R"; break;
                case 7: line = seen = "af " + std::to_string(pick(0, 50)); break;
                case 8: {
                    int type = pick(-1, 1);
                    // With no body the sink writes no brackets, so an empty body in its place
                    // would fail the comparison.
                    line = take(makeWebEvent(webHandle, type, NULL, -1));
                    seen = "web " + std::to_string(webHandle) + " " + std::to_string(type);
                    break;
                }
                case 9: {
                    std::string text = bytes(pick(1, 40), 1);
                    line = take(makeWebEvent(webHandle, 2, text.c_str(), -1));
                    seen = "web " + std::to_string(webHandle) + " 2 [" + text + "]";
                    break;
                }
                case 10: {
                    std::string raw = bytes(pick(1, 40), 0);
                    // The explicit length lets zero bytes through; reading must give back exactly
                    // the raw bytes.
                    line = take(makeWebEvent(webHandle, 2, raw.data(), (int)raw.size()));
                    seen = "web " + std::to_string(webHandle) + " 2 [" + raw + "]";
                    break;
                }
                case 11: {
                    std::string raw = bytes(pick(1, 40), 0);
                    line = take(makeSocketEvent(2, 2, (int)raw.size(),
                                                (const unsigned char *)raw.data()));
                    seen = "xs 2 2 " + std::to_string(raw.size()) + " " + hexOf(raw);
                    break;
                }
                default: {
                    int type = pick(0, 3);
                    // Without bytes, only type 0 is given a count other than 0 here.
                    int count = type == 0 ? pick(0, 5000) : 0;
                    line = take(makeSocketEvent(2, type, count, NULL));
                    seen = "xs 2 " + std::to_string(type) + " " + std::to_string(count);
                    break;
                }
            }
            // The vectors hold plain pointers, so each line needs an array of its own, which
            // deallocateStringElements frees after the batch line is made.
            char *copy = new char[line.size() + 1];
            memcpy(copy, line.c_str(), line.size() + 1);
            // The first letter sorts the events: m, k and s are mouse and key input, the rest go
            // to the engine list. A socket event starts with x, so it is not taken for a special
            // key.
            if (line[0] == 'm' || line[0] == 'k' || line[0] == 's') {
                user.push_back(copy);
            } else {
                engine.push_back(copy);
            }
            events.push_back(seen);
        }
        // Engine events come first in the line.
        std::vector<std::string> ordered;
        // Two passes instead of a sort keep the order of events within each group, which the
        // reader must also keep.
        for (const std::string &e : events) {
            if (!(e[0] == 'm' || e[0] == 'k' || e[0] == 's')) {
                ordered.push_back(e);
            }
        }
        for (const std::string &e : events) {
            if (e[0] == 'm' || e[0] == 'k' || e[0] == 's') {
                ordered.push_back(e);
            }
        }
        int length = 0;
        char *lineText = makeEventBatchLine(&engine, &user, &length);
        file.append(lineText, length);
        delete [] lineText;
        engine.deallocateStringElements();
        user.deallocateStringElements();
        expected.push_back(ordered);
    }

    // The limit of 1000 is above the 300 batches written, so the default of 100 does not cut the
    // result short and a surplus batch would show in the size.
    std::vector<std::vector<std::string>> read = readAll(file, 1000);
    ASSERT_EQ(read.size(), expected.size());
    for (size_t i = 0; i < read.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read[i], expected[i]);
    }
}

TEST(PlaybackBatchReader, TextBodyTakesExactlyItsLength) {
    // The length 5 covers "a b c" with its spaces; reading on must start right after it, or the
    // key event would be lost.
    auto batches = readAll("2 wb 3 2 5 a b c kd 65 1 2\n");
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0], (std::vector<std::string>{"web 3 2 [a b c]", "kd 65 1 2"}));
}

TEST(PlaybackBatchReader, BodiesTheFileDoesNotHoldAreNotRead) {
    struct Case {
        const char *name;
        std::string line;
        std::string firstEvent;
    };
    // Each expected event keeps its numbers but has no body after them. The overflow case needs 2
    // * 1500000000 = 3000000000 hex digits, more than a 32-bit int holds. The cases with zero
    // bytes pass their length of 16, since a plain literal would end at the first zero.
    const Case cases[] = {
        {"text length past the end", "1 wb 0 2 4000000000 abc\n", "web 0 2"},
        {"text length one past the end", "1 wb 0 2 5 abcd", "web 0 2"},
        {"hex length past the end", "1 wx 0 2 99999 00FF\n", "web 0 2"},
        {"hex of odd length", "1 wx 0 2 3 0A0\n", "web 0 2"},
        {"hex with a non-digit", "1 wx 0 2 4 0G0A\n", "web 0 2"},
        {"socket count past the end", "1 xs 1 2 2000000000 00\n", "xs 1 2 2000000000"},
        {"socket count whose hex length overflows an int", "1 xs 1 2 1500000000 00\n",
         "xs 1 2 1500000000"},
        {"negative socket count", "1 xs 1 2 -4 00\n", "xs 1 2 -4"},
        {"missing length", "1 wb 0 2\n", "web 0 2"},
        // Zero bytes inside hexadecimal text would decode to fewer bytes than counted.
        {"zero bytes in web hex", std::string("1 wx 0 2 4 0A\0\0\n", 16), "web 0 2"},
        {"zero bytes in socket hex", std::string("1 xs 1 2 2 0A\0\0\n", 16), "xs 1 2 2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto batches = readAll(c.line);
        // Bytes left over from a refused body may be read as further batches, so only the first
        // event of the first batch is fixed.
        ASSERT_GE(batches.size(), 1u);
        ASSERT_GE(batches[0].size(), 1u);
        EXPECT_EQ(batches[0][0], c.firstEvent);
    }
}

TEST(PlaybackBatchReader, HugeCountsAndGarbageEndWithoutSpinning) {
    struct Case {
        const char *name;
        std::string bytes;
        size_t numBatches;
    };
    // A line whose start is not a number gives no batch, while a negative count still makes one.
    // With 2147483647 as the count, the reader has to stop when the bytes run out instead of
    // looping to the count.
    const Case cases[] = {
        {"count far beyond the line", "2147483647 r\n", 1},
        // The next line's count and events are taken as this line's events.
        {"count beyond the file", "5 r\n3 R", 1},
        {"no count", "", 0},
        {"not a number", "abc\n", 0},
        {"negative count", "-3 r\n", 1},
        {"numbers missing", "3 mb 1\n", 1},
        {"binary garbage", std::string("\x01\xff\x00 9 \x80", 6), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readAll(c.bytes).size(), c.numBatches);
    }
}

TEST(PlaybackBatchReader, UnknownCodesAreSkippedAndOtherCodesReadTheirNumbers) {
    // The five events are zz, 1, v, kx with its three numbers, and mq. F 29.5 lies beyond the
    // count, so it is not reported as a frame rate, and it does not start a second batch either.
    auto batches = readAll("5 zz 1 v kx 1 2 3 mq F 29.5\n");
    ASSERT_EQ(batches.size(), 1u);
    // "zz" is unknown, then "1" is read as another unknown code; "kx" reads its numbers and
    // does nothing; "mq" reads none.
    EXPECT_EQ(batches[0], (std::vector<std::string>{"v"}));

    batches = readAll("2 t 100 T 100.250000\n1 mb 3 7 10 20\n");
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0], (std::vector<std::string>{"t 100", "T 100.250000"}));
    // Any state other than 1 counts as released.
    EXPECT_EQ(batches[1], (std::vector<std::string>{"mb 3 0 10 20"}));
}

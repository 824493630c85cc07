#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "brassLoom/game/gameView.h"
#include "gameSource/liveWorld/link/serverLink.h"
#include "gameSource/liveWorld/messages/heldMessages.h"
#include "gameSource/liveWorld/messages/messageBody.h"
#include "gameSource/liveWorld/messages/speechMessages.h"
#include "tests/gameSource/liveWorld/hostileWorldFixture.h"

namespace {

// A text as long as one message may carry, header and all.
const size_t nearlyOneMiB = (1 << 20) - 64;

size_t keptBytes(const std::unique_ptr<char[]> &inText) {
    return inText == nullptr ? 0 : strlen(inText.get());
}

// The page's printed lines while it lives, read back from a file standing in for stdout.
class CapturedStdout {
    public:
        explicit CapturedStdout(const std::string &inPath) : mPath(inPath) {
            fflush(stdout);
            mSaved = dup(fileno(stdout));
            FILE *f = freopen(inPath.c_str(), "w", stdout);
            (void)f;
        }
        ~CapturedStdout() { restore(); }

        std::string text() {
            restore();
            std::ifstream in(mPath);
            std::stringstream all;
            all << in.rdbuf();
            return all.str();
        }

    private:
        void restore() {
            if (mSaved < 0) {
                return;
            }
            fflush(stdout);
            dup2(mSaved, fileno(stdout));
            close(mSaved);
            mSaved = -1;
        }

        std::string mPath;
        int mSaved = -1;
};

int countOf(const std::string &inText, const std::string &inPart) {
    int n = 0;
    for (size_t at = inText.find(inPart); at != std::string::npos;
         at = inText.find(inPart, at + 1)) {
        n++;
    }
    return n;
}

}  // namespace

// Speech, place texts and names of a megabyte keep only their first few KiB, and a speech fades
// by the text kept; a text within the bound stays whole, and a cut never splits a character.
TEST_F(HostileWorldTest, HugeServerTextsAreCutWhereTheyEnter) {
    arrive();
    std::string huge(nearlyOneMiB, 'A');
    // Three bytes short of the bound, then a two-byte character across it.
    std::string straddling = std::string(kMaxKeptServerTextBytes - 1, 'B') + "\xC3\xA9" + "C";
    struct Case {
        const char *name;
        std::string text;
        size_t kept;
    };
    const Case cases[] = {
        {"a megabyte", huge, (size_t)kMaxKeptServerTextBytes},
        {"a character across the bound", straddling, (size_t)kMaxKeptServerTextBytes - 1},
        {"a say-sized text", "HELLO THERE", 11},
    };
    const SpeechMessages &speech = *context().speech;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Up to a megabyte reaches the page each frame.
        mPipe.toClient("PS\n40/0 " + k.text + "\n#" + "NM\n40 " + k.text + "\n#" + "LS\n3 4 " +
                       k.text + "\n#FM#");
        run(0.4);
        ASSERT_NE(other()->currentSpeech, nullptr);
        EXPECT_EQ(keptBytes(other()->currentSpeech), k.kept);
        EXPECT_EQ(keptBytes(other()->name), k.kept);
        ASSERT_FALSE(speech.locationSpeech.empty());
        EXPECT_EQ(keptBytes(speech.locationSpeech.back().speech), k.kept);
        EXPECT_EQ(memcmp(other()->currentSpeech.get(), k.text.data(), k.kept), 0);
        // The texts arrived within the last 0.4 seconds.
        double now = game_getCurrentTime();
        EXPECT_NEAR(other()->speechFadeETATime - now, 3 + (double)(k.kept / 5) - 0.2, 0.21);
        EXPECT_NEAR(speech.locationSpeech.back().fadeETATime - now,
                    3 + (double)(k.kept / 5) - 0.2, 0.21);
    }

    // A place text at each of many cells keeps at most the bound per cell.
    for (int i = 0; i < 200; i++) {
        mPipe.toClient("LS\n" + std::to_string(i) + " 9 " + huge + "\n#FM#");
        run(0.2);
    }
    size_t total = 0;
    for (const LocationSpeech &s : speech.locationSpeech) {
        total += keptBytes(s.speech);
    }
    RecordProperty("placeTextBytes", std::to_string(total));
    EXPECT_LE(total, speech.locationSpeech.size() * kMaxKeptServerTextBytes);
    EXPECT_GE(speech.locationSpeech.size(), 200u);
}

// Huge player updates held behind walking people: each person holds at most its byte bound,
// reaching it ends that walk and replays what was held, and all people together hold at most
// the total bound.
TEST_F(HostileWorldTest, HeldMessagesAreBoundedInBytes) {
    arrive();
    const int walkers = 24;
    std::string arrivals;
    for (int id = 100; id < 100 + walkers; id++) {
        PersonLine p = person(id);
        p.xd = id - 100;
        arrivals += buildPlayerUpdate({p});
    }
    frame(arrivals);
    GridPos path[3] = {{0, -3}, {0, -4}, {0, -5}};
    auto startWalks = [&]() {
        for (int id = 100; id < 100 + walkers; id++) {
            LiveObject *p = context().people->getGameObject(id);
            ASSERT_NE(p, nullptr);
            path[0].x = path[1].x = path[2].x = id - 100;
            setPathToDest(p, path, 3);
            p->currentSpeed = 0.01;
            p->currentGridSpeed = 0.01;
        }
    };
    startWalks();

    // A line of 60 KiB about a walker who is done moving waits behind the walk.
    std::string padding(60 << 10, '7');
    auto doneLine = [&](int inID) {
        PersonLine p = person(inID);
        p.xd = inID - 100;
        p.yd = -5;
        p.doneMoving = 1;
        return "PU\n" + buildPersonLine(p) + " " + padding + "\n#";
    };
    frame(doneLine(100));
    LiveObject *first = context().people->getGameObject(100);
    ASSERT_EQ(first->pendingReceivedMessages.size(), 1u);
    EXPECT_GT(first->pendingReceivedMessages.getBytes(), 60 << 10);
    // Food caused by the walker waits behind it too, counted with the rest.
    int64_t before = first->pendingReceivedMessages.getBytes();
    frame("FX\n6 10 0 0 1.5 100 0 0\n#");
    first = context().people->getGameObject(100);
    ASSERT_EQ(first->pendingReceivedMessages.size(), 2u);
    EXPECT_EQ(first->pendingReceivedMessages.getBytes(), before + 24);

    // The third long line passes the person's bound: the walk ends and all is replayed.
    frame(doneLine(100) + doneLine(100));
    first = context().people->getGameObject(100);
    EXPECT_EQ(first->currentSpeed, 0);
    EXPECT_TRUE(first->pendingReceivedMessages.empty());

    // Two lines each behind every walker would hold 2.9 MiB; the total bound ends walks first.
    startWalks();
    std::string flood;
    for (int round = 0; round < 2; round++) {
        for (int id = 100; id < 100 + walkers; id++) {
            flood += doneLine(id);
        }
    }
    int64_t most = 0;
    for (size_t at = 0; at < flood.size();) {
        size_t end = flood.find('#', at) + 1;
        frame(flood.substr(at, end - at));
        at = end;
        most = std::max(most, HeldMessageList::getTotalBytes());
    }
    RecordProperty("mostHeldBytes", std::to_string(most));
    EXPECT_LT(most, kMaxHeldBytesTotal + (int64_t)doneLine(100).size());
    EXPECT_GE(most, kMaxHeldBytesTotal - (int64_t)doneLine(100).size());
}

// The log of received messages: each printed message shows at most its first few hundred
// bytes with its length, and after the bound one line says the rest go unprinted.
TEST_F(HostileWorldTest, PrintedMessagesAreCutAndBoundedPerConnection) {
    CapturedStdout out(mDir.file("stdout.txt"));
    arrive();
    std::string huge = "PS\n40/0 " + std::string(nearlyOneMiB, 'Q');
    mPipe.toClient(huge + "#FM#");
    run(0.2);
    std::string pongs;
    for (int i = 0; i < 5000; i++) {
        pongs += "PONG\n1#";
    }
    for (int i = 0; i < kMaxPrintedServerMessages / 5000 + 1; i++) {
        frame(pongs);
    }
    std::string printed = out.text();

    EXPECT_EQ(countOf(printed, "Got length " + std::to_string(huge.size()) + " message\n"), 1);
    EXPECT_EQ(countOf(printed, std::string(kPrintedMessageBytes - 8, 'Q')), 1);
    EXPECT_EQ(countOf(printed, std::string(kPrintedMessageBytes, 'Q')), 0);
    EXPECT_EQ(countOf(printed, "Got length "), kMaxPrintedServerMessages);
    EXPECT_EQ(countOf(printed, "the rest go unprinted"), 1);
    RecordProperty("printedBytes", std::to_string(printed.size()));
    EXPECT_LT(printed.size(), (size_t)kMaxPrintedServerMessages * 400);
}

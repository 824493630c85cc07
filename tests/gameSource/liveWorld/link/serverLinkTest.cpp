/*
 * Pushes chosen bytes through a pipe into a server link and checks which messages come out, when,
 * and what breaks the stream. Most tests alternate feeding, which includes one read, with
 * draining, which collects messages until a call gives none. The link and the pipe keep separate
 * state: resetting the link leaves unread bytes in the pipe, so tests that loop over cases empty
 * it themselves. The cap tests build wires that sit exactly on a limit and one step past it. The
 * last two tests check plain functions that need no link.
 */
#include "gameSource/liveWorld/link/serverLink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brassLoom/util/stringUtils.h"
#include "tests/gameSource/liveWorld/link/linkFixture.h"
#include "tests/support/FakeGameClock.h"
#include "tests/support/ScriptedWorldServer.h"

namespace {

typedef std::vector<std::string> Messages;

// On the wire "#" closes a message; the link strips it, so kThreeOut has the same texts without
// it.
const char *const kThree = "PU\n5 19 0#MX\n1 2 30 0#PONG\n7#";
const Messages kThreeOut = { "PU\n5 19 0", "MX\n1 2 30 0", "PONG\n7" };

std::string times(const std::string &inText, int inCount) {
    std::string out;
    for (int i = 0; i < inCount; i++) {
        out += inText;
    }
    return out;
}

// The list holds plain char pointers, so each text gets a heap copy that outlives inTexts.
SimpleVector<char *> heldList(const Messages &inTexts) {
    SimpleVector<char *> list;
    for (const std::string &t : inTexts) {
        list.push_back(stringDuplicate(t.c_str()));
    }
    return list;
}

Messages textsOf(SimpleVector<char *> *inList) {
    Messages out;
    for (int i = 0; i < inList->size(); i++) {
        out.push_back(inList->getElementDirect(i));
    }
    return out;
}

}  // namespace

// Each message comes out once its "#" is there, whatever the reads cut; without frames the
// stream is handed out as it arrives.
TEST_F(LinkTest, EverySplitPointOfThreeMessages) {
    std::string wire = kThree;
    for (size_t a = 0; a <= wire.size(); a++) {
        // With a <= b the wire falls into three pieces, some of them empty. Its 29 bytes give 30
        // cut positions and 465 pairs. For a = b = 10 the first piece is the whole "PU" message,
        // the second is empty and the third holds the rest.
        for (size_t b = a; b <= wire.size(); b++) {
            SCOPED_TRACE(std::to_string(a) + " " + std::to_string(b));
            // Without the reset, the counts of one split would depend on what the split before it
            // left behind.
            mLink.resetForFreshStart();
            Messages got;
            size_t fed = 0;
            for (const std::string &piece :
                 { wire.substr(0, a), wire.substr(a, b - a), wire.substr(b) }) {
                ASSERT_TRUE(feed(piece));
                fed += piece.size();
                Messages now = drain();
                got.insert(got.end(), now.begin(), now.end());
                // Exactly the messages whose "#" has arrived are out.
                size_t complete = 0;
                for (size_t at = 0; at < fed; at++) {
                    complete += wire[at] == '#' ? 1 : 0;
                }
                EXPECT_EQ(got.size(), complete);
            }
            EXPECT_EQ(got, kThreeOut);
            EXPECT_EQ(mLink.getBufferedByteCount(), 0);
        }
    }
}

TEST_F(LinkTest, MapChunkWaitsForItsPayloadThenTheStreamGoesOn) {
    std::string raw = times("0 1 2 3 ", 300);
    std::string chunk = buildMapChunk(16, 16, -8, 24, raw);
    // The first "#" ends the header. The payload is binary and may contain that byte too, so its
    // end has to come from the size in the header, not from a search.
    size_t headerEnd = chunk.find('#') + 1;
    std::string payload = chunk.substr(headerEnd);

    // Header with part of the payload: nothing yet.
    ASSERT_TRUE(feed(chunk.substr(0, headerEnd + payload.size() / 2)));
    EXPECT_TRUE(drain().empty());
    // The rest and a following message.
    ASSERT_TRUE(feed(chunk.substr(headerEnd + payload.size() / 2) + "PONG\n3#"));
    int length;
    char *header = mLink.getNextServerMessage(&length);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(getMessageType(header), MAP_CHUNK);
    MapChunkHeader h;
    ASSERT_TRUE(parseMapChunkHeader(header, &h));
    EXPECT_EQ(h.x, -8);
    EXPECT_EQ(h.compressedSize, (int)payload.size());
    int payloadLength = 0;
    const unsigned char *bytes = mLink.takeMapChunkPayload(&payloadLength);
    ASSERT_NE(bytes, nullptr);
    // The payload is handed out still compressed, byte for byte as it was on the wire.
    EXPECT_EQ(std::string((const char *)bytes, (size_t)payloadLength), payload);
    // A payload can be taken once; a second request gives null until another chunk arrives.
    EXPECT_EQ(mLink.takeMapChunkPayload(&payloadLength), nullptr);
    EXPECT_EQ(drain(), Messages({ "PONG\n3" }));

    // Complete in one read, followed at once; a payload its handler leaves is skipped.
    ASSERT_TRUE(feed(chunk + "PU\n1#"));
    // Nobody takes the payload here. The link must still step over it, or its bytes would be read
    // as the start of the next message.
    Messages got = drain();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(getMessageType(got[0].c_str()), MAP_CHUNK);
    EXPECT_EQ(got[1], "PU\n1");
}

TEST_F(LinkTest, CompressedMessageInflatesOnTheNextCallAndACorruptOneIsLostAlone) {
    std::string message = "PS\n5/0 " + times("hello ", 50);
    ASSERT_TRUE(feed(buildCompressedMessage(message)));
    // The header call gives nothing; the next gives the inflated text.
    EXPECT_EQ(mLink.getNextServerMessage(), nullptr);
    EXPECT_EQ(drain(), Messages({ message }));

    // Partial payload: nothing until it is complete.
    std::string cm = buildCompressedMessage(message);
    ASSERT_TRUE(feed(cm.substr(0, cm.size() - 3)));
    // Two drains are needed to prove the wait: the first may end merely because the header call
    // gives nothing, the second shows that the missing three bytes hold the message back.
    EXPECT_TRUE(drain().empty());
    EXPECT_TRUE(drain().empty());
    ASSERT_TRUE(feed(cm.substr(cm.size() - 3) + "PU\n2#"));
    EXPECT_EQ(drain(), Messages({ message, "PU\n2" }));

    // A corrupt payload loses only that message.
    std::string corrupt = buildCompressedMessage(message);
    // One byte near the start and one near the end of the payload are flipped. The length stays as
    // announced, so the link still finds where "PU\n3" begins.
    corrupt[corrupt.find('#') + 3] ^= 0x5A;
    corrupt[corrupt.size() - 2] ^= 0x5A;
    ASSERT_TRUE(feed(corrupt + "PU\n3#"));
    Messages got = drain();
    // The call that meets the header gives nothing and ends a drain, and so does the lost message.
    // Several drains are therefore needed to get past them to "PU\n3".
    got = drain();
    Messages later = drain();
    got.insert(got.end(), later.begin(), later.end());
    EXPECT_EQ(got, Messages({ "PU\n3" }));

    // One that inflates to a header of a payload-carrying kind is dropped.
    ASSERT_TRUE(feed(buildCompressedMessage("MC\n1 1 0 0\n4 4\n") + "PU\n4#"));
    // The header, then the dropped message, each end a call.
    got.clear();
    for (int call = 0; call < 3; call++) {
        later = drain();
        got.insert(got.end(), later.begin(), later.end());
    }
    EXPECT_EQ(got, Messages({ "PU\n4" }));
    // A dropped message is no stream failure: its size was known, so reading can continue behind
    // it.
    EXPECT_FALSE(mLink.isStreamBroken());
}

TEST_F(LinkTest, FramesHoldTheirMessagesUntilTheEndMarkerAndLetSomeKindsPass) {
    mLink.setWaitForFrameMessages(true);
    // An empty frame ends nothing; a PONG inside a frame comes out first.
    ASSERT_TRUE(feed("FM#PU\n1#PONG\n9#MX\n2#"));
    // "PU\n1" and "MX\n2" stay back because no "FM" has closed their frame yet, while the PONG
    // overtakes them.
    EXPECT_EQ(drain(), Messages({ "PONG\n9" }));
    ASSERT_TRUE(feed("FD\n3 4#PH\n5 sig#"));
    EXPECT_EQ(drain(), Messages({ "FD\n3 4", "PH\n5 sig" }));
    std::string chunk = buildMapChunk(1, 1, 0, 0, "x");
    ASSERT_TRUE(feed(chunk + "FM#PS\n8#"));
    // The chunk passes ahead of the frame, then "FM" releases the two messages held since the
    // first feed. "PS\n8" came after that marker and belongs to the next frame.
    Messages got = drain();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(getMessageType(got[0].c_str()), MAP_CHUNK);
    EXPECT_EQ(got[1], "PU\n1");
    EXPECT_EQ(got[2], "MX\n2");
    EXPECT_FALSE(mLink.isServerFrameReady());
    ASSERT_TRUE(feed("FM#"));
    EXPECT_EQ(drain(), Messages({ "PS\n8" }));
    // A compressed message takes its place in the frame.
    ASSERT_TRUE(feed(buildCompressedMessage("PU\n6") + "PU\n7#FM#"));
    // The compressed header gives an empty result that may end the first drain, so a second one
    // collects the rest.
    got = drain();
    Messages more = drain();
    got.insert(got.end(), more.begin(), more.end());
    EXPECT_EQ(got, Messages({ "PU\n6", "PU\n7" }));
}

// A frame gathered over many reads survives the buffer moving its bytes.
TEST_F(LinkTest, PartialFrameSurvivesBufferGrowth) {
    mLink.setWaitForFrameMessages(true);
    Messages sent;
    for (int i = 0; i < 2000; i++) {
        // The lengths vary from no "z" to 299 of them, so messages start at ever different places
        // in the buffer. Together they exceed 289000 bytes, while their number stays well under
        // the frame limit of 10000.
        sent.push_back("PU\n" + std::to_string(i) + " " + times("z", i % 300));
        ASSERT_TRUE(feed(sent.back() + "#"));
        // Asking after each read makes the link work through the message while its frame is still
        // open. What it remembers of that message must stay right when later reads move the
        // buffer.
        ASSERT_EQ(mLink.getNextServerMessage(), nullptr);
    }
    ASSERT_TRUE(feed("FM#"));
    EXPECT_EQ(drain(), sent);
}

TEST_F(LinkTest, HeldMessagesReplayBeforeNewOnesAndALeaversUpdatesAreDropped) {
    SimpleVector<char *> walker = heldList({ "PU\n5 1 2\n#", "MX\n3 3 1 5\n#", "PM\n6 1\n#" });
    // Held texts keep their closing "#". The lists include near misses for person 5: id 50, the
    // longer word "PUX", and an "MX" that merely ends in 5.
    SimpleVector<char *> other = heldList({ "PM\n5 2\n#", "PU\n50 1\n#", "PUX\n5\n#" });

    // Person 5 leaves: its updates and moves go from every list, then its own held messages
    // are replayed without those about itself.
    dropPendingReceivedMessagesRegardingID(&other, 5);
    // The id is compared as a whole number and the kind as a whole word, so just "PM\n5 2" goes.
    EXPECT_EQ(textsOf(&other), Messages({ "PU\n50 1\n#", "PUX\n5\n#" }));
    mLink.playPendingReceivedMessagesRegardingOthers(5, &walker);
    EXPECT_EQ(walker.size(), 0);

    ASSERT_TRUE(feed("PU\n9#"));
    // This variant replays everything, including the update about person 50 itself, unlike the
    // call for others above. "PU\n9" was fed before this call and still comes out last.
    mLink.playPendingReceivedMessages(50, &other);
    EXPECT_EQ(drain(), Messages({ "MX\n3 3 1 5\n#", "PM\n6 1\n#", "PU\n50 1\n#", "PUX\n5\n#",
                                  "PU\n9" }));
}

TEST_F(LinkTest, ReadFailuresAndForcedDisconnect) {
    mLink.setForceDisconnect();
    // The forced failure hits one read and then wears off. The bytes fed here stay in the pipe,
    // and the next read delivers them.
    EXPECT_FALSE(feed("PU\n1#"));
    EXPECT_TRUE(mLink.readServerSocketFull());
    EXPECT_EQ(drain(), Messages({ "PU\n1" }));
    mPipe.readErrorWhenEmpty = true;
    // The error shows up once the pipe has run dry; the socket is still open at this point and is
    // closed explicitly below.
    EXPECT_FALSE(mLink.readServerSocketFull());
    mLink.closeServerSocket();
    EXPECT_EQ(mLink.getServerSocket(), -1);
    EXPECT_FALSE(mLink.readServerSocketFull());
}

TEST_F(LinkTest, CountersAndFirstByte) {
    FakeGameClock clock;
    double start = clock.now();
    EXPECT_FALSE(mLink.isServerSocketConnected());
    ASSERT_TRUE(feed("PU\n1#"));
    EXPECT_TRUE(mLink.isServerSocketConnected());
    // The connected time is that of the first byte received, so it equals the clock's start here.
    EXPECT_EQ(mLink.getConnectedTime(), start);
    drain();
    clock.advance(2.5);
    ASSERT_TRUE(feed("PU\n2#PU\n3#"));
    drain();
    EXPECT_DOUBLE_EQ(mLink.getLastServerMessageReceiveTime(), start + 2.5);
    EXPECT_GE(mLink.getLargestPendingMessageTimeGap(), 2.5);
    // Zeroing forgets the 2.5 s gap, which would otherwise hide the shorter 0.75 s one that
    // follows.
    mLink.zeroLargestPendingMessageTimeGap();
    clock.advance(0.75);
    ASSERT_TRUE(feed("PU\n4#"));
    drain();
    EXPECT_DOUBLE_EQ(mLink.getLargestPendingMessageTimeGap(), 0.75);
    // Four messages of 5 bytes each, with the newline and the "#" counted.
    EXPECT_EQ(mLink.getNumServerBytesRead(), 20);
    EXPECT_EQ(mLink.getTrafficCounts().messagesIn, 4);
    EXPECT_EQ(mLink.getTrafficCounts().bytesIn, 20);
    mLink.zeroTrafficCounts();
    EXPECT_EQ(mLink.getTrafficCounts().messagesIn, 0);
    mLink.resetForFreshStart();
    EXPECT_FALSE(mLink.isServerSocketConnected());
    // The count of bytes read runs on across both the zeroed traffic counts and the fresh start,
    // while the connected state does not.
    EXPECT_EQ(mLink.getNumServerBytesRead(), 20);
}

// One read takes at most 1 MiB; the rest waits in the socket for the next frame.
TEST_F(LinkTest, ReadingStopsAfterOneMebibyteAFrame) {
    mPipe.toClient(std::string((1 << 20) + 700, 'a'));
    ASSERT_TRUE(mLink.readServerSocketFull());
    EXPECT_EQ(mLink.getBufferedByteCount(), 1 << 20);
    EXPECT_EQ(mPipe.waitingBytes(), 700u);
}

// One wire for the cap test. The text comes from a function, so wires of several megabytes are
// built one at a time as their case runs. The two flags say whether frames are awaited and whether
// the stream must end up broken.
struct CapCase {
    const char *name;
    std::string (*wire)();
    bool frames;
    bool breaks;
};

// "PS\n" takes 3 bytes, so the text is exactly 1 MiB without its "#". The short "PU" behind it
// proves that the stream goes on after a message at the limit.
std::string textAtCap() { return "PS\n" + std::string((1 << 20) - 3, 'a') + "#PU\n1#"; }
std::string textPastCap() { return "PS\n" + std::string((1 << 20) - 2, 'a') + "#PU\n1#"; }
// No "#" ever comes, so the link has to give up by length alone instead of buffering on.
std::string unendedPastCap() { return "PS\n" + std::string((1 << 20), 'a'); }
std::string mcSide(int inX) {
    return "MC\n" + std::to_string(inX) + " 1 0 0\n10 10\n#" + std::string(10, 'p') + "PU\n1#";
}
std::string mcSideAtCap() { return mcSide(1024); }
std::string mcSidePastCap() { return mcSide(1025); }
std::string mcSideZero() { return mcSide(0); }
std::string mcSizes(long inRaw, long inCompressed) {
    return "MC\n1 1 0 0\n" + std::to_string(inRaw) + " " + std::to_string(inCompressed) + "\n#";
}
// The size limits are judged from the header: a raw size of 16777216 passes although just 10
// filler bytes follow, because the link does not inflate map chunks itself.
std::string mcRawAtCap() { return mcSizes(16 << 20, 10) + std::string(10, 'p') + "PU\n1#"; }
std::string mcRawPastCap() { return mcSizes((16 << 20) + 1, 10) + "PU\n1#"; }
std::string mcCompressedAtCap() {
    return mcSizes(10, 4 << 20) + std::string(4 << 20, 'p') + "PU\n1#";
}
std::string mcCompressedPastCap() { return mcSizes(10, (4 << 20) + 1) + "PU\n1#"; }
// The second line has one number where two are required.
std::string mcMissingField() { return "MC\n1 1 0 0\n10\n#PU\n1#"; }
std::string cmSizes(long inRaw, long inCompressed) {
    return "CM\n" + std::to_string(inRaw) + " " + std::to_string(inCompressed) + "\n#";
}
// The payload is filler. The case asks that a message of the largest size leaves the stream intact
// and "PU\n1" readable, not that it inflates.
std::string cmAtCap() {
    return cmSizes(4 << 20, 4 << 20) + std::string(4 << 20, 'p') + "PU\n1#";
}
std::string cmRawPastCap() { return cmSizes((4 << 20) + 1, 10) + "PU\n1#"; }
std::string cmCompressedPastCap() { return cmSizes(10, (4 << 20) + 1) + "PU\n1#"; }
std::string cmZero() { return cmSizes(0, 10) + "PU\n1#"; }
// The second frame holds the closing "PU\n1", so a first frame at the limit must be released
// before that message can be seen.
std::string frameOfCount(int inCount) { return times("PU\n1#", inCount) + "FM#PU\n1#FM#"; }
std::string frameCountAtCap() { return frameOfCount(10000); }
std::string frameCountPastCap() { return frameOfCount(10001); }
// Each text is exactly 1 MiB without its "#". Eight reach the 8 MiB limit of a frame, and the
// ninth passes it.
std::string frameOfMebibytes(int inCount) {
    return times("PS\n" + std::string((1 << 20) - 3, 'b') + "#", inCount) + "FM#PU\n1#FM#";
}
std::string frameBytesAtCap() { return frameOfMebibytes(8); }
std::string frameBytesPastCap() { return frameOfMebibytes(9); }

TEST_F(LinkTest, EachCapAtAndPastItsLimit) {
    const CapCase cases[] = {
        { "text at 1 MiB", textAtCap, false, false },
        { "text past 1 MiB", textPastCap, false, true },
        { "unended text past 1 MiB", unendedPastCap, false, true },
        { "MC side 1024", mcSideAtCap, false, false },
        { "MC side 1025", mcSidePastCap, false, true },
        { "MC side 0", mcSideZero, false, true },
        { "MC raw 16 MiB", mcRawAtCap, false, false },
        { "MC raw past 16 MiB", mcRawPastCap, false, true },
        { "MC compressed 4 MiB", mcCompressedAtCap, false, false },
        { "MC compressed past 4 MiB", mcCompressedPastCap, false, true },
        { "MC missing a size", mcMissingField, false, true },
        { "CM at 4 MiB", cmAtCap, false, false },
        { "CM raw past 4 MiB", cmRawPastCap, false, true },
        { "CM compressed past 4 MiB", cmCompressedPastCap, false, true },
        { "CM raw 0", cmZero, false, true },
        { "frame of 10000", frameCountAtCap, true, false },
        { "frame of 10001", frameCountPastCap, true, true },
        { "frame of 8 MiB", frameBytesAtCap, true, false },
        { "frame past 8 MiB", frameBytesPastCap, true, true },
    };
    for (const CapCase &c : cases) {
        SCOPED_TRACE(c.name);
        mLink.resetForFreshStart();
        mLink.setWaitForFrameMessages(c.frames);
        mPipe.toClient(c.wire());
        bool sawLast = false;
        // A read takes 1 MiB at most, so the larger wires need several rounds. The bound of 40
        // keeps a link that stops consuming from hanging the test.
        for (int frame = 0; frame < 40 && mPipe.waitingBytes() + mLink.getBufferedByteCount() > 0;
             frame++) {
            if (!mLink.readServerSocketFull()) {
                break;
            }
            for (const std::string &m : drain()) {
                // Overwritten for every message, so it ends true just when "PU\n1" was the last
                // one out.
                sawLast = (m == "PU\n1");
                mLink.takeMapChunkPayload(&frame);
            }
        }
        EXPECT_EQ(mLink.isStreamBroken(), c.breaks);
        if (c.breaks) {
            // A broken stream stays broken: reads fail and no message is given out until the link
            // is reset.
            EXPECT_FALSE(mLink.readServerSocketFull());
            EXPECT_EQ(mLink.getNextServerMessage(), nullptr);
        }
        else {
            EXPECT_TRUE(sawLast);
        }
        // Whatever happened, the rest of the wire is dropped for the next case.
        while (mPipe.waitingBytes() > 0) {
            unsigned char sink[4096];
            mPipe.readBytes(mPipe.openResult, sink, sizeof(sink));
        }
    }
}

TEST_F(LinkTest, BufferCapOfEightMebibytes) {
    for (int extra : { 0, 1 }) {
        SCOPED_TRACE(extra);
        mLink.resetForFreshStart();
        // Nothing is taken: eight reads of 1 MiB fill the buffer to its limit.
        mPipe.toClient(std::string((8 << 20) + extra, '#'));
        bool good = true;
        // Eight reads bring in 8 MiB. The ninth finds nothing when extra is 0, and with extra 1 it
        // meets the byte that breaks the stream.
        for (int frame = 0; frame < 9 && good; frame++) {
            good = mLink.readServerSocketFull();
        }
        EXPECT_EQ(mLink.isStreamBroken(), extra > 0);
        // The buffer may pass its limit by at most 512 bytes before the link gives up.
        EXPECT_LE(mLink.getBufferedByteCount(), (8 << 20) + 512);
        while (mPipe.waitingBytes() > 0) {
            unsigned char sink[4096];
            mPipe.readBytes(mPipe.openResult, sink, sizeof(sink));
        }
    }
}

TEST(LinkCoordinates, ReceiveOffsetAndSendClamp) {
    int x = 100, y = -50;
    // With the offset switched off, the position is accepted and left alone whatever the offset
    // is.
    EXPECT_TRUE(applyReceiveOffset(false, 7, 7, &x, &y));
    EXPECT_EQ(x, 100);
    // Receiving subtracts the offset: 100 - 40 = 60 and -50 - (-60) = 10.
    EXPECT_TRUE(applyReceiveOffset(true, 40, -60, &x, &y));
    EXPECT_EQ(x, 60);
    EXPECT_EQ(y, 10);
    // After subtracting 5, x would be exactly kMaxCellDistance, which is already too far. A
    // refused position keeps its old values. One cell less, as in edge below, is accepted.
    int far = (int)kMaxCellDistance + 5, near = 0;
    EXPECT_FALSE(applyReceiveOffset(true, 5, 0, &far, &near));
    EXPECT_EQ(far, (int)kMaxCellDistance + 5);
    int edge = (int)kMaxCellDistance + 4;
    EXPECT_TRUE(applyReceiveOffset(true, 5, 0, &edge, &near));
    // The sum of 4000000000 does not fit an int and is held at the largest one instead of
    // wrapping; the negative sum is held at the smallest.
    EXPECT_EQ(sendCoordinate(true, 2000000000, 2000000000), 2147483647);
    EXPECT_EQ(sendCoordinate(true, -2000000000, -2000000000), -2147483647 - 1);
    EXPECT_EQ(sendCoordinate(false, 5, 3), 3);
    EXPECT_EQ(sendCoordinate(true, 5, 3), 8);
}

TEST(LinkMovement, NearEndOfMovement) {
    // A first argument of 0 counts as near the end even at position 0. With 3.75 and a third
    // argument of 10, the answer changes between 7 and 8.
    EXPECT_TRUE(nearEndOfMovement(0, 0, 10));
    EXPECT_FALSE(nearEndOfMovement(3.75, 7, 10));
    EXPECT_TRUE(nearEndOfMovement(3.75, 8, 10));
}

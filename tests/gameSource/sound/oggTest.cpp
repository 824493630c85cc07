/*
 * Checks the OGG decoding functions against the committed music tracks and against data that is
 * not a usable stream. A track is opened from memory or through a File, read in chunks until a
 * short read, and the collected frames are compared with the known length, with the same track
 * opened the other way, or with an earlier full decode. Handles that open are read and sought
 * first and closed last, with the source bytes kept in scope until then. The shared helpers load
 * files, drain a handle and measure loudness.
 */
#include "gameSource/sound/ogg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "brassLoom/io/file/File.h"
#include "brassLoom/io/file/Path.h"
#include "tests/support/TempDir.h"

namespace {

// The committed tracks: 3 s at 22050 Hz; odd blocks mono, even blocks stereo.
const int trackFrames = 66150;

// A file that cannot be opened gives an empty vector rather than an error.
std::vector<unsigned char> readBytes(const std::string &inPath) {
    std::ifstream in(inPath, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                      std::istreambuf_iterator<char>());
}

std::string trackPath(int inBlock) {
    // The number is padded to two digits, so block 1 becomes music_01.ogg.
    char name[32];
    snprintf(name, sizeof(name), "data/music/music_%02d.ogg", inBlock);
    return sourcePath(name);
}

struct Decoded {
    std::vector<float> left, right;
    // Frame count of each read call, in order.
    std::vector<int> reads;
};

// Reads until a call returns fewer frames than asked. With 66150 frames and chunks of 512 that is
// 129 full reads (66048 frames) and a last one of 102. If the length were an exact multiple of the
// chunk, the last entry in reads would be 0. inChunk must be positive, or the short read could not
// be recognised.
Decoded decodeAll(OGGHandle inOGG, int inChunk) {
    Decoded d;
    std::vector<float> l(inChunk), r(inChunk);
    while (true) {
        int n = readNextSamplesOGG(inOGG, inChunk, l.data(), r.data());
        d.reads.push_back(n);
        // Just the first n entries belong to this read; what follows them is left over from the
        // chunk before.
        d.left.insert(d.left.end(), l.begin(), l.begin() + n);
        d.right.insert(d.right.end(), r.begin(), r.begin() + n);
        if (n < inChunk) {
            return d;
        }
    }
}

// Largest absolute sample value, and 0 for an empty vector.
double peak(const std::vector<float> &inValues) {
    double p = 0;
    for (float v : inValues) {
        p = std::max(p, (double)std::fabs(v));
    }
    return p;
}

}  // namespace


TEST(Ogg, DecodesMonoAndStereoTracksToTheirEndInChunks) {
    struct Case { int block; int channels; };
    const Case cases[] = { {1, 1}, {2, 2} };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.block);
        std::vector<unsigned char> bytes = readBytes(trackPath(c.block));
        ASSERT_FALSE(bytes.empty());
        OGGHandle ogg = openOGG(bytes.data(), (int)bytes.size());
        ASSERT_NE(ogg, nullptr);
        EXPECT_EQ(getOGGChannels(ogg), c.channels);
        EXPECT_EQ(getOGGTotalSamples(ogg), trackFrames);

        Decoded d = decodeAll(ogg, 512);
        EXPECT_EQ((int)d.left.size(), trackFrames);
        // Every read but the last is full; the short one marks the end.
        EXPECT_EQ(d.reads.back(), trackFrames % 512);
        // Another read after the end gives nothing.
        float l[8], r[8];
        EXPECT_EQ(readNextSamplesOGG(ogg, 8, l, r), 0);

        // The tones were written at amplitude 0.5.
        EXPECT_GT(peak(d.left), 0.4);
        EXPECT_LT(peak(d.left), 0.6);
        // A mono track is expected to leave the right buffer silent, not to repeat the left
        // channel there.
        if (c.channels == 1) {
            EXPECT_EQ(peak(d.right), 0.0);
        }
        else {
            EXPECT_GT(peak(d.right), 0.4);
            EXPECT_NE(d.left, d.right);
        }
        closeOGG(ogg);
    }
}

TEST(Ogg, FileAndMemoryStreamsGiveTheSameFrames) {
    std::vector<unsigned char> bytes = readBytes(trackPath(2));
    OGGHandle fromMemory = openOGG(bytes.data(), (int)bytes.size());
    ASSERT_NE(fromMemory, nullptr);

    std::string folder = sourcePath("data/music");
    File file(new Path(folder.c_str()), "music_02.ogg");
    OGGHandle fromFile = openOGG(&file);
    ASSERT_NE(fromFile, nullptr);

    // The differing chunk sizes put the read boundaries at different frames, 66 full reads against
    // 198, so equal vectors also show that chunking does not change the samples.
    Decoded a = decodeAll(fromMemory, 1000);
    Decoded b = decodeAll(fromFile, 333);
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.right, b.right);
    closeOGG(fromMemory);
    closeOGG(fromFile);
}

TEST(Ogg, SeekContinuesFromTheFrameAsked) {
    std::vector<unsigned char> bytes = readBytes(trackPath(2));
    OGGHandle ogg = openOGG(bytes.data(), (int)bytes.size());
    ASSERT_NE(ogg, nullptr);
    Decoded whole = decodeAll(ogg, 4096);

    // Each pass begins with the stream at its end, because decodeAll drained it, so these seeks go
    // backwards. The last start leaves 10 frames, fewer than one chunk.
    for (int start : {0, 1, 12345, trackFrames - 10}) {
        SCOPED_TRACE(start);
        seekOGG(ogg, start);
        Decoded rest = decodeAll(ogg, 4096);
        // With this length confirmed, start + i below stays under trackFrames.
        ASSERT_EQ((int)rest.left.size(), trackFrames - start);
        // Comparing one frame in 97 gives 682 checks from start 0; for the last start it checks
        // just the first frame.
        for (size_t i = 0; i < rest.left.size(); i += 97) {
            EXPECT_NEAR(rest.left[i], whole.left[start + i], 1e-4);
            EXPECT_NEAR(rest.right[i], whole.right[start + i], 1e-4);
        }
    }
    closeOGG(ogg);
}

TEST(Ogg, RefusesWhatIsNotAStream) {
    std::vector<unsigned char> bytes = readBytes(trackPath(1));
    std::vector<unsigned char> garbage(4000, 0x5A);
    // The beginning of a real track, broken off after 40 bytes.
    std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + 40);

    EXPECT_EQ(openOGG(nullptr, 100), nullptr);
    EXPECT_EQ(openOGG(bytes.data(), 0), nullptr);
    EXPECT_EQ(openOGG(garbage.data(), (int)garbage.size()), nullptr);
    EXPECT_EQ(openOGG(cut.data(), (int)cut.size()), nullptr);

    TempDir dir;
    ASSERT_TRUE(dir.write("notOgg.ogg", "plain text, not a stream"));
    File notOgg(new Path(dir.path().c_str()), "notOgg.ogg");
    EXPECT_EQ(openOGG(&notOgg), nullptr);
    File missing(new Path(dir.path().c_str()), "missing.ogg");
    EXPECT_EQ(openOGG(&missing), nullptr);
}

TEST(Ogg, CraftedStreamsThatCrashedTheEarlierDecoderAreRefusedOrEndCleanly) {
    // Found by fuzzing: both made the earlier decoder ask for an allocation of nearly 2^64
    // bytes inside its memory open, and crash.
    for (const char *name : {"hugeAllocationA.ogg", "hugeAllocationB.ogg"}) {
        SCOPED_TRACE(name);
        std::string folder = sourcePath("tests/gameSource/sound/craftedOgg");
        std::vector<unsigned char> bytes = readBytes(folder + "/" + name);
        ASSERT_EQ(bytes.size(), 110u);
        File file(new Path(folder.c_str()), name);
        // The same bytes go through both ways of opening, since each may meet the bad data
        // differently.
        OGGHandle streams[2] = { openOGG(bytes.data(), (int)bytes.size()), openOGG(&file) };
        for (OGGHandle ogg : streams) {
            // Refusal is an accepted outcome; a stream that does open must still be readable to
            // its end.
            if (ogg == nullptr) {
                continue;
            }
            Decoded d = decodeAll(ogg, 512);
            EXPECT_LE((int)d.left.size(), getOGGTotalSamples(ogg));
            // What follows the seek is not compared; the second decode has to finish.
            seekOGG(ogg, 1);
            decodeAll(ogg, 512);
            closeOGG(ogg);
        }
    }
}

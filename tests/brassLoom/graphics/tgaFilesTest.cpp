/*
 * Runs the TGA readers and the writer on small files in a temporary folder. Each test makes that
 * folder its working directory, so relative names such as "graphics/pair.tga" resolve inside it.
 * Reading tests take their input bytes from tgaFile, while writing tests start from a small Image
 * and look at what lands on disk. Failures are printed to stdout, so those calls sit between a
 * capture and a search of the captured text. Images handed back by the readers belong to the test,
 * which deletes them.
 */
#include "brassLoom/graphics/tgaFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "brassLoom/io/file/Path.h"
#include "tests/brassLoom/graphics/tgaFixture.h"
#include "tests/support/TempDir.h"

namespace {

// One red pixel over one blue one, stored bottom row first.
const std::string RED_OVER_BLUE =
    tgaFile(1, 2, 24, 0x00, std::string("\xff\x00\x00" "\x00\x00\xff", 6));

// Needs at least two channels, since channel 1 is written. The value 51/255 is a whole byte step,
// so it survives storage in eight bits exactly. The caller deletes the image.
Image *twoByOne(int inNumChannels) {
    Image *image = new Image(2, 1, inNumChannels, true);
    image->getChannel(0)[0] = 1.0;
    image->getChannel(1)[1] = 51 / 255.0;
    return image;
}

// True for folders as well as files, because it only asks whether stat succeeds.
bool exists(const std::string &inPath) {
    struct stat s;
    return stat(inPath.c_str(), &s) == 0;
}

}


TEST(TGAFiles, ReadsFromTheGraphicsFolderTheGameFolderAFileAndABuffer) {
    TempDir dir;
    ScopedChdir chdir(dir.path());
    ASSERT_TRUE(dir.write("graphics/pair.tga", RED_OVER_BLUE));
    ASSERT_TRUE(dir.write("ground/pair.tga", RED_OVER_BLUE));

    // The bare name is found in graphics/, while the Base form below takes its path as given.
    Image *fromGraphics = readTGAFile("pair.tga");
    ASSERT_NE(fromGraphics, nullptr);
    EXPECT_EQ(fromGraphics->getNumChannels(), 3);
    // Red was stored second, yet it is pixel 0 here: rows come out top first and blue, green, red
    // order is turned into red, green, blue.
    EXPECT_EQ(fromGraphics->getChannel(0)[0], 1.0);
    EXPECT_EQ(fromGraphics->getChannel(2)[1], 1.0);
    delete fromGraphics;

    RawRGBAImage *raw = readTGAFileRawBase("ground/pair.tga");
    ASSERT_NE(raw, nullptr);
    // The explicit length 6 is needed because the zero bytes would otherwise end the string early.
    EXPECT_EQ(std::string((char *)raw->mRGBABytes, 6), std::string("\xff\0\0\0\0\xff", 6));
    delete raw;

    File file(new Path("ground"), "pair.tga");
    Image *fromFile = readTGAFile(&file);
    ASSERT_NE(fromFile, nullptr);
    delete fromFile;
    raw = readTGAFileRaw(&file);
    EXPECT_NE(raw, nullptr);
    delete raw;

    std::vector<unsigned char> bytes(RED_OVER_BLUE.begin(), RED_OVER_BLUE.end());
    raw = readTGAFileRawFromBuffer(bytes.data(), (int)bytes.size());
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->mHeight, 2u);
    delete raw;
    // The whole file is 18 + 6 = 24 bytes; with 23 the last pixel is incomplete and the buffer is
    // refused.
    EXPECT_EQ(readTGAFileRawFromBuffer(bytes.data(), (int)bytes.size() - 1), nullptr);
}


TEST(TGAFiles, LogsMissingAndRefusedFilesWithTheirFullNames) {
    TempDir dir;
    ScopedChdir chdir(dir.path());
    // Type 10 is run-length encoded RGB, so the file exists but its format is refused.
    ASSERT_TRUE(dir.write("graphics/rle.tga", tgaFile(1, 1, 24, 0x20, "abc", "", 0, 10)));

    testing::internal::CaptureStdout();
    EXPECT_EQ(readTGAFile("missing.tga"), nullptr);
    EXPECT_EQ(readTGAFileRaw("rle.tga"), nullptr);
    EXPECT_EQ(readTGAFileBase("graphics/rle.tga"), nullptr);
    std::string printed = testing::internal::GetCapturedStdout();

    EXPECT_NE(printed.find("CRITICAL ERROR:  TGA file graphics/missing.tga does not exist"),
              std::string::npos) << printed;
    EXPECT_NE(printed.find("Only TGA files containing unmapped RGB images can be read."),
              std::string::npos) << printed;
    EXPECT_NE(printed.find("CRITICAL ERROR:  could not read TGA file graphics/rle.tga, "
                           "wrong format?"), std::string::npos) << printed;
}


TEST(TGAFiles, WriteReplacesTheFileAndReadsBack) {
    TempDir dir;
    ScopedChdir chdir(dir.path());
    ASSERT_TRUE(dir.write("shot.tga", "an older file"));
    Image *image = twoByOne(4);
    ASSERT_TRUE(writeTGAFile("shot.tga", image));
    delete image;

    // An 18-byte header plus 2 pixels of 4 bytes each, with nothing left of the older text.
    EXPECT_EQ(dir.read("shot.tga").size(), 18u + 8u);
    EXPECT_FALSE(exists(dir.file("shot.tga.tmp")));
    Image *back = readTGAFileBase("shot.tga");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getNumChannels(), 4);
    EXPECT_EQ(back->getChannel(1)[1], 51 / 255.0);
    delete back;
}


TEST(TGAFiles, AFailedWriteLeavesTheOldFileAndIsLogged) {
    TempDir dir;
    ScopedChdir chdir(dir.path());
    Image *good = twoByOne(3);
    ASSERT_TRUE(writeTGAFile("keep.tga", good));
    std::string before = dir.read("keep.tga");

    Image *twoChannels = twoByOne(2);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(writeTGAFile("keep.tga", twoChannels));
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Only 3- and 4-channel images can be converted to the TGA format."),
              std::string::npos);
    EXPECT_NE(printed.find("Could not write TGA file keep.tga"), std::string::npos) << printed;
    // The refused conversion must leave the earlier bytes as they were.
    EXPECT_EQ(dir.read("keep.tga"), before);

    // The temporary name cannot be created: the write fails before touching the target.
    ASSERT_EQ(mkdir(dir.file("keep.tga.tmp").c_str(), 0700), 0);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(writeTGAFile("keep.tga", good));
    printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Could not write TGA file keep.tga"), std::string::npos) << printed;
    EXPECT_EQ(dir.read("keep.tga"), before);

    testing::internal::CaptureStdout();
    EXPECT_FALSE(writeTGAFile("noSuchFolder/new.tga", good));
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(exists(dir.file("noSuchFolder")));

    delete good;
    delete twoChannels;
}

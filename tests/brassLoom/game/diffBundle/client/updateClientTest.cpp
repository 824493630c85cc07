/*
 * Runs the update client against web services on the loopback interface, with scripted answers and
 * real bundles. An update goes through startUpdate, repeated stepUpdate calls and clearUpdate; a
 * step returns 0 while work remains, 1 on success and -1 when the update has ended without it. The
 * answer to is_update_available picks the route: a plain size leads to one get_update download, a
 * list starting with URLS# to mirror fetches, bundle by bundle. The calls take no handle, so the
 * update is shared state that the fixture clears after each test.
 */
#include "brassLoom/game/diffBundle/client/updateClient.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/DiffBundleBytes.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/LoopbackWebServices.h"
#include "tests/support/TempDir.h"

namespace {

// Steps the update about once a millisecond until it ends or the time runs out (then 0).
int stepUntilDone(int inTimeoutMs = 10000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(inTimeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        int result = stepUpdate();
        if (result != 0) {
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
}

std::string bundleWriting(const std::string &inName, const std::string &inContent,
                          const std::vector<std::string> &inNewDirectories = {}) {
    BundleRecipe recipe;
    recipe.newDirectories = inNewDirectories;
    recipe.files = {{inName, inContent}};
    return bundleBytes(rawBundleData(recipe));
}

// Builds the line that heads one bundle in a URLS# list: updateLine(100) gives "UPDATE 5->6 100",
// where the last number is the announced download size.
std::string updateLine(int inSize) {
    return "UPDATE 5->6 " + std::to_string(inSize);
}

bool playingBack() {
    return true;
}

// A game folder in a temporary folder, entered for the test; the update is cleared after it.
class UpdateFlow : public testing::Test {
  protected:
    // makeGame creates the folder inside mDir, so mDir has to stay declared before mIn: members
    // are initialised in declaration order.
    UpdateFlow() : mIn(makeGame(mDir)) {}
    ~UpdateFlow() override {
        // The destructor body runs before the members are destroyed, so the server and the game
        // folder still exist while the update is cleared.
        clearUpdate();
        setUpdatePlaybackQuery(NULL);
    }
    static std::string makeGame(const TempDir &inDir) {
        mkdir(inDir.file("game").c_str(), 0755);
        return inDir.file("game");
    }
    std::string read(const std::string &inName) { return mDir.read("game/" + inName); }
    // Starts an update from version 5 and steps it to its end, keeping the output in mPrinted for
    // failure messages. EXPECT_TRUE does not return on failure, so the capture is ended even when
    // the start is refused.
    int run() {
        testing::internal::CaptureStdout();
        EXPECT_TRUE(startUpdate(mServices.url().c_str(), 5));
        int result = stepUntilDone();
        mPrinted = testing::internal::GetCapturedStdout();
        return result;
    }

    TempDir mDir;
    ScopedChdir mIn;
    LoopbackWebServices mServices;
    std::string mPrinted;
};

}  // namespace


TEST(UpdateClient, ASourceCheckoutIsNeverUpdated) {
    LoopbackWebServices services;
    TempDir dir;
    mkdir(dir.file("one").c_str(), 0755);
    mkdir(dir.file("one/two").c_str(), 0755);
    // The marker lies two levels above the folder the update starts in, so the refusal depends on
    // looking at parent folders too.
    mkdir(dir.file(".git").c_str(), 0755);
    {
        ScopedChdir in(dir.file("one/two"));
        EXPECT_FALSE(startUpdate(services.url().c_str(), 5));
    }
    // This marker is a plain file in the current folder. Removing .git leaves it as the only one
    // in this tree, so the second refusal tests it alone.
    ASSERT_TRUE(dir.write("one/two/.hg", ""));
    ASSERT_EQ(rmdir(dir.file(".git").c_str()), 0);
    {
        ScopedChdir in(dir.file("one/two"));
        EXPECT_FALSE(startUpdate(services.url().c_str(), 5));
    }
    // Gives a request sent in the background time to arrive before the count is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(services.numRequests(), 0);
}


TEST_F(UpdateFlow, AnswersWithoutAnUpdateEndItAtOnce) {
    // Zero, a negative number and text give no usable size, and 268435457 shows that a positive
    // number can be refused too.
    const char *answers[] = {"0", "-5", "garbage", "", "268435457"};
    for (const char *answer : answers) {
        SCOPED_TRACE(answer);
        mServices.setAnswer("is_update_available", answer);
        EXPECT_EQ(run(), -1);
        EXPECT_FALSE(wasUpdateWriteError());
        EXPECT_EQ(getUpdateProgress(), 0.0f);
        clearUpdate();
    }
    EXPECT_EQ(mServices.requests("get_update").size(), 0u);
    WebServiceRequest asked = mServices.requests("is_update_available")[0];
    EXPECT_EQ(asked.param("platform"), "all");
    EXPECT_EQ(asked.param("old_version"), "5");
}


TEST_F(UpdateFlow, ASingleBundleIsDownloadedAndApplied) {
    ASSERT_TRUE(mDir.write("game/binary.txt", ""));
    std::string bundle = bundleWriting("data/new.txt", "new content", {"data"});
    mServices.setAnswer("is_update_available", std::to_string(bundle.size()));
    mServices.setAnswer("get_update", bundle);
    ASSERT_EQ(run(), 1) << mPrinted;
    EXPECT_EQ(read("data/new.txt"), "new content");
    EXPECT_EQ(getUpdateProgress(), 1.0f);
    EXPECT_EQ(mServices.requests("get_update")[0].param("platform"), "win");
    EXPECT_NE(mPrinted.find("Update download complete"), std::string::npos);
}


TEST_F(UpdateFlow, ADownloadFarBeyondItsAnnouncedSizeIsAbandoned) {
    std::string bundle = bundleWriting("big.txt", std::string(70000, 'x'));
    mServices.setAnswer("is_update_available", "100");
    // The padding alone makes the answer at least 70000 bytes against the announced 100, whatever
    // size the bundle packs to. A complete bundle stands at the front, so applying it in spite of
    // the excess would create big.txt.
    mServices.setAnswer("get_update", bundle + std::string(70000, ' '));
    EXPECT_EQ(run(), -1);
    EXPECT_FALSE(wasUpdateWriteError());
    EXPECT_EQ(read("big.txt"), "");
}


TEST_F(UpdateFlow, MirrorBundlesAreAppliedInOrderPastAFailingMirror) {
    // The second bundle writes into the directory the first makes.
    std::string first = bundleWriting("dir/a.txt", "a", {"dir"});
    std::string second = bundleWriting("dir/b.txt", "b");
    mServices.setPathAnswer("/1a_all.dbz", first);
    mServices.setPathAnswer("/1c.dbz", first);
    mServices.setPathAnswer("/2a.dbz", second);
    mServices.setPathAnswer("/2b.dbz", second);
    // The list mixes CRLF and LF line ends, a blank line and spaces around an address, all of
    // which have to be accepted. The ftp address and the one containing a space must be passed
    // over.
    std::string list = "URLS#" + updateLine((int)first.size()) + "\r\n" +
                       mServices.url("/1a_all.dbz") + "\r\n\r\n" + mServices.url("/1missing.dbz") +
                       "\r\nftp://127.0.0.1/skipped\r\n  " + mServices.url("/1c.dbz") + "  \r\n" +
                       "#" + updateLine((int)second.size()) + "\n" + mServices.url("/2a.dbz") +
                       "\nhttp://127.0.0.1/has space\n" + mServices.url("/2b.dbz") + "\n" +
                       mServices.url("/2missing.dbz") + "\n";
    mServices.setAnswer("is_update_available", list);
    ASSERT_EQ(run(), 1) << mPrinted;
    EXPECT_EQ(read("dir/a.txt"), "a");
    EXPECT_EQ(read("dir/b.txt"), "b");
    EXPECT_EQ(getUpdateProgress(), 1.0f);

    // Every fetch of the first bundle came before the first fetch of the second.
    int lastOfFirst = -1, firstOfSecond = -1;
    // rfind with position 0 matches only at the start of a path. If no fetch of the second bundle
    // is found, firstOfSecond stays -1 and the comparison after the loop fails, because
    // lastOfFirst is at least -1.
    for (int i = 0; i < mServices.numRequests(); i++) {
        std::string path = mServices.request(i).path;
        if (path.rfind("/1", 0) == 0) lastOfFirst = i;
        if (path.rfind("/2", 0) == 0 && firstOfSecond < 0) firstOfSecond = i;
        EXPECT_EQ(path.find("skipped"), std::string::npos);
        EXPECT_EQ(path.find("has"), std::string::npos);
    }
    EXPECT_LT(lastOfFirst, firstOfSecond);
}


TEST_F(UpdateFlow, ThreeFailingMirrorsOfOneBundleEndTheUpdate) {
    std::string list = "URLS#" + updateLine(100) + "\n" + mServices.url("/x1") + "\n" +
                       mServices.url("/x2") + "\n" + mServices.url("/x3") + "\n";
    mServices.setAnswer("is_update_available", list);
    EXPECT_EQ(run(), -1);
    EXPECT_FALSE(wasUpdateWriteError());
    // One is_update_available request plus three mirror fetches.
    EXPECT_EQ(mServices.numRequests(), 4);
}


TEST_F(UpdateFlow, AWriteErrorEndsTheUpdateWithoutTryingAnotherMirror) {
    // Writing inner makes taken a folder, so the bundle's file of the same name cannot be created.
    ASSERT_TRUE(mDir.write("game/taken/inner", "a directory where the file goes"));
    std::string bundle = bundleWriting("taken", "x");
    mServices.setPathAnswer("/m1", bundle);
    mServices.setPathAnswer("/m2", bundle);
    mServices.setAnswer("is_update_available", "URLS#" + updateLine((int)bundle.size()) + "\n" +
                                                   mServices.url("/m1") + "\n" +
                                                   mServices.url("/m2"));
    EXPECT_EQ(run(), -1);
    EXPECT_TRUE(wasUpdateWriteError());
    // The version question and one fetch: the second mirror is left alone, as its bundle would
    // meet the same obstacle on disk.
    EXPECT_EQ(mServices.numRequests(), 2);
}


TEST_F(UpdateFlow, ABadBundleLineRefusesTheWholeList) {
    const std::string lines[] = {"UPDATE 5->6", "UPDATE 5->6 0", "UPDATE 5->6 -3", "UPGRADE 5 6 7"};
    for (const std::string &line : lines) {
        SCOPED_TRACE(line);
        mServices.setAnswer("is_update_available", "URLS#" + updateLine(10) + "\n" +
                                                       mServices.url("/a") + "\n#" + line +
                                                       "\n" + mServices.url("/b"));
        EXPECT_EQ(run(), -1);
        clearUpdate();
    }
    // Four lines with one is_update_available request each, so not even /a was fetched, although
    // its own bundle line is valid.
    EXPECT_EQ(mServices.numRequests(), 4);
}


TEST_F(UpdateFlow, ProgressCountsAppliedBundlesAndTheCurrentDownload) {
    std::string first = bundleWriting("a.txt", "a");
    std::string second = bundleWriting("b.txt", std::string(1000, 'b'));
    // The second mirror sends the first half of its answer, then waits.
    std::string response = httpResponse("200 OK", second);
    // half rounds down and the list announces 2 * half, so the first part is exactly half of the
    // announced size even for an odd length: 301 bytes give half 150 and 300 announced. The HTTP
    // headers are part of the response and count towards the progress here.
    size_t half = response.size() / 2;
    std::string secondHalf = response.substr(half);
    LoopbackHttpServer slowMirror(LoopbackScript()
                                      .send(response.substr(0, half))
                                      .pause(1500)
                                      .send(secondHalf)
                                      .close());
    mServices.setPathAnswer("/first", first);
    mServices.setAnswer("is_update_available",
                        "URLS#" + updateLine((int)first.size()) + "\n" + mServices.url("/first") +
                            "\n#" + updateLine((int)(2 * half)) + "\n" + slowMirror.url("/second"));
    ASSERT_TRUE(startUpdate(mServices.url().c_str(), 5));
    testing::internal::CaptureStdout();
    float progress = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // With one of two bundles applied and the other half downloaded, progress is (1 + 0.5) / 2 =
    // 0.75. The mirror's pause holds it there long enough to be read, and until then each step
    // must return 0.
    while (progress < 0.75f && std::chrono::steady_clock::now() < deadline) {
        ASSERT_EQ(stepUpdate(), 0);
        progress = getUpdateProgress();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FLOAT_EQ(progress, 0.75f);
    EXPECT_EQ(stepUntilDone(), 1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(read("b.txt"), std::string(1000, 'b'));
}


TEST_F(UpdateFlow, PlaybackChecksTheBundleAndWritesNothing) {
    // The query has to be in place before run() starts the update; the fixture's destructor
    // removes it.
    setUpdatePlaybackQuery(playingBack);
    std::string bundle = bundleWriting("played.txt", "x");
    mServices.setAnswer("is_update_available", std::to_string(bundle.size()));
    mServices.setAnswer("get_update", bundle);
    EXPECT_EQ(run(), 1) << mPrinted;
    EXPECT_EQ(folderSnapshot("."), (std::map<std::string, std::string>{}));
}

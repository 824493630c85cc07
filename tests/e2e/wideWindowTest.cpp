// The real client in a window wider than 16:9 (2560 x 1080): the account page and the world
// keep a 16:9 picture 1920 pixels wide in the middle with black bars at its sides, a click on
// the picture lands where it is drawn, and the recording plays back to the same screenshots.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ClientRun.h"
#include "tests/support/LoopbackWebServices.h"
#include "tests/support/ScriptedWorldServer.h"

namespace fs = std::filesystem;

namespace {

const int kWidth = 2560;
const int kHeight = 1080;
// The picture: 1080 x 16 / 9 wide, centred.
const int kBar = (kWidth - kHeight * 16 / 9) / 2;
const int kOurID = 12;
const int kPlayerX = 3;
const int kPlayerY = 2;
const int kChunkSize = 16;

void sleepMs(int inMs) {
    std::this_thread::sleep_for(std::chrono::milliseconds(inMs));
}

std::string readFile(const std::string &inPath) {
    std::ifstream in(inPath, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> filesOf(const std::string &inFolder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto &entry : fs::directory_iterator(inFolder, ec)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool isLit(double inR, double inG, double inB) {
    return inR > 0.4 || inG > 0.4 || inB > 0.4;
}

bool isNotBlack(double inR, double inG, double inB) {
    return inR + inG + inB > 0.02;
}

// Biome 0's ground, as in the whole life.
bool isBiome0Ground(double inR, double inG, double inB) {
    return inG > inR && inG > inB && inG > 0.35 && inG < 0.72 && inR > 0.18 && inB < 0.35;
}

// Biome 0 all around the player, who stands there until the client goes.
WorldServerScript worldScript() {
    std::string cells;
    for (int i = 0; i < kChunkSize * kChunkSize; i++) {
        cells += "0:0:0 ";
    }
    PersonLine us;
    us.id = kOurID;
    us.displayID = 6;
    us.xd = kPlayerX;
    us.yd = kPlayerY;
    WorldServerScript s;
    s.greet("wideChallenge", -1)
        .expectMessage(20000)
        .send("ACCEPTED")
        .sendRaw(buildMapChunk(kChunkSize, kChunkSize, kPlayerX - kChunkSize / 2,
                               kPlayerY - kChunkSize / 2, cells))
        .sendRaw(buildPlayerUpdate({us}) + "FM#")
        .stall(60000);
    return s;
}

class ClientWideWindow : public ::testing::Test {
    protected:
        // The log-in comes after two loads: the server accepts for four minutes.
        ClientWideWindow() : mWorld({worldScript()}, 240000) {}

        void SetUp() override {
            ASSERT_TRUE(mServices.isListening());
            ASSERT_TRUE(mWorld.isListening());
            ASSERT_TRUE(mRun.startDisplay(kWidth, kHeight)) << mRun.error();
            mRun.makeGameFolder(TANDREL_PROGRAM_PATH);
            for (const char *key : {"reflectorURL", "reviewServerURL", "lifeTokenServerURL",
                                    "fitnessServerURL"}) {
                mRun.setSetting(key, mServices.url());
            }
            mServices.setAnswer("reflect", "127.0.0.1\n" + std::to_string(mWorld.port()) +
                                               "\n1\n" + mServices.url("/update.php") + "\nOK");
            mRun.storeLogin("wide@example.org", "HMQ7T-KPRZ3-WX5AB-CDEF9");
        }

        Image *shoot() {
            Image *shot = nullptr;
            for (int i = 0; i < 3 && shot == nullptr; i++) {
                shot = mRun.takeScreenshot(10);
            }
            mShotsTaken += shot != nullptr;
            return shot;
        }

        void startAndLoad() {
            ASSERT_TRUE(mRun.startClient());
            ASSERT_TRUE(mRun.waitForWindow(60)) << mRun.gameFile("log.txt");
            ASSERT_TRUE(mRun.waitForStdout("Finished loading ground sprites", 60))
                << mRun.gameFile("stdout.txt");
        }

        // Escape pauses; "%" on the pause screen quits.
        void quitFromThePause() {
            mRun.tapKeySym(XK_Escape);
            sleepMs(500);
            mRun.tapKeySym(XK_5, true);
            ASSERT_EQ(mRun.waitForExit(30), 0) << mRun.gameFile("log.txt");
        }

        // Nothing but black left and right of the picture; the picture itself drawn to its
        // edges.
        void expectSideBars(Image *inShot) {
            EXPECT_EQ(countPixels(inShot, 0, 0, kBar - 1, kHeight - 1, isNotBlack), 0);
            EXPECT_EQ(countPixels(inShot, kWidth - kBar, 0, kWidth - 1, kHeight - 1, isNotBlack),
                      0);
            EXPECT_EQ((int)inShot->getWidth(), kWidth);
        }

        int mShotsTaken = 0;
        LoopbackWebServices mServices;
        ScriptedWorldServer mWorld;
        ClientRun mRun;
};

}  // namespace

TEST_F(ClientWideWindow, ShowsSideBarsAndPlaysItBack) {
    // A first run builds the caches, so that the recorded run loads as its playback will.
    ASSERT_NO_FATAL_FAILURE(startAndLoad());
    sleepMs(1500);
    ASSERT_NO_FATAL_FAILURE(quitFromThePause());

    ASSERT_NO_FATAL_FAILURE(startAndLoad());
    sleepMs(2000);
    std::unique_ptr<Image> account(shoot());
    ASSERT_NE(account, nullptr);
    expectSideBars(account.get());
    // The log-in button, 400 right of the centre: 600 pixels at 1.5 pixels a unit.
    EXPECT_GT(countPixels(account.get(), 1280 + 540, 520, 1280 + 660, 560, isLit), 30);

    mRun.clickWorld(400, 0);
    ASSERT_TRUE(mWorld.waitForMessages(1, 15000)) << mRun.gameFile("stdout.txt");
    EXPECT_EQ(mWorld.receivedMessages()[0].rfind("LOGIN client_official wide@example.org", 0),
              0u);
    ASSERT_TRUE(mRun.waitForStdout("First map load done", 15)) << mRun.gameFile("stdout.txt");
    sleepMs(1500);
    std::unique_ptr<Image> world(shoot());
    ASSERT_NE(world, nullptr);
    expectSideBars(world.get());
    // The ground around the player at the centre, and out to the picture's edges.
    EXPECT_GT(countPixels(world.get(), 1280 - 90, 540 - 90, 1280 + 90, 540 + 90, isBiome0Ground),
              181 * 181 / 3);
    EXPECT_GT(countPixels(world.get(), kBar, 200, kBar + 60, 400, isBiome0Ground), 61 * 201 / 3);
    EXPECT_GT(countPixels(world.get(), kWidth - kBar - 61, 200, kWidth - kBar - 1, 400,
                          isBiome0Ground),
              61 * 201 / 3);
    ASSERT_NO_FATAL_FAILURE(quitFromThePause());

    mWorld.stop();
    mServices.stop();
    ASSERT_TRUE(mRun.preparePlayback("liveShots")) << mRun.error();
    ASSERT_TRUE(mRun.startClient());
    EXPECT_EQ(mRun.waitForExit(120), 0) << mRun.gameFile("stdout.txt");
    std::string game = mRun.gameFolder();
    std::vector<std::string> live = filesOf(game + "/liveShots");
    ASSERT_EQ(live.size(), (size_t)mShotsTaken);
    EXPECT_EQ(filesOf(game + "/screenShots"), live);
    for (const std::string &name : live) {
        EXPECT_TRUE(readFile(game + "/screenShots/" + name) ==
                    readFile(game + "/liveShots/" + name))
            << name << " differs in the playback";
    }
}

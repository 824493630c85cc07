// A whole life of the real client: loading, the account page, the log-in through the reflector,
// the world as the scripted world server describes it, and the way out; then the recording of
// that run played back with no server at all, which must give the same screenshots byte for
// byte. No file the client writes may hold the account key in any form.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "brassLoom/formats/encodingUtils.h"
#include "tests/support/ClientRun.h"
#include "tests/support/LoopbackWebServices.h"
#include "tests/support/ScriptedWorldServer.h"

namespace fs = std::filesystem;

namespace {

const int kCell = 128;
// The player's cell; the view centres on it when the world first shows.
const int kPlayerX = 3;
const int kPlayerY = 2;
const int kOurID = 12;
// The map chunk: 16 x 16 cells of biome 0 around the player.
const int kChunkSize = 16;
const int kChunkX = kPlayerX - kChunkSize / 2;
const int kChunkY = kPlayerY - kChunkSize / 2;
const int kBerryBushID = 3;
const int kBushX = kPlayerX + 4;
const int kBushY = kPlayerY;
const int kWomanID = 6;
const char *const kChallenge = "lifeChallenge0123";
// Only characters of the key field's alphabet: the account page keeps what its field takes.
const char *const kAccountKey = "HMQ7T-KPRZ3-WX5AB-CDEF9";
const char *const kPureAccountKey = "HMQ7TKPRZ3WX5ABCDEF9";

void sleepMs(int inMs) {
    std::this_thread::sleep_for(std::chrono::milliseconds(inMs));
}

std::string readFile(const std::string &inPath) {
    std::ifstream in(inPath, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string chunkText() {
    std::string text;
    for (int y = kChunkY; y < kChunkY + kChunkSize; y++) {
        for (int x = kChunkX; x < kChunkX + kChunkSize; x++) {
            bool bush = x == kBushX && y == kBushY;
            text += bush ? "0:0:" + std::to_string(kBerryBushID) + " " : "0:0:0 ";
        }
    }
    return text;
}

PersonLine ourPerson() {
    PersonLine p;
    p.id = kOurID;
    p.displayID = kWomanID;
    p.xd = kPlayerX;
    p.yd = kPlayerY;
    p.age = 20;
    return p;
}

std::string ourFood(int inStore, int inLastAte) {
    // store, capacity, last ate, its fill, speed, responsible, yum bonus, yum multiplier
    return "FX\n" + std::to_string(inStore) + " 10 " + std::to_string(inLastAte) + " 0 3.75 " +
           std::to_string(kOurID) + " 0 0#";
}

// The world server's side of the life, played in order on the client's connection.
WorldServerScript lifeScript() {
    WorldServerScript s;
    s.greet(kChallenge, -1)
        .expectMessage(20000)
        .send("ACCEPTED")
        .sendRaw(buildMapChunk(kChunkSize, kChunkSize, kChunkX, kChunkY, chunkText()))
        .sendRaw(buildPlayerUpdate({ourPerson()}) + ourFood(4, 0) + "FM#")
        // The rest of the life is the player's; the server listens until the client goes.
        .stall(120000);
    return s;
}

bool isLit(double inR, double inG, double inB) {
    return inR > 0.4 || inG > 0.4 || inB > 0.4;
}

// Biome 0's ground: greens between (58, 104, 40) and (150, 170, 80) in bytes.
bool isBiome0Ground(double inR, double inG, double inB) {
    return inG > inR && inG > inB && inG > 0.35 && inG < 0.72 && inR > 0.18 && inB < 0.35;
}

// The forms in which a key could leak into a file: as typed, pure, upper and lower case, and
// each in hexadecimal and base64.
std::vector<std::string> keyForms() {
    std::vector<std::string> forms;
    for (std::string k : {std::string(kAccountKey), std::string(kPureAccountKey)}) {
        std::string upper = k, lower = k;
        for (char &c : upper) {
            c = (char)toupper((unsigned char)c);
        }
        for (char &c : lower) {
            c = (char)tolower((unsigned char)c);
        }
        for (const std::string &v : {k, upper, lower}) {
            forms.push_back(v);
            char *hex = hexEncode((const unsigned char *)v.data(), (int)v.size());
            std::string h = hex;
            delete [] hex;
            forms.push_back(h);
            for (char &c : h) {
                c = (char)tolower((unsigned char)c);
            }
            forms.push_back(h);
            char *b64 = base64Encode((const unsigned char *)v.data(), (int)v.size(), false);
            // The last group may be padded; the leading groups are the give-away.
            forms.push_back(std::string(b64).substr(0, (v.size() / 3) * 4));
            delete [] b64;
        }
    }
    return forms;
}

void expectNoKeyIn(const std::string &inName, const std::string &inText) {
    for (const std::string &form : keyForms()) {
        EXPECT_EQ(inText.find(form), std::string::npos) << inName << " holds the key as " << form;
    }
}

// The lines appear in the text in this order.
void expectInOrder(const std::string &inText, const std::vector<std::string> &inLines) {
    size_t at = 0;
    for (const std::string &line : inLines) {
        size_t found = inText.find(line, at);
        ASSERT_NE(found, std::string::npos) << "\"" << line << "\" missing or out of order";
        at = found + line.size();
    }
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

class ClientLife : public ::testing::Test {
    protected:
        ClientLife() : mWorld(lifeScript()) {}

        void SetUp() override {
            ASSERT_TRUE(mServices.isListening());
            ASSERT_TRUE(mWorld.isListening());
            ASSERT_TRUE(mRun.startDisplay()) << mRun.error();
            mRun.makeGameFolder(TANDREL_PROGRAM_PATH);
            for (const char *key : {"reflectorURL", "reviewServerURL", "lifeTokenServerURL",
                                    "fitnessServerURL"}) {
                mRun.setSetting(key, mServices.url());
            }
            mServices.setAnswer("reflect", "127.0.0.1\n" + std::to_string(mWorld.port()) +
                                               "\n1\n" + mServices.url("/update.php") + "\nOK");
            mRun.storeLogin(mEmail, kAccountKey);
        }

        // A screenshot, kept in the order taken; a few tries, since the key may land while the
        // window is busy.
        Image *shoot() {
            Image *shot = nullptr;
            for (int i = 0; i < 3 && shot == nullptr; i++) {
                shot = mRun.takeScreenshot(5);
            }
            mShotsTaken += shot != nullptr;
            return shot;
        }

        void loadAndShowTheAccountPage() {
            ASSERT_TRUE(mRun.startClient());
            ASSERT_TRUE(mRun.waitForWindow(60)) << mRun.gameFile("log.txt");
            ASSERT_TRUE(mRun.waitForStdout("Finished loading ground sprites", 60))
                << mRun.gameFile("stdout.txt");
            // The account page's first frames after loading.
            sleepMs(2000);
            std::unique_ptr<Image> shot(shoot());
            ASSERT_NE(shot, nullptr);
            // The log-in button, right of the centre.
            EXPECT_GT(countPixels(shot.get(), 640 + 360, 345, 640 + 440, 375, isLit), 30);
        }

        void logInThroughTheReflector() {
            mRun.clickWorld(400, 0);
            ASSERT_TRUE(mServices.waitForRequests(1, 10000)) << mRun.gameFile("stdout.txt");
            std::vector<WebServiceRequest> reflect = mServices.requests("reflect");
            ASSERT_FALSE(reflect.empty()) << mRun.gameFile("stdout.txt");
            EXPECT_EQ(reflect[0].param("email"), mEmail);
            // URL-encoded on the wire.
            EXPECT_NE(reflect[0].raw.find("email=life%2Be2e%40example.org"), std::string::npos)
                << reflect[0].raw;

            ASSERT_TRUE(mWorld.waitForMessages(1, 15000)) << mRun.gameFile("stdout.txt");
            std::string login = mWorld.receivedMessages()[0];
            EXPECT_EQ(login.rfind("LOGIN client_official " + mEmail + " ", 0), 0u) << login;
            std::string password = mRun.gameFile("settings/serverPassword.ini");
            std::string why;
            EXPECT_TRUE(checkLoginHashes(login, password.c_str(),
                                         kPureAccountKey, kChallenge,
                                         &why))
                << why;
        }

        void seeTheWorld() {
            ASSERT_TRUE(mRun.waitForStdout("Got first PLAYER_UPDATE message, our ID = " +
                                               std::to_string(kOurID),
                                           15))
                << mRun.gameFile("stdout.txt");
            ASSERT_TRUE(mRun.waitForStdout("First map load done", 15))
                << mRun.gameFile("stdout.txt");
            EXPECT_EQ(mRun.gameFile("settings/loginSuccess.ini"), "1");
            mRun.setViewCenter(kPlayerX * kCell, kPlayerY * kCell);
            sleepMs(1000);
            std::unique_ptr<Image> shot(shoot());
            ASSERT_NE(shot, nullptr);
            // Biome 0 around the player's cell at the window's centre.
            int ground = countPixels(shot.get(), 640 - 60, 360 - 60, 640 + 60, 360 + 60,
                                     isBiome0Ground);
            EXPECT_GT(ground, 121 * 121 / 3) << "ground pixels at the centre: " << ground;
        }

        // Escape pauses; "%" on the pause screen quits.
        void quit() {
            mRun.tapKeySym(XK_Escape);
            sleepMs(500);
            mRun.tapKeySym(XK_5, true);
            EXPECT_EQ(mRun.waitForExit(30), 0) << mRun.gameFile("log.txt");
            expectInOrder(mRun.gameFile("log.txt"),
                          {"exiting...", "exiting: Deleting sceneHandler", "Freeing sound sprites",
                           "exiting: freeing frameDrawer", "exiting: Deleting screen",
                           "exiting: freeing drawString", "exiting: calling SDL_Quit()",
                           "exiting: Done."});
        }

        void expectNoKeyInTheFiles() {
            for (const char *name : {"stdout.txt", "stderr.txt", "log.txt"}) {
                expectNoKeyIn(name, mRun.gameFile(name));
            }
            std::string recording = mRun.recordingPath();
            ASSERT_FALSE(recording.empty());
            expectNoKeyIn(recording, readFile(recording));
        }

        // The same folder, the recording in "playbackGame", no server: the same shots.
        void playBack() {
            mWorld.stop();
            mServices.stop();
            ASSERT_TRUE(mRun.preparePlayback("liveShots")) << mRun.error();
            ASSERT_TRUE(mRun.startClient());
            EXPECT_EQ(mRun.waitForExit(90), 0) << mRun.gameFile("stdout.txt");
            EXPECT_NE(mRun.gameFile("log.txt").find("Playing back game from file"),
                      std::string::npos);
            EXPECT_NE(mRun.gameFile("stdout.txt").find("First map load done"), std::string::npos)
                << mRun.gameFile("stdout.txt");
            std::string game = mRun.gameFolder();
            std::vector<std::string> live = filesOf(game + "/liveShots");
            std::vector<std::string> played = filesOf(game + "/screenShots");
            ASSERT_EQ(live.size(), (size_t)mShotsTaken);
            EXPECT_EQ(played, live);
            for (const std::string &name : live) {
                EXPECT_TRUE(readFile(game + "/screenShots/" + name) ==
                            readFile(game + "/liveShots/" + name))
                    << name << " differs in the playback";
            }
            for (const char *name : {"stdout.txt", "stderr.txt", "log.txt"}) {
                expectNoKeyIn(std::string("playback ") + name, mRun.gameFile(name));
            }
        }

        std::string mEmail = "life+e2e@example.org";
        int mShotsTaken = 0;
        LoopbackWebServices mServices;
        ScriptedWorldServer mWorld;
        ClientRun mRun;
};

}  // namespace

TEST_F(ClientLife, LivesALifeAndPlaysItBack) {
    ASSERT_NO_FATAL_FAILURE(loadAndShowTheAccountPage());
    ASSERT_NO_FATAL_FAILURE(logInThroughTheReflector());
    ASSERT_NO_FATAL_FAILURE(seeTheWorld());
    ASSERT_NO_FATAL_FAILURE(quit());
    ASSERT_NO_FATAL_FAILURE(expectNoKeyInTheFiles());
    playBack();
}

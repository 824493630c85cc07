// A whole life of the real client: loading, the account page, the log-in through the reflector,
// the world as the scripted world server describes it, a walk, a berry picked and eaten, words
// said and a name given, words left at a place and the valley's culvert stones, a child's marker
// following its walk, a hint arrow and the outline under the pointer, the network read-out, a
// photo through the photo service, the pause screen, a typed disconnect and the log-in after
// it, the death, the pages after it and the way out; then the recording of that run played
// back with no server at all, which must give the same screenshots byte for byte. No file the
// client writes may hold the account key in any form.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "brassLoom/crypto/hmac_sha1.h"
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
const int kBerryID = 4;
const int kWomanID = 6;
const int kStickID = 2;
const int kCameraID = 20;
// The player's child, met after the meal, and the cells it walks between.
const int kKidID = 40;
const int kKidFromX = kPlayerX - 3;
const int kKidToX = kPlayerX + 9;
const int kKidY = kPlayerY - 2;
// Words left at a place: the cell two left of the player's first.
const int kSignX = kPlayerX - 2;
const int kSignY = kPlayerY;
// The server's valley rows: spacing 10 from row 4 (|6 + y| a multiple of 10).
const int kCulvertRow = kPlayerY + 2;
// The cell the pointer rests on while the player holds the stick.
const int kOutlinedX = kPlayerX;
const int kOutlinedY = kPlayerY - 1;
const char *const kName = "EVE TANDREL";
const char *const kChallenge = "lifeChallenge0123";
const char *const kReconnectChallenge = "lifeChallenge4567";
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

PersonLine ourPerson(int inX, int inY) {
    PersonLine p;
    p.id = kOurID;
    p.displayID = kWomanID;
    p.xd = inX;
    p.yd = inY;
    p.age = 20;
    return p;
}

std::string ourFood(int inStore, int inLastAte) {
    // store, capacity, last ate, its fill, speed, responsible, yum bonus, yum multiplier
    return "FX\n" + std::to_string(inStore) + " 10 " + std::to_string(inLastAte) + " 0 3.75 " +
           std::to_string(kOurID) + " 0 0#";
}

// A server frame: the messages (built whole, "#" included), then "FM".
std::string frame(const std::string &inMessages) {
    return inMessages + "FM#";
}

// The player stands at the cell: the move with this sequence number is over.
std::string stoppedAt(int inX, int inY, int inMoveNumber) {
    PersonLine p = ourPerson(inX, inY);
    p.doneMoving = inMoveNumber;
    return frame(buildPlayerUpdate({p}));
}

// The world server's side of the life, played in order on the client's connection. Each answer
// waits for the client's message that asks for it, so a client that never sends it meets a
// silent server, and one that quits ends every wait. Past the meal the player's words are the
// cues: each asks the server for the next thing the life shows.
WorldServerScript lifeScript() {
    const int walkEndX = kPlayerX + 2;
    PersonLine berryInHand = ourPerson(kBushX - 1, kBushY);
    berryInHand.holding = std::to_string(kBerryID);
    berryInHand.heldOriginValid = 1;
    berryInHand.heldOriginX = kBushX;
    berryInHand.heldOriginY = kBushY;
    PersonLine ate = ourPerson(kBushX - 1, kBushY);
    ate.justAte = 1;
    ate.justAteID = kBerryID;
    PersonLine kid = ourPerson(kKidFromX, kKidY);
    kid.id = kKidID;
    kid.age = 30;
    PersonLine kidStopped = kid;
    kidStopped.xd = kKidToX;
    kidStopped.doneMoving = 1;
    std::string kidPath;
    for (int dx = 1; dx <= kKidToX - kKidFromX; dx++) {
        kidPath += " " + std::to_string(dx) + " 0";
    }
    PersonLine stickInHand = ourPerson(kBushX - 1, kBushY);
    stickInHand.holding = std::to_string(kStickID);
    // Traffic for the network read-out: a frame every 100 ms for three seconds.
    std::string emptyFrames;
    for (int i = 0; i < 30; i++) {
        emptyFrames += "FM#";
    }
    WorldServerScript s;
    s.greet(kChallenge, -1)
        .expectMessage(20000)
        .send("ACCEPTED")
        .sendRaw(buildMapChunk(kChunkSize, kChunkSize, kChunkX, kChunkY, chunkText()))
        .sendRaw(frame(buildPlayerUpdate({ourPerson(kPlayerX, kPlayerY)}) + ourFood(4, 0)))
        // The walk to the cell two away; the stop once the walk is surely over.
        .awaitMessage("MOVE ")
        .stall(1500)
        .sendRaw(stoppedAt(walkEndX, kPlayerY, 2))
        // The walk to the bush's side, then its berry into the hand.
        .awaitMessage("MOVE ", 60000, 2)
        .stall(1000)
        .sendRaw(stoppedAt(kBushX - 1, kBushY, 3))
        .awaitMessage("USE ")
        .sendRaw(frame(buildPlayerUpdate({berryInHand})))
        // Eaten.
        .awaitMessage("SELF ")
        .sendRaw(frame(buildPlayerUpdate({ate}) + ourFood(5, kBerryID)))
        // The player's words come back as speech; the player is named.
        .awaitMessage("SAY 0 0 HI")
        .sendRaw(frame("PS\n" + std::to_string(kOurID) + "/0 HI#"))
        .sendRaw(frame("NM\n" + std::to_string(kOurID) + " " + kName + "#"))
        // Words left at a place, and the valley rows the culvert stones lie on.
        .awaitMessage("SAY 0 0 SIGN")
        .sendRaw(frame("VS\n10 6\n#LS\n" + std::to_string(kSignX) + " " +
                       std::to_string(kSignY) + " HERE\n#"))
        // The player's child, marked for the player; then its walk, and its stop.
        .awaitMessage("SAY 0 0 KID")
        .sendRaw(frame(buildPlayerUpdate({kid}) + "PS\n" + std::to_string(kOurID) +
                       "/0 MY KID *baby " + std::to_string(kKidID) + " *map " +
                       std::to_string(kKidFromX) + " " + std::to_string(kKidY) + "\n#"))
        .awaitMessage("SAY 0 0 WALK")
        .sendRaw(frame("PM\n" + std::to_string(kKidID) + " " + std::to_string(kKidFromX) +
                       " " + std::to_string(kKidY) + " 3.2 3.2 0" + kidPath + "\n#"))
        .stall(3500)
        .sendRaw(frame(buildPlayerUpdate({kidStopped})))
        // A stick in the hand: its hint names the bush.
        .awaitMessage("SAY 0 0 STICK")
        .sendRaw(frame(buildPlayerUpdate({stickInHand})))
        .awaitMessage("SAY 0 0 COUNT")
        .sendRaw(emptyFrames, 3, 100)
        // A stick set down left of the player's start, then made a camera by the player; the
        // client's ask for a signature is answered.
        .awaitMessage("SAY 0 0 CAMERA")
        .sendRaw(frame("MX\n4 2 0 " + std::to_string(kStickID) + " -1\n#MX\n4 2 0 " +
                       std::to_string(kCameraID) + " -" + std::to_string(kOurID) + "\n#"))
        .awaitMessage("PHOTO ")
        .sendRaw(frame("PH\n4 2 SIGNED42\n#"))
        // The typed disconnect ends this connection; the client comes back on a new one.
        .stall(60000);
    return s;
}

// The same life on the connection the client opens after the lost one: the world again, and
// the death.
WorldServerScript reconnectScript() {
    PersonLine back = ourPerson(kBushX - 1, kBushY);
    back.holding = std::to_string(kStickID);
    WorldServerScript s;
    s.greet(kReconnectChallenge, -1)
        .expectMessage(20000)
        .send("ACCEPTED")
        .sendRaw(buildMapChunk(kChunkSize, kChunkSize, kChunkX, kChunkY, chunkText()))
        .sendRaw(frame(buildPlayerUpdate({back}) + ourFood(5, kBerryID)))
        // Said farewell, the player starves.
        .awaitMessage("SAY 0 0 BYE")
        .sendRaw(frame("PU\n" + std::to_string(kOurID) + " X X 20.5 reason_hunger\n#"))
        // The life is over; the server listens until the client goes.
        .stall(60000);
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

// Pixels of the box (left, top, right, bottom, inclusive) that differ between two shots.
int changedPixels(Image *inA, Image *inB, int inLeft, int inTop, int inRight, int inBottom) {
    int changed = 0;
    for (int y = inTop; y <= inBottom; y++) {
        for (int x = inLeft; x <= inRight; x++) {
            double r1, g1, b1, r2, g2, b2;
            if (screenshotPixel(inA, x, y, &r1, &g1, &b1) &&
                screenshotPixel(inB, x, y, &r2, &g2, &b2) &&
                fabs(r1 - r2) + fabs(g1 - g2) + fabs(b1 - b2) > 0.1) {
                changed++;
            }
        }
    }
    return changed;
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
        ClientLife() : mWorld({lifeScript(), reconnectScript()}, 240000) {}

        void SetUp() override {
            ASSERT_TRUE(mServices.isListening());
            ASSERT_TRUE(mWorld.isListening());
            ASSERT_TRUE(mRun.startDisplay()) << mRun.error();
            mRun.makeGameFolder(TANDREL_PROGRAM_PATH);
            for (const char *key : {"reflectorURL", "reviewServerURL", "lifeTokenServerURL",
                                    "fitnessServerURL"}) {
                mRun.setSetting(key, mServices.url());
            }
            mRun.setSetting("photoServerURL", mServices.url());
            mRun.setSetting("culvertStoneSprites", "1 2");
            // No poll waits after the death.
            mServices.setAnswer("check_for_poll", "OK");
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

        // A first run that only loads and quits: the caches it builds (ground tiles, the
        // content folders' caches) exist before the recorded run, which then loads as its
        // playback will.
        void buildTheCaches() {
            ASSERT_TRUE(mRun.startClient());
            ASSERT_TRUE(mRun.waitForWindow(60)) << mRun.gameFile("log.txt");
            ASSERT_TRUE(mRun.waitForStdout("Finished loading ground sprites", 60))
                << mRun.gameFile("stdout.txt");
            sleepMs(1500);
            quitFromThePause();
        }

        // Escape pauses; "%" on the pause screen quits.
        void quitFromThePause() {
            mRun.tapKeySym(XK_Escape);
            sleepMs(500);
            mRun.tapKeySym(XK_5, true);
            ASSERT_EQ(mRun.waitForExit(30), 0) << mRun.gameFile("log.txt");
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
            // The e-mail padded to 80 characters; the tutorial after the two hashes is 2 once
            // "tutorialDone" is 1.
            std::string padded = mEmail + std::string(80 - mEmail.size(), ' ');
            EXPECT_EQ(login.rfind("LOGIN client_official " + padded + " ", 0), 0u) << login;
            EXPECT_EQ(login.substr(login.size() - 2), " 2") << login;
            std::string password = mRun.gameFile("settings/serverPassword.ini");
            std::string why;
            EXPECT_TRUE(checkLoginHashes(login, password.c_str(), kPureAccountKey, kChallenge, &why))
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
            mViewX = cellX(kPlayerX);
            mViewY = cellY(kPlayerY);
            mRun.setViewCenter(mViewX, mViewY);
            sleepMs(1000);
            mFirstWorld.reset(shoot());
            Image *shot = mFirstWorld.get();
            ASSERT_NE(shot, nullptr);
            // Biome 0 around the player's cell at the window's centre.
            int ground = countPixels(shot, 640 - 60, 360 - 60, 640 + 60, 360 + 60,
                                     isBiome0Ground);
            EXPECT_GT(ground, 121 * 121 / 3) << "ground pixels at the centre: " << ground;
        }

        // The panel's paper fills the band below (0, -296) from the view centre across the
        // view: paper, not ground, between the tips and the temperature scale.
        void expectThePanel(Image *inShot) {
            int paper = countPixels(inShot, 640 + 160, 360 + 304, 640 + 400, 360 + 328,
                                    [](double inR, double inG, double inB) {
                                        return inR > 0.85 && inG > 0.8 && inB > 0.7;
                                    });
            EXPECT_GT(paper, 241 * 25 * 9 / 10);
        }

        // The player at its cell and the bush at its own; the empty cells between them bare.
        void expectThePlayerAndTheBush(Image *inShot) {
            EXPECT_GT(notGroundAt(inShot, kPlayerX, kPlayerY, 40, 40), 400);
            EXPECT_GT(notGroundAt(inShot, kBushX, kBushY, 40, 40), 400);
            EXPECT_LT(notGroundAt(inShot, kPlayerX + 2, kPlayerY + 1, 40, 0), 60);
        }

        // The message the client sent that begins with the prefix (the inOccurrence-th such),
        // waited for; "" when none came. *outIndex is its place among all messages.
        std::string sentMessage(const std::string &inPrefix, int inSeconds = 10,
                                int inOccurrence = 1, size_t *outIndex = nullptr) {
            for (int i = 0; i < inSeconds * 10; i++) {
                std::vector<std::string> sent = mWorld.receivedMessages(mConnection);
                int seen = 0;
                for (size_t m = 0; m < sent.size(); m++) {
                    if (sent[m].rfind(inPrefix, 0) == 0 && ++seen == inOccurrence) {
                        if (outIndex != nullptr) {
                            *outIndex = m;
                        }
                        return sent[m];
                    }
                }
                sleepMs(100);
            }
            return "";
        }

        double cellX(int inX) const { return inX * kCell; }
        double cellY(int inY) const { return inY * kCell; }

        // Pixels unlike the ground in the box of half size inHalf around the cell's centre,
        // raised by inRaise world units.
        int notGroundAt(Image *inShot, int inX, int inY, int inHalf = 56, int inRaise = 0) {
            int wx = 640 + (int)(cellX(inX) - mViewX);
            int wy = 360 - (int)(cellY(inY) + inRaise - mViewY);
            return (2 * inHalf + 1) * (2 * inHalf + 1) -
                   countPixels(inShot, wx - inHalf, wy - inHalf, wx + inHalf, wy + inHalf,
                               isBiome0Ground);
        }

        // The space key stays down from the first click to the death: the camera stays where
        // the world first showed it.
        void walkTwoCells() {
            mRun.pressKeySym(XK_space);
            mRun.clickWorld(cellX(kPlayerX + 2), cellY(kPlayerY));
            std::string move = sentMessage("MOVE ");
            EXPECT_EQ(move, "MOVE 3 2 @2 1 0 2 0") << mRun.gameFile("stdout.txt");
            // A plain walk asks for nothing more.
            EXPECT_EQ(sentMessage("USE ", 2), "");
            ASSERT_TRUE(mRun.waitForStdout("pX=5, pY=2", 10)) << mRun.gameFile("stdout.txt");
            // The walk drawn to its end, which takes longer on a loaded machine: the next walk
            // starts from where the player is drawn.
            sleepMs(1500);
        }

        void pickABerry() {
            mRun.clickWorld(cellX(kBushX), cellY(kBushY));
            size_t moveAt = 0, useAt = 0;
            std::string move = sentMessage("MOVE ", 10, 2, &moveAt);
            EXPECT_EQ(move, "MOVE 5 2 @3 1 0") << mRun.gameFile("stdout.txt");
            std::string use = sentMessage("USE ", 10, 1, &useAt);
            // The bush's cell and its id, once the walk to its side is over.
            EXPECT_EQ(use, "USE 7 2 3") << mRun.gameFile("stdout.txt");
            EXPECT_GT(useAt, moveAt);
            ASSERT_TRUE(mRun.waitForStdout("holdingString=4", 10)) << mRun.gameFile("stdout.txt");
            sleepMs(1000);
        }

        // The own body: drawn standing on its cell, its middle above the cell's centre.
        void pointAtOurBody() { mRun.moveToWorld(cellX(kBushX - 1), cellY(kBushY) + 10); }

        // The food boxes of the status panel, box j at (-590 + 30 j, -334) from the centre:
        // the pencil of box j, multiplied onto the panel's paper (far darker than the paper).
        int foodBoxInk(Image *inShot, int inBox) {
            int x = 640 - 590 + 30 * inBox;
            return countPixels(inShot, x - 10, 360 + 334 - 10, x + 10, 360 + 334 + 10,
                               [](double inR, double inG, double inB) {
                                   return inR + inG + inB < 0.5;
                               });
        }

        void eatTheBerry() {
            mRun.clickWorld(cellX(kBushX - 1), cellY(kBushY) + 10);
            EXPECT_EQ(sentMessage("SELF "), "SELF 6 2 -1") << mRun.gameFile("stdout.txt");
            ASSERT_TRUE(mRun.waitForStdout("holdingString=0", 10)) << mRun.gameFile("stdout.txt");
            sleepMs(1500);
            pointAtOurBody();
            mAfterEating.reset(shoot());
            ASSERT_NE(mAfterEating, nullptr);
            // Five of ten boxes filled now, four before: box 4 gains its fill, box 5 is still
            // an empty outline.
            EXPECT_GT(foodBoxInk(mAfterEating.get(), 4), foodBoxInk(mFirstWorld.get(), 4) + 40);
            EXPECT_GT(foodBoxInk(mFirstWorld.get(), 5), 20);
            EXPECT_EQ(foodBoxInk(mAfterEating.get(), 5), foodBoxInk(mFirstWorld.get(), 5));
        }

        void say(const std::string &inWords) {
            mRun.tapKeySym(XK_Return);
            mRun.typeText(inWords);
            mRun.tapKeySym(XK_Return);
        }

        // The tip under the pointer, centred at (0, -313) from the view centre: its ink.
        int tipInk(Image *inShot) {
            return countPixels(inShot, 640 - 400, 360 + 313 - 14, 640 + 400, 360 + 313 + 14,
                               [](double inR, double inG, double inB) {
                                   return inR + inG + inB < 0.9;
                               });
        }

        void speakAndBeNamed() {
            say("HI");
            EXPECT_EQ(sentMessage("SAY "), "SAY 0 0 HI") << mRun.gameFile("stdout.txt");
            ASSERT_TRUE(mRun.waitForStdout("HI", 10));
            sleepMs(1000);
            std::unique_ptr<Image> speaking(shoot());
            ASSERT_NE(speaking, nullptr);
            // Chalk above the player's head, where there was only ground before.
            int chalk = notGroundAt(speaking.get(), kBushX - 1, kBushY, 40, 170);
            EXPECT_GT(chalk, notGroundAt(mAfterEating.get(), kBushX - 1, kBushY, 40, 170) + 200);

            pointAtOurBody();
            sleepMs(500);
            std::unique_ptr<Image> named(shoot());
            ASSERT_NE(named, nullptr);
            EXPECT_GT(tipInk(named.get()), tipInk(mAfterEating.get()) + 100);
        }


        // Words left at a place are drawn on chalk over its cell, and the server's valley row
        // carries its culvert stones: both where the meal's shot showed bare ground.
        void seeASignAndTheValleyRows() {
            say("SIGN");
            EXPECT_EQ(sentMessage("SAY 0 0 SIGN"), "SAY 0 0 SIGN");
            sleepMs(1000);
            mSigned.reset(shoot());
            ASSERT_NE(mSigned, nullptr);
            EXPECT_GT(notGroundAt(mSigned.get(), kSignX, kSignY, 30, 84),
                      notGroundAt(mAfterEating.get(), kSignX, kSignY, 30, 84) + 200);
            // The row's cells left of the player, where nothing else stands.
            int top = 360 - (int)(cellY(kCulvertRow) + 64 - mViewY);
            int bottom = 360 - (int)(cellY(kCulvertRow) - 160 - mViewY);
            EXPECT_GT(changedPixels(mSigned.get(), mAfterEating.get(), 0, std::max(top, 0), 500,
                                    bottom),
                      1000);
        }

        // The arrow of the home slip over the panel, left of the centre: it points at the
        // player's child, and follows it walking from the left of the player to the right.
        int slipArrowChange(Image *inA, Image *inB) {
            return changedPixels(inA, inB, 599 - 20, 595 - 20, 599 + 20, 595 + 20);
        }

        // Waits until stdout.txt holds the text inCount times, while the client runs.
        bool waitForStdoutTimes(const std::string &inText, int inCount, int inSeconds) {
            for (int i = 0; i < inSeconds * 10; i++) {
                std::string out = mRun.gameFile("stdout.txt");
                int seen = 0;
                for (size_t at = out.find(inText); at != std::string::npos;
                     at = out.find(inText, at + 1)) {
                    seen++;
                }
                if (seen >= inCount) {
                    return true;
                }
                sleepMs(100);
            }
            return false;
        }

        void followTheChildsMarker() {
            say("KID");
            EXPECT_EQ(sentMessage("SAY 0 0 KID"), "SAY 0 0 KID");
            // The slip slides up once the mark has come back; on a busy machine the answer and
            // the slide take longer, so shots are taken until it shows (the recording holds each
            // one, so the playback takes as many).
            std::unique_ptr<Image> marked;
            for (int i = 0; i < 8; i++) {
                sleepMs(i == 0 ? 1500 : 1000);
                marked.reset(shoot());
                ASSERT_NE(marked, nullptr);
                if (slipArrowChange(marked.get(), mSigned.get()) > 200) {
                    break;
                }
            }
            EXPECT_GT(slipArrowChange(marked.get(), mSigned.get()), 200);
            say("WALK");
            EXPECT_EQ(sentMessage("SAY 0 0 WALK"), "SAY 0 0 WALK");
            // The stop is read when it comes and handled once the walk drawn is over.
            std::string stop = "pX=" + std::to_string(kKidToX) + ", pY=" + std::to_string(kKidY);
            ASSERT_TRUE(waitForStdoutTimes(stop, 2, 30)) << mRun.gameFile("stdout.txt");
            sleepMs(1000);
            std::unique_ptr<Image> walked(shoot());
            ASSERT_NE(walked, nullptr);
            EXPECT_GT(slipArrowChange(walked.get(), marked.get()), 40);
        }

        // With a stick in the hand its hints name the bush among others; Tab steps through
        // them until the arrow bobs over the bush. The pointer then rests on a bare cell,
        // which is outlined.
        void holdAStick() {
            say("STICK");
            EXPECT_EQ(sentMessage("SAY 0 0 STICK"), "SAY 0 0 STICK");
            ASSERT_TRUE(mRun.waitForStdout("holdingString=2", 10)) << mRun.gameFile("stdout.txt");
            sleepMs(1500);
            std::unique_ptr<Image> holding(shoot());
            ASSERT_NE(holding, nullptr);
            int bushX = 640 + (int)(cellX(kBushX) - mViewX);
            int arrowY = 360 - (int)(cellY(kBushY) + 64 - mViewY);
            std::unique_ptr<Image> hinted;
            int arrow = 0;
            for (int hint = 2; hint <= 7 && arrow < 100; hint++) {
                mRun.tapKeySym(XK_Tab);
                sleepMs(1000);
                hinted.reset(shoot());
                ASSERT_NE(hinted, nullptr);
                arrow = changedPixels(hinted.get(), holding.get(), bushX - 40, arrowY - 60,
                                      bushX + 40, arrowY + 30);
            }
            EXPECT_GE(arrow, 100) << "no hint of the stick's points at the bush";

            // The outline fades in over some 50 frames.
            mRun.moveToWorld(cellX(kOutlinedX), cellY(kOutlinedY));
            sleepMs(3000);
            std::unique_ptr<Image> outlined(shoot());
            ASSERT_NE(outlined, nullptr);
            int x = 640 + (int)(cellX(kOutlinedX) - mViewX);
            int y = 360 - (int)(cellY(kOutlinedY) - mViewY);
            EXPECT_GT(changedPixels(outlined.get(), hinted.get(), x - 24, y - 24, x + 24, y + 24),
                      60);
        }

        // "/NET" is the player's own: the server never reads it, and the read-out counts the
        // frames the server sends meanwhile, then nothing once they stop.
        void readTheNetwork() {
            say("/NET");
            say("COUNT");
            EXPECT_EQ(sentMessage("SAY 0 0 COUNT"), "SAY 0 0 COUNT");
            sleepMs(2000);
            std::unique_ptr<Image> busy(shoot());
            ASSERT_NE(busy, nullptr);
            sleepMs(4000);
            std::unique_ptr<Image> idle(shoot());
            ASSERT_NE(idle, nullptr);
            EXPECT_GT(changedPixels(busy.get(), idle.get(), 0, 0, 640, 120), 20);
            say("/NET");
        }

        // A camera set up on the cell left of the player's start, by the player: the photo
        // service's sequence number goes to the world server, whose signature comes back with
        // the photo the client then posts, signed with the player's key.
        void takeAPhoto() {
            say("CAMERA");
            EXPECT_EQ(sentMessage("PHOTO ", 20), "PHOTO 4 2 5") << mRun.gameFile("stdout.txt");
            for (int i = 0; i < 200 && mServices.requests("submit_photo").empty(); i++) {
                sleepMs(100);
            }
            std::vector<WebServiceRequest> posts = mServices.requests("submit_photo");
            ASSERT_EQ(posts.size(), 1u) << mRun.gameFile("stdout.txt");
            const WebServiceRequest &r = posts[0];
            char *hash = hmac_sha1(kPureAccountKey, "5");
            EXPECT_EQ(r.param("hash_value"), hash);
            delete [] hash;
            EXPECT_EQ(r.param("sequence_number"), "5");
            EXPECT_EQ(r.param("server_sig"), "SIGNED42");
            EXPECT_EQ(r.param("server_name"), "127.0.0.1");
            EXPECT_EQ(r.param("photo_author_id"), std::to_string(kOurID));
            EXPECT_EQ(r.photo, WebServiceRequest::photoGood);
            EXPECT_EQ(mServices.requests("get_sequence_number").size(), 1u);
            sleepMs(500);
        }

        // Escape shows the pause screen over the world; Escape again goes back.
        void pauseAndGoOn() {
            std::unique_ptr<Image> before(shoot());
            ASSERT_NE(before, nullptr);
            mRun.tapKeySym(XK_Escape);
            sleepMs(1000);
            std::unique_ptr<Image> paused(shoot());
            ASSERT_NE(paused, nullptr);
            EXPECT_GT(changedPixels(paused.get(), before.get(), 0, 0, 1279, 719), 1280 * 720 / 4);
            mRun.tapKeySym(XK_Escape);
            sleepMs(1000);
        }

        // "/DISCONNECT" drops the connection: the reconnect screen, and after its okay a new
        // log-in on a new connection, answered with the world again.
        void loseTheConnectionAndComeBack() {
            say("/DISCONNECT");
            sleepMs(1500);
            std::unique_ptr<Image> lost(shoot());
            ASSERT_NE(lost, nullptr);
            // "Connection lost" at (0, 200), the reconnect note at (0, 50), okay at (0, -128).
            EXPECT_GT(countPixels(lost.get(), 340, 140, 940, 180, isLit), 100);
            EXPECT_GT(countPixels(lost.get(), 340, 290, 940, 330, isLit), 100);
            EXPECT_GT(countPixels(lost.get(), 600, 475, 680, 500, isLit), 30);
            EXPECT_EQ(mWorld.numConnections(), 1);
            // The typed commands never reached the server.
            EXPECT_EQ(sentMessage("SAY 0 0 /", 1), "");
            mRun.setViewCenter(0, 0);
            mRun.clickWorld(0, -128);
            ASSERT_TRUE(mWorld.waitForMessages(1, 30000, 1)) << mRun.gameFile("stdout.txt");
            mConnection = 1;
            std::string login = mWorld.receivedMessages(1)[0];
            std::string password = mRun.gameFile("settings/serverPassword.ini");
            std::string why;
            EXPECT_TRUE(checkLoginHashes(login, password.c_str(), kPureAccountKey,
                                         kReconnectChallenge, &why))
                << why;
            ASSERT_TRUE(waitForStdoutTimes("First map load done", 2, 30))
                << mRun.gameFile("stdout.txt");
            // The new arrival centres the view on the player, by the bush.
            mViewX = cellX(kBushX - 1);
            mViewY = cellY(kBushY);
            mRun.setViewCenter(mViewX, mViewY);
            sleepMs(1500);
            std::unique_ptr<Image> back(shoot());
            ASSERT_NE(back, nullptr);
            EXPECT_GT(notGroundAt(back.get(), kBushX - 1, kBushY, 40, 40), 400);
            EXPECT_GT(notGroundAt(back.get(), kBushX, kBushY, 40, 40), 400);
        }

        void dieAndComeToTheRebirthPage() {
            say("BYE");
            ASSERT_TRUE(mRun.waitForStdout(
                "Got X X death message for our ID " + std::to_string(kOurID), 10))
                << mRun.gameFile("stdout.txt");
            mRun.releaseKeySym(XK_space);
            mRun.setViewCenter(0, 0);
            sleepMs(1500);
            std::unique_ptr<Image> died(shoot());
            ASSERT_NE(died, nullptr);
            // "You died" at (0, 200), the reason at (0, 50), okay at (0, -128).
            EXPECT_GT(countPixels(died.get(), 340, 140, 940, 180, isLit), 100);
            EXPECT_GT(countPixels(died.get(), 340, 290, 940, 330, isLit), 100);
            EXPECT_GT(countPixels(died.get(), 600, 475, 680, 500, isLit), 30);
            mRun.clickWorld(0, -128);
            for (int i = 0; i < 100 && mServices.requests("check_for_poll").empty(); i++) {
                sleepMs(100);
            }
            EXPECT_EQ(mServices.requests("check_for_poll").size(), 1u);
            sleepMs(1500);
            std::unique_ptr<Image> rebirth(shoot());
            ASSERT_NE(rebirth, nullptr);
            // The reborn button at (150, -128), the quit button at (-150, -128).
            EXPECT_GT(countPixels(rebirth.get(), 750, 475, 830, 500, isLit), 30);
            EXPECT_GT(countPixels(rebirth.get(), 450, 475, 530, 500, isLit), 30);
        }

        void quitFromTheRebirthPage() {
            mRun.clickWorld(-150, -128);
            EXPECT_EQ(mRun.waitForExit(30), 0) << mRun.gameFile("log.txt");
            expectExitLines();
        }

        void expectExitLines() {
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
            EXPECT_EQ(mRun.waitForExit(300), 0) << mRun.gameFile("stdout.txt");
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
        double mViewX = 0;
        double mViewY = 0;
        std::unique_ptr<Image> mFirstWorld;
        std::unique_ptr<Image> mAfterEating;
        std::unique_ptr<Image> mSigned;
        // The world server's connection the client speaks on now.
        int mConnection = 0;
        // Open for the whole life.
        LoopbackWebServices mServices{64, 400000};
        ScriptedWorldServer mWorld;
        ClientRun mRun;
};

}  // namespace

TEST_F(ClientLife, LivesALifeAndPlaysItBack) {
    ASSERT_NO_FATAL_FAILURE(buildTheCaches());
    ASSERT_NO_FATAL_FAILURE(loadAndShowTheAccountPage());
    ASSERT_NO_FATAL_FAILURE(logInThroughTheReflector());
    ASSERT_NO_FATAL_FAILURE(seeTheWorld());
    expectThePanel(mFirstWorld.get());
    expectThePlayerAndTheBush(mFirstWorld.get());
    ASSERT_NO_FATAL_FAILURE(walkTwoCells());
    ASSERT_NO_FATAL_FAILURE(pickABerry());
    ASSERT_NO_FATAL_FAILURE(eatTheBerry());
    ASSERT_NO_FATAL_FAILURE(speakAndBeNamed());
    ASSERT_NO_FATAL_FAILURE(seeASignAndTheValleyRows());
    ASSERT_NO_FATAL_FAILURE(followTheChildsMarker());
    ASSERT_NO_FATAL_FAILURE(holdAStick());
    ASSERT_NO_FATAL_FAILURE(readTheNetwork());
    ASSERT_NO_FATAL_FAILURE(takeAPhoto());
    ASSERT_NO_FATAL_FAILURE(pauseAndGoOn());
    ASSERT_NO_FATAL_FAILURE(loseTheConnectionAndComeBack());
    ASSERT_NO_FATAL_FAILURE(dieAndComeToTheRebirthPage());
    ASSERT_NO_FATAL_FAILURE(quitFromTheRebirthPage());
    ASSERT_NO_FATAL_FAILURE(expectNoKeyInTheFiles());
    playBack();
}

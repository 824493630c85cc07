#include "gameSource/liveWorld/LivingLifePage.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "brassLoom/util/TranslationManager.h"
#include "gameSource/appFlow/gameState.h"
#include "tests/support/DrawCallRecorder.h"
#include "tests/support/FakeGameClock.h"
#include "tests/support/HandMadeObject.h"
#include "tests/support/PipeWorldSocket.h"
#include "tests/support/RecordingLiveWorldSound.h"
#include "tests/support/ScriptedWorldServer.h"
#include "tests/support/TempDir.h"

namespace {

class FrameRecorder : public WorldRowCalls {
    public:
        void drawMapCell(int inMapI, int, int, char inHighlightOnly, char) override {
            log.push_back((inHighlightOnly ? "highlight " : "cell ") + std::to_string(inMapI));
        }
        ObjectAnimPack drawLiveObject(LiveObject *inObj, SimpleVector<LiveObject *> *,
                                      SimpleVector<doublePair> *) override {
            log.push_back("person " + std::to_string(inObj->id));
            ObjectAnimPack p;
            p.inObjectID = -1;
            return p;
        }
        void drawObjectAnim(const ObjectAnimPack &inPack) override {
            log.push_back("held " + std::to_string(inPack.inObjectID));
        }
        std::vector<std::string> log;
};

class PhotoRecorder : public PhotoServices {
    public:
        int getNextPhotoSequenceNumber() override { return 8; }
        void takePhoto(doublePair, int, int, const char *, int, const char *,
                       SimpleVector<int> *, SimpleVector<char *> *) override {
            photos++;
        }
        int photos = 0;
};

int count(const std::string &inText, const std::string &inPart) {
    int n = 0;
    for (size_t at = inText.find(inPart); at != std::string::npos;
         at = inText.find(inPart, at + 1)) {
        n++;
    }
    return n;
}

// A page logged in over an in-memory connection, with its player arrived at cell (5, -3).
class WorldFrame : public testing::Test {
    protected:
        TempDir mDir;
        ScopedChdir mChdir{mDir.path()};
        FakeGameClock mClock;
        PipeWorldSocket mPipe;
        RecordingLiveWorldSound mSound;
        LivingLifePage mPage{&mPipe, &mSound};
        FrameRecorder mRecorder;

        WorldFrame() {
            TranslationManager::setLanguageData("", true);
            setServerIP("127.0.0.1");
            setServerPort(8005);
            setUserEmail("a@b.c");
            setAccountKey("abcd-ef12");
            getGameState()->userReconnect = false;
            getGameState()->frameRateFactor = 1;
            setUserTwinCode(NULL);
        }
        ~WorldFrame() override {
            setAccountKey(NULL);
            setServerIP(NULL);
            setUserEmail(NULL);
        }

        void run(double inSeconds) {
            for (double t = 0; t < inSeconds - 1e-9; t += 0.1) {
                mClock.advance(0.1);
                mPage.base_step();
            }
        }

        void SetUp() override {
            ASSERT_TRUE(mDir.write("settings/.keep", ""));
            mPage.base_makeActive(true);
            mPage.base_step();
            mPipe.toClient(buildSN(1, 10, "challenge42", 361));
            run(1.1);
            mPipe.toClient("ACCEPTED\n#");
            run(0.1);
            mPage.setWorldRowCalls(&mRecorder);
        }

        void arrive() {
            PersonLine person;
            person.id = 12;
            person.xd = 5;
            person.yd = -3;
            mPipe.toClient(buildMapChunk(2, 2, 0, 0, "0 0 0 0 "));
            mPipe.toClient(buildPlayerUpdate({person}) + "FM#");
            run(0.1);
            mPage.lastScreenViewCenter = {5 * 128.0, -3 * 128.0};
        }
};

}  // namespace

TEST_F(WorldFrame, WaitingScreenAloneUntilTheWorldIsReady) {
    mPage.draw({0, 0}, 1);
    EXPECT_TRUE(mRecorder.log.empty());
    arrive();
    ASSERT_TRUE(mPage.getContext().state->mDoneLoadingFirstObjectSet);
    mPage.draw({0, 0}, 1);
    EXPECT_EQ(mRecorder.log, std::vector<std::string>{"person 12"});
}

TEST_F(WorldFrame, RowsTopFirstPeopleBetweenBehindPartsAndObjectsOfTheirRow) {
    arrive();
    HandMadeObject still(100, 1);
    HandMadeObject behind(101, 1);
    still.fileInBank();
    behind.fileInBank();
    getObject(101)->drawBehindPlayer = true;
    MapWindow *map = mPage.getContext().map;
    int above = map->getMapIndex(5, -2);
    int beside = map->getMapIndex(6, -3);
    int under = map->getMapIndex(4, -3);
    int below = map->getMapIndex(5, -4);
    map->mMap[above] = 100;
    map->mMap[beside] = 100;
    map->mMap[under] = 101;
    map->mMap[below] = 100;
    mPage.draw({0, 0}, 1);
    std::vector<std::string> expected = {
        "cell " + std::to_string(above), "cell " + std::to_string(under), "person 12",
        "cell " + std::to_string(beside), "cell " + std::to_string(below)};
    EXPECT_EQ(mRecorder.log, expected);
    freeObjectBank();
}

TEST_F(WorldFrame, OnePhotoRequestOverManyFrames) {
    arrive();
    PhotoRecorder photos;
    mPage.setPhotoServices(&photos);
    mPipe.sent.clear();
    mPage.getPhotoCapture().start({5, -3}, false);
    for (int f = 0; f < 20; f++) {
        mPage.draw({0, 0}, 1);
    }
    EXPECT_EQ(count(mPipe.sent, "PHOTO "), 1) << mPipe.sent;
    EXPECT_NE(mPipe.sent.find("PHOTO 5 -3 8#"), std::string::npos) << mPipe.sent;
    mPage.getPhotoCapture().setSignature("SIG");
    mPage.draw({0, 0}, 1);
    EXPECT_EQ(photos.photos, 1);
    EXPECT_FALSE(mPage.getPhotoCapture().isTakingPhoto());
}

// Over the shell's real socket to a scripted server on 127.0.0.1: the request of one photo
// arrives once, however many frames pass while the signature is awaited.
TEST(WorldFrameOverARealConnection, PhotoReachesTheServerOnce) {
    TempDir dir;
    ScopedChdir chdir(dir.path());
    ASSERT_TRUE(dir.write("settings/.keep", ""));
    FakeGameClock clock;
    TranslationManager::setLanguageData("", true);
    setServerIP("127.0.0.1");
    setUserEmail("a@b.c");
    setAccountKey("abcd-ef12");
    getGameState()->userReconnect = false;
    getGameState()->usingCustomServer = false;
    setUserTwinCode(NULL);
    PersonLine person;
    person.id = 12;
    person.xd = 5;
    person.yd = -3;
    ScriptedWorldServer server(WorldServerScript()
                                   .greet("c", 361)
                                   .expectMessage()
                                   .send("ACCEPTED\n")
                                   .sendRaw(buildMapChunk(2, 2, 0, 0, "0 0 0 0 "))
                                   .sendRaw(buildPlayerUpdate({person}) + "FM#")
                                   .stall(8000));
    ASSERT_TRUE(server.isListening());
    setServerPort(server.port());
    RecordingLiveWorldSound sound;
    LivingLifePage page(NULL, &sound);
    PhotoRecorder photos;
    FrameRecorder rows;
    page.setPhotoServices(&photos);
    page.setWorldRowCalls(&rows);
    page.base_makeActive(true);
    bool started = false;
    int photoLines = 0;
    for (int frame = 0; frame < 3000 && photoLines == 0; frame++) {
        clock.advance(0.02);
        page.base_step();
        if (!started && page.getContext().state->mDoneLoadingFirstObjectSet) {
            page.getPhotoCapture().start({5, -3}, false);
            started = true;
        }
        page.draw({0, 0}, 1);
        usleep(1000);
        for (const std::string &m : server.receivedMessages()) {
            photoLines += m.compare(0, 6, "PHOTO ") == 0;
        }
    }
    ASSERT_TRUE(started);
    for (int frame = 0; frame < 50; frame++) {
        clock.advance(0.02);
        page.base_step();
        page.draw({0, 0}, 1);
        usleep(1000);
    }
    std::vector<std::string> photoMessages;
    for (const std::string &m : server.receivedMessages()) {
        if (m.compare(0, 6, "PHOTO ") == 0) {
            photoMessages.push_back(m);
        }
    }
    ASSERT_EQ(photoMessages.size(), 1u);
    EXPECT_EQ(photoMessages[0], "PHOTO 5 -3 8");
    EXPECT_EQ(photos.photos, 0);
    server.stop();
    setAccountKey(NULL);
    setServerIP(NULL);
    setUserEmail(NULL);
}

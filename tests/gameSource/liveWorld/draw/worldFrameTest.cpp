#include "gameSource/liveWorld/LivingLifePage.h"

#include <gtest/gtest.h>

#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "brassLoom/game/Font.h"
#include "brassLoom/game/gameView.h"
#include "brassLoom/util/TranslationManager.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/content/animationBank.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/spriteBank.h"
#include "tests/gameSource/liveWorld/handMadeContent.h"
#include "tests/gameSource/liveWorld/pageOverPipe.h"
#include "tests/support/DrawCallRecorder.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/HandMadeObject.h"
#include "tests/support/ScriptedWorldServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSpriteFolder.h"
#include "tests/support/TgaTestBytes.h"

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

// The world server's side of a log-in and arrival over a real connection: the map and the
// player (id 12) at cell (5, -3), then nothing more for a while.
WorldServerScript arrivalOverTheWire() {
    PersonLine person;
    person.id = 12;
    person.xd = 5;
    person.yd = -3;
    return WorldServerScript()
        .greet("c", 361)
        .expectMessage()
        .send("ACCEPTED\n")
        .sendRaw(buildMapChunk(2, 2, 0, 0, "0 0 0 0 "))
        .sendRaw(buildPlayerUpdate({person}) + "FM#")
        .stall(8000);
}

// A page logged in over an in-memory connection, with its player arrived at cell (5, -3).
class WorldFrame : public PageOverPipe {
    protected:
        FrameRecorder mRecorder;

        WorldFrame() { TranslationManager::setLanguageData("", true); }

        void SetUp() override {
            PageOverPipe::SetUp();
            logIn();
            mPage->setWorldRowCalls(&mRecorder);
        }

        // The map and the player, the view centred on it.
        void arrive() {
            PageOverPipe::arrive();
            mPage->lastScreenViewCenter = {ourX * 128.0, ourY * 128.0};
        }
};

}  // namespace

TEST_F(WorldFrame, WaitingScreenAloneUntilTheWorldIsReady) {
    mPage->draw({0, 0}, 1);
    EXPECT_TRUE(mRecorder.log.empty());
    arrive();
    ASSERT_TRUE(mPage->getContext().state->mDoneLoadingFirstObjectSet);
    mPage->draw({0, 0}, 1);
    EXPECT_EQ(mRecorder.log, std::vector<std::string>{"person 12"});
}

TEST_F(WorldFrame, RowsTopFirstPeopleBetweenBehindPartsAndObjectsOfTheirRow) {
    arrive();
    HandMadeObject still(100, 1);
    HandMadeObject behind(101, 1);
    still.fileInBank();
    behind.fileInBank();
    getObject(101)->drawBehindPlayer = true;
    MapWindow *map = mPage->getContext().map;
    int above = map->getMapIndex(5, -2);
    int beside = map->getMapIndex(6, -3);
    int under = map->getMapIndex(4, -3);
    int below = map->getMapIndex(5, -4);
    map->mMap[above] = 100;
    map->mMap[beside] = 100;
    map->mMap[under] = 101;
    map->mMap[below] = 100;
    mPage->draw({0, 0}, 1);
    std::vector<std::string> expected = {
        "cell " + std::to_string(above), "cell " + std::to_string(under), "person 12",
        "cell " + std::to_string(beside), "cell " + std::to_string(below)};
    EXPECT_EQ(mRecorder.log, expected);
    freeObjectBank();
}

TEST_F(WorldFrame, OnePhotoRequestOverManyFrames) {
    arrive();
    PhotoRecorder photos;
    mPage->setPhotoServices(&photos);
    mPipe.sent.clear();
    mPage->getContext().photo->start({5, -3}, false);
    for (int f = 0; f < 20; f++) {
        mPage->draw({0, 0}, 1);
    }
    EXPECT_EQ(count(mPipe.sent, "PHOTO "), 1) << mPipe.sent;
    EXPECT_NE(mPipe.sent.find("PHOTO 5 -3 8#"), std::string::npos) << mPipe.sent;
    mPipe.toClient("PH\n5 -3 SIG\n#FM#");
    run(0.1);
    mPage->draw({0, 0}, 1);
    EXPECT_EQ(photos.photos, 1);
    EXPECT_FALSE(mPage->getContext().photo->isTakingPhoto());
}

// Over the shell's real socket to a scripted server on 127.0.0.1: the request of one photo
// arrives once, however many frames pass while the signature is awaited.
TEST(WorldFrameOverARealConnection, PhotoReachesTheServerOnce) {
    TempDir dir;
    ScopedChdir chdir(dir.path());
    ASSERT_TRUE(dir.write("settings/.keep", ""));
    FakeGameClock clock;
    TranslationManager::setLanguageData("", true);
    setLogInState();
    getGameState()->usingCustomServer = false;
    ScriptedWorldServer server(arrivalOverTheWire());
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
            page.getContext().photo->start({5, -3}, false);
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
    clearLogInState();
}

namespace {

const int thingID = 100, bodyID = 101;

// The page drawing with its own calls in a real 1280 x 720 window, over the project's panel
// graphics and handwriting font: a red thing at (6, -3) and the player, a blue body, at (5, -3).
class WorldFrameInAWindow : public PageOverPipe {
    protected:
        bool mGraphicsLinked =
            symlink(sourcePath("data/graphics").c_str(), "graphics") == 0;
        GLTestWindow mWindow{1280, 720};
        // Made before the page, which loads its graphics when it is made in a window.
        Font *mFont = mWindow.isOpen() ? new Font("font_handwriting_32_32.tga", 3, 6, false, 16)
                                       : NULL;
        HandMadeObject mThing{thingID, 1};
        HandMadeObject mBody{bodyID, 1};

        WorldFrameInAWindow() { TranslationManager::setLanguageData("", true); }
        ~WorldFrameInAWindow() override {
            getGameState()->handwritingFont = NULL;
            delete mFont;
        }

        void SetUp() override {
            ASSERT_TRUE(mGraphicsLinked);
            ASSERT_TRUE(mWindow.isOpen()) << mWindow.error();
            getGameState()->handwritingFont = mFont;
            ASSERT_NO_FATAL_FAILURE(fileThingAndBody(mDir, &mThing, &mBody));
            PageOverPipe::SetUp();
            logIn();
            arrive();
            mPage->lastScreenViewCenter = {ourX * 128.0, ourY * 128.0};
            ASSERT_TRUE(mPage->getContext().state->mDoneLoadingFirstObjectSet);

            // Bare received ground everywhere but the thing's cell.
            MapWindow *map = mPage->getContext().map;
            for (int i = 0; i < map->numCells(); i++) {
                map->mMap[i] = 0;
            }
            map->mMap[map->getMapIndex(6, -3)] = thingID;
            LiveObject *player = mPage->getContext().people->getGameObject(12);
            ASSERT_TRUE(player != NULL);
            player->displayID = bodyID;
            player->allSpritesLoaded = true;
            // The frame's view: 1280 units across the window's width.
            setViewSize(1280);
        }
        void TearDown() override {
            PageOverPipe::TearDown();
            freeAnimationBank();
            freeObjectBank();
            freeSpriteBank();
        }

        void drawFrame() {
            mWindow.clear(0.2f, 0.3f, 0.2f, 1);
            mPage->draw({0, 0}, 1);
        }

        // The pixel at world position (inX, inY): 1280 units over 1280 pixels across, and
        // over 720 pixels up.
        GLTestWindow::Pixel at(double inX, double inY) {
            doublePair c = mPage->lastScreenViewCenter;
            return mWindow.readPixel((int)(inX - c.x + 640),
                                     (int)((inY - c.y) * 720 / 1280 + 360));
        }

        // The near-white pixels in the world rectangle.
        int whiteIn(double inX0, double inY0, double inX1, double inY1) {
            int n = 0;
            for (double y = inY0; y < inY1; y += 2) {
                for (double x = inX0; x < inX1; x += 2) {
                    GLTestWindow::Pixel p = at(x, y);
                    n += p.r > 200 && p.g > 200 && p.b > 200;
                }
            }
            return n;
        }
};

bool isRed(GLTestWindow::Pixel inP) {
    return inP.r > 200 && inP.g < 60 && inP.b < 60;
}

bool isBlue(GLTestWindow::Pixel inP) {
    return inP.b > 200 && inP.r < 60 && inP.g < 60;
}

}  // namespace

TEST_F(WorldFrameInAWindow, TheThingAndThePlayerShowAtTheirCells) {
    drawFrame();
    GLTestWindow::Pixel thing = at(6 * 128, -3 * 128);
    GLTestWindow::Pixel player = at(5 * 128, -3 * 128);
    GLTestWindow::Pixel bare = at(4 * 128, -3 * 128);
    EXPECT_TRUE(isRed(thing)) << thing.r << " " << thing.g << " " << thing.b;
    EXPECT_TRUE(isBlue(player)) << player.r << " " << player.g << " " << player.b;
    EXPECT_FALSE(isRed(bare) || isBlue(bare));
}

TEST_F(WorldFrameInAWindow, SpeechShowsOnChalkAboveTheSpeaker) {
    doublePair c = mPage->lastScreenViewCenter;
    drawFrame();
    int before = whiteIn(c.x - 60, c.y + 60, c.x + 60, c.y + 140);
    int belowBefore = whiteIn(c.x - 60, c.y - 140, c.x + 60, c.y - 60);
    LiveObject *player = mPage->getContext().people->getGameObject(12);
    const char *words = "HELLO THERE";
    player->currentSpeech.reset(new char[strlen(words) + 1]);
    strcpy(player->currentSpeech.get(), words);
    player->speechFade = 1;
    drawFrame();
    int above = whiteIn(c.x - 60, c.y + 60, c.x + 60, c.y + 140);
    int below = whiteIn(c.x - 60, c.y - 140, c.x + 60, c.y - 60);
    EXPECT_GT(above, before + 100) << before << " " << above;
    EXPECT_EQ(below, belowBefore);
    EXPECT_TRUE(isBlue(at(c.x, c.y)));
}

namespace {

// The object under the mouse, as pointer input leaves it.
void pointAt(LivingLifePage *ioPage, int inObjectID, GridPos inWorldCell) {
    MouseOverState *m = ioPage->getMouseOverState();
    m->mCurMouseOverID = inObjectID;
    m->mCurMouseOverWorld = inWorldCell;
}

int countMessages(ScriptedWorldServer &inServer, const std::string &inMessage) {
    int n = 0;
    for (const std::string &m : inServer.receivedMessages()) {
        n += m == inMessage;
    }
    return n;
}

}  // namespace

// The tip over a grave and over an owned object asks the scripted server on 127.0.0.1 who lies
// there and who owns it, once per cell however many frames it stays under the mouse.
TEST(WorldFrameOverARealConnection, TipsAskGraveAndOwnerOnce) {
    TempDir dir;
    ScopedChdir chdir(dir.path());
    ASSERT_TRUE(dir.write("settings/.keep", ""));
    FakeGameClock clock;
    TranslationManager::setLanguageData("", true);
    setLogInState();
    getGameState()->usingCustomServer = false;
    HandMadeObject grave(100, 0);
    strcpy(grave->description, "Bones origGrave");
    HandMadeObject chest(101, 0);
    strcpy(chest->description, "Chest +owned");
    grave.fileInBank();
    chest.fileInBank();
    ScriptedWorldServer server(arrivalOverTheWire());
    ASSERT_TRUE(server.isListening());
    setServerPort(server.port());
    RecordingLiveWorldSound sound;
    LivingLifePage page(NULL, &sound);
    FrameRecorder rows;
    page.setWorldRowCalls(&rows);
    page.base_makeActive(true);
    auto frame = [&]() {
        clock.advance(0.02);
        page.base_step();
        page.draw({0, 0}, 1);
        usleep(1000);
    };
    for (int f = 0; f < 3000 && !page.getContext().state->mDoneLoadingFirstObjectSet; f++) {
        frame();
    }
    ASSERT_TRUE(page.getContext().state->mDoneLoadingFirstObjectSet);

    pointAt(&page, 100, {5, -2});
    for (int f = 0; f < 3000 && countMessages(server, "GRAVE 5 -2") == 0; f++) {
        frame();
    }
    pointAt(&page, 101, {6, -3});
    for (int f = 0; f < 3000 && countMessages(server, "OWNER 6 -3") == 0; f++) {
        frame();
    }
    for (int f = 0; f < 30; f++) {
        frame();
    }
    EXPECT_EQ(countMessages(server, "GRAVE 5 -2"), 1);
    EXPECT_EQ(countMessages(server, "OWNER 6 -3"), 1);
    server.stop();
    freeObjectBank();
    clearLogInState();
}

namespace {

// The page over an in-memory connection, with plain texts; the test makes its window and page.
class WorldFramePanelInAWindow : public PageOverPipe {
    protected:
        WorldFramePanelInAWindow() { TranslationManager::setLanguageData("", true); }
};

}  // namespace

// One frame of the page in a real window: the status panel's picture lies across the band 296
// below the view centre, over a world that draws nothing there; "hideGameUI" leaves it out.
TEST_F(WorldFramePanelInAWindow, ThePanelBandBelowTheViewCentre) {
    GLTestWindow window(1280, 720);
    ASSERT_TRUE(window.isOpen()) << window.error();
    // The panel picture: 512 x 64 of one colour, written before the page may load it.
    std::vector<unsigned char> pixels;
    for (int i = 0; i < 512 * 64; i++) {
        pixels.insert(pixels.end(), {200, 60, 20, 255});
    }
    ASSERT_TRUE(mDir.write("graphics/guiPanel.tga", tgaTestBytes(512, 64, 4, pixels)));
    LivingLifePage page(&mPipe, &mSound);
    FrameRecorder rows;
    page.setWorldRowCalls(&rows);
    logIn(&page);
    arrive(&page);
    ASSERT_TRUE(page.getContext().state->mDoneLoadingFirstObjectSet);
    StatusResources *resources = page.getStatusResources();
    if (resources->mGuiPanelSprite == NULL) {
        resources->load();
    }
    ASSERT_NE(resources->mGuiPanelSprite, nullptr);

    // The page sets the view on its centre: 1280 units across the window's width and its
    // height, so a unit is a pixel across and 720 / 1280 of one upward.
    setViewSize(1280);
    auto at = [&](double inX, double inY) {
        return window.readPixel((int)(640 + inX), (int)(360 + inY * 720 / 1280));
    };
    page.lastScreenViewCenter = {0, 0};
    window.clear(0, 0, 0, 1);
    page.draw({0, 0}, 1);
    for (double x : {-250.0, 0.0, 250.0}) {
        GLTestWindow::Pixel p = at(x, -296);
        EXPECT_NEAR(p.r, 200, 2) << x;
        EXPECT_NEAR(p.g, 60, 2) << x;
        EXPECT_NEAR(p.b, 20, 2) << x;
    }
    GLTestWindow::Pixel above = at(0, -200);
    EXPECT_EQ(above.r + above.g + above.b, 0);

    page.getContext().state->hideGuiPanel = true;
    window.clear(0, 0, 0, 1);
    page.draw({0, 0}, 1);
    GLTestWindow::Pixel hidden = at(0, -296);
    EXPECT_EQ(hidden.r + hidden.g + hidden.b, 0);
    setViewSize(2);
    resources->free();
}

namespace {

SpriteHandle fakeSprite(int inN) { return (SpriteHandle)(intptr_t)(0x1000 + inN); }

}  // namespace

// Over the world the interface draws the sheets, then the note paper, then the panel, and the
// bug notice last of all.
TEST_F(WorldFrame, TheInterfaceOverTheWorldInItsOrder) {
    arrive();
    StatusResources *res = mPage->getStatusResources();
    res->mGuiPanelSprite = fakeSprite(1);
    res->mHintSheetSprites[0] = fakeSprite(2);
    res->mNotePaperSprite = fakeSprite(3);
    SheetLayout *s = mPage->getContext().sheets;
    s->mHintPosOffset[0].y += 50;
    s->mHintMessage[0].reset(stringDuplicate("A#B#C"));
    s->mNotePaperPosOffset.y += 50;
    *mPage->getContext().showBugMessage = 1;

    std::vector<std::string> order;
    {
        DrawCallRecorder rec;
        mPage->draw({0, 0}, 1);
        for (const DrawCallRecorder::Draw &d : rec.draws()) {
            if (d.kind == DrawCallRecorder::rectDraw) {
                order.push_back("bug notice");
            }
            for (int i = 1; i <= 3 && d.kind == DrawCallRecorder::spriteDraw; i++) {
                if (d.sprite == fakeSprite(i)) {
                    order.push_back(i == 1 ? "panel" : (i == 2 ? "hint sheet" : "note paper"));
                }
            }
        }
    }
    std::vector<std::string> expected = {"hint sheet", "note paper", "panel", "bug notice",
                                         "bug notice"};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(mRecorder.log, std::vector<std::string>{"person 12"});

    res->mGuiPanelSprite = NULL;
    res->mHintSheetSprites[0] = NULL;
    res->mNotePaperSprite = NULL;
}

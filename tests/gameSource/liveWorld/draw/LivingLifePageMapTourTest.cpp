#include "gameSource/liveWorld/LivingLifePage.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "brassLoom/game/gameView.h"
#include "brassLoom/game/platforms/SDL/shellState.h"
#include "brassLoom/graphics/tgaFiles.h"
#include "brassLoom/util/TranslationManager.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/content/objectBank.h"
#include "tests/gameSource/liveWorld/pageOverPipe.h"
#include "tests/support/FakeGameClock.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/HandMadeObject.h"
#include "tests/support/PipeWorldSocket.h"
#include "tests/support/RecordingLiveWorldSound.h"
#include "tests/support/ScriptedWorldServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSpriteFolder.h"

namespace {

const char *const tourFolderVariable = "TANDREL_MAP_TOUR_FOLDER";
const int redID = 100, blueID = 101;

// The client's side of a tour of two screens, centred on cells (0, 0) and (10, 0), with a red
// thing on the first and a blue one on the second, in a real 1280 x 720 window. The tour ends
// the program; returning from here means it did not.
void tourTwoScreens(const TempDir &inFolder) {
    ScopedChdir chdir(inFolder.path());
    GLTestWindow window(1280, 720);
    if (!window.isOpen()) {
        return;
    }
    getShellState()->screenWidth = 1280;
    getShellState()->screenHeight = 720;
    getGameState()->screenWidth = 1280;
    getGameState()->screenHeight = 720;
    getGameState()->frameRateFactor = 1;
    setViewSize(1280);
    TranslationManager::setLanguageData("", true);
    setLogInState();
    for (const char *s : {"mapPullMode 1", "mapPullStartX 0", "mapPullEndX 10",
                          "mapPullStartY 0", "mapPullEndY 0", "hideGameUI 1"}) {
        std::string setting = s;
        size_t space = setting.find(' ');
        inFolder.write("settings/" + setting.substr(0, space) + ".ini", setting.substr(space + 1));
    }
    TestSprite red = {1, "Red", 40, 40};
    red.g = red.b = 0;
    TestSprite blue = {2, "Blue", 40, 40};
    blue.r = blue.g = 0;
    if (!loadTestSprites(inFolder, {red, blue})) {
        return;
    }
    HandMadeObject redThing(redID, 1);
    HandMadeObject blueThing(blueID, 1);
    redThing.sprite(0, 1, 0, 0);
    blueThing.sprite(0, 2, 0, 0);
    redThing.fileInBank();
    blueThing.fileInBank();

    FakeGameClock clock;
    PipeWorldSocket pipe;
    RecordingLiveWorldSound sound;
    LivingLifePage page(&pipe, &sound);
    arriveAtOnce(&page, &pipe, {personAt(12, 5, -3)});
    // Each chunk answers its request once: the thing sits at the chunk's centre cell.
    bool firstSent = false;
    bool secondSent = false;
    for (int frame = 0; frame < 300; frame++) {
        clock.advance(0.1);
        page.base_step();
        if (!firstSent && pipe.sent.find("MAP 0 0#") != std::string::npos) {
            pipe.toClient(buildMapChunk(2, 2, -1, -1, "0:0:0 0:0:0 0:0:0 0:0:100") + "FM#");
            firstSent = true;
        }
        if (!secondSent && pipe.sent.find("MAP 10 0#") != std::string::npos) {
            pipe.toClient(buildMapChunk(2, 2, 9, -1, "0:0:0 0:0:0 0:0:0 0:0:101") + "FM#");
            secondSent = true;
        }
        window.clear(0, 0, 0, 1);
        page.draw({0, 0}, 1);
    }
}

bool isRed(Image *inImage, int inX, int inY) {
    int i = inY * inImage->getWidth() + inX;
    return inImage->getChannel(0)[i] > 0.8 && inImage->getChannel(1)[i] < 0.2 &&
           inImage->getChannel(2)[i] < 0.2;
}

bool isBlue(Image *inImage, int inX, int inY) {
    int i = inY * inImage->getWidth() + inX;
    return inImage->getChannel(2)[i] > 0.8 && inImage->getChannel(0)[i] < 0.2 &&
           inImage->getChannel(1)[i] < 0.2;
}

}  // namespace

// With the developer setting on, the first load starts a tour: each screen's chunk is asked
// for, the view moves onto it, the frame is copied into one large image, and after the last
// screen "mapOut.tga" is written and the program quits. The tour runs in a child process, which
// the quit ends; it tours in a folder of its own and links the image into this test's folder,
// handed down by the environment.
TEST(MapTour, TwoScreensMakeOneImageAndTheProgramQuits) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child runs this test again from its start: only the test's own process makes the
    // folder.
    const char *handedDown = getenv(tourFolderVariable);
    std::unique_ptr<TempDir> folder(handedDown == NULL ? new TempDir() : NULL);
    std::string readHere = handedDown != NULL ? handedDown : folder->path();
    setenv(tourFolderVariable, readHere.c_str(), 1);
    EXPECT_EXIT(
        {
            TempDir tourFolder;
            if (symlink(tourFolder.file("mapOut.tga").c_str(),
                        (readHere + "/mapOut.tga").c_str()) == 0) {
                tourTwoScreens(tourFolder);
            }
        },
        ::testing::ExitedWithCode(0), "");
    unsetenv(tourFolderVariable);

    std::string image = folder->file("mapOut.tga");
    char target[4096];
    ssize_t length = readlink(image.c_str(), target, sizeof(target) - 1);
    ASSERT_GT(length, 0);
    target[length] = '\0';
    Image *map = NULL;
    {
        ScopedChdir into(folder->path());
        map = readTGAFileBase("mapOut.tga");
    }
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(target).parent_path(), ignored);
    ASSERT_NE(map, nullptr);
    // Ten cells and a screen across, a screen and 48 units high.
    EXPECT_EQ(map->getWidth(), 10 * 128 + 1280);
    EXPECT_EQ(map->getHeight(), 768);
    // Each screen in its place, its chunk's thing at its middle.
    EXPECT_TRUE(isRed(map, 640, 384));
    EXPECT_TRUE(isBlue(map, 1280 + 640, 384));
    EXPECT_FALSE(isRed(map, 1280 + 640, 384));
    delete map;
}

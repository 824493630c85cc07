#include "gameSource/liveWorld/LivingLifePage.h"

#include <gtest/gtest.h>

#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "brassLoom/game/gameView.h"
#include "brassLoom/game/platforms/SDL/shellState.h"
#include "brassLoom/util/SettingsManager.h"
#include "brassLoom/util/TranslationManager.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/online/photos.h"
#include "tests/support/FakeGameClock.h"
#include "tests/support/GLTestWindow.h"
#include "tests/gameSource/liveWorld/pageOverPipe.h"
#include "tests/support/HandMadeObject.h"
#include "tests/support/LoopbackWebServices.h"
#include "tests/support/PipeWorldSocket.h"
#include "tests/support/RecordingLiveWorldSound.h"
#include "tests/support/ScriptedWorldServer.h"
#include "tests/support/TempDir.h"

// The whole road of a photo in the running page, in a real window: the player's use makes a
// camera; the page fetches a sequence number from the photo service, asks the world server
// once to sign it, and with the server's signature takes the frame around the camera and posts
// it, signed, with the player as author and the person in the camera's field as subject.
TEST(PagePhoto, ThePlayersCameraPostsASignedPhotoOfTheFrame) {
    TempDir dir;
    ScopedChdir chdir(dir.path());
    ASSERT_TRUE(dir.write("settings/.keep", ""));
    GLTestWindow window(1280, 720);
    ASSERT_TRUE(window.isOpen()) << window.error();
    getShellState()->screenWidth = 1280;
    getShellState()->screenHeight = 720;
    setViewSize(1280);
    LoopbackWebServices services;
    ASSERT_TRUE(services.isListening());
    services.setAnswer("get_sequence_number", "31");
    SettingsManager::setSetting("photoServerURL", services.url().c_str());
    TranslationManager::setLanguageData("", true);
    setLogInState("127.0.0.9", LoopbackWebServices::testAccountKey);
    HandMadeObject stand(100, 0);
    HandMadeObject camera(101, 0);
    strcpy(camera->description, "Camera +photo");
    stand.fileInBank();
    camera.fileInBank();

    FakeGameClock clock;
    PipeWorldSocket pipe;
    RecordingLiveWorldSound sound;
    {
        LivingLifePage page(&pipe, &sound);
        // The last person of the first update is the player.
        arriveAtOnce(&page, &pipe, {personAt(13, 8, -3), personAt(12, 5, -3)});
        bool used = false;
        bool signedIt = false;
        for (int frame = 0; frame < 3000 && services.requests("submit_photo").empty();
             frame++) {
            clock.advance(0.02);
            page.base_step();
            if (!used && page.getContext().state->mDoneLoadingFirstObjectSet) {
                pipe.toClient("MX\n6 -3 0 100 -1\n#MX\n6 -3 0 101 -12\n#FM#");
                used = true;
            }
            if (!signedIt && pipe.sent.find("PHOTO ") != std::string::npos) {
                pipe.toClient("PH\n6 -3 SIGNED42\n#FM#");
                signedIt = true;
            }
            window.clear(0.5f, 0.5f, 0.5f, 1);
            page.draw({0, 0}, 1);
            stepPhotos();
            usleep(1000);
        }
        ASSERT_TRUE(signedIt);
        EXPECT_EQ(count(pipe.sent, "PHOTO "), 1) << pipe.sent;
        EXPECT_NE(pipe.sent.find("PHOTO 6 -3 31#"), std::string::npos) << pipe.sent;
    }

    std::vector<WebServiceRequest> posts = services.requests("submit_photo");
    ASSERT_EQ(posts.size(), 1u);
    const WebServiceRequest &r = posts[0];
    EXPECT_EQ(r.hash, WebServiceRequest::hashGood);
    EXPECT_EQ(r.param("sequence_number"), "31");
    EXPECT_EQ(r.param("server_sig"), "SIGNED42");
    EXPECT_EQ(r.param("server_name"), "127.0.0.9");
    EXPECT_EQ(r.param("photo_author_id"), "12");
    EXPECT_EQ(r.param("photo_subjects_ids"), "13");
    EXPECT_EQ(r.photo, WebServiceRequest::photoGood);
    EXPECT_EQ(r.photoWidth, photoSize);
    EXPECT_EQ(services.requests("get_sequence_number").size(), 1u);

    freePhotos();
    freeObjectBank();
    clearLogInState();
}

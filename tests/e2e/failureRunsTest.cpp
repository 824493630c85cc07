// Short runs of the real client that end before the world: the reflector's answer or the
// world port decides where the player is left.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "tests/support/ClientRun.h"
#include "tests/support/LoopbackWebServices.h"

namespace {

// A loopback port on which nothing listens (taken and given back at once).
int closedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    int port = -1;
    if (bind(fd, (sockaddr *)&address, sizeof(address)) == 0 &&
        getsockname(fd, (sockaddr *)&address, &length) == 0) {
        port = ntohs(address.sin_port);
    }
    close(fd);
    return port;
}

bool isRed(double inR, double inG, double inB) {
    return inR > 0.6 && inG < 0.35 && inB < 0.35;
}

bool isLit(double inR, double inG, double inB) {
    return inR > 0.4 || inG > 0.4 || inB > 0.4;
}

// The account page's log-in button, in world units from the view centre.
const double loginX = 400;
const double loginY = 0;

class ClientFailureRun : public ::testing::Test {
    protected:
        void SetUp() override {
            ASSERT_TRUE(mServices.isListening());
            ASSERT_TRUE(mRun.startDisplay()) << mRun.error();
            mRun.makeGameFolder(TANDREL_PROGRAM_PATH);
            for (const char *key : {"reflectorURL", "reviewServerURL", "lifeTokenServerURL",
                                    "fitnessServerURL"}) {
                mRun.setSetting(key, mServices.url());
            }
            mRun.storeLogin("a@b.c", "abcde-fghij");
        }

        // Up to the account page, then a click on its log-in button and the reflector's
        // request.
        void logIn() {
            ASSERT_TRUE(mRun.startClient());
            ASSERT_TRUE(mRun.waitForWindow(60)) << mRun.gameFile("log.txt");
            ASSERT_TRUE(mRun.waitForStdout("Finished loading ground sprites", 120))
                << mRun.gameFile("stdout.txt");
            // The account page's first frames after loading.
            std::this_thread::sleep_for(std::chrono::milliseconds(2500));
            mRun.clickWorld(loginX, loginY);
            ASSERT_TRUE(mServices.waitForRequests(1, 10000)) << mRun.gameFile("stdout.txt");
            EXPECT_EQ(mServices.requests("reflect").size(), 1u);
        }

        // Escape pauses; "%" on the pause screen quits.
        void quit() {
            mRun.tapKeySym(0xff1b);
            mRun.tapKeySym('5', true);
            EXPECT_EQ(mRun.waitForExit(60), 0) << mRun.gameFile("log.txt");
        }

        // The final page: its message above the centre, no log-in button on the right.
        void expectFinalPage() {
            std::unique_ptr<Image> shot;
            for (int i = 0; i < 10 && shot == nullptr; i++) {
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                shot.reset(mRun.takeScreenshot(5));
            }
            ASSERT_NE(shot, nullptr);
            EXPECT_GT(countPixels(shot.get(), 140, 220, 1140, 300, isLit), 50);
            EXPECT_EQ(countPixels(shot.get(), 640 + 360, 345, 640 + 440, 375, isLit), 0);
        }

        LoopbackWebServices mServices;
        ClientRun mRun;
};

}  // namespace

TEST_F(ClientFailureRun, NoWorldListenerShowsARedStatusOnTheAccountPage) {
    int port = closedPort();
    ASSERT_GT(port, 0);
    mServices.setAnswer("reflect", "127.0.0.1\n" + std::to_string(port) + "\n1\nu\nOK");
    logIn();
    ASSERT_TRUE(mRun.waitForStdout("Got server address: 127.0.0.1:" + std::to_string(port), 10))
        << mRun.gameFile("stdout.txt");
    bool red = false;
    for (int i = 0; i < 10 && !red; i++) {
        std::unique_ptr<Image> shot(mRun.takeScreenshot(5));
        red = shot != nullptr && countPixels(shot.get(), 0, 0, 1279, 240, isRed) > 20;
    }
    EXPECT_TRUE(red) << mRun.gameFile("stdout.txt");
    quit();
}

TEST_F(ClientFailureRun, ReflectorWithNoServerLeavesTheFinalPage) {
    mServices.setAnswer("reflect", "NONE_FOUND\n0\n0\nu\nOK");
    logIn();
    expectFinalPage();
    EXPECT_EQ(mRun.gameFile("stdout.txt").find("Got server address"), std::string::npos);
    quit();
}

TEST_F(ClientFailureRun, HigherVersionWithoutAnUpdateLeavesTheFinalPage) {
    // The update service offers nothing for this version.
    mServices.setAnswer("reflect", "127.0.0.1\n8005\n99999\n" + mServices.url("/update.php") +
                                       "\nOK");
    logIn();
    ASSERT_TRUE(mRun.waitForStdout("Got server address: 127.0.0.1:8005", 10));
    expectFinalPage();
    quit();
}

/*
 * Gives the message tests a whole page to work on without a network. The fixture builds the page's
 * units over an in-memory socket and puts their addresses into one LiveWorldContext, which the
 * tests hand to the code they call. Bytes go in through receive, which also reads them into the
 * link; a test then dispatches and looks at the units, or at the calls the hooks recorded.
 */
#ifndef TANDREL_TESTS_GAMESOURCE_LIVEWORLD_MESSAGES_MESSAGESFIXTURE_H
#define TANDREL_TESTS_GAMESOURCE_LIVEWORLD_MESSAGES_MESSAGESFIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brassLoom/util/TranslationManager.h"
#include "gameSource/liveWorld/interface/hintSheets.h"
#include "gameSource/liveWorld/liveWorldContext.h"
#include "tests/support/FakeGameClock.h"
#include "tests/support/PipeWorldSocket.h"
#include "tests/support/RecordingLiveWorldSound.h"
#include "tests/support/TempDir.h"

// The page as a handler sees it, with what it asks of the page recorded.
struct RecordingPageHooks : public LiveWorldPageHooks {
    std::vector<std::string> calls;
    // Nothing here lowers it again; a test that needs a clean page assigns a new
    // RecordingPageHooks.
    bool signalSet = false;

    // One set of effects can add up to three entries in this fixed order, so a signal comes after
    // clearWaiting in calls. Clearing the wait alone does not count as a page signal.
    void applyLinkEffects(const LinkPageEffects &inEffects) override {
        if (inEffects.clearWaiting) {
            calls.push_back("clearWaiting");
        }
        if (inEffects.signal != NULL) {
            calls.push_back(std::string("signal ") + inEffects.signal);
            signalSet = true;
        }
        if (inEffects.disconnectDeath) {
            calls.push_back("disconnectDeath");
            signalSet = true;
        }
    }
    void handleOurDeath(char inDisconnect) override {
        calls.push_back(inDisconnect ? "death disconnect" : "death died");
        signalSet = true;
    }
    bool isPageSignalSet() override { return signalSet; }

    // Not owned; stays NULL unless a test points it at sheets of its own.
    HintSheets *hints = NULL;
    HintSheets *getHintSelection() override { return hints; }
};

// One of each unit of the page over an in-memory connection, in a folder of its own.
class MessagesTest : public testing::Test {
    protected:
        // Members are built in the order declared and destroyed in reverse. mChdir needs the path
        // of mDir, mMap takes the address of mState.randSource, and mLink, mSend and mConnection
        // each build on the ones before, so keep this order.
        TempDir mDir;
        ScopedChdir mChdir{ mDir.path() };
        FakeGameClock mClock;
        PageState mState;
        GameObjects mPeople;
        MapWindow mMap{ &mState.randSource };
        SlidingObjects mSliding;
        MapMessageState mMapState;
        PipeWorldSocket mPipe;
        ServerLink mLink{ &mPipe };
        ServerSend mSend{ &mLink };
        WorldConnection mConnection{ &mLink, &mSend };
        PendingActionState mAction;
        ApocalypseState mApocalypse;
        SpriteRemap mRemap;
        RecordingLiveWorldSound mSound;
        RecordingPageHooks mHooks;
        HomeMarkers mHomeMarkers;
        Leadership mLeadership;
        PlayerState mPlayerState;
        SpeechMessages mSpeech;
        WorldNotices mNotices;
        int mShowBugMessage = 0;
        bool mMapPullMode = false;
        LiveWorldContext mContext;

        MessagesTest() {
            TranslationManager::setLanguageData("reasonUnknown \"Unknown causes\"\n", true);
            // The context holds bare addresses, so a test can change a member such as mMapPullMode
            // later and the handlers see it.
            mContext.people = &mPeople;
            mContext.map = &mMap;
            mContext.sliding = &mSliding;
            mContext.mapState = &mMapState;
            mContext.state = &mState;
            mContext.link = &mLink;
            mContext.send = &mSend;
            mContext.connection = &mConnection;
            mContext.action = &mAction;
            mContext.apocalypse = &mApocalypse;
            mContext.remap = &mRemap;
            mContext.sound = &mSound;
            mContext.page = &mHooks;
            mContext.homeMarkers = &mHomeMarkers;
            mContext.leadership = &mLeadership;
            mContext.playerState = &mPlayerState;
            mContext.speech = &mSpeech;
            mContext.notices = &mNotices;
            mContext.showBugMessage = &mShowBugMessage;
            mContext.mapPullMode = &mMapPullMode;
        }

        // The ASSERT macros return from the function they stand in, which a constructor does not
        // allow, so these steps are in SetUp.
        void SetUp() override {
            ASSERT_TRUE(mDir.write("settings/.keep", ""));
            ASSERT_TRUE(mLink.openServerSocket("127.0.0.1", 8005));
        }

        // The bytes arrive and are read into the link.
        void receive(const std::string &inBytes) {
            mPipe.toClient(inBytes);
            // A failure here leaves receive but not the calling test, which runs on.
            ASSERT_TRUE(mLink.readServerSocketFull());
        }
};

#endif

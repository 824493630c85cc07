#ifndef TANDREL_GAMESOURCE_LIVEWORLD_PAGESTATE_H
#define TANDREL_GAMESOURCE_LIVEWORLD_PAGESTATE_H

#include <memory>

#include "brassLoom/util/SimpleVector.h"
#include "brassLoom/util/random/JenkinsRandomSource.h"
#include "gameSource/liveWorld/map/mapWindow.h"
#include "gameSource/liveWorld/map/slidingObjects.h"
#include "gameSource/liveWorld/people/gameObjects.h"

// The live-world page's own state across lives: the tutorial asked for, the first arrival of
// the map and the player, the death reason, the leadership badges, the settings the page reads
// once, and the page's random source. The page owns one and builds it before its map window
// (which clears itself from randSource). Main thread only.
class PageState {
    public:
        // Seeds randSource with 340403 and reads the settings (readSettings).
        PageState();
        PageState(const PageState &) = delete;
        PageState &operator=(const PageState &) = delete;

        // Reads "useSteamUpdate" (0), the badge lists "badgeObjects", "badgeObjectsHalfX" and
        // "badgeObjectsFullX", "fullX" (0), "emotDuration" (10), "hideGameUI" (0),
        // "culvertStoneSprites" (keeping ids the sprite bank has), "showMouseOverHighlights" (1),
        // "eKeyForRightClick" (0), and "tutorialDone" (0), whose 0 asks for tutorial 1.
        void readSettings();

        // A not-fresh activation (back from a pause) keeps everything: people, map, connection.
        // A fresh one starts a life: the people, the player's unseen offspring, the map window,
        // its slides and global offset, the learned tools of the content and the first-arrival
        // state are cleared, and the tutorial is chosen from "tutorialDone" (0 gives 1, 1 gives
        // 2, else none) unless runTutorial forced one, which is used once. The death reason
        // survives both.
        void makeActive(char inFresh, GameObjects *ioPeople, MapWindow *ioMap,
                        SlidingObjects *ioSliding);

        // The next fresh activation asks for tutorial inNumber.
        void runTutorial(int inNumber);

        // A new copy of the death reason ("age phrase####reason"), or NULL before any death.
        // The caller frees it with delete [].
        char *getDeathReason();

        // Sets the death reason before the death handling runs: the reason words (copied).
        void setDeathReasonWords(const char *inReason);

        // The death handling's reason and signal: the death reason becomes the age phrase of the
        // player's current age in whole years ("deathAgeOne" for 1, else "deathAge" with the
        // number; age 0 when the player's person is not known), "####", and the reason set
        // before. Returns the signal to raise: "disconnect" when inDisconnect, else "died". The
        // page then clears its waiting state, raises the signal and silences music and sound.
        const char *handleOurDeath(char inDisconnect, GameObjects *inPeople);

        // The badge object for a person by leadership level, from the exiled, dubious or normal
        // list: the id at index leadershipLevel, else the list's last id; -1 for an empty list.
        int getBadgeObjectID(LiveObject *inPlayer);

        // Tutorial forced by runTutorial (0 none) and tutorial requested at log-in (0 none).
        int mForceRunTutorial = 0;
        int mTutorialNumber = 0;

        // Bit 1 the first map chunk, bit 2 the first player update: 3 once both arrived.
        int mFirstServerMessagesReceived = 0;
        bool mStartedLoadingFirstObjectSet = false;
        bool mDoneLoadingFirstObjectSet = false;
        double mStartedLoadingFirstObjectSetStartTime = 0;
        // 0 to 1.
        float mFirstObjectSetLoadingProgress = 0;
        bool mPlayerInFlight = false;

        // Normal, dubious and exiled badge object ids by leadership level.
        SimpleVector<int> mLeadershipBadges[3];
        // Drawn on an exiled person who wears no badge.
        int mFullXObjectID = 0;

        bool mUsingSteam = false;
        bool mShowHighlights = true;
        bool mEKeyEnabled = false;
        SimpleVector<int> mCulvertStoneSpriteIDs;
        // Seconds an emotion shows.
        double emotDuration = 10;
        bool hideGuiPanel = false;

        // The page's random source, shared by the units that draw from it in a fixed order.
        JenkinsRandomSource randSource;

    private:
        std::unique_ptr<char[]> mDeathReason;
};

// A new text: the object's description upper-cased without its comment, or NULL when there is
// no such object. The caller frees it with delete [].
char *getDisplayObjectDescription(int inID);

#endif

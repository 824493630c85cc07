/*
 * Keeps the state that outlasts a single message on the live page: settings, the tutorial to run,
 * badge lists and the death text. The constructor reads the settings, and a fresh makeActive
 * clears the previous life's people, map and loading progress. For a death, setDeathReasonWords
 * stores the words first, handleOurDeath then puts the age in front of them, and getDeathReason
 * hands out a copy.
 */
#include "gameSource/liveWorld/pageState.h"

#include <math.h>

#include "brassLoom/util/SettingsManager.h"
#include "brassLoom/util/TranslationManager.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/objectQueries.h"
#include "gameSource/content/objectSearch.h"
#include "gameSource/content/spriteBank.h"
#include "gameSource/toolkit/messageDrawing.h"

namespace {

// Fixed, so each PageState starts its random source on the same sequence.
const unsigned int randSeed = 340403;

// Replaces a list by the ints of a list setting.
void readIntList(const char *inSettingName, SimpleVector<int> *outList) {
    // The returned list belongs to the caller. The target is emptied before the NULL check, so a
    // missing setting gives an empty list, not the old values.
    SimpleVector<int> *values = SettingsManager::getIntSettingMulti(inSettingName);
    outList->deleteAll();
    if (values != NULL) {
        outList->push_back_other(values);
        delete values;
    }
}

// 0 asks for the first tutorial, 1 for the second; anything else (done with both) for none.
int tutorialForDoneSetting(int inDone) {
    if (inDone == 0) {
        return 1;
    }
    if (inDone == 1) {
        return 2;
    }
    return 0;
}

}  // namespace

PageState::PageState() : randSource(randSeed) {
    readSettings();
}

void PageState::readSettings() {
    mUsingSteam = SettingsManager::getIntSetting("useSteamUpdate", 0) != 0;
    readIntList("badgeObjects", &mLeadershipBadges[0]);
    readIntList("badgeObjectsHalfX", &mLeadershipBadges[1]);
    readIntList("badgeObjectsFullX", &mLeadershipBadges[2]);
    mFullXObjectID = SettingsManager::getIntSetting("fullX", 0);
    emotDuration = SettingsManager::getDoubleSetting("emotDuration", 10.0);
    hideGuiPanel = SettingsManager::getIntSetting("hideGameUI", 0) != 0;

    SimpleVector<int> culvert;
    readIntList("culvertStoneSprites", &culvert);
    mCulvertStoneSpriteIDs.deleteAll();
    for (int i = 0; i < culvert.size(); i++) {
        int id = culvert.getElementDirect(i);
        // Ids without a sprite record are dropped, so the sprite bank must be filled before the
        // settings are read, and that includes the constructor.
        if (getSpriteRecord(id) != NULL) {
            mCulvertStoneSpriteIDs.push_back(id);
        }
    }
    mShowHighlights = SettingsManager::getIntSetting("showMouseOverHighlights", 1) != 0;
    mEKeyEnabled = SettingsManager::getIntSetting("eKeyForRightClick", 0) != 0;
    // Only ever switches the first tutorial on; any other value leaves the number as it was until
    // a fresh makeActive works it out.
    if (SettingsManager::getIntSetting("tutorialDone", 0) == 0) {
        mTutorialNumber = 1;
    }
}

void PageState::makeActive(char inFresh, GameObjects *ioPeople, MapWindow *ioMap,
                           SlidingObjects *ioSliding) {
    if (!inFresh) {
        return;
    }
    ioPeople->ourUnmarkedOffspring.deleteAll();
    clearToolLearnedStatus();
    mPlayerInFlight = false;

    mTutorialNumber = tutorialForDoneSetting(SettingsManager::getIntSetting("tutorialDone", 0));
    // A tutorial asked for through runTutorial wins over the setting, but only once: after
    // runTutorial(2) the next fresh start runs 2 and the one after goes by the setting again.
    if (mForceRunTutorial != 0) {
        mTutorialNumber = mForceRunTutorial;
        mForceRunTutorial = 0;
    }

    ioMap->clearMap(&randSource);
    ioSliding->clear();
    ioMap->unsetGlobalOffset();

    ioPeople->clearLiveObjects();
    mFirstServerMessagesReceived = 0;
    mStartedLoadingFirstObjectSet = false;
    mDoneLoadingFirstObjectSet = false;
    mFirstObjectSetLoadingProgress = 0;
}

void PageState::runTutorial(int inNumber) {
    mForceRunTutorial = inNumber;
}

char *PageState::getDeathReason() {
    if (mDeathReason == NULL) {
        return NULL;
    }
    // The caller owns the copy and frees it with delete[].
    return stringDuplicate(mDeathReason.get());
}

namespace {

// The whole years of an age the server gave: NaN counts as 0 and ages stop at 10^6, so the
// conversion always fits.
int wholeYears(double inAge) {
    const double maxAge = 1000000;
    // Written as a negation so that NaN, for which every comparison is false, lands here with zero
    // and negative ages. 59.7 becomes 59.
    if (!(inAge > 0)) {
        return 0;
    }
    return (int)floor(inAge < maxAge ? inAge : maxAge);
}

}  // namespace

void PageState::setDeathReasonWords(const char *inReason) {
    mDeathReason.reset(stringDuplicate(inReason));
}

const char *PageState::handleOurDeath(char inDisconnect, GameObjects *inPeople) {
    // The text is formatted with %s below, so it must not be NULL when no reason was given.
    if (mDeathReason == NULL) {
        mDeathReason.reset(stringDuplicate(""));
    }
    // A connection lost before the first player update leaves no person to take an age from.
    int age = 0;
    LiveObject *ours = inPeople->getOurLiveObject();
    if (ours != NULL) {
        age = wholeYears(computeCurrentAge(ours));
    }
    char *agePhrase;
    if (age == 1) {
        agePhrase = stringDuplicate(TranslationManager::translate("deathAgeOne"));
    } else {
        // Translations come with updates: the phrase is a format only when it takes one int.
        agePhrase = formatTranslation("deathAge", "d", age);
    }
    // The new text is complete before reset frees the old one, so the old reason can be an
    // argument here. Each call adds another age phrase, so it is meant to run once per stored
    // reason.
    mDeathReason.reset(autoSprintf("%s####%s", agePhrase, mDeathReason.get()));
    delete[] agePhrase;
    return inDisconnect ? "disconnect" : "died";
}

int PageState::getBadgeObjectID(LiveObject *inPlayer) {
    // Being exiled outranks being dubious when both are set.
    SimpleVector<int> *list = &mLeadershipBadges[0];
    if (inPlayer->isExiled) {
        list = &mLeadershipBadges[2];
    } else if (inPlayer->isDubious) {
        list = &mLeadershipBadges[1];
    }
    if (list->size() == 0) {
        return -1;
    }
    // A level outside the list, negative ones included, gets the last badge: with 4 badges, level
    // 6 shows the one at index 3.
    if (inPlayer->leadershipLevel >= 0 && inPlayer->leadershipLevel < list->size()) {
        return list->getElementDirect(inPlayer->leadershipLevel);
    }
    return list->getLastElementDirect();
}

// Returns new text that the caller frees with delete[], or NULL for an unknown id. The comment is
// stripped from the upper-case copy, so the object's own description stays as it is.
char *getDisplayObjectDescription(int inID) {
    ObjectRecord *o = getObject(inID, true);
    if (o == NULL) {
        return NULL;
    }
    char *upper = stringToUpperCase(o->description);
    stripDescriptionComment(upper);
    return upper;
}

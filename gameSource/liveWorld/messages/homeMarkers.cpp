/*
 * Maintains the stack of home markers and turns its top or its ancient bottom into an arrow
 * direction, and keeps a bounded list of named homelands. Markers come from direct calls or from a
 * monument message, and a temporary one must win a priority comparison before it replaces another.
 * Expiry has no timer: it is checked when the current home is asked for. Server cells pass through
 * the receive offset before they are stored, so markers and homelands are in client cells.
 */
#include "gameSource/liveWorld/messages/homeMarkers.h"

#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "brassLoom/game/gameView.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/liveWorld/link/wireScanner.h"

namespace {

// HomePos has no default values for its plain fields, so each is set here. Temporary markers start
// from this one too and override what differs.
HomePos permanentMarker(int inX, int inY, bool inAncient) {
    HomePos p;
    p.pos = {inX, inY};
    p.ancient = inAncient;
    p.temporary = false;
    p.tempPerson = false;
    p.personID = -1;
    p.tempPersonKey = NULL;
    p.temporaryExpireETA = 0;
    return p;
}

// A NULL key matches no name, which also keeps it away from strcmp.
bool keyIs(const char *inKey, const char *inName) {
    return inKey != NULL && strcmp(inKey, inName) == 0;
}

// Index of the first temporary marker from the bottom, or -1.
int firstTempIndex(SimpleVector<HomePos> *inStack) {
    for (int i = 0; i < inStack->size(); i++) {
        if (inStack->getElementFast(i)->temporary) {
            return i;
        }
    }
    return -1;
}

}  // namespace

void HomeMarkers::processHomePosStack() {
    int num = homePosStack.size();
    if (num == 0) {
        return;
    }
    HomePos *top = homePosStack.getElementFast(num - 1);
    // An expiry of 0 means no deadline yet, so such a marker stays however late it is.
    if (top->temporary && top->temporaryExpireETA != 0 &&
        top->temporaryExpireETA < game_getCurrentTime()) {
        homePosStack.deleteElement(num - 1);
    }
}

HomePos *HomeMarkers::getHomePosRecord() {
    processHomePosStack();
    int num = homePosStack.size();
    return num == 0 ? NULL : homePosStack.getElementFast(num - 1);
}

// The returned pointer leads into the stack, so use it before the stack changes again. When NULL
// is returned, or for the ancient marker, the person outputs are left untouched.
GridPos *HomeMarkers::getHomeLocation(char *outTemp, char *outTempPerson,
                                      const char **outTempPersonKey, char inAncient) {
    if (outTemp != NULL) {
        *outTemp = false;
    }
    if (inAncient) {
        // Looking at the bottom is enough because addAncientHomeLocation puts its marker there.
        if (homePosStack.size() > 0 && homePosStack.getElementFast(0)->ancient) {
            return &homePosStack.getElementFast(0)->pos;
        }
        return NULL;
    }
    HomePos *top = getHomePosRecord();
    // An ancient marker on top means that nothing lies above it, so there is no current home.
    if (top == NULL || top->ancient) {
        return NULL;
    }
    if (outTemp != NULL) {
        *outTemp = top->temporary;
    }
    if (outTempPerson != NULL) {
        *outTempPerson = top->tempPerson;
    }
    if (outTempPersonKey != NULL) {
        *outTempPersonKey = top->tempPersonKey;
    }
    return &top->pos;
}

void HomeMarkers::removeHomeLocation(int inX, int inY) {
    for (int i = 0; i < homePosStack.size(); i++) {
        GridPos p = homePosStack.getElementFast(i)->pos;
        if (p.x == inX && p.y == inY) {
            homePosStack.deleteElement(i);
            return;
        }
    }
}

void HomeMarkers::removeAllTempHomeLocations() {
    int index = firstTempIndex(&homePosStack);
    if (index >= 0) {
        homePosStack.deleteElement(index);
    }
}

void HomeMarkers::addHomeLocation(int inX, int inY) {
    removeAllTempHomeLocations();
    // Adding a known cell again moves it to the top instead of leaving a duplicate. An ancient
    // marker at that cell is replaced as well.
    removeHomeLocation(inX, inY);
    homePosStack.push_back(permanentMarker(inX, inY, false));
}

// Rating a key can change state: "lead" after the typed command gives 1 and clears the flag, so
// the next "lead" gives 3. Call it once per decision and keep the result.
int HomeMarkers::getLocationKeyPriority(const char *inPersonKey) {
    int priority = 6;
    if (inPersonKey == NULL || keyIs(inPersonKey, "expt") || keyIs(inPersonKey, "owner")) {
        priority = 1;
    } else if (keyIs(inPersonKey, "lead") && leaderCommandTyped) {
        priority = 1;
    } else if (keyIs(inPersonKey, "property")) {
        priority = 2;
    } else if (keyIs(inPersonKey, "lead") || keyIs(inPersonKey, "supp")) {
        priority = 3;
    } else if (keyIs(inPersonKey, "baby")) {
        priority = 4;
    } else if (keyIs(inPersonKey, "visitor")) {
        priority = 5;
    }
    if (priority == 1) {
        leaderCommandTyped = false;
    }
    return priority;
}

bool HomeMarkers::doesNewTempLocationTrumpPrevious(const char *inPersonKey) {
    int index = firstTempIndex(&homePosStack);
    if (index < 0) {
        return true;
    }
    // The new key must be rated first. When both are "lead" after a typed command, the new one
    // gets 1 and the old one 3; in the other order the old marker would use up the command and the
    // new one would be refused.
    int newPriority = getLocationKeyPriority(inPersonKey);
    int oldPriority = getLocationKeyPriority(homePosStack.getElementFast(index)->tempPersonKey);
    // Equal priority replaces, so the latest of two equals wins. "baby" (4) replaces "visitor"
    // (5), but not the other way round.
    return newPriority <= oldPriority;
}

void HomeMarkers::addTempHomeLocation(int inX, int inY, char inPerson, int inPersonID,
                                      LiveObject *inPersonO, const char *inPersonKey) {
    if (!doesNewTempLocationTrumpPrevious(inPersonKey)) {
        return;
    }
    removeAllTempHomeLocations();
    HomePos p = permanentMarker(inX, inY, false);
    p.temporary = true;
    p.tempPerson = inPerson;
    // A plain place keeps expiry 0 and lasts until startTempExpiryOnHeldChange gives it a
    // deadline.
    if (inPerson) {
        p.personID = inPersonID;
        // Only the pointer is stored, so the key must outlive the marker; callers pass static
        // strings.
        p.tempPersonKey = inPersonKey;
        p.temporaryExpireETA = game_getCurrentTime() + (keyIs(inPersonKey, "expt") ? 180 : 60);
        if (inPersonO != NULL && inPersonO->speechIsOverheadLabel) {
            inPersonO->currentSpeech.reset();
            inPersonO->speechIsOverheadLabel = false;
        }
    }
    homePosStack.push_back(p);
}

void HomeMarkers::updatePersonHomeLocation(int inPersonID, int inX, int inY) {
    for (int i = 0; i < homePosStack.size(); i++) {
        HomePos *p = homePosStack.getElementFast(i);
        // The tempPerson test keeps places and permanent markers, whose personID is -1, from being
        // moved. Only the position changes; the expiry runs on.
        if (p->tempPerson && p->personID == inPersonID) {
            p->pos = {inX, inY};
        }
    }
}

void HomeMarkers::followPerson(const LiveObject *inPerson) {
    int x = (int)lrint(inPerson->currentPos.x);
    int y = (int)lrint(inPerson->currentPos.y);
    if (inPerson->heldByAdultID == -1) {
        updatePersonHomeLocation(inPerson->id, x, y);
    }
    // A negative holdingID is the negated id of a carried person: -57 moves the markers of person
    // 57. INT_MIN is left out because negating it overflows.
    if (inPerson->holdingID < 0 && inPerson->holdingID != INT_MIN) {
        updatePersonHomeLocation(-inPerson->holdingID, x, y);
    }
}

void HomeMarkers::startTempExpiryOnHeldChange() {
    HomePos *top = getHomePosRecord();
    // Only a missing deadline is filled in, so changing the held object again does not prolong the
    // marker.
    if (top != NULL && top->temporary && top->temporaryExpireETA == 0) {
        top->temporaryExpireETA = game_getCurrentTime() + 60;
    }
}

void HomeMarkers::restoreMarkersOfSamePerson(int inOurID) {
    // A different person must not inherit the markers, so they are dropped before the append
    // below, which then adds nothing.
    if (inOurID != lastPlayerID) {
        oldHomePosStack.deleteAll();
    }
    homePosStack.push_back_other(&oldHomePosStack);
    lastPlayerID = inOurID;
}

void HomeMarkers::addAncientHomeLocation(int inX, int inY) {
    removeHomeLocation(inX, inY);
    // Going from the top down, a deletion shifts only entries already looked at.
    for (int i = homePosStack.size() - 1; i >= 0; i--) {
        if (homePosStack.getElementFast(i)->ancient) {
            homePosStack.deleteElement(i);
        }
    }
    homePosStack.push_front(permanentMarker(inX, inY, true));
}

void HomeMarkers::clearHomePosStack() {
    homePosStack.deleteAll();
}

int HomeMarkers::getHomeDir(doublePair inCurrentPlayerPos, double *outTileDistance,
                            char *outTooClose, char *outTemp, char *outTempPerson,
                            const char **outTempPersonKey, int inIndex) {
    if (outTooClose != NULL) {
        *outTooClose = false;
    }
    // getHomeLocation does not fill these outputs on every path, so they get their defaults first.
    if (outTempPerson != NULL) {
        *outTempPerson = false;
    }
    if (outTempPersonKey != NULL) {
        *outTempPersonKey = NULL;
    }
    GridPos *p = getHomeLocation(outTemp, outTempPerson, outTempPersonKey, inIndex == 1);
    if (p == NULL) {
        return -1;
    }
    doublePair v = {p->x - inCurrentPlayerPos.x, p->y - inCurrentPlayerPos.y};
    double d = length(v);
    if (outTileDistance != NULL) {
        *outTileDistance = d;
    }
    if (d < 5) {
        if (outTooClose != NULL) {
            *outTooClose = true;
        }
        // At distance 0 there is no direction, but the distance and the too-close flag have
        // already been reported.
        if (d == 0) {
            return -1;
        }
    }
    // atan2 measures from east, so a quarter turn is taken off to make north 0. East becomes
    // -pi/2, wraps to 3pi/2 and gives arrow 6; west becomes pi/2 and gives arrow 2. Wrapping below
    // -pi/8 rather than 0 keeps the half sector just clockwise of north with arrow 0.
    double a = atan2(v.y, v.x) - M_PI / 2;
    if (a < -M_PI / 8) {
        a += 2 * M_PI;
    }
    // Just below -pi/8 the wrapped angle can round up to 8, which is arrow 0 again.
    long dir = lrint(a * 8 / (2 * M_PI)) % 8;
    return (int)(dir < 0 ? dir + 8 : dir);
}

void HomeMarkers::handleMonumentCall(const char *inMessage, GameObjects *inPeople,
                                     const ReceiveOffset &inOffset, LiveWorldSound *inSounds) {
    WireScanner scan(inMessage);
    int x, y, monumentID;
    if (!(scan.literal("MN\n") && scan.readInt(&x, INT_MIN, INT_MAX) &&
          scan.readInt(&y, INT_MIN, INT_MAX) && scan.readInt(&monumentID, INT_MIN, INT_MAX))) {
        printf("MN message refused\n");
        return;
    }
    // The offset rewrites x and y in place, so this must come before the distance test, which
    // compares them with the player's client position.
    if (!inOffset(&x, &y)) {
        printf("MN message refused: cell too far off\n");
        return;
    }
    LiveObject *ours = inPeople->getOurLiveObject();
    if (ours == NULL) {
        return;
    }
    doublePair cell = {(double)x, (double)y};
    if (length(sub(cell, ours->currentPos)) <= 32) {
        return;
    }
    // The marker is set before the object lookup, so a monument id without an object still gives
    // an arrow, just no sound.
    addAncientHomeLocation(x, y);
    ObjectRecord *monument = getObject(monumentID, true);
    if (monument != NULL && monument->creationSound.numSubSounds > 0 && inSounds != NULL) {
        inSounds->playSoundTowardCell(monument->creationSound, cell, 4);
    }
}

// The pointer leads into the vector and is valid only until a homeland is added or erased.
Homeland *HomeMarkers::getHomeland(int inX, int inY) {
    for (Homeland &h : homelands) {
        if (h.x == inX && h.y == inY) {
            return &h;
        }
    }
    return NULL;
}

void HomeMarkers::handleHomeland(const char *inMessage, const ReceiveOffset &inOffset) {
    WireScanner scan(inMessage);
    int x, y;
    char name[40];
    if (!(scan.literal("HL\n") && scan.readInt(&x, INT_MIN, INT_MAX) &&
          scan.readInt(&y, INT_MIN, INT_MAX) && scan.readToken(name, 39))) {
        printf("HL message refused\n");
        return;
    }
    if (!inOffset(&x, &y)) {
        printf("HL message refused: cell too far off\n");
        return;
    }
    bool none = strcmp(name, "0") == 0;
    Homeland *known = getHomeland(x, y);
    if (known != NULL) {
        // Renaming frees the old name and keeps the entry's place, so it does not make the
        // homeland younger for the eviction below.
        known->familyName.reset(none ? NULL : stringDuplicate(name));
        return;
    }
    // Making room before the insert keeps the list at 4096 at most. New entries go to the back, so
    // the front is the one added first.
    if ((int)homelands.size() >= maxHomelands) {
        homelands.erase(homelands.begin());
    }
    Homeland h;
    h.x = x;
    h.y = y;
    h.familyName.reset(none ? NULL : stringDuplicate(name));
    // Homeland owns its name through a unique_ptr and cannot be copied, so it is moved in.
    homelands.push_back(std::move(h));
}

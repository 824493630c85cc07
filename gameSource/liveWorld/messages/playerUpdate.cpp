#include "gameSource/liveWorld/messages/playerUpdate.h"

#include <limits.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "brassLoom/game/gameView.h"
#include "brassLoom/util/TranslationManager.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/liveWorld/link/wireScanner.h"

namespace {

const int kTokenWidth = 499;
const int kFullLineFields = 23;

// The fields of a person line that the page uses so far.
struct PersonLineFields {
    int id, displayID;
    int xd, yd;
    float heat;
    double age, invAgeRate, lastSpeed;
};

// Reads a person line; the number of fields read (as the wire's scanf-style format counts
// them) comes back.
int readPersonLine(const char *inLine, PersonLineFields *outFields) {
    WireScanner scan(inLine);
    int skipInt;
    char token[kTokenWidth + 1];
    PersonLineFields &f = *outFields;
    (void)(scan.readInt(&f.id, INT_MIN, INT_MAX) && scan.readInt(&f.displayID, INT_MIN, INT_MAX) &&
        scan.readInt(&skipInt, INT_MIN, INT_MAX) && scan.readInt(&skipInt, INT_MIN, INT_MAX) &&
        scan.readInt(&skipInt, INT_MIN, INT_MAX) && scan.readInt(&skipInt, INT_MIN, INT_MAX) &&
        scan.readToken(token, kTokenWidth) && scan.readInt(&skipInt, INT_MIN, INT_MAX) &&
        scan.readInt(&skipInt, INT_MIN, INT_MAX) && scan.readInt(&skipInt, INT_MIN, INT_MAX) &&
        scan.readInt(&skipInt, INT_MIN, INT_MAX) && scan.readFloat(&f.heat) &&
        scan.readInt(&skipInt, INT_MIN, INT_MAX) && scan.readInt(&skipInt, INT_MIN, INT_MAX) &&
        scan.readInt(&f.xd, INT_MIN, INT_MAX) && scan.readInt(&f.yd, INT_MIN, INT_MAX) &&
        scan.readDouble(&f.age) && scan.readDouble(&f.invAgeRate) &&
        scan.readDouble(&f.lastSpeed) && scan.readToken(token, kTokenWidth) &&
        scan.readInt(&skipInt, INT_MIN, INT_MAX) && scan.readInt(&skipInt, INT_MIN, INT_MAX) &&
        scan.readInt(&skipInt, INT_MIN, INT_MAX));
    return scan.count();
}

void handleOurDeathLine(const LiveWorldContext &inContext, LiveObject *ioOurs,
                        const char *inLine) {
    printf("Got X X death message for our ID %d\n", ioOurs->id);
    WireScanner scan(strstr(inLine, "X X"));
    double finalAge;
    if (scan.literal("X X") && scan.readDouble(&finalAge)) {
        ioOurs->age = finalAge;
    }
    else {
        ioOurs->age = computeCurrentAge(ioOurs);
    }
    ioOurs->finalAgeSet = true;
    inContext.state->setDeathReasonWords(TranslationManager::translate("reasonUnknown"));
    inContext.link->closeServerSocket();
    inContext.page->handleOurDeath(false);
}

void handleLeavingPerson(const LiveWorldContext &inContext, int inID) {
    GameObjects *people = inContext.people;
    LiveObject *leaver = people->getGameObject(inID);
    if (leaver == NULL) {
        return;
    }
    if (leaver->heldByAdultID > 0) {
        LiveObject *carrier = people->getGameObject(leaver->heldByAdultID);
        if (carrier != NULL && carrier->holdingID == -inID) {
            carrier->holdingID = 0;
        }
    }
    for (int i = 0; i < people->size(); i++) {
        inContext.dropPendingReceivedMessagesRegardingID(people->getByIndex(i), inID);
    }
    inContext.playPendingReceivedMessagesRegardingOthers(people->getGameObject(inID));
    people->removeGameObject(inID);
}

// A new person from a full line; false when the line is refused.
bool createPerson(const LiveWorldContext &inContext, PersonLineFields *ioFields) {
    if (!inContext.applyReceiveOffset(&ioFields->xd, &ioFields->yd)) {
        printf("PU line for %d refused: cell too far off\n", ioFields->id);
        return false;
    }
    GameObjects *people = inContext.people;
    LiveObject o;
    o.id = ioFields->id;
    o.displayID = ioFields->displayID;
    o.heat = ioFields->heat;
    o.xd = ioFields->xd;
    o.yd = ioFields->yd;
    o.xServer = ioFields->xd;
    o.yServer = ioFields->yd;
    o.age = ioFields->age;
    o.lastAgeSetTime = game_getCurrentTime();
    o.ageRate = ioFields->invAgeRate > 0 ? 1.0 / ioFields->invAgeRate : 0;
    o.lastSpeed = ioFields->lastSpeed;
    setNewPersonStartState(&o);
    o.displayChar = people->nextDisplayChar(false);
    o.isGeneticFamily = people->takeUnmarkedOffspring(o.id);
    people->insertByAge(std::move(o));
    return true;
}

}  // namespace

void handlePlayerUpdate(const LiveWorldContext &inContext, const char *inMessage) {
    GameObjects *people = inContext.people;
    int lastCreatedID = -1;
    const char *line = strchr(inMessage, '\n');
    while (line != NULL) {
        line++;
        const char *end = strchr(line, '\n');
        std::string text = end != NULL ? std::string(line, (size_t)(end - line))
                                       : std::string(line);
        line = end;

        PersonLineFields fields;
        int numRead = readPersonLine(text.c_str(), &fields);
        if (numRead < 1) {
            continue;
        }
        if (numRead < kFullLineFields) {
            if (strstr(text.c_str(), "X X") == NULL) {
                continue;
            }
            LiveObject *ours = people->getOurLiveObject();
            if (ours != NULL && fields.id == people->ourID) {
                handleOurDeathLine(inContext, ours, text.c_str());
            }
            else {
                handleLeavingPerson(inContext, fields.id);
            }
            continue;
        }
        if (people->getGameObject(fields.id) == NULL && createPerson(inContext, &fields)) {
            lastCreatedID = fields.id;
        }
    }
    PageState *state = inContext.state;
    if ((state->mFirstServerMessagesReceived & 2) == 0) {
        LiveObject *ours = people->getGameObject(lastCreatedID);
        if (ours != NULL) {
            people->ourID = ours->id;
            ours->displayChar = 'A';
            inContext.remap->reseed((unsigned int)ours->id);
            printf("Got first PLAYER_UPDATE message, our ID = %d\n", ours->id);
        }
    }
    state->mFirstServerMessagesReceived |= 2;
}

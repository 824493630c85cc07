/*
 * Turns server notices into changes on the player's side: war status, learned tools, speech marks,
 * tool slots, the apocalypse overlay, graves and the view camera. Each handler works on its own
 * and gets the raw message, reads it with a WireScanner or the token and line helpers, and then
 * writes to the people, the object bank, its own fields or a page hook. The three grave handlers
 * share mGraveInfo, where new graves join at the back and moved ones go to the front. Grave cells
 * pass through the receive offset first, so they compare equal with stored ones; the view update
 * works on the raw cell.
 */
#include "gameSource/liveWorld/messages/worldNotices.h"

#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "brassLoom/util/TranslationManager.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/objectQueries.h"
#include "gameSource/liveWorld/link/wireScanner.h"
#include "gameSource/liveWorld/link/worldConnection.h"
#include "gameSource/liveWorld/messages/lineage.h"
#include "gameSource/liveWorld/messages/messageBody.h"

namespace {

const char *tr(const char *inKey) {
    return TranslationManager::translate(inKey);
}

// The atEnd check refuses a token such as "12x" instead of taking it as 12. The value is to be
// used only after a true result.
bool readWholeInt(const std::string &inToken, int *outValue) {
    WireScanner scan(inToken.c_str());
    return scan.readInt(outValue, INT_MIN, INT_MAX) && scan.atEnd();
}

bool sameCell(GridPos inA, GridPos inB) {
    return inA.x == inB.x && inA.y == inB.y;
}

void underscoresToSpaces(char *ioText) {
    for (char *c = ioText; *c != '\0'; c++) {
        if (*c == '_') {
            *c = ' ';
        }
    }
}

// The cell from the scanner, converted; false (logged) when it does not read or lies too far.
bool readCell(WireScanner *ioScan, const ReceiveOffset &inOffset, const char *inType,
              GridPos *outCell) {
    // x may already be written when y fails to read, so callers use the cell only after a true
    // result.
    if (!ioScan->readInt(&outCell->x, INT_MIN, INT_MAX) ||
        !ioScan->readInt(&outCell->y, INT_MIN, INT_MAX)) {
        printf("%s message refused\n", inType);
        return false;
    }
    if (!inOffset(&outCell->x, &outCell->y)) {
        printf("%s message refused: cell too far off\n", inType);
        return false;
    }
    return true;
}

}  // namespace

void WorldNotices::handleGlobalMessage(const char *inMessage, int inTutorialNumber,
                                       const WorldNoticeHooks &inHooks) {
    if (inTutorialNumber >= 1) {
        return;
    }
    WireScanner scan(inMessage);
    char text[200];
    // The limit of 199 leaves one byte of the buffer for the terminator; the other token reads
    // here keep the same margin.
    if (!(scan.literal("MS\n") && scan.readToken(text, 199))) {
        printf("MS message refused\n");
        return;
    }
    if (inHooks.displayGlobalMessage) {
        inHooks.displayGlobalMessage(text);
    }
}

void WorldNotices::handleWarReport(const char *inMessage, GameObjects *ioPeople) {
    // This runs before the check for our own person, so without one everybody is left neutral. It
    // also drops a war or peace that the new report no longer lists.
    for (int i = 0; i < ioPeople->size(); i++) {
        ioPeople->getByIndex(i)->warPeaceStatus = 0;
    }
    LiveObject *ours = ioPeople->getOurLiveObject();
    if (ours == NULL) {
        return;
    }
    int ourEve = ours->lineageEveID;
    for (const std::string &line : getBodyLines(inMessage)) {
        WireScanner scan(line.c_str());
        int eveA, eveB;
        char word[20] = "";
        if (!scan.readInt(&eveA, INT_MIN, INT_MAX) || !scan.readInt(&eveB, INT_MIN, INT_MAX)) {
            continue;
        }
        // The result is not checked: word starts out empty, and whatever is neither "war" nor
        // "peace" gives status 0, which skips the line.
        scan.readToken(word, 19);
        int status = strcmp(word, "war") == 0 ? -1 : (strcmp(word, "peace") == 0 ? 1 : 0);
        if (status == 0 || eveA < 1 || eveB < 1) {
            continue;
        }
        // Picks the side that is not ours. With our Eve 7, "7 12 war" and "12 7 war" both give 12,
        // and everyone of Eve 12 gets -1; "3 12 war" gives -1 here and is skipped. Ids below 1
        // were refused above, so -1 cannot be a real Eve.
        int otherEve = eveA == ourEve ? eveB : (eveB == ourEve ? eveA : -1);
        if (otherEve == -1) {
            continue;
        }
        for (int i = 0; i < ioPeople->size(); i++) {
            LiveObject *p = ioPeople->getByIndex(i);
            if (p->lineageEveID == otherEve) {
                p->warPeaceStatus = status;
            }
        }
    }
}

void WorldNotices::handleLearnedTools(const char *inMessage) {
    std::vector<std::string> tokens = getMessageTokens(inMessage);
    // Token 0 is the message type, so the ids start at 1.
    for (size_t i = 1; i < tokens.size(); i++) {
        int id;
        // The test before the question mark is the whole "read and above 0" condition, so id is
        // looked up only once it has been set. Ids without an object are passed over and the rest
        // still count.
        ObjectRecord *o = readWholeInt(tokens[i], &id) && id > 0 ? getObject(id, true) : NULL;
        if (o != NULL) {
            o->toolLearned = true;
        }
    }
}

void WorldNotices::handleToolExperts(const char *inMessage, GameObjects *ioPeople,
                                     double inNow) {
    std::vector<std::string> tokens = getMessageTokens(inMessage);
    for (size_t i = 1; i < tokens.size(); i++) {
        int id;
        LiveObject *p = readWholeInt(tokens[i], &id) && id > 0 ? ioPeople->getGameObject(id)
                                                              : NULL;
        if (p == NULL) {
            continue;
        }
        // The plus sign replaces whatever the person was saying. The flags below belong to the
        // earlier speech and must be cleared with it, or the plus sign would keep its curse or
        // label state. With inNow at 100 the fade time becomes 103.
        p->currentSpeech.reset(stringDuplicate("+"));
        p->speechFade = 1;
        p->speechIsSuccessfulCurse = false;
        p->speechIsCurseTag = false;
        p->speechIsOverheadLabel = false;
        p->speechFadeETATime = inNow + 3;
    }
}

void WorldNotices::handleToolSlots(const char *inMessage) {
    WireScanner scan(inMessage);
    int used, total;
    // Both numbers are read into locals first, so a message that breaks off after the first leaves
    // the old pair of counts in place.
    if (scan.literal("TS\n") && scan.readInt(&used, INT_MIN, INT_MAX) &&
        scan.readInt(&total, INT_MIN, INT_MAX)) {
        usedToolSlots = used;
        totalToolSlots = total;
    } else {
        printf("TS message refused\n");
    }
}

void WorldNotices::handleApocalypse(ApocalypseState *ioApocalypse) {
    ioApocalypse->apocalypseDisplayProgress = 0;
    ioApocalypse->apocalypseInProgress = 1;
}

void WorldNotices::handleApocalypseDone(ApocalypseState *ioApocalypse, GameObjects *ioPeople,
                                        HomeMarkers *ioMarkers) {
    ioApocalypse->apocalypseDisplayProgress = 0;
    ioApocalypse->apocalypseInProgress = 0;
    ioMarkers->clearHomePosStack();
    clearToolLearnedStatus();
    for (int i = 0; i < ioPeople->size(); i++) {
        ioPeople->getByIndex(i)->currentEmot = NULL;
    }
}

// Takes over inDescription, which must come from new[], as relationName frees it with delete[]. At
// 4096 graves the front one is erased before the new one is added, so the list stays at 4096.
void WorldNotices::addGrave(GridPos inCell, char *inDescription, double inCreationTime,
                            bool inTimeUnknown) {
    if ((int)mGraveInfo.size() >= maxGraveInfos) {
        mGraveInfo.erase(mGraveInfo.begin());
    }
    GraveInfo g;
    g.worldPos = inCell;
    g.relationName.reset(inDescription);
    g.creationTime = inCreationTime;
    g.creationTimeUnknown = inTimeUnknown;
    g.lastMouseOverYears = -1;
    g.lastMouseOverTime = inCreationTime;
    mGraveInfo.push_back(std::move(g));
}

void WorldNotices::handleGrave(const char *inMessage, GameObjects *ioPeople, double inNow,
                               const ReceiveOffset &inOffset) {
    WireScanner scan(inMessage);
    GridPos cell;
    int id;
    if (!scan.literal("GV\n") || !readCell(&scan, inOffset, "GV", &cell)) {
        return;
    }
    if (!scan.readInt(&id, INT_MIN, INT_MAX)) {
        printf("GV message refused\n");
        return;
    }
    LiveObject *p = ioPeople->getGameObject(id);
    // With neither a name nor a relation there is nothing to show. Past this check a person
    // without a name has a relation, so "unrelated" below is used only beside a name.
    if (p == NULL || (p->relationName == NULL && p->name == NULL)) {
        return;
    }
    const char *relation = p->relationName != NULL ? p->relationName.get() : tr("unrelated");
    // Gives "ANN - MOTHER" for a named relative and just "MOTHER" without a name. Both branches
    // allocate, and addGrave takes the result over.
    char *description = p->name != NULL ? autoSprintf("%s - %s", p->name.get(), relation)
                                         : stringDuplicate(relation);
    // Runs from the back so that an erase does not shift entries still to be visited; the test
    // before the decrement also copes with an empty list. It comes after the checks above, so a
    // message that is turned down leaves the cell's old grave alone.
    for (size_t i = mGraveInfo.size(); i-- > 0;) {
        if (sameCell(mGraveInfo[i].worldPos, cell)) {
            mGraveInfo.erase(mGraveInfo.begin() + (long)i);
        }
    }
    addGrave(cell, description, inNow, false);
}

void WorldNotices::handleGraveMoved(const char *inMessage, const ReceiveOffset &inOffset) {
    WireScanner scan(inMessage);
    GridPos from, to;
    int swap = 0;
    if (!scan.literal("GM\n") || !readCell(&scan, inOffset, "GM", &from) ||
        !readCell(&scan, inOffset, "GM", &to)) {
        return;
    }
    // The flag may be absent: the result is not checked, and swap starts at 0.
    scan.readInt(&swap, INT_MIN, INT_MAX);
    for (size_t i = mGraveInfo.size(); i-- > 0;) {
        if (!sameCell(mGraveInfo[i].worldPos, from)) {
            continue;
        }
        // The entry owns its text and cannot be copied, so it is moved out before its slot is
        // erased.
        GraveInfo moved = std::move(mGraveInfo[i]);
        moved.worldPos = to;
        mGraveInfo.erase(mGraveInfo.begin() + (long)i);
        mGraveInfo.insert(mGraveInfo.begin(), std::move(moved));
        // Without a swap the moved grave replaces whatever lay at the target; index 0 is the moved
        // one and is left out. With a swap the other grave stays, and a following move away from
        // that cell finds it first, because the search runs from the back and the one just moved
        // is at the front.
        if (swap == 0) {
            for (size_t j = mGraveInfo.size(); j-- > 1;) {
                if (sameCell(mGraveInfo[j].worldPos, to)) {
                    mGraveInfo.erase(mGraveInfo.begin() + (long)j);
                }
            }
        }
        return;
    }
}

void WorldNotices::handleGraveOld(const char *inMessage, GameObjects *ioPeople, double inNow,
                                  const ReceiveOffset &inOffset) {
    // The relation is worked out from our own lineage, age and age rate, so nothing can be done
    // without our person.
    LiveObject *ours = ioPeople->getOurLiveObject();
    if (ours == NULL) {
        return;
    }
    WireScanner scan(inMessage);
    GridPos cell;
    int id, body;
    double years;
    char name[200];
    if (!scan.literal("GO\n") || !readCell(&scan, inOffset, "GO", &cell)) {
        return;
    }
    if (!(scan.readInt(&id, INT_MIN, INT_MAX) && scan.readInt(&body, INT_MIN, INT_MAX) &&
          scan.readDouble(&years) && scan.readToken(name, 199)) ||
        years < -1 || years > 1e9) {
        printf("GO message refused\n");
        return;
    }
    // The answer has arrived, so one pending request for this cell is taken off. The loop must
    // stop there, as the deletion shifts the later elements.
    for (int i = 0; i < graveRequestPos.size(); i++) {
        if (sameCell(graveRequestPos.getElementDirect(i), cell)) {
            graveRequestPos.deleteElement(i);
            break;
        }
    }
    underscoresToSpaces(name);

    std::vector<std::string> lines = getBodyLines(inMessage);
    // The ancestors vary in number, so the first line is split again. "4 -2 31 19 60 ANN 30 29
    // eve=5" has the cell, id, body, years and name at 0 to 5 and ancestors from 6; the last token
    // lowers end from 9 to 8, giving lineage 30, 29 and Eve 5.
    std::vector<std::string> tokens = getMessageTokens(lines.empty() ? "" : lines[0].c_str());
    int eveID = -1;
    size_t end = tokens.size();
    // At least 7 tokens are needed so that a name holding "eve=" at index 5 is not taken for the
    // tag. A tag whose number does not read leaves eveID at -1.
    if (tokens.size() >= 7 && strstr(tokens.back().c_str(), "eve=") != NULL) {
        end--;
        WireScanner eveScan(strstr(tokens.back().c_str(), "eve="));
        int value;
        if (eveScan.literal("eve=") && eveScan.readInt(&value, INT_MIN, INT_MAX)) {
            eveID = value;
        }
    }
    SimpleVector<int> lineage;
    for (size_t i = 6; i < end && lineage.size() < maxLineageLength; i++) {
        int ancestor;
        WireScanner idScan(tokens[i].c_str());
        if (idScan.readInt(&ancestor, INT_MIN, INT_MAX) && ancestor != 0) {
            lineage.push_back(ancestor);
        }
    }

    std::unique_ptr<char[]> relation(getRelationName(&ours->lineage, &lineage, ours->id, id,
                                                     ours->displayID, body, ours->age, years,
                                                     ours->lineageEveID, eveID));
    // "~" stands for no name, just as an empty one does.
    bool noName = name[0] == '\0' || strcmp(name, "~") == 0;
    const char *description = relation.get();
    if (description == NULL) {
        description = !noName ? tr("unrelated")
                              : (id == 0 ? tr("forgottenPerson") : tr("namelessPerson"));
    }
    // Copied even without a name, because addGrave frees its text while description may belong to
    // relation or to the translations.
    char *text = noName ? stringDuplicate(description) : autoSprintf("%s - %s", name, description);

    // Exactly -1 means the time of death is unknown; creation then stays 0 and only the flag
    // counts. Otherwise years are divided by our age rate: 10 years at a rate of 0.5 put the death
    // 20 before inNow.
    bool unknown = years == -1;
    double creation = 0;
    if (!unknown) {
        // A rate of 0 would put the death at minus infinity: it then counts as now.
        creation = ours->ageRate > 0 ? inNow - years / ours->ageRate : inNow;
    }
    addGrave(cell, text, creation, unknown);
}

void WorldNotices::handleViewUpdate(const char *inMessage, const MapWindow &inMap,
                                    const WorldNoticeHooks &inHooks) {
    WireScanner scan(inMessage);
    int x, y;
    if (!(scan.literal("VU\n") && scan.readInt(&x, INT_MIN, INT_MAX) &&
          scan.readInt(&y, INT_MIN, INT_MAX))) {
        printf("VU message refused\n");
        return;
    }
    if (viewMode != NULL) {
        viewMode->vogModeActuallyOn = true;
        viewMode->vogPos = {(double)x, (double)y};
    }
    // A cell is 128 world units wide, so cell 3 lies at 384.
    double worldX = x * 128.0, worldY = y * 128.0;
    if (inHooks.moveObjectPicker) {
        inHooks.moveObjectPicker(worldX + 510, worldY + 90);
    }
    lastScreenViewCenter = {worldX, worldY};
    if (inHooks.setViewCenter) {
        inHooks.setViewCenter(worldX, worldY);
    }
    // Computed in 64 bits, since a cell near the int limits could overflow when the offset is
    // taken off. With a map size of 64 and an offset of 10, x 12 gives 34, while x -25 gives -3,
    // which is outside and leaves the cell at (-1, -1).
    int64_t mapX = (int64_t)x - inMap.mMapOffsetX + inMap.mMapD / 2;
    int64_t mapY = (int64_t)y - inMap.mMapOffsetY + inMap.mMapD / 2;
    GridPos cell = {-1, -1};
    if (mapX >= 0 && mapX < inMap.mMapD && mapY >= 0 && mapY < inMap.mMapD) {
        cell = {(int)mapX, (int)mapY};
    }
    if (inHooks.highlightCell) {
        inHooks.highlightCell(cell);
    }
}

void WorldNotices::handlePhotoSignature(const char *inMessage,
                                        const WorldNoticeHooks &inHooks) {
    WireScanner scan(inMessage);
    int x, y;
    char sig[100];
    bool ok = scan.literal("PH\n") && scan.readInt(&x, INT_MIN, INT_MAX) &&
              scan.readInt(&y, INT_MIN, INT_MAX) && scan.readToken(sig, 99);
    // The hook is called for an unreadable message too, so a waiting photo still gets an answer.
    // sig is used only when ok, as it may be unset otherwise.
    if (inHooks.photoSignature) {
        inHooks.photoSignature(ok ? sig : "NO_SIG");
    }
}


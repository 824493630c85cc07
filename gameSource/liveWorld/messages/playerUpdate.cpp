/*
 * Reads player update messages: each line after the header is parsed into a PersonUpdateLine and
 * then creates a person, changes a known one, takes one away or reports our own death. A line that
 * depends on a walk or on messages still held for someone is stored as raw text with that person
 * instead of being applied. Pick-ups of babies and departures are only noted while the lines run
 * and are finished after the last one, because a holder's line can come before the baby's. The
 * first message that creates someone while the received bit is still clear also decides which
 * person is ours.
 */
#include "gameSource/liveWorld/messages/playerUpdate.h"

#include <limits.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <utility>

#include "brassLoom/game/gameView.h"
#include "brassLoom/util/SettingsManager.h"
#include "brassLoom/util/TranslationManager.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/liveWorld/input/liveTriggers.h"
#include "gameSource/liveWorld/interface/sheetLayout.h"
#include "gameSource/liveWorld/link/wireScanner.h"
#include "gameSource/liveWorld/messages/heldMessages.h"
#include "gameSource/liveWorld/messages/mapMessages.h"
#include "gameSource/liveWorld/messages/playerUpdateKnown.h"
#include "gameSource/liveWorld/paths/pathRepair.h"
#include "gameSource/liveWorld/people/animationSwitching.h"

namespace {

// The longest holding or clothing token taken from a line. The buffers are one char longer for the
// terminator.
const int kTokenWidth = 499;
const int kReasonWidth = 99;
const double kDefaultSecondsPerYear = 60;
// The upper limit on seconds per year; a line with a larger value falls back to
// kDefaultSecondsPerYear.
const double kMostSecondsPerYear = 1e6;

// Splits at semicolons and takes the clothing only when exactly six slots result, so five
// semicolons are needed. With any other number the line's clothing stays as it was initialised.
void readClothing(const char *inText, PersonUpdateLine *outLine) {
    std::vector<std::string> slots;
    std::string text(inText);
    size_t start = 0;
    while (true) {
        size_t semi = text.find(';', start);
        slots.push_back(text.substr(start, semi == std::string::npos ? std::string::npos
                                                                     : semi - start));
        if (semi == std::string::npos) {
            break;
        }
        start = semi + 1;
    }
    if (slots.size() != 6) {
        return;
    }
    for (int i = 0; i < 6; i++) {
        CellContents c;
        // A slot that does not parse, is empty or names an unknown object is skipped on its own;
        // the other slots still count.
        if (!parseCellContents(slots[(size_t)i].c_str(), &c) || c.objectID <= 0 ||
            getObject(c.objectID, true) == NULL) {
            continue;
        }
        outLine->clothing[i].id = c.objectID;
        for (int id : c.contained) {
            if (id != 0) {
                outLine->clothing[i].contained.push_back(id);
            }
        }
    }
}

// Fills the held object and its contents. On a failed parse nothing is written, so the line keeps
// its initial holding fields.
void readHolding(const char *inText, PersonUpdateLine *outLine) {
    CellContents c;
    if (!parseCellContents(inText, &c)) {
        printf("PU held field does not read: empty hands\n");
        return;
    }
    // A negative ID means a held baby and is negated later to find that baby. INT_MIN has no
    // positive counterpart, so it becomes empty hands here.
    outLine->holdingID = c.objectID == INT_MIN ? 0 : c.objectID;
    outLine->heldContained = c.contained;
    outLine->heldSubContained = c.subContained;
}

// Ends our own life in the page. The caller has already found "X X" in the line, which the scanner
// below relies on, since strstr would otherwise give it NULL.
void handleOurDeathLine(const LiveWorldContext &inContext, LiveObject *ioOurs,
                        const char *inLine) {
    printf("Got X X death message for our ID %d\n", ioOurs->id);
    WireScanner scan(strstr(inLine, "X X"));
    double finalAge;
    // The number after "X X" is the age at death. When it does not read, the age is worked out
    // from the last known age and rate instead.
    if (scan.literal("X X") && scan.readDouble(&finalAge)) {
        ioOurs->age = finalAge;
    }
    else {
        ioOurs->age = computeCurrentAge(ioOurs);
    }
    ioOurs->finalAgeSet = true;
    char *reason = chooseDeathReason(inLine, inContext.apocalypse->apocalypseInProgress != 0,
                                     inContext.state->mTutorialNumber);
    inContext.state->setDeathReasonWords(reason);
    delete [] reason;
    // A recording goes on past the death while triggers are left: the body only vanishes.
    if (anyLiveTriggersLeft()) {
        ioOurs->hide = true;
        return;
    }
    inContext.link->closeServerSocket();
    inContext.page->handleOurDeath(false);
}

// The "yum" slip for a craved food in the player's hand, else "meh" for any other food.
void showHeldFoodSlip(SheetLayout *ioSheets, const PersonUpdateLine &inLine) {
    // Both slips go back to their hidden offsets before one is raised, so repeated lines for the
    // same food do not add up. With a hidden y of -100 the target is -64 each time.
    if (ioSheets == NULL) {
        return;
    }
    for (int i = 2; i <= 3; i++) {
        ioSheets->mYumSlipPosTargetOffset[i] = ioSheets->mYumSlipHideOffset[i];
    }
    // A held baby (negative ID) or empty hands give no object, so "meh" cannot show for them. A
    // set heldYum wins over the food check.
    ObjectRecord *held = inLine.holdingID > 0 ? getObject(inLine.holdingID, true) : NULL;
    int shown = -1;
    if (inLine.heldYum) {
        shown = 2;
    }
    else if (held != NULL && held->foodValue > 0) {
        shown = 3;
    }
    if (shown != -1) {
        ioSheets->mYumSlipPosTargetOffset[shown].y += 36;
    }
}

// True when someone left (the caller then brings leadership up to date once).
bool handleLeavingPerson(const LiveWorldContext &inContext, int inID) {
    GameObjects *people = inContext.people;
    LiveObject *leaver = people->getGameObject(inID);
    // An ID that is not among the people changes nothing and does not count as a departure.
    if (leaver == NULL) {
        return false;
    }
    // The carrier's hand is emptied only if it still holds this very baby, stored as the negated
    // ID. A carrier who has since taken something else keeps it.
    if (leaver->heldByAdultID > 0) {
        LiveObject *carrier = people->getGameObject(leaver->heldByAdultID);
        if (carrier != NULL && carrier->holdingID == -inID) {
            carrier->holdingID = 0;
        }
    }
    // Order matters here: messages about the leaver are dropped from everyone's held lists first,
    // then the leaver's own held messages about others are played, and only then is the person
    // removed. Removing first would lose those messages along with the person.
    for (int i = 0; i < people->size(); i++) {
        inContext.dropPendingReceivedMessagesRegardingID(people->getByIndex(i), inID);
    }
    inContext.playPendingReceivedMessagesRegardingOthers(people->getGameObject(inID));
    people->removeGameObject(inID);
    return true;
}

// Copies a parsed line into a fresh person. Destination and server position start out equal, so
// the person stands still at the line's cell.
void fillNewPerson(LiveObject *ioObj, const PersonUpdateLine &inLine) {
    ioObj->id = inLine.id;
    ioObj->displayID = inLine.displayID;
    ioObj->heat = inLine.heat;
    ioObj->xd = ioObj->xServer = inLine.xd;
    ioObj->yd = ioObj->yServer = inLine.yd;
    ioObj->age = inLine.age;
    ioObj->lastAgeSetTime = inLine.receivedTime;
    // The line gives seconds per year and ageRate is years per second: 60 becomes about 0.0167.
    // The parser has already replaced zero and negative values, so the division is sound for a
    // full line.
    ioObj->ageRate = 1.0 / inLine.invAgeRate;
    ioObj->lastSpeed = inLine.lastSpeed;
    ioObj->holdingID = inLine.holdingID;
    ioObj->lastHoldingID = inLine.holdingID;
    ioObj->actionTargetX = inLine.actionTargetX;
    ioObj->actionTargetY = inLine.actionTargetY;
    ioObj->clothing = clothingOfLine(inLine);
    for (int i = 0; i < 6; i++) {
        for (int id : inLine.clothing[i].contained) {
            ioObj->clothingContained[i].push_back(id);
        }
    }
    // One sub-list per contained object, index for index. heldSubContained must therefore have at
    // least as many entries as heldContained; both are copied from the same parsed cell.
    std::vector<SimpleVector<int>> subs(inLine.heldContained.size());
    for (size_t i = 0; i < inLine.heldContained.size(); i++) {
        for (int id : inLine.heldSubContained[i]) {
            subs[i].push_back(id);
        }
    }
    setContained(ioObj, (int)inLine.heldContained.size(), inLine.heldContained.data(),
                 subs.data());
    ioObj->speechFade = 1;
    ioObj->killWithID = -1;
    ioObj->personalLeadershipColor = {1, 1, 1, 1};
}

// Creates the person; false when the people are full and it was refused.
bool createPerson(const LiveWorldContext &inContext, const PersonUpdateLine &inLine,
                  std::vector<std::pair<int, int>> *ioPickUps) {
    GameObjects *people = inContext.people;
    // Checked before anything is built, so a refused person takes no display character, makes no
    // sound and leaves no pick-up behind.
    if (people->isFull()) {
        return false;
    }
    LiveObject o;
    fillNewPerson(&o, inLine);
    o.displayChar = people->nextDisplayChar(false);
    // The baby may not exist yet, as its line can follow this one, so only the pair is noted:
    // person 12 holding -7 gives {12, 7}, which finishPickUps resolves.
    if (o.holdingID < 0) {
        ioPickUps->push_back({o.id, -o.holdingID});
    }
    setNewPersonStartState(&o, inLine.receivedTime);
    o.isGeneticFamily = people->takeUnmarkedOffspring(o.id);
    ObjectRecord *body = getObject(o.displayID);
    if (body != NULL) {
        inContext.sound->playSoundAtCell(body->creationSound, {(double)o.xd, (double)o.yd});
    }
    // The person is moved into the list, so nothing may read o after this line.
    people->insertByAge(std::move(o), inLine.receivedTime);
    return true;
}

bool isWalking(const LiveObject *inPerson) { return inPerson->currentSpeed != 0; }

// Step 8: a line about a person who holds a baby that someone else is recorded as holding.
// True when the line was held back with the other holder.
bool holdBehindBabyHolder(const LiveWorldContext &inContext, LiveObject *ioPerson,
                          const PersonUpdateLine &inLine, const char *inText) {
    GameObjects *people = inContext.people;
    // Only a negative holdingID names a baby. INT_MIN is kept out because negating it below would
    // overflow.
    if (inLine.holdingID >= 0 || inLine.holdingID == INT_MIN) {
        return false;
    }
    LiveObject *baby = people->getGameObject(-inLine.holdingID);
    if (baby == NULL) {
        return false;
    }
    int personID = ioPerson->id;
    // A recorded holder who is out of range no longer counts. Clearing the ID to -1 lets this line
    // go on instead of waiting for that person; the pending holder below is treated the same way.
    if (baby->heldByAdultID > 0 && baby->heldByAdultID != personID) {
        LiveObject *h = people->getGameObject(baby->heldByAdultID);
        if (h != NULL && h->outOfRange) {
            baby->heldByAdultID = -1;
        }
    }
    if (baby->heldByAdultPendingID > 0 && baby->heldByAdultPendingID != personID) {
        LiveObject *h = people->getGameObject(baby->heldByAdultPendingID);
        if (h != NULL && h->outOfRange) {
            baby->heldByAdultPendingID = -1;
        }
    }
    // The baby is already with this person, so there is no hand-over to wait for.
    if (baby->heldByAdultID == personID) {
        return false;
    }
    // A holder who neither walks nor holds messages has nothing to wait for.
    auto worthWaitingFor = [](LiveObject *inHolder) {
        return inHolder != NULL &&
               (isWalking(inHolder) || !inHolder->pendingReceivedMessages.empty());
    };
    // Say baby 7 is recorded with person 10, who is still walking, and a line says person 12 holds
    // -7. The line is stored with person 10, so the baby does not change hands before 10 has
    // caught up. A holder who cannot be found or is idle lets the line through.
    if (baby->heldByAdultID != -1) {
        LiveObject *h = people->getGameObject(baby->heldByAdultID);
        if (worthWaitingFor(h)) {
            holdMessageWithPerson(inContext, h, "PU", inText);
            return true;
        }
        return false;
    }
    // With no holder and no claim, this person claims the baby and the line proceeds. Later lines
    // from others then see the claim and may have to wait behind it. finishPickUps removes the
    // claim once the baby is really held.
    if (baby->heldByAdultPendingID == -1) {
        baby->heldByAdultPendingID = personID;
        return false;
    }
    if (baby->heldByAdultPendingID != personID) {
        LiveObject *h = people->getGameObject(baby->heldByAdultPendingID);
        if (worthWaitingFor(h)) {
            holdMessageWithPerson(inContext, h, "PU", inText);
            return true;
        }
    }
    return false;
}

// Step 9a: the person still walks to where the line says it stopped.
void shortenWalkToLineCell(LiveObject *ioPerson, const PersonUpdateLine &inLine) {
    // Only a line that says the move is done can cut the walk short, and only if there is a path
    // to cut.
    if (ioPerson->pathToDest == NULL || ioPerson->pathLength <= 0 || inLine.doneMoving <= 0) {
        return;
    }
    GridPos last = ioPerson->pathToDest[ioPerson->pathLength - 1];
    if (last.x == inLine.xd && last.y == inLine.yd) {
        return;
    }
    // Searched from the end, so a cell crossed twice matches its last visit. If the cell is not on
    // the path, the walk stays as it is.
    for (int p = ioPerson->pathLength - 1; p >= 0; p--) {
        GridPos c = ioPerson->pathToDest[p];
        if (c.x == inLine.xd && c.y == inLine.yd) {
            // The path now ends at the matching cell. For a stop at index 3 of a six-cell path,
            // pathLength becomes 4 and currentPathStep 2, so the person is put on the step into
            // the final cell.
            ioPerson->pathLength = p + 1;
            ioPerson->currentPathStep = p > 0 ? p - 1 : p;
            ioPerson->xd = inLine.xd;
            ioPerson->yd = inLine.yd;
            break;
        }
    }
    // A stop on the path's first cell leaves one cell with none before it, which fixSingleStepPath
    // has to deal with.
    if (ioPerson->pathLength == 1) {
        fixSingleStepPath(ioPerson);
    }
}

// Steps 9a to 9d: true when the line waits behind someone's held messages.
bool holdBehindWalks(const LiveWorldContext &inContext, LiveObject *ioPerson,
                     const PersonUpdateLine &inLine, const char *inText) {
    // Four checks run in turn: the person's own walk, the adult holding them, the adult with a
    // pending claim on them, and the person responsible for the change. The first that applies
    // stores the text and ends the search, so a line waits with one person at a time.
    GameObjects *people = inContext.people;
    int pending = (int)ioPerson->pendingReceivedMessages.size();
    // Our own person and forced lines do not wait here. Someone else who is walking makes the line
    // wait if it says they have stopped, or if earlier messages already wait with them, so that a
    // newer line does not overtake those.
    if (ioPerson->id != people->ourID && isWalking(ioPerson) && !inLine.forced &&
        (inLine.doneMoving > 0 || pending > 0)) {
        // Cut the walk before storing the line, so that the person walks only as far as the cell
        // where the line says they stopped.
        shortenWalkToLineCell(ioPerson, inLine);
        printf("Holding PU message for %d until later, %d other messages pending for them\n",
               ioPerson->id, pending);
        holdMessageWithPerson(inContext, ioPerson, "PU", inText);
        return true;
    }
    LiveObject *adult = ioPerson->heldByAdultID != -1
                            ? people->getGameObject(ioPerson->heldByAdultID) : NULL;
    // Unlike the check above, walking alone is not enough: the adult must already have messages
    // waiting. The same goes for the pending adult and the responsible person.
    if (adult != NULL && !adult->pendingReceivedMessages.empty()) {
        printf("Holding PU message for baby %d held by %d until later, %d other messages "
               "pending for them\n", ioPerson->id, adult->id,
               (int)adult->pendingReceivedMessages.size());
        holdMessageWithPerson(inContext, adult, "PU", inText);
        return true;
    }
    LiveObject *pendingAdult = ioPerson->heldByAdultPendingID != -1
                                   ? people->getGameObject(ioPerson->heldByAdultPendingID) : NULL;
    if (pendingAdult != NULL && !pendingAdult->pendingReceivedMessages.empty()) {
        printf("Holding PU message for baby %d with pending held by %d until later, %d other "
               "messages pending for them\n", ioPerson->id, pendingAdult->id,
               (int)pendingAdult->pendingReceivedMessages.size());
        holdMessageWithPerson(inContext, pendingAdult, "PU", inText);
        return true;
    }
    LiveObject *cause = inLine.responsiblePlayerID != -1
                            ? people->getGameObject(inLine.responsiblePlayerID) : NULL;
    if (cause != NULL && !cause->pendingReceivedMessages.empty()) {
        printf("Holding PU message for %d caused by %d until later, %d other messages pending "
               "for them\n", ioPerson->id, cause->id, (int)cause->pendingReceivedMessages.size());
        holdMessageWithPerson(inContext, cause, "PU", inText);
        return true;
    }
    return false;
}

// After the last line: babies picked up pass to their holders.
void finishPickUps(const LiveWorldContext &inContext,
                   const std::vector<std::pair<int, int>> &inPickUps) {
    GameObjects *people = inContext.people;
    // Each pair is a holder's ID and a baby's positive ID. Both are looked up again because either
    // may have left during the message.
    for (const auto &pickUp : inPickUps) {
        LiveObject *holder = people->getGameObject(pickUp.first);
        LiveObject *baby = people->getGameObject(pickUp.second);
        if (holder == NULL) {
            continue;
        }
        // The baby is not among the people, so the hand is emptied rather than left pointing at
        // nobody.
        if (baby == NULL) {
            holder->holdingID = 0;
            continue;
        }
        baby->heldByAdultID = holder->id;
        if (baby->heldByAdultPendingID == holder->id) {
            baby->heldByAdultPendingID = -1;
        }
        baby->tempAgeOverrideSet = false;
        // A held baby does not walk by itself: path, speed and motion flag are all cleared, or it
        // would keep moving apart from its holder.
        setPathToDest(baby, NULL, 0);
        baby->currentSpeed = 0;
        baby->inMotion = false;
        // When we are the baby, our unsent action is void. The message text is owned by the action
        // state, so it is freed and set to NULL, and the wait for a pong ends with it.
        if (baby->id == people->ourID) {
            PendingActionState *action = inContext.action;
            delete [] action->nextActionMessageToSend;
            action->nextActionMessageToSend = NULL;
            action->playerActionPending = false;
            inContext.connection->getPingState()->waitingForPong = false;
        }
        // From here the baby's animation state goes to the holder, who keeps the state of whatever
        // is held, so the picture does not jump at the pick-up.
        holder->heldFrozenRotFrameCount = baby->frozenRotFrameCount;
        holder->heldFrozenRotFrameCountUsed = false;
        // The baby is in the middle of a blend, say with a fade of 0.4. The holder takes over both
        // animations, their frame counts and the 0.4, and the held animation is queued to follow.
        // When the queue is full it is not added.
        if (baby->lastAnimFade != 0) {
            holder->lastHeldAnim = baby->lastAnim;
            holder->lastHeldAnimationFrameCount = baby->lastAnimationFrameCount;
            holder->curHeldAnim = baby->curAnim;
            holder->heldAnimationFrameCount = baby->animationFrameCount;
            holder->lastHeldAnimFade = baby->lastAnimFade;
            if (holder->futureHeldAnimStack.size() < kMaxQueuedAnims) {
                holder->futureHeldAnimStack.push_back(held);
            }
        }
        else {
            // The baby is settled in one animation, so a new blend starts at full fade from that
            // animation into the held one.
            holder->lastHeldAnim = baby->curAnim;
            holder->heldAnimationFrameCount = baby->animationFrameCount;
            holder->lastHeldAnimationFrameCount = baby->lastAnimationFrameCount;
            holder->lastHeldAnimFade = 1;
            holder->curHeldAnim = held;
        }
    }
}

// What the lines of one message did that is finished after the last line.
struct UpdateTally {
    // Set when a person was created; handlePlayerUpdate needs it before it picks our own person.
    bool inserted = false;
    bool someoneLeft = false;
    int refused = 0;
};

// Handles a line with all its fields. The receive offset changes only the parsed copy: inText is
// still the line as it arrived, and that is what gets stored if the line must wait.
void handleFullLine(const LiveWorldContext &inContext, PersonUpdateLine *ioLine,
                    const char *inText, std::vector<std::pair<int, int>> *ioPickUps,
                    UpdateTally *ioTally) {
    PersonUpdateLine &line = *ioLine;
    // All three cells must convert before anything else happens, so a refused line has no effect
    // on any person.
    if (!inContext.applyReceiveOffset(&line.actionTargetX, &line.actionTargetY) ||
        !inContext.applyReceiveOffset(&line.heldOriginX, &line.heldOriginY) ||
        !inContext.applyReceiveOffset(&line.xd, &line.yd)) {
        printf("PU line for %d refused: cell too far off\n", line.id);
        return;
    }
    printf("PLAYER_UPDATE with heldOrVal=%d, heldOrx=%d, heldOry=%d, pX=%d, pY=%d, "
           "heldTransSrcID=%d, holdingString=%d%s\n", line.heldOriginValid, line.heldOriginX,
           line.heldOriginY, line.xd, line.yd, line.heldTransitionSourceID, line.holdingID,
           line.forced ? "  POSITION FORCED" : "");
    GameObjects *people = inContext.people;
    LiveObject *existing = people->getGameObject(line.id);
    if (existing == NULL) {
        if (createPerson(inContext, line, ioPickUps)) {
            ioTally->inserted = true;
        }
        else {
            ioTally->refused++;
        }
        return;
    }
    // This and the steps down to the response time happen at once, even if the line is then held
    // back.
    existing->heldLearned = line.heldLearned != 0;
    // Must run while the person still has the old holdingID, as the change of held object is seen
    // by comparing the two.
    if (existing->id == people->ourID && existing->holdingID != line.holdingID) {
        inContext.homeMarkers->startTempExpiryOnHeldChange();
    }
    if (existing->id == people->ourID) {
        showHeldFoodSlip(inContext.sheets, line);
    }
    // Zero means no action is waiting for an answer. An action sent at 100.0 and answered at
    // 100.25 gives a delta of 0.25, and the reset keeps later lines from being measured against
    // it.
    if (existing->id == people->ourID && existing->lastActionSendStartTime != 0) {
        existing->lastResponseTimeDelta = line.receivedTime - existing->lastActionSendStartTime;
        existing->lastActionSendStartTime = 0;
    }
    if (existing->destTruncated && (existing->xd != line.xd || existing->yd != line.yd)) {
        printf("Artificially forcing PU position %d,%d because it mismatches our last truncated "
               "move destination %d,%d\n", line.xd, line.yd, existing->xd, existing->yd);
        // A forced line skips the wait for the person's own walk in holdBehindWalks, so the
        // corrected position does not wait for a walk to the wrong cell.
        line.forced = 1;
    }
    if (holdBehindBabyHolder(inContext, existing, line, inText)) {
        return;
    }
    existing = people->getGameObject(line.id);
    if (existing == NULL || holdBehindWalks(inContext, existing, line, inText)) {
        return;
    }
    applyKnownPersonUpdate(inContext, people->getGameObject(line.id), line, ioPickUps);
}

}  // namespace

// Reads the fields in wire order and stops at the first that fails, leaving that field and the
// later ones at their defaults. An "X" where a number belongs thus gives a short line, which is
// how departures and deaths reach the caller.
void parsePersonLine(const char *inLine, PersonUpdateLine *outLine) {
    WireScanner scan(inLine);
    char holding[kTokenWidth + 1] = "0";
    char clothing[kTokenWidth + 1] = "";
    PersonUpdateLine &f = *outLine;
    (void)(scan.readInt(&f.id, INT_MIN, INT_MAX) && scan.readInt(&f.displayID, INT_MIN, INT_MAX) &&
           scan.readInt(&f.facingOverride, INT_MIN, INT_MAX) &&
           scan.readInt(&f.actionAttempt, INT_MIN, INT_MAX) &&
           scan.readInt(&f.actionTargetX, INT_MIN, INT_MAX) &&
           scan.readInt(&f.actionTargetY, INT_MIN, INT_MAX) &&
           scan.readToken(holding, kTokenWidth) &&
           scan.readInt(&f.heldOriginValid, INT_MIN, INT_MAX) &&
           scan.readInt(&f.heldOriginX, INT_MIN, INT_MAX) &&
           scan.readInt(&f.heldOriginY, INT_MIN, INT_MAX) &&
           scan.readInt(&f.heldTransitionSourceID, INT_MIN, INT_MAX) &&
           scan.readFloat(&f.heat) && scan.readInt(&f.doneMoving, INT_MIN, INT_MAX) &&
           scan.readInt(&f.forced, INT_MIN, INT_MAX) && scan.readInt(&f.xd, INT_MIN, INT_MAX) &&
           scan.readInt(&f.yd, INT_MIN, INT_MAX) && scan.readDouble(&f.age) &&
           scan.readDouble(&f.invAgeRate) && scan.readDouble(&f.lastSpeed) &&
           scan.readToken(clothing, kTokenWidth) && scan.readInt(&f.justAte, INT_MIN, INT_MAX) &&
           scan.readInt(&f.justAteID, INT_MIN, INT_MAX) &&
           scan.readInt(&f.responsiblePlayerID, INT_MIN, INT_MAX) &&
           scan.readInt(&f.heldYum, INT_MIN, INT_MAX) &&
           scan.readInt(&f.heldLearned, INT_MIN, INT_MAX));
    f.numFields = scan.count();
    // A short line returns before its held object and clothing are interpreted, so the caller can
    // rely only on the fields that were counted.
    if (f.numFields < kFullPersonLineFields) {
        return;
    }
    // The other code tests for -1 as "nobody responsible", so INT_MIN is folded into it.
    if (f.responsiblePlayerID == INT_MIN) {
        f.responsiblePlayerID = -1;
    }
    // A rate the ageing cannot use reads as the usual minute a year.
    if (!(f.invAgeRate > 0 && f.invAgeRate <= kMostSecondsPerYear)) {
        f.invAgeRate = kDefaultSecondsPerYear;
    }
    readHolding(holding, outLine);
    readClothing(clothing, outLine);
}

// Turns the reason in a death line into translated words. The result is a new array that the
// caller must release with delete [].
char *chooseDeathReason(const char *inLine, bool inApocalypse, int inTutorialNumber) {
    const char *at = strstr(inLine, "reason");
    if (at == NULL) {
        return stringDuplicate(TranslationManager::translate("reasonUnknown"));
    }
    // An apocalypse overrides the reason word, but a line with no reason at all has already been
    // answered as unknown above.
    if (inApocalypse) {
        return stringDuplicate(TranslationManager::translate("reasonApocalypse"));
    }
    char word[kReasonWidth + 1] = "";
    WireScanner scan(at);
    if (!(scan.literal("reason_") && scan.readToken(word, kReasonWidth))) {
        word[0] = '\0';
    }
    const char *key = "reasonUnknown";
    if (strcmp(word, "nursing_hunger") == 0) {
        key = "reasonNursingHunger";
    }
    else if (strcmp(word, "hunger") == 0) {
        key = "reasonHunger";
    }
    else if (strcmp(word, "SID") == 0) {
        key = "reasonSID";
    }
    else if (strcmp(word, "age") == 0) {
        key = "reasonOldAge";
        // Besides picking the words, dying of age in tutorial 2 saves a setting, so calling this
        // function is not free of side effects.
        if (inTutorialNumber == 2) {
            SettingsManager::setSetting("tutorialDone", 2);
        }
    }
    else if (strcmp(word, "disconnected") == 0) {
        key = "reasonDisconnected";
    }
    else {
        const char *kinds[2][3] = {{"killed", "reasonKilled", "reasonKilledUnknown"},
                                   {"succumbed", "reasonSuccumbed", "reasonSuccumbedUnknown"}};
        // For "reason_killed_123" the word is "killed_123" and the ID 123, and that object's
        // description is appended to the translated text. Without a positive ID or a description,
        // the same kind's unknown wording is used.
        for (auto &kind : kinds) {
            const char *found = strstr(word, kind[0]);
            if (found == NULL) {
                continue;
            }
            WireScanner idScan(found);
            int id = 0;
            std::string prefix = std::string(kind[0]) + "_";
            if (idScan.literal(prefix.c_str()) && idScan.readInt(&id, INT_MIN, INT_MAX) &&
                id > 0) {
                char *description = getDisplayObjectDescription(id);
                if (description != NULL) {
                    char *reason = autoSprintf("%s%s", TranslationManager::translate(kind[1]),
                                               description);
                    delete [] description;
                    return reason;
                }
            }
            return stringDuplicate(TranslationManager::translate(kind[2]));
        }
    }
    return stringDuplicate(TranslationManager::translate(key));
}

// Starts after the first newline, so the header line is not parsed as a person. A newline at the
// very end yields one empty line, which has no fields and is skipped.
void handlePlayerUpdate(const LiveWorldContext &inContext, const char *inMessage) {
    GameObjects *people = inContext.people;
    std::vector<std::pair<int, int>> pickUps;
    UpdateTally tally;
    // Taken once, so all lines of a message share the same receive time for ages and response
    // times.
    double now = game_getCurrentTime();
    const char *line = strchr(inMessage, '\n');
    while (line != NULL) {
        line++;
        const char *end = strchr(line, '\n');
        std::string text = end != NULL ? std::string(line, (size_t)(end - line))
                                       : std::string(line);
        line = end;

        PersonUpdateLine fields;
        parsePersonLine(text.c_str(), &fields);
        fields.receivedTime = now;
        if (fields.numFields < 1) {
            continue;
        }
        if (fields.numFields < kFullPersonLineFields) {
            // A short line counts only if it carries "X X"; otherwise it is ignored as incomplete.
            if (strstr(text.c_str(), "X X") == NULL) {
                continue;
            }
            LiveObject *ours = people->getOurLiveObject();
            if (ours != NULL && fields.id == people->ourID) {
                handleOurDeathLine(inContext, ours, text.c_str());
            }
            else if (handleLeavingPerson(inContext, fields.id)) {
                tally.someoneLeft = true;
            }
            continue;
        }
        handleFullLine(inContext, &fields, text.c_str(), &pickUps, &tally);
    }
    if (tally.refused > 0) {
        printf("PU refused %d new people: %d known, the most kept (setting maxKnownPeople)\n",
               tally.refused, people->getMaxPeople());
    }
    // Whoever followed someone who left now leads a shorter chain; once for all who left,
    // since no line reads the tags.
    if (tally.someoneLeft) {
        inContext.leadership->updateLeadership(people);
    }
    // Must come after the loop, when holders and babies created by any line of this message can be
    // found.
    finishPickUps(inContext, pickUps);
    PageState *state = inContext.state;
    // Our own person is the one inserted last in this message. The ID is set first and then passed
    // on to the home markers and the remap, which is reseeded from it.
    if ((state->mFirstServerMessagesReceived & 2) == 0 && tally.inserted) {
        LiveObject *ours = people->getByIndex(people->recentInsertedGameObjectIndex);
        if (ours != NULL) {
            people->ourID = ours->id;
            inContext.homeMarkers->restoreMarkersOfSamePerson(ours->id);
            ours->displayChar = 'A';
            ours->lastActionSendStartTime = 0;
            ours->lastResponseTimeDelta = 0;
            inContext.remap->reseed((unsigned int)ours->id);
            printf("Got first PLAYER_UPDATE message, our ID = %d\n", ours->id);
        }
    }
    // Set whether or not someone was created, so later messages do not choose our person again
    // while this bit stays on.
    state->mFirstServerMessagesReceived |= 2;
}

/*
 * Turns a click that has already been resolved to a target into a walk, a kept action, or both.
 * actOnClick decides whether the player can act from where it stands, else looks for a cell to
 * stand on, then picks the action word and stores its message text before any walk starts. That
 * order matters, since walk drops the stored text when it finds no real way to go. Path searches
 * write into the player itself, so SavedPath holds the path under way while other destinations are
 * tried.
 */
#include "gameSource/liveWorld/input/clickActions.h"

#include <math.h>
#include <string.h>

#include "brassLoom/game/gameView.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/objectQueries.h"
#include "gameSource/content/transitionBank.h"
#include "gameSource/liveWorld/paths/pathRepair.h"

namespace {

// Longer than any path the grid allows: the first path found is shorter.
const int noPathLength = 9999999;

bool hasPath(const LiveObject *inPlayer) {
    return inPlayer->pathToDest != NULL && inPlayer->pathLength > 0;
}

// An id of 0 or below, or one without a record, does not block. Callers that must refuse the
// unknown cell, -1, have to test for it themselves.
bool blocksWalkingID(int inID) {
    ObjectRecord *o = (inID > 0) ? getObject(inID, true) : NULL;
    return o != NULL && o->blocksWalking;
}

bool isFoodID(int inID) {
    ObjectRecord *o = (inID > 0) ? getObject(inID, true) : NULL;
    return o != NULL && o->foodValue > 0;
}

bool describes(ObjectRecord *inObject, const char *inWord) {
    return inObject != NULL && inObject->description != NULL &&
           strstr(inObject->description, inWord) != NULL;
}

// The path to (inX, inY) computed for the player, who keeps its destination.
int trialPathLength(LiveObject *ioPlayer, GridPos inCell, const PathTerrain &inTerrain) {
    // computePathToDest takes its goal from xd and yd, so the trial cell is put there for the
    // call. Only those two are put back: the path fields keep the trial's result, and the caller
    // has to save and restore them.
    int oldX = ioPlayer->xd;
    int oldY = ioPlayer->yd;
    ioPlayer->xd = inCell.x;
    ioPlayer->yd = inCell.y;
    computePathToDest(ioPlayer, inTerrain);
    ioPlayer->xd = oldX;
    ioPlayer->yd = oldY;
    return hasPath(ioPlayer) ? ioPlayer->pathLength : -1;
}

// A plain click with empty hands, by a player older than 13, on a person over bare ground. The
// loop then asks only whether someone under 5, held by nobody, is less than one cell from the
// clicked cell; the id that is sent comes from the hit record.
bool isTryingToPickUpBaby(const ClickTarget &inT, GameObjects *inPeople, LiveObject *inPlayer) {
    const PointerHitRecord &h = inT.hit;
    if (inT.destID != 0 || !h.hit || !h.hitOtherPerson || h.hitAnObject || inT.modClick ||
        inPlayer->holdingID != 0 || computeCurrentAge(inPlayer) <= 13) {
        return false;
    }
    doublePair dest = {(double)inT.destX, (double)inT.destY};
    for (int i = 0; i < inPeople->size(); i++) {
        LiveObject *p = inPeople->getByIndex(i);
        if (p != inPlayer && p->heldByAdultID == -1 && distance(p->currentPos, dest) < 1 &&
            computeCurrentAge(p) < 5) {
            return true;
        }
    }
    return false;
}

// Whether the player can act on the destination from where it stands.
bool canExecuteFromHere(const ClickTarget &inT, LiveObject *inPlayer, ObjectRecord *inDest) {
    bool here = inT.destX == inPlayer->xd && inT.destY == inPlayer->yd;
    if (!here && !isGridAdjacent(inT.destX, inT.destY, inPlayer->xd, inPlayer->yd)) {
        return false;
    }
    // Side access means the same row: a player above or below the object has to move first.
    if (inDest != NULL && inDest->sideAccess && inT.destY != inPlayer->yd) {
        return false;
    }
    // A player whose y is greater than the object's stands behind it and cannot act from there.
    if (inDest != NULL && inDest->noBackAccess && inT.destY < inPlayer->yd) {
        return false;
    }
    // Standing on the target itself, the player must not turn it into something that blocks
    // walking, as it would then be inside it. A negative held id is looked up as an empty hand.
    if (here && inT.destID > 0) {
        int actor = inPlayer->holdingID > 0 ? inPlayer->holdingID : 0;
        TransRecord *t = getTrans(actor, inT.destID);
        if (t != NULL && blocksWalkingID(t->newTarget)) {
            return false;
        }
    }
    return true;
}

// Whether the destination itself is the first cell to try standing on: an object one walks
// onto to use, such as a permanent one that does not block.
bool standOnDestinationFirst(const ClickTarget &inT, LiveObject *inPlayer, ObjectRecord *inDest) {
    if (inDest == NULL || inDest->sideAccess || inDest->noBackAccess || !inDest->permanent ||
        inDest->blocksWalking) {
        return false;
    }
    int held = inPlayer->holdingID;
    ObjectRecord *heldObj = (held > 0) ? getObject(held, true) : NULL;
    bool handOK = held <= 0 || (heldObj != NULL && heldObj->permanent && describes(heldObj, "sick"));
    if (!handOK) {
        return false;
    }
    // An empty hand with a transition on the object may still walk onto it, but only when the
    // result in hand is food and what stays behind exists and does not block. Any other bare-hand
    // transition is done from beside.
    if (held == 0) {
        TransRecord *t = getTrans(0, inT.destID);
        if (t != NULL && !(isFoodID(t->newActor) && t->newTarget > 0 &&
                           !blocksWalkingID(t->newTarget))) {
            return false;
        }
    }
    return true;
}

bool isStandable(const MapWindow &inMap, GridPos inCell) {
    int mapI = inMap.getMapIndex(inCell.x, inCell.y);
    if (mapI < 0) {
        return false;
    }
    // Cells outside the window and cells whose content is still -1 are refused, so the player is
    // not sent to stand on ground it does not know.
    int id = inMap.mMap[mapI];
    return id != -1 && !blocksWalkingID(id);
}

// Picks the cell to stand on for acting on the destination; true when one can be reached.
bool findStandingCell(const ClickTarget &inT, ClickUnits &inU, LiveObject *ioPlayer,
                      ObjectRecord *inDest, GridPos *outMoveDest) {
    // The order carries meaning, because the count below cuts the list from its end. Side access
    // keeps the first three, the object's own row; no back access keeps four and loses only y + 1,
    // the cell canExecuteFromHere would refuse.
    GridPos candidates[5] = {{inT.destX, inT.destY},     {inT.destX - 1, inT.destY},
                             {inT.destX + 1, inT.destY}, {inT.destX, inT.destY - 1},
                             {inT.destX, inT.destY + 1}};
    bool side = inDest != NULL && inDest->sideAccess;
    bool back = inDest != NULL && inDest->noBackAccess;
    int numCandidates = side ? 3 : (back ? 4 : 5);
    int start = standOnDestinationFirst(inT, ioPlayer, inDest) ? 0 : 1;

    // Each trial overwrites the player's path, so a path already under way is kept here and put
    // back once the choice is made.
    SavedPath saved;
    saved.save(ioPlayer);
    bool found = false;
    int best = noPathLength;
    for (int i = start; i < numCandidates; i++) {
        if (!isStandable(*inU.map, candidates[i])) {
            continue;
        }
        int length = trialPathLength(ioPlayer, candidates[i], inU.terrain);
        // The comparison is strict, so among equal lengths the earlier candidate wins: lengths 5,
        // 4, 4 choose the second.
        if (length >= 0 && length < best) {
            best = length;
            *outMoveDest = candidates[i];
            found = true;
            // When the destination itself is tried and can be reached, it wins at once, even if a
            // neighbour would be nearer.
            if (i == 0) {
                break;
            }
        }
    }
    int destMapI = inU.map->getMapIndex(inT.destX, inT.destY);
    int destObject = (destMapI >= 0) ? inU.map->mMap[destMapI] : 0;
    // No neighbour could be reached, so the destination cell is tried after all, if it was not
    // tried before and does not block. Side access rules this out. A destination outside the
    // window counts as empty.
    if (!found && !side && start == 1 && (destObject == 0 || !blocksWalkingID(destObject))) {
        if (trialPathLength(ioPlayer, candidates[0], inU.terrain) >= 0) {
            *outMoveDest = candidates[0];
            found = true;
        }
    }
    saved.restore(ioPlayer);
    return found;
}

bool besideWideObject(const ClickTarget &inT, LiveObject *inPlayer, ObjectRecord *inDest) {
    // Each blocked cell to the side counts as part of the object: with a left radius of 2,
    // standing next to destX - 1 or destX - 2 is enough.
    for (int r = 0; r < inDest->leftBlockingRadius; r++) {
        if (isGridAdjacent(inT.destX - 1 - r, inT.destY, inPlayer->xd, inPlayer->yd)) {
            return true;
        }
    }
    for (int r = 0; r < inDest->rightBlockingRadius; r++) {
        if (isGridAdjacent(inT.destX + 1 + r, inT.destY, inPlayer->xd, inPlayer->yd)) {
            return true;
        }
    }
    return false;
}

// A word of NULL means the click leads to no action. The extra text follows the coordinates in the
// message and so begins with its own space.
struct ChosenAction {
    const char *word = NULL;
    char extra[40] = "";
    // A container slot as the USE parameter, -1 none.
    int slot = -1;
};

bool slotUsable(ObjectRecord *inDest, int inSlot, int inNumSlots) {
    return inSlot >= 0 && inSlot < inNumSlots && describes(inDest, "+useOnContained");
}

// The action on an object or the ground, for a click without a person to act on.
void chooseObjectAction(const ClickTarget &inT, LiveObject *inPlayer, ChosenAction *outA) {
    int held = inPlayer->holdingID;
    // On bare ground a full hand drops by default. It uses instead when the held object is not
    // food, the clicked tile is empty and its ground transition leaves something, or when it has a
    // transition with the floor.
    if (inT.modClick && inT.destID == 0) {
        outA->word = (held == 0) ? "USE" : "DROP";
        if (held > 0) {
            TransRecord *ground = getTrans(held, -1);
            if (!isFoodID(held) && inT.destObjInClickedTile == 0 && ground != NULL &&
                ground->newTarget != 0) {
                outA->word = "USE";
            } else if (inT.floorDestID > 0 && getTrans(held, inT.floorDestID) != NULL) {
                outA->word = "USE";
            }
        }
        return;
    }
    // A plain click on bare ground leaves the word NULL, so no action is kept for it.
    if (inT.destID == 0) {
        return;
    }
    ObjectRecord *dest = getObject(inT.destID, true);
    if (dest == NULL) {
        return;
    }
    int numSlots = getNumContainerSlots(inT.destID);
    int hitSlot = inT.hit.hitSlotIndex;
    // An empty hand takes from a container on a modified click. On a plain click it does so only
    // if the container is permanent and has no bare-hand transition of its own.
    if (held == 0 && numSlots > 0 &&
        (inT.modClick || (dest->permanent && getTrans(0, inT.destID) == NULL))) {
        outA->word = "REMV";
        snprintf(outA->extra, sizeof(outA->extra), " %d", hitSlot);
        if (!inT.modClick) {
            // A container that changes by itself after one second, into something a bare hand can
            // act on, is used as if it had already changed.
            TransRecord *decay = getTrans(-1, inT.destID);
            if (decay != NULL && decay->autoDecaySeconds == 1 && decay->newTarget > 0 &&
                getTrans(0, decay->newTarget) != NULL) {
                outA->word = "USE";
            }
        } else if (slotUsable(dest, hitSlot, numSlots)) {
            outA->word = "USE";
            outA->slot = hitSlot;
        }
    } else if (inT.modClick && held != 0 && numSlots > 0 && numSlots >= inT.destNumContained) {
        outA->word = "DROP";
    } else if (inT.modClick && held != 0 && numSlots == 0 && !dest->permanent) {
        outA->word = "DROP";
    } else {
        outA->word = "USE";
        TransRecord *bare = (held == 0) ? getTrans(0, inT.destID) : NULL;
        // A plain bare-hand click on a loose object without slots, whose transition leaves
        // something behind, goes out as a removal from slot 0 instead of a use.
        if (numSlots == 0 && !dest->permanent && bare != NULL && bare->newTarget != 0 &&
            !inT.modClick) {
            outA->word = "REMV";
            snprintf(outA->extra, sizeof(outA->extra), " 0");
        }
        if (held > 0 && slotUsable(dest, hitSlot, numSlots)) {
            outA->slot = hitSlot;
        }
    }
}

void keepAction(const ClickTarget &inT, ClickUnits &inU, LiveObject *ioPlayer,
                ChosenAction *ioA) {
    // The final parameters are set here. A drop ends in -1, and a use on an object replaces any
    // slot text left by the choice above with the object's id. Using slot 3 of object 42 at server
    // cell (5, 7) gives "USE 5 7 42 3#".
    if (strcmp(ioA->word, "DROP") == 0) {
        snprintf(ioA->extra, sizeof(ioA->extra), " -1");
        *inU.nextActionDropping = true;
    } else if (strcmp(ioA->word, "USE") == 0 && inT.destID > 0) {
        if (ioA->slot >= 0) {
            snprintf(ioA->extra, sizeof(ioA->extra), " %d %d", inT.destID, ioA->slot);
        } else {
            snprintf(ioA->extra, sizeof(ioA->extra), " %d", inT.destID);
        }
    }
    char *message = autoSprintf("%s %d %d%s#", ioA->word, inU.hooks->sendX(inT.destX),
                                inU.hooks->sendY(inT.destY), ioA->extra);
    // The state keeps its own copy of the text, so this one is freed here.
    setDeferredAction(inU.action, message);
    delete[] message;

    // An object may be drawn away from its cell while it slides. The message and the target keep
    // the clicked cell, and only the rounded difference goes into the tweak: at x 10 with an
    // offset of -1.6, trueX is 8 and the tweak -2.
    int trueX = inT.destX;
    int trueY = inT.destY;
    int mapI = inU.map->getMapIndex(inT.destX, inT.destY);
    if (mapI >= 0 && inU.map->mMapMoveSpeeds[mapI] > 0) {
        doublePair off = inU.map->mMapMoveOffsets[mapI];
        // A slide is a few cells at most; anything else is not moved toward.
        if (fabs(off.x) < 64 && fabs(off.y) < 64) {
            trueX += (int)lrint(off.x);
            trueY += (int)lrint(off.y);
        }
    }
    ioPlayer->actionTargetX = inT.destX;
    ioPlayer->actionTargetY = inT.destY;
    ioPlayer->actionTargetTweakX = trueX - inT.destX;
    ioPlayer->actionTargetTweakY = trueY - inT.destY;
    inU.deferred->playerActionTargetX = inT.destX;
    inU.deferred->playerActionTargetY = inT.destY;
}

// Two cells ending at the destination, one step back toward the player first: a walk the
// server can still answer when no path is known.
void makeTwoCellPath(LiveObject *ioPlayer) {
    GridPos end = {ioPlayer->xd, ioPlayer->yd};
    GridPos first = end;
    // The step back is taken along the longer axis. From (2, 0) to (5, 1) dx is 3 and dy is 1, so
    // the path is (4, 1), (5, 1) and the direction (1, 0).
    double dx = end.x - ioPlayer->currentPos.x;
    double dy = end.y - ioPlayer->currentPos.y;
    if (fabs(dx) <= fabs(dy)) {
        first.y += (dy >= 0) ? -1 : 1;
    } else {
        first.x += (dx >= 0) ? -1 : 1;
    }
    ioPlayer->pathToDest.reset(new GridPos[2]{first, end});
    ioPlayer->pathLength = 2;
    ioPlayer->currentPathStep = 0;
    ioPlayer->numFramesOnCurrentStep = 0;
    ioPlayer->onFinalPathStep = false;
    ioPlayer->currentMoveDirection = {(double)(end.x - first.x), (double)(end.y - first.y)};
}

void walk(GridPos inMoveDest, ClickUnits &inU, LiveObject *ioPlayer) {
    SavedPath saved;
    saved.save(ioPlayer);
    int oldX = ioPlayer->xd;
    int oldY = ioPlayer->yd;
    ioPlayer->xd = inMoveDest.x;
    ioPlayer->yd = inMoveDest.y;
    ioPlayer->destTruncated = false;
    computePathToDest(ioPlayer, inU.terrain);
    if (!hasPath(ioPlayer)) {
        // With no way to the wanted cell, the closest cell the failed search reached becomes the
        // destination.
        ioPlayer->xd = ioPlayer->closestDestIfPathFailedX;
        ioPlayer->yd = ioPlayer->closestDestIfPathFailedY;
        ioPlayer->destTruncated = false;
        // The closest cell is where the player was already going: the old walk goes on, no new
        // move is sent, and the action is dropped because its cell cannot be reached.
        if (ioPlayer->xd == oldX && ioPlayer->yd == oldY) {
            saved.restore(ioPlayer);
            dropDeferredAction(inU.action);
            return;
        }
        saved.discard();
        computePathToDest(ioPlayer, inU.terrain);
        // A waypoint may be what makes the search fail, so it is given up and the search run once
        // more.
        if (!hasPath(ioPlayer) && ioPlayer->useWaypoint) {
            ioPlayer->useWaypoint = false;
            computePathToDest(ioPlayer, inU.terrain);
        }
        if (!hasPath(ioPlayer)) {
            makeTwoCellPath(ioPlayer);
            if (ioPlayer->xd == oldX && ioPlayer->yd == oldY) {
                return;
            }
            // The two-cell path is made up, so nothing says the player will end where the action
            // can be done.
            dropDeferredAction(inU.action);
        }
    }
    saved.discard();

    // Raised before the message is built, so that each move sent carries a number of its own.
    ioPlayer->lastMoveSequenceNumber++;
    char *message = buildMoveMessage(ioPlayer->pathToDest.get(), ioPlayer->pathLength,
                                     ioPlayer->lastMoveSequenceNumber, inU.hooks);
    inU.hooks->sendToServerSocket(message);
    delete[] message;

    ioPlayer->inMotion = true;
    // Length over speed, with the speed scaled by the ground along the path: a length of 6 at
    // speed 3 and a factor of 1 takes 2 seconds.
    ioPlayer->moveTotalTime =
        measurePathLength(ioPlayer, ioPlayer->pathLength) /
        (ioPlayer->lastSpeed * computePathSpeedMod(ioPlayer, ioPlayer->pathLength, *inU.map));
    ioPlayer->moveEtaTime = game_getCurrentTime() + ioPlayer->moveTotalTime;
    updateMoveSpeed(ioPlayer);
}

}  // namespace

void SavedPath::save(LiveObject *inPlayer) {
    discard();
    // Without a path nothing is kept, and a later restore leaves the player as it is.
    if (inPlayer->pathToDest == NULL) {
        return;
    }
    mKept = true;
    savedXD = inPlayer->xd;
    savedYD = inPlayer->yd;
    savedInMotion = inPlayer->inMotion;
    savedPathLength = inPlayer->pathLength;
    // This is a deep copy, because the next search replaces the player's own array. At least one
    // cell is allocated, even for a length of 0.
    savedPathToDest.reset(new GridPos[savedPathLength > 0 ? savedPathLength : 1]);
    for (int i = 0; i < savedPathLength; i++) {
        savedPathToDest[i] = inPlayer->pathToDest[i];
    }
    savedCurrentPathStep = inPlayer->currentPathStep;
    savedOnFinalPathStep = inPlayer->onFinalPathStep;
    savedNumFramesOnCurrentStep = inPlayer->numFramesOnCurrentStep;
    savedDestTruncated = inPlayer->destTruncated;
    savedCurrentMoveDirection = inPlayer->currentMoveDirection;
}

void SavedPath::restore(LiveObject *ioPlayer) {
    if (!mKept) {
        return;
    }
    ioPlayer->xd = savedXD;
    ioPlayer->yd = savedYD;
    ioPlayer->inMotion = savedInMotion;
    // The array is handed over, not copied, so one save serves one restore; clearing mKept makes a
    // second call do nothing.
    ioPlayer->pathToDest = std::move(savedPathToDest);
    ioPlayer->pathLength = savedPathLength;
    ioPlayer->currentPathStep = savedCurrentPathStep;
    ioPlayer->onFinalPathStep = savedOnFinalPathStep;
    ioPlayer->numFramesOnCurrentStep = savedNumFramesOnCurrentStep;
    ioPlayer->destTruncated = savedDestTruncated;
    ioPlayer->currentMoveDirection = savedCurrentMoveDirection;
    mKept = false;
}

void SavedPath::discard() {
    savedPathToDest.reset();
    mKept = false;
}

void dropDeferredAction(PendingActionState *ioAction) {
    // The state owns the text. Setting it to NULL marks that no action is out and keeps a second
    // drop harmless.
    delete[] ioAction->nextActionMessageToSend;
    ioAction->nextActionMessageToSend = NULL;
}

void setDeferredAction(PendingActionState *ioAction, const char *inMessage) {
    // The old text is freed before the new one is copied, so inMessage must not be the stored text
    // itself.
    dropDeferredAction(ioAction);
    ioAction->nextActionMessageToSend = stringDuplicate(inMessage);
}

// The path needs at least one cell. The first goes out in server cells and the others as offsets
// from it, not from the cell before: (3, 4), (4, 4), (4, 5) with number 7 gives "MOVE 3 4 @7 1 0 1
// 1#" where both grids agree. The caller frees the result with delete[].
char *buildMoveMessage(const GridPos *inPath, int inPathLength, int inSequenceNumber,
                       ClickHooks *inHooks) {
    SimpleVector<char> text;
    char *head = autoSprintf("MOVE %d %d @%d", inHooks->sendX(inPath[0].x),
                             inHooks->sendY(inPath[0].y), inSequenceNumber);
    text.appendElementString(head);
    delete[] head;
    for (int i = 1; i < inPathLength; i++) {
        char step[32];
        snprintf(step, sizeof(step), " %d %d", inPath[i].x - inPath[0].x,
                 inPath[i].y - inPath[0].y);
        text.appendElementString(step);
    }
    text.appendElementString("#");
    return text.getElementString();
}

void actOnClick(const ClickTarget &inT, ClickUnits &inU) {
    LiveObject *player = inU.people->getOurLiveObject();
    if (player == NULL) {
        return;
    }
    bool baby = isTryingToPickUpBaby(inT, inU.people, player);
    GridPos moveDest = {inT.destX, inT.destY};
    bool mustMove = false;

    // A plain click on other bare ground is only a walk, so none of the choices below are needed.
    if (!inT.killMode && inT.destID == 0 && !inT.modClick && !baby && !inT.useOnBabyLater &&
        (inT.destX != player->xd || inT.destY != player->yd)) {
        walk(moveDest, inU, player);
        return;
    }
    bool noModOrEmptyOnNothing =
        !inT.modClick ||
        (player->holdingID == 0 &&
         (inT.destObjInClickedTile == 0 || inT.destObjInClickedTilePermanent));
    bool noModOrNothingToTake =
        !inT.modClick || player->holdingID != 0 || inT.destNumContained == 0;
    // What remains on bare ground without an effect ends here: a plain click on the player's own
    // cell, or a modified click with an empty hand where there is nothing to take.
    if (!inT.killMode && !baby && !inT.useOnBabyLater && inT.destID == 0 &&
        noModOrEmptyOnNothing && noModOrNothingToTake) {
        return;
    }

    ObjectRecord *dest = (inT.destID > 0) ? getObject(inT.destID, true) : NULL;
    bool canExecute = canExecuteFromHere(inT, player, dest);
    if (!canExecute) {
        canExecute = findStandingCell(inT, inU, player, dest, &moveDest);
        // The walk is made even when no standing cell was found. moveDest is then still the
        // clicked cell, walk goes as near as it can, and no action is kept.
        mustMove = true;
    }
    // The centre of a wide object can be out of reach while the player already stands beside its
    // edge. The flag records that the player acts without being next to the target cell.
    if (!canExecute && dest != NULL && dest->wide && besideWideObject(inT, player, dest)) {
        canExecute = true;
        mustMove = false;
        inU.action->playerActionTargetNotAdjacent = true;
    }

    // In kill mode the player may still walk to the target, but no action is kept here.
    if (canExecute && !inT.killMode) {
        ChosenAction a;
        if (baby) {
            a.word = "BABY";
            if (inT.hit.hitOtherPerson) {
                snprintf(a.extra, sizeof(a.extra), " %d", inT.hit.hitOtherPersonID);
            }
        } else if (inT.useOnBabyLater) {
            a.word = "UBABY";
            snprintf(a.extra, sizeof(a.extra), " %d %d", inT.hit.hitClothingIndex,
                     inT.hit.hitOtherPersonID);
        } else {
            chooseObjectAction(inT, player, &a);
        }
        if (a.word != NULL) {
            keepAction(inT, inU, player, &a);
        }
    }
    // The walk comes after keepAction, because walk may have to drop the action just stored.
    if (mustMove) {
        walk(moveDest, inU, player);
    }
}

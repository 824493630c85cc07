/*
 * Turns mouse events in the live world into highlights, turns of the player and actions for the
 * server. A hit test tells what is under the mouse; moving feeds that into the hover state, and
 * pressing refines it into a click target that passes through a series of special cases before the
 * general click handling. Some messages are sent at once, while others are stored as the pending
 * action together with their target cell. A button held down is treated as a request to keep
 * walking, and releasing it may issue one more click to cut the walk short. The state for deferred
 * actions, hover and highlights is shared with the page, so early exits must leave it consistent.
 */
#include "gameSource/liveWorld/input/pointerInput.h"

#include <limits.h>
#include <math.h>
#include <stdio.h>

#include "brassLoom/util/stringUtils.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/objectQueries.h"
#include "gameSource/content/transitionBank.h"
#include "gameSource/liveWorld/interface/hintSheets.h"

namespace {

// Age in years below which a newborn cannot move.
const double noMoveAge = 0.2;
// A shift-click with a weapon reaches people this far (world pixels) from the click.
const double killAimRadius = 512;
// The id of the player's own body among highlighted ids.
const int ownBodyMouseOverID = -99;

// NULL covers both a hand with no object, where the id is 0 or negative, and an id the object bank
// has no record for.
ObjectRecord *heldObject(const LiveObject *inPlayer) {
    return (inPlayer->holdingID > 0) ? getObject(inPlayer->holdingID, true) : NULL;
}

bool blocksWalkingID(int inID) {
    ObjectRecord *o = (inID > 0) ? getObject(inID, true) : NULL;
    return o != NULL && o->blocksWalking;
}

bool isMovingOnPath(const LiveObject *inPerson) {
    return inPerson->inMotion && inPerson->pathToDest != NULL && inPerson->pathLength > 0;
}

bool isSliding(const LiveObject *inPerson) {
    return inPerson->heldByDropOffset.x != 0 || inPerson->heldByDropOffset.y != 0;
}

// World pixels to the nearest cell; false for a value that is no position.
bool pixelCell(double inV, int *outCell) {
    double c = inV / 128;
    if (!isfinite(c) || fabs(c) > (1 << 29)) {
        return false;
    }
    *outCell = (int)lrint(c);
    return true;
}

// Returns an index instead of a flag because the caller uses it for the fade and behind lists,
// which run parallel to the spots.
int findSpot(SimpleVector<GridPos> &inSpots, GridPos inSpot) {
    for (int i = 0; i < inSpots.size(); i++) {
        GridPos s = inSpots.getElementDirect(i);
        if (s.x == inSpot.x && s.y == inSpot.y) {
            return i;
        }
    }
    return -1;
}

}  // namespace

PointerInput::PointerInput(const PointerUnits &inUnits) : mU(inUnits) {}

// Each handler calls this before it can return early, so the last mouse position is current even
// while other input is ignored.
void PointerInput::storeMouse(float inX, float inY) {
    lastMouseX = inX;
    lastMouseY = inY;
    mU.hooks->getLastMouseScreenPos(&mU.deferred->lastScreenMouseX,
                                    &mU.deferred->lastScreenMouseY);
}

// Both conditions are needed: the first server messages have arrived and the objects they refer to
// are loaded.
bool PointerInput::isReady() {
    return mU.state->mFirstServerMessagesReceived == 3 && mU.state->mDoneLoadingFirstObjectSet;
}

// Each call starts from a fresh record, but it is not a pure query: unless a ground click is
// forced, the test can also move the cell highlight.
PointerHitRecord PointerInput::hitTest(float inX, float inY) {
    PointerHitWorld world{mU.map, mU.people, mU.highlight, mU.deferred->forceGroundClick,
                          mU.keys->mXKeyDown};
    PointerHitRecord r;
    checkForPointerHit(world, &r, inX, inY);
    return r;
}

// A drag only updates the position here; it starts no hit test and no click.
void PointerInput::pointerDrag(float inX, float inY) {
    storeMouse(inX, inY);
}

void PointerInput::pointerMove(float inX, float inY) {
    storeMouse(inX, inY);
    if (*mU.showBugMessage || !mU.hooks->hasServerSocket() || !isReady()) {
        return;
    }
    PointerHitRecord hit = hitTest(inX, inY);
    mU.mouseOver->mCurMouseOverPerson = hit.hitSelf || hit.hitOtherPerson;
    highlightUnder(hit);
    turnToward(inX);
}

// Brings the hover state in line with a new hit. The thing left behind goes to the fading lists,
// then the new one is stored as a positive object id, a negative person id or the player's own
// body, and finally an empty hit clears it.
void PointerInput::highlightUnder(const PointerHitRecord &inHit) {
    MouseOverState *m = mU.mouseOver;
    const MapWindow &map = *mU.map;
    GridPos spot = map.getMapPos(inHit.closestCellX, inHit.closestCellY);
    int mapI = map.getMapIndex(inHit.closestCellX, inHit.closestCellY);
    int destID = inHit.hitAnObject ? inHit.hitObjectID : 0;
    int biome = (mapI >= 0) ? map.mMapBiomes[mapI] : -1;
    int floor = (mapI >= 0) ? map.mMapFloors[mapI] : 0;
    bool spotChanged = spot.x != m->mCurMouseOverSpot.x || spot.y != m->mCurMouseOverSpot.y;

    // Only map objects fade in place. People have ids that are not positive, and the self flag
    // keeps out the player's garments, whose ids are positive too.
    if (m->mCurMouseOverID > 0 && !m->mCurMouseOverSelf &&
        (destID != m->mCurMouseOverID || spotChanged)) {
        // An older entry for the same spot is removed first, so this step doesn't list a spot
        // twice. The three lists share one index and must change together.
        int old = findSpot(m->mPrevMouseOverSpots, m->mCurMouseOverSpot);
        if (old != -1) {
            m->mPrevMouseOverSpots.deleteElement(old);
            m->mPrevMouseOverSpotFades.deleteElement(old);
            m->mPrevMouseOverSpotsBehind.deleteElement(old);
        }
        m->mPrevMouseOverSpots.push_back(m->mCurMouseOverSpot);
        m->mPrevMouseOverSpotFades.push_back(m->mCurMouseOverFade);
        m->mPrevMouseOverSpotsBehind.push_back(m->mCurMouseOverBehind);
    }

    LiveObject *ours = mU.people->getOurLiveObject();
    if (ours != NULL) {
        // Cleared on each call so that a garment stays marked only while the mouse is really on
        // it.
        ours->currentMouseOverClothingIndex = -1;
    }
    if (!inHit.hitAnObject) {
        if (inHit.hitSelf && ours != NULL) {
            m->mCurMouseOverSelf = true;
            m->mCurMouseOverID = ownBodyMouseOverID;
            m->mCurMouseOverBiome = -1;
            int c = inHit.hitClothingIndex;
            // The index is checked against the six garments before it is used for the garment
            // lookup and the contents array.
            ObjectRecord *garment = (c >= 0 && c < 6) ? clothingByIndex(ours->clothing, c) : NULL;
            if (garment != NULL) {
                SimpleVector<int> &inside = ours->clothingContained[c];
                int slot = inHit.hitSlotIndex;
                // Without a slot the garment itself is named; with a valid one, the item inside
                // it. A slot past the end keeps the plain body id.
                if (slot == -1) {
                    m->mCurMouseOverID = garment->id;
                } else if (slot >= 0 && slot < inside.size()) {
                    m->mCurMouseOverID = inside.getElementDirect(slot);
                }
                ours->currentMouseOverClothingIndex = c;
            }
        } else if (inHit.hitOtherPerson) {
            // A person id of INT_MIN has no negative to name it by.
            m->mCurMouseOverID = (inHit.hitOtherPersonID == INT_MIN) ? 0 : -inHit.hitOtherPersonID;
            m->mCurMouseOverBiome = -1;
        }
        // The ground's biome is named only when nothing lies over it, and a floor hides it as
        // well.
        if (m->mCurMouseOverID == 0) {
            m->mCurMouseOverBiome = (floor > 0) ? -1 : biome;
        }
    } else {
        m->mCurMouseOverSelf = false;
        int id = inHit.hitObjectID;
        int slot = inHit.hitSlotIndex;
        // The slot is checked against the current stack, so a slot that has no item names the
        // container instead.
        if (slot >= 0 && mapI >= 0 && slot < map.mMapContainedStacks[mapI].size()) {
            id = map.mMapContainedStacks[mapI].getElementDirect(slot);
        }
        if (id != m->mCurMouseOverID || spotChanged) {
            m->mCurMouseOverFade = 0;
        }
        m->mCurMouseOverID = id;
        m->mCurMouseOverBiome = (floor > 0) ? -1 : biome;
        m->mCurMouseOverSpot = spot;
        m->mCurMouseOverWorld = {inHit.closestCellX, inHit.closestCellY};
        m->mCurMouseOverBehind = inHit.hitOurPlacementBehind;
        // A spot still fading takes its old brightness back. This also covers an item in a
        // container: hovering over item 40 in container 12, the next event compares 12 with 40 and
        // puts the spot in the fading list at, say, 0.6; here it is found again, 0.6 is restored
        // and the entry is removed.
        int earlier = findSpot(m->mPrevMouseOverSpots, spot);
        if (earlier != -1) {
            m->mCurMouseOverFade = m->mPrevMouseOverSpotFades.getElementDirect(earlier);
            m->mPrevMouseOverSpots.deleteElement(earlier);
            m->mPrevMouseOverSpotFades.deleteElement(earlier);
            m->mPrevMouseOverSpotsBehind.deleteElement(earlier);
        }
    }

    // Nothing is under the mouse any more, so the last id is kept to fade out from full strength.
    // For the player's own body 0 is kept, so no name lingers.
    if (!inHit.hit && (m->mCurMouseOverID != 0 || m->mCurMouseOverSelf)) {
        m->mLastMouseOverID = m->mCurMouseOverSelf ? 0 : m->mCurMouseOverID;
        m->mCurMouseOverSelf = false;
        m->mCurMouseOverID = 0;
        m->mCurMouseOverBehind = false;
        m->mLastMouseOverFade = 1;
    }
}

// Makes a standing player face the mouse. A held object that allows no movement, or one that is
// unknown, also prevents turning.
void PointerInput::turnToward(float inX) {
    LiveObject *ours = mU.people->getOurLiveObject();
    if (ours == NULL || ours->inMotion) {
        return;
    }
    ObjectRecord *heldObj = heldObject(ours);
    if (ours->holdingID > 0 && (heldObj == NULL || heldObj->speedMult <= 0)) {
        return;
    }
    double x = ours->currentPos.x * 128;
    bool turn = false;
    // The half cell on either side stops the player from flipping back and forth when the mouse is
    // close. For a player in cell 10, at 1280 pixels, a turn to the right needs the mouse beyond
    // 1344 and a turn to the left needs it below 1216.
    if (ours->holdingFlip && inX > x + 64) {
        ours->holdingFlip = false;
        turn = true;
    } else if (!ours->holdingFlip && inX < x - 64) {
        ours->holdingFlip = true;
        turn = true;
    }
    // Both the body and the held object are set to blend from moving to their resting animation,
    // starting at full weight, so the turn reads as a small motion.
    if (turn) {
        ours->lastAnim = moving;
        ours->curAnim = ground2;
        ours->lastAnimFade = 1;
        ours->lastHeldAnim = moving;
        ours->curHeldAnim = held;
        ours->lastHeldAnimFade = 1;
    }
}

void PointerInput::pointerUp(float inX, float inY) {
    storeMouse(inX, inY);
    if (*mU.showBugMessage || !mU.hooks->hasServerSocket() || !isReady()) {
        return;
    }
    DeferredActionState *d = mU.deferred;
    // Only the button state is cleared; a pending action must not be disturbed by another click.
    if (mU.action->playerActionPending) {
        d->mouseDown = false;
        return;
    }
    LiveObject *ours = mU.people->getOurLiveObject();
    // After a long hold the walk is cut short by a click on the next path cell. The path needs
    // more than one step left after the current one: with 6 cells, step 3 qualifies because 3 < 4,
    // while step 4 is already next to the end. The frame limit is divided by the frame rate factor
    // so that it stays tied to time.
    if (d->mouseDown && ours != NULL && ours->inMotion &&
        d->mouseDownFrames > minMouseDownFrames / getGameState()->frameRateFactor &&
        ours->pathToDest != NULL && ours->currentPathStep >= 0 &&
        ours->currentPathStep < ours->pathLength - 2) {
        GridPos next = ours->pathToDest[ours->currentPathStep + 1];
        // The flag is up only around this call, which copies it into the path terrain. mouseDown
        // is still true here, so the call counts as a continued hold and goes for the ground cell,
        // ignoring objects and people.
        d->isAutoClick = true;
        pointerDown(next.x * 128.0f, next.y * 128.0f);
        d->isAutoClick = false;
    }
    // Must come after the automatic click, which depends on the button still counting as held.
    d->mouseDown = false;
    CellHighlight *h = mU.highlight;
    h->mPrevMouseOverCells.push_back(h->mCurMouseOverCell);
    h->mPrevMouseOverCellFades.push_back(h->mCurMouseOverCellFade);
    h->mCurMouseOverCell = {-1, -1};
}

void PointerInput::sendNow(const char *inMessage) {
    mU.hooks->sendToServerSocket(inMessage);
}

// Stores a message as the pending action and records its target both on the player and in the
// deferred state; the two copies must agree. The player must exist, which pointerDown has checked
// before any path leads here. Callers free their message right afterwards.
void PointerInput::keep(const char *inMessage, const ClickTarget &inT) {
    setDeferredAction(mU.action, inMessage);
    LiveObject *ours = mU.people->getOurLiveObject();
    ours->actionTargetX = inT.destX;
    ours->actionTargetY = inT.destY;
    mU.deferred->playerActionTargetX = inT.destX;
    mU.deferred->playerActionTargetY = inT.destY;
}

// Helps a weapon click that missed everyone by choosing the nearest person within the radius. Only
// the person fields of the hit change; its cell stays where the hit test put it, so the message
// later carries that cell with the victim's id.
void PointerInput::aimKill(float inX, float inY, LiveObject *inPlayer, PointerHitRecord *ioHit) {
    double best = killAimRadius;
    LiveObject *target = NULL;
    for (int i = mU.people->size() - 1; i >= 0; i--) {
        LiveObject *p = mU.people->getByIndex(i);
        if (p == inPlayer || p->outOfRange || p->heldByAdultID != -1 || isSliding(p)) {
            continue;
        }
        doublePair pos = {(double)p->xd, (double)p->yd};
        // Someone actually walking is aimed at where they are now; otherwise the destination cell
        // is used.
        if (isMovingOnPath(p) && p->currentSpeed != 0) {
            pos = p->currentPos;
        }
        // The aim point is half a cell above the centre of the cell, nearer the middle of a
        // standing body. For cell (3, 2) it is (384, 320).
        doublePair at = {pos.x * 128, pos.y * 128 + 64};
        double d = distance(at, doublePair{inX, inY});
        // Strictly less, so a person exactly 512 pixels away is not chosen, and of two at the same
        // distance the first one met wins.
        if (d < best) {
            best = d;
            target = p;
        }
    }
    if (target != NULL) {
        ioHit->hitOtherPerson = true;
        ioHit->hitOtherPersonID = target->id;
        ioHit->hit = true;
        ioHit->hitAnObject = false;
    }
}

// While the button is held, a blocked target is moved further along the longer axis of the walk,
// away from the player. From (5, 5) towards (9, 6) the differences are 4 and 1, so (10, 6) to (18,
// 6) are tried in turn. If those nine are blocked as well, the target stays put.
void PointerInput::pushOutOfBlockedCell(ClickTarget *ioT, LiveObject *inPlayer) {
    printf("Blocked at cont move click dest %d,%d\n", ioT->destX, ioT->destY);
    double dx = ioT->destX - inPlayer->currentPos.x;
    double dy = ioT->destY - inPlayer->currentPos.y;
    bool alongY = fabs(dx) <= fabs(dy);
    double d = alongY ? dy : dx;
    int sign = (d < 0) ? -1 : 1;
    for (int i = 1; i <= 9; i++) {
        int x = ioT->destX + (alongY ? 0 : sign * i);
        int y = ioT->destY + (alongY ? sign * i : 0);
        GridPos m = mU.map->getMapPos(x, y);
        if (!getCellBlocksWalking(*mU.map, m.x, m.y)) {
            ioT->destX = x;
            ioT->destY = y;
            break;
        }
    }
    printf("Pushing out to click dest %d,%d\n", ioT->destX, ioT->destY);
    GridPos m = mU.map->getMapPos(ioT->destX, ioT->destY);
    ioT->mapX = m.x;
    ioT->mapY = m.y;
}

// Treats a click that missed the object in its cell as a click on the ground. If that object
// blocks walking, the target moves to the free cell closest to the click.
void PointerInput::retargetAroundObject(ClickTarget *ioT, LiveObject *inPlayer, int inClickedX,
                                        int inClickedY) {
    ioT->destID = 0;
    // The index needs no check here because the caller passes only targets whose id was read from
    // inside the window.
    if (!blocksWalkingID(mU.map->mMap[mU.map->getMapIndex(ioT->destX, ioT->destY)])) {
        return;
    }
    double best = 99999;
    double bestToPlayer = 0;
    GridPos bestCell = {0, 0};
    for (int oy = -5; oy < 5; oy++) {
        for (int ox = -5; ox < 5; ox++) {
            int x = ioT->destX + ox;
            int y = ioT->destY + oy;
            int mapI = mU.map->getMapIndex(x, y);
            if (mapI < 0) {
                continue;
            }
            int id = mU.map->mMap[mapI];
            // A negative id marks a cell whose contents are not known, so it is not offered as a
            // place to walk.
            if (id < 0 || blocksWalkingID(id)) {
                continue;
            }
            double d = (double)(x - inClickedX) * (x - inClickedX) +
                       (double)(y - inClickedY) * (y - inClickedY);
            double toPlayer = (double)(x - inPlayer->xd) * (x - inPlayer->xd) +
                              (double)(y - inPlayer->yd) * (y - inPlayer->yd);
            // Squared distances in cells are enough for comparing. When two free cells are equally
            // near the click, the one nearer the player wins, which avoids walking round the
            // object for nothing.
            if (d < best || (d == best && toPlayer < bestToPlayer)) {
                best = d;
                bestToPlayer = toPlayer;
                bestCell = {x, y};
            }
        }
    }
    if (best < 99999) {
        ioT->destX = bestCell.x;
        ioT->destY = bestCell.y;
        GridPos m = mU.map->getMapPos(bestCell.x, bestCell.y);
        ioT->mapX = m.x;
        ioT->mapY = m.y;
    }
}

// Handles a click on the player's own body. It uses up the click in every case, including the one
// where a walking player makes it do nothing.
bool PointerInput::ownBodyClick(const ClickTarget &inT, LiveObject *ioPlayer) {
    if (ioPlayer->inMotion) {
        return true;
    }
    dropDeferredAction(mU.action);
    int garment = inT.hit.hitClothingIndex;
    int sx = mU.hooks->sendX(inT.destX);
    int sy = mU.hooks->sendY(inT.destY);
    char *message;
    // A plain click, or one that met no garment, uses the held thing on the body. Only a modified
    // click on a garment deals with its contents: taking out with an empty hand, putting in
    // otherwise.
    if (!inT.modClick || garment == -1) {
        ObjectRecord *held = heldObject(ioPlayer);
        ObjectRecord *worn =
            (garment >= 0 && garment < 6) ? clothingByIndex(ioPlayer->clothing, garment) : NULL;
        bool intoContainer = worn != NULL && getNumContainerSlots(worn->id) > 0;
        // Food counts as about to be eaten only if the click isn't on a worn container, so the
        // eating flag isn't raised there.
        if (held != NULL && held->foodValue > 0 && !intoContainer) {
            mU.deferred->nextActionEating = true;
        }
        message = autoSprintf("SELF %d %d %d#", sx, sy, garment);
        printf("Use on self\n");
    } else if (ioPlayer->holdingID < 1) {
        message = autoSprintf("SREMV %d %d %d %d#", sx, sy, garment, inT.hit.hitSlotIndex);
        printf("Remove from own clothing container\n");
    } else {
        message = autoSprintf("DROP %d %d %d#", sx, sy, garment);
        // Raised only for this message, and cleared again by pointerDown at the next click that
        // gets that far.
        nextActionDropping = true;
        printf("Add to own clothing container\n");
    }
    keep(message, inT);
    delete[] message;
    return true;
}

// Picks the object whose hints are shown next. With an empty hand the clicked object is chosen
// only if bare hands do nothing to it.
void PointerInput::chooseHintTarget(const ClickTarget &inT, LiveObject *inPlayer) {
    int chosen = 0;
    if (inPlayer->holdingID < 1) {
        if (getTrans(0, inT.destID) == NULL) {
            chosen = inT.destID;
        }
    } else {
        TransRecord *t = getTrans(inPlayer->holdingID, inT.destID);
        // With something in hand, the choice follows what the use would make. Holding 30 and
        // clicking 50: no transition, or one that leaves 50 as it is, gives 50; one that turns 30
        // into 31 gives 31; otherwise a new target, if there is one, is chosen.
        if (t == NULL || t->newTarget == inT.destID) {
            chosen = inT.destID;
        } else if (t->newActor > 0 && t->newActor != inPlayer->holdingID) {
            chosen = t->newActor;
        } else if (t->newTarget > 0) {
            chosen = t->newTarget;
        }
    }
    if (chosen > 0) {
        mU.hints->mNextHintObjectID = chosen;
        // The saved place in the object's hints is restored only when no valid filter is in force,
        // so a filtered list keeps its own position.
        if (mU.hints->isHintFilterStringInvalid()) {
            mU.hints->mNextHintIndex = mU.hints->getBookmark(chosen);
        }
    }
}

// Tries the held thing on another person. True means the click is used up; false lets pointerDown
// go on, possibly with useOnBabyLater set so that the use follows a walk.
bool PointerInput::useOnOtherPerson(ClickTarget *ioT, LiveObject *inPlayer) {
    const PointerHitRecord &h = ioT->hit;
    if (!h.hitOtherPerson || ioT->modClick || ioT->destID != 0) {
        return false;
    }
    LiveObject *other = mU.people->getLiveObject(h.hitOtherPersonID);
    int actor = inPlayer->holdingID > 0 ? inPlayer->holdingID : 0;
    // A dying person's held object is looked up as the target of the transition, with 0 standing
    // for bare hands. This is why an empty hand can qualify here.
    bool healing = inPlayer->holdingID >= 0 && other != NULL && other->dying &&
                   other->holdingID > 0 && getTrans(actor, other->holdingID) != NULL;
    ObjectRecord *held = heldObject(inPlayer);
    // Otherwise the held object must not be a weapon, and must be either wearable or food.
    bool usable = healing || (held != NULL && held->deadlyDistance == 0 &&
                              (held->clothing != 'n' || held->foodValue >= 1));
    if (!usable) {
        return false;
    }
    doublePair dest = {(double)ioT->destX, (double)ioT->destY};
    for (int i = 0; i < mU.people->size(); i++) {
        LiveObject *p = mU.people->getByIndex(i);
        // Written as a negated comparison so that a distance that is not a number also skips the
        // person.
        if (p == inPlayer || p->heldByAdultID != -1 || !(distance(p->currentPos, dest) < 1)) {
            continue;
        }
        // A standing player in the same or a neighbouring cell can act right away. Otherwise the
        // first person found near the target only marks the use for later.
        bool beside = (ioT->destX == inPlayer->xd && ioT->destY == inPlayer->yd) ||
                      isGridAdjacent(ioT->destX, ioT->destY, inPlayer->xd, inPlayer->yd);
        if (!inPlayer->inMotion && beside) {
            char *message = autoSprintf("UBABY %d %d %d %d#", mU.hooks->sendX(ioT->destX),
                                        mU.hooks->sendY(ioT->destY), h.hitClothingIndex,
                                        h.hitOtherPersonID);
            keep(message, *ioT);
            delete[] message;
            mU.action->playerActionTargetNotAdjacent = true;
            printf("UBABY with target player %d\n", h.hitOtherPersonID);
            return true;
        }
        ioT->useOnBabyLater = true;
        return false;
    }
    return false;
}

// Carries a press, or a continued hold, from raw position to action. Checks that refuse the click
// come first, then the hit test and its corrections, then the cell's contents, and last the
// special actions in order of priority. Each special case returns, so only what none of them
// claimed reaches the general handling.
void PointerInput::pointerDown(float inX, float inY) {
    storeMouse(inX, inY);
    if (*mU.showBugMessage || !mU.hooks->hasServerSocket() || mU.keys->viewMode()->vogMode) {
        return;
    }
    ClickTarget t;
    t.modClick = (mU.keys->mEKeyDown && mU.state->mEKeyEnabled) ||
                 mU.hooks->isLastMouseButtonRight();
    mU.mouseOver->mLastMouseOverID = 0;
    DeferredActionState *d = mU.deferred;
    // The old value is kept because a hold and a new press are treated differently below. The
    // frame count restarts only on a new press, so it measures the whole hold.
    bool mouseAlreadyDown = d->mouseDown;
    d->mouseDown = true;
    if (!mouseAlreadyDown) {
        d->mouseDownFrames = 0;
    }
    LiveObject *ours = mU.people->getOurLiveObject();
    if (!isReady() || ours == NULL) {
        return;
    }
    if (mU.action->playerActionPending) {
        printf("Skipping click, action pending\n");
        return;
    }
    ObjectRecord *held = heldObject(ours);
    // The player can't move with such an object, and it has no transition on bare ground (-1)
    // either, so the click could achieve nothing.
    if (held != NULL && held->speedMult == 0 && getTrans(ours->holdingID, -1) == NULL) {
        printf("Skipping click, holding 0-speed object that can't be used on ground\n");
        return;
    }
    if (ours->heldByAdultID != -1) {
        // The flag lets one JUMP go out per wiggle; further clicks are ignored until it has been
        // cleared elsewhere.
        if (!ours->babyWiggle) {
            sendNow("JUMP 0 0#");
            ours->babyWiggle = true;
            ours->babyWiggleProgress = 0;
        }
        return;
    }
    // A newborn can't walk, so a click only flips it and plays a short motion, and the server is
    // told of a jump on the spot.
    if (computeCurrentAgeNoOverride(ours) < noMoveAge) {
        printf("Skipping click, too young to move\n");
        ours->holdingFlip = !ours->holdingFlip;
        mU.hooks->addNewAnimPlayerOnly(ours, moving);
        mU.hooks->addNewAnimPlayerOnly(ours, ground);
        sendNow("JUMP 0 0#");
        return;
    }

    findClosestPathSpot(ours);
    t.hit = hitTest(inX, inY);
    bool shift = mU.hooks->isShiftKeyDown();
    bool weapon = held != NULL && held->deadlyDistance > 0;
    // Aiming help is for a fresh shift and modified click with a weapon. It stays out of the way
    // when a person was hit directly, or when the weapon has a use on the object under the mouse.
    if (!mouseAlreadyDown && t.modClick && weapon && shift && !t.hit.hitOtherPerson &&
        !(t.hit.hitAnObject && getTrans(ours->holdingID, t.hit.hitObjectID) != NULL)) {
        aimKill(inX, inY, ours, &t.hit);
        t.killMode = t.hit.hitOtherPerson;
    }
    mU.mouseOver->mCurMouseOverPerson = t.hit.hitSelf || t.hit.hitOtherPerson;

    int clickedX, clickedY;
    if (!pixelCell(inX, &clickedX) || !pixelCell(inY, &clickedY)) {
        return;
    }
    // While the button is held, whatever lies under the mouse is ignored and the bare cell is
    // used. Otherwise walking with the button down would grab or use things passed on the way.
    if (mouseAlreadyDown) {
        t.hit.hit = t.hit.hitSelf = t.hit.hitOurPlacement = false;
        t.hit.hitAnObject = t.hit.hitOtherPerson = false;
        t.hit.closestCellX = clickedX;
        t.hit.closestCellY = clickedY;
    }
    CellHighlight *h = mU.highlight;
    h->mPrevMouseOverCells.push_back(h->mCurMouseOverCell);
    h->mPrevMouseOverCellFades.push_back(h->mCurMouseOverCellFade);
    // Remembering the clicked cell keeps the hit test from lighting it again at once. The test
    // against -1 preserves the earlier value when no cell was lit.
    if (h->mCurMouseOverCell.x != -1) {
        h->mLastClickCell = h->mCurMouseOverCell;
    }
    h->mCurMouseOverCell = {-1, -1};

    t.destX = t.hit.closestCellX;
    t.destY = t.hit.closestCellY;
    GridPos m = mU.map->getMapPos(t.destX, t.destY);
    t.mapX = m.x;
    t.mapY = m.y;
    // Only a hold past the minimum time is pushed past an obstacle; a short click on a blocked
    // cell keeps its target.
    if (mouseAlreadyDown && d->mouseDownFrames > minMouseDownFrames / getGameState()->frameRateFactor &&
        getCellBlocksWalking(*mU.map, t.mapX, t.mapY)) {
        pushOutOfBlockedCell(&t, ours);
    }
    printf("clickDestX,Y = %d, %d,  mapX,Y = %d, %d, curX,Y = %d, %d\n", t.destX, t.destY,
           t.mapX, t.mapY, ours->xd, ours->yd);

    int destMapI = mU.map->getMapIndex(t.destX, t.destY);
    // With an aimed victim the cell's contents are not read, so an object lying there can't divert
    // the attack.
    if (!t.killMode && destMapI >= 0) {
        t.destID = mU.map->mMap[destMapI];
        t.floorDestID = mU.map->mMapFloors[destMapI];
        t.destObjInClickedTile = t.destID;
        ObjectRecord *o = (t.destID > 0) ? getObject(t.destID, true) : NULL;
        t.destObjInClickedTilePermanent = o != NULL && o->permanent;
        t.destNumContained = mU.map->mMapContainedStacks[destMapI].size();
        // Nothing is known of a cell not yet received, so it gets no drop marker.
        if (t.modClick && ours->holdingID != 0 &&
            (t.destID == 0 || (o != NULL && !o->permanent))) {
            h->mPrevMouseClickCells.push_back({t.mapX, t.mapY});
            h->mPrevMouseClickCellFades.push_back(1);
            h->mCurMouseOverCellFade = 0;
        }
    }
    // Cleared before the branches below, because some of them set these again for the new action.
    d->nextActionEating = false;
    nextActionDropping = false;

    if (t.hit.hitSelf) {
        ownBodyClick(t, ours);
        return;
    }
    // Hints follow only an object that was really hit; the next step covers a cell whose object
    // was missed.
    if (t.destID > 0 && t.hit.hitAnObject) {
        chooseHintTarget(t, ours);
    }
    if (t.destID > 0 && !t.hit.hitAnObject) {
        retargetAroundObject(&t, ours, clickedX, clickedY);
    }
    printf("DestID = %d\n", t.destID);
    // Contents not known, so the click ends here. It does so before the pending action is dropped,
    // which therefore survives.
    if (t.destID < 0) {
        return;
    }
    dropDeferredAction(mU.action);

    if (t.destID == 0 && t.hit.hitOtherPerson && t.modClick && weapon && shift) {
        LiveObject *victim = mU.people->getLiveObject(t.hit.hitOtherPersonID);
        // The victim is looked up again by id and must still exist, be someone else and not be in
        // anyone's arms. If not, the click goes on as an ordinary one.
        if (victim != NULL && victim != ours && victim->heldByAdultID == -1) {
            char *message = autoSprintf("KILL %d %d %d#", mU.hooks->sendX(t.destX),
                                        mU.hooks->sendY(t.destY), victim->id);
            // Sent at once with no walk first, unlike the actions stored through keep.
            sendNow(message);
            delete[] message;
            printf("KILL with direct-click target player id=%d\n", victim->id);
            ours->killMode = true;
            ours->killWithID = ours->holdingID;
            return;
        }
    }
    if (t.destID != 0 && !t.modClick && held != NULL && held->useDistance >= 2 &&
        getTrans(ours->holdingID, t.destID) != NULL) {
        double dx = t.destX - ours->xd;
        double dy = t.destY - ours->yd;
        // Measured in a straight line from the player's cell: a target 3 cells across and 4 up is
        // 5 away, so a useDistance of 5 just reaches it. Beyond that the click falls through to
        // the cases below.
        if (sqrt(dx * dx + dy * dy) <= held->useDistance) {
            char *message = autoSprintf("USE %d %d#", mU.hooks->sendX(t.destX),
                                        mU.hooks->sendY(t.destY));
            keep(message, t);
            delete[] message;
            mU.action->playerActionTargetNotAdjacent = true;
            printf("USE from a distance, src=(%d,%d), dest=(%d,%d)\n", ours->xd, ours->yd,
                   t.destX, t.destY);
            return;
        }
    }
    if (useOnOtherPerson(&t, ours)) {
        return;
    }
    // Paths read whether this click is one made on the player's behalf.
    PathTerrain terrain = mU.terrain;
    // Set on a copy, so the flag doesn't linger in the shared terrain after an automatic click.
    terrain.isAutoClick = mU.deferred->isAutoClick;
    ClickUnits units{mU.people, mU.map, terrain, mU.deferred, mU.action, &nextActionDropping,
                     mU.hooks};
    actOnClick(t, units);
}

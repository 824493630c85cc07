/*
 * Turns the text of map-related server messages into changes of the map window, the page state and
 * the home markers. Chunks are decompressed and written cell by cell, while change lines are
 * parsed one at a time and then applied with their slides, sounds, drop poses and home marker
 * updates. Both share the same cell text reader and the same receive offset, which the first chunk
 * fixes. A change caused by a person who still has pending messages is held with that person
 * rather than applied. The remaining handlers set the valley rows, land a flying person and
 * replace the list of dangerous biomes.
 */
#include "gameSource/liveWorld/messages/mapMessages.h"

#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "brassLoom/formats/zipCompress.h"
#include "brassLoom/game/gameView.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/content/animationBank.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/objectHeight.h"
#include "gameSource/content/objectQueries.h"
#include "gameSource/content/transitionBank.h"
#include "gameSource/drawing/objectHitTest.h"
#include "gameSource/liveWorld/draw/ground.h"
#include "gameSource/liveWorld/draw/speechLayer.h"
#include "gameSource/liveWorld/link/wireScanner.h"
#include "gameSource/liveWorld/messages/heldMessages.h"

namespace {

// A first chunk strictly inside this distance on both axes keeps 0,0 as the global offset; at
// 16384 itself the chunk's own position becomes the offset.
const int kFirstChunkNearCenter = 16384;
// The token widths leave out the terminator, so the buffers that use them are declared one char
// longer.
const int kObjectTextWidth = 499;
const int kBiomeNameWidth = 99;
// Objects at least this high do not get the player-placed flag when a person puts them on a cell.
const int kTallObject = 128;

// A decimal int at *ioAt (optional sign), moving past it. False when none is there or it
// does not fit an int.
bool readNumber(const char **ioAt, int *outValue) {
    const char *at = *ioAt;
    bool negative = false;
    if (*at == '-' || *at == '+') {
        negative = *at == '-';
        at++;
    }
    if (*at < '0' || *at > '9') {
        return false;
    }
    int64_t value = 0;
    while (*at >= '0' && *at <= '9') {
        value = value * 10 + (*at - '0');
        // One more than INT_MAX is let through here because "-2147483648" needs that magnitude;
        // the range check after the sign is applied still refuses +2147483648. Stopping inside the
        // loop also keeps a long run of digits from overflowing the 64-bit value.
        if (value > (int64_t)INT_MAX + 1) {
            return false;
        }
        at++;
    }
    value = negative ? -value : value;
    if (value < INT_MIN || value > INT_MAX) {
        return false;
    }
    *outValue = (int)value;
    *ioAt = at;
    return true;
}

// Reads "object,contained:sub:sub,contained" to the end of the string. "33,4:5:6,7" gives object
// 33, contained 4 and 7, and subContained {5,6} and {}. The two vectors stay parallel, so a
// contained object without subs still has an empty entry. On false the output may be half filled
// and must not be used.
bool readContents(const char **ioAt, CellContents *outContents) {
    outContents->contained.clear();
    outContents->subContained.clear();
    if (!readNumber(ioAt, &outContents->objectID)) {
        return false;
    }
    int numIDs = 0;
    while (**ioAt == ',') {
        (*ioAt)++;
        int id;
        // The limit counts contained and sub-contained ids together, so a cell cannot get round it
        // by nesting.
        if (!readNumber(ioAt, &id) || ++numIDs > kMaxContentIDs) {
            return false;
        }
        outContents->contained.push_back(id);
        outContents->subContained.emplace_back();
        while (**ioAt == ':') {
            (*ioAt)++;
            int sub;
            if (!readNumber(ioAt, &sub) || ++numIDs > kMaxContentIDs) {
                return false;
            }
            outContents->subContained.back().push_back(sub);
        }
    }
    // Leftover text after the last id makes the whole cell unreadable, rather than being dropped.
    return **ioAt == '\0';
}

// Ids of 0 or below and ids without a record give the blank usage, so callers need no check of
// their own before asking hasSound.
SoundUsage creationSoundOf(int inID) {
    ObjectRecord *o = inID > 0 ? getObject(inID) : NULL;
    return o != NULL ? o->creationSound : blankSoundUsage;
}

SoundUsage usingSoundOf(int inID) {
    ObjectRecord *o = inID > 0 ? getObject(inID) : NULL;
    return o != NULL ? o->usingSound : blankSoundUsage;
}

bool hasSound(SoundUsage inUsage) { return inUsage.numSubSounds > 0; }

// The decay of an object moves it east or west.
bool decaysSideways(int inID) {
    // The transition with actor -1 is the object's decay over time; one that moves north, south or
    // not at all does not count here.
    TransRecord *t = inID > 0 ? getTrans(-1, inID) : NULL;
    return t != NULL && (t->move == moveEast || t->move == moveWest);
}

// An id from the wire read as a person: INT_MIN, whose negation does not exist, is no one.
// An object whose making by the player takes a photo.
bool isPhotoCamera(int inID) {
    ObjectRecord *o = getObject(inID);
    return o != NULL && o->description != NULL && strstr(o->description, "+photo") != NULL;
}

// Maps the responsible field to a person id: 7 and -7 both give 7, while -1 and 0 stay as they
// are.
int personOf(int inResponsible) {
    if (inResponsible == INT_MIN) {
        return -1;
    }
    return inResponsible < -1 ? -inResponsible : inResponsible;
}

// Replaces both content stacks of a cell together. They are parallel, and a sub-stack is pushed
// even when empty so that an index means the same slot in both.
void writeContents(MapWindow *ioMap, int inMapI, const CellContents &inContents) {
    ioMap->mMapContainedStacks[inMapI].deleteAll();
    ioMap->mMapSubContainedStacks[inMapI].deleteAll();
    for (size_t i = 0; i < inContents.contained.size(); i++) {
        ioMap->mMapContainedStacks[inMapI].push_back(inContents.contained[i]);
        SimpleVector<int> sub;
        for (int id : inContents.subContained[i]) {
            sub.push_back(id);
        }
        ioMap->mMapSubContainedStacks[inMapI].push_back(sub);
    }
}

// Takes the header as it came off the wire, before any offset is applied to it. Once set, the
// offset is kept for later chunks, since a change would shift them against cells already stored.
void setFirstChunkOffset(MapWindow *ioMap, const MapChunkHeader &inHeader) {
    if (ioMap->mMapGlobalOffsetSet) {
        return;
    }
    if (inHeader.x > -kFirstChunkNearCenter && inHeader.x < kFirstChunkNearCenter &&
        inHeader.y > -kFirstChunkNearCenter && inHeader.y < kFirstChunkNearCenter) {
        printf("First chunk isn't too far from center, using 0,0 as our global offset\n");
        ioMap->mMapGlobalOffset = {0, 0};
    }
    else {
        printf("Using this first chunk center as our global offset:  %d, %d\n", inHeader.x,
               inHeader.y);
        ioMap->mMapGlobalOffset = {inHeader.x, inHeader.y};
    }
    ioMap->mMapGlobalOffsetSet = true;
}

// Writes the chunk's tokens when there are exactly sizeX x sizeY of them.
void applyChunkText(MapWindow *ioMap, const unsigned char *inText, int inLength, int inX, int inY,
                    int inSizeX, int inSizeY) {
    // The first pass only counts tokens, so a chunk of the wrong size leaves the map untouched
    // instead of half written. The product is taken in 64 bits because two int sizes can overflow
    // an int. NUL bytes separate tokens just as white space does.
    int64_t expected = (int64_t)inSizeX * (int64_t)inSizeY;
    int64_t count = 0;
    for (int i = 0; i < inLength;) {
        while (i < inLength && (inText[i] == '\0' || isWireSpace((char)inText[i]))) {
            i++;
        }
        if (i >= inLength) {
            break;
        }
        count++;
        while (i < inLength && inText[i] != '\0' && !isWireSpace((char)inText[i])) {
            i++;
        }
    }
    if (count != expected) {
        printf("Map chunk has %lld tokens, not %lld: no cell written\n", (long long)count,
               (long long)expected);
        return;
    }
    bool badTokenLogged = false;
    int64_t index = 0;
    MapCellToken cell;
    for (int i = 0; i < inLength;) {
        while (i < inLength && (inText[i] == '\0' || isWireSpace((char)inText[i]))) {
            i++;
        }
        if (i >= inLength) {
            break;
        }
        int start = i;
        while (i < inLength && inText[i] != '\0' && !isWireSpace((char)inText[i])) {
            i++;
        }
        // The index moves on before any skip below, so a token that is outside the window or does
        // not read never shifts the cells after it.
        int64_t tokenIndex = index++;
        // Tokens run along x first, then y: with a width of 32, token 33 lands at inX + 1, inY +
        // 1. Reaching this point means at least one token matched the expected count, so inSizeX
        // is not zero.
        int mapI = ioMap->getMapIndex(inX + (int)(tokenIndex % inSizeX),
                                      inY + (int)(tokenIndex / inSizeX));
        if (mapI < 0) {
            continue;
        }
        std::string token((const char *)inText + start, (size_t)(i - start));
        if (!parseMapCellToken(token.c_str(), &cell)) {
            if (!badTokenLogged) {
                printf("Map chunk token %lld does not read: its cell stays\n",
                       (long long)tokenIndex);
                badTokenLogged = true;
            }
            continue;
        }
        ioMap->mMapBiomes[mapI] = cell.biome;
        ioMap->mMapFloors[mapI] = cell.floorID;
        // The player-placed flag belongs to the object that was there, so it survives a chunk that
        // resends the same id and is dropped when the id differs. The test has to come before the
        // id is overwritten.
        if (ioMap->mMap[mapI] != cell.object.objectID) {
            ioMap->mMapPlayerPlacedFlags[mapI] = false;
        }
        ioMap->mMap[mapI] = cell.object.objectID;
        writeContents(ioMap, mapI, cell.object);
    }
}

// Scans the whole window for the marker object nearest to the chunk center and adds it as a home
// location. Nothing is added when none is close enough.
void findStartingHomeMarker(MapWindow *ioMap, HomeMarkers *ioMarkers, int inCenterX,
                            int inCenterY) {
    printf("Map center = %d,%d\n", inCenterX, inCenterY);
    int64_t bestDistance = -1;
    int bestX = 0;
    int bestY = 0;
    int d = ioMap->mMapD;
    for (int mapY = 0; mapY < d; mapY++) {
        for (int mapX = 0; mapX < d; mapX++) {
            int id = ioMap->mMap[mapY * d + mapX];
            ObjectRecord *o = id >= 1 ? getObject(id) : NULL;
            if (o == NULL || !o->homeMarker) {
                continue;
            }
            // Reverses the window layout: cell d / 2 lies at the map offset, so with d = 64 and
            // offset 100, mapX 30 is world x 98.
            int x = mapX - d / 2 + ioMap->mMapOffsetX;
            int y = mapY - d / 2 + ioMap->mMapOffsetY;
            int64_t dx = (int64_t)x - inCenterX;
            int64_t dy = (int64_t)y - inCenterY;
            int64_t distance = dx * dx + dy * dy;
            // The distance is squared, so 256 means less than 16 cells away in a straight line. On
            // a tie the marker scanned first stays.
            if (distance < 256 && (bestDistance < 0 || distance < bestDistance)) {
                bestDistance = distance;
                bestX = x;
                bestY = y;
            }
        }
    }
    if (bestDistance >= 0) {
        printf("Found starting home marker at %d,%d\n", bestX, bestY);
        ioMarkers->addHomeLocation(bestX, bestY);
    }
}

// After the player set down or took up a home marker: markers on received cells within 7
// cells that no longer hold a marker object point at nothing and go.
void removeStaleHomeLocations(MapWindow *inMap, HomeMarkers *ioMarkers, int inX, int inY) {
    // Covers a square of 15 by 15 cells around the given one, corners included.
    const int reach = 7;
    for (int y = inY - reach; y <= inY + reach; y++) {
        for (int x = inX - reach; x <= inX + reach; x++) {
            int mapI = inMap->getMapIndex(x, y);
            int id = mapI >= 0 ? inMap->mMap[mapI] : -1;
            // A negative id covers both cells outside the window and cells with no known content;
            // their markers stay, because nothing is known against them. Id 0 is a known empty
            // cell, so its marker goes.
            if (id < 0) {
                continue;
            }
            ObjectRecord *o = id > 0 ? getObject(id) : NULL;
            if (o == NULL || !o->homeMarker) {
                ioMarkers->removeHomeLocation(x, y);
            }
        }
    }
}

// The sound of a one-slot change of a container's contents made by a person.
void playContentChangeSound(const LiveWorldContext &inContext, SimpleVector<int> &inOld,
                            SimpleVector<int> &inNew, int inActorID, doublePair inCell) {
    // Indexes both lists by the size of the old one, so the caller must pass lists of equal size.
    // With old {30,31} and new {30,32} one slot differs, giving o = 31 and n = 32.
    int numDiffer = 0;
    int o = 0;
    int n = 0;
    for (int i = 0; i < inOld.size(); i++) {
        if (inOld.getElementDirect(i) != inNew.getElementDirect(i)) {
            numDiffer++;
            o = inOld.getElementDirect(i);
            n = inNew.getElementDirect(i);
        }
    }
    LiveObject *actor = inContext.people->getGameObject(inActorID);
    // With more than one changed slot there is no single change to voice. An actor now holding the
    // old item has taken it out, which makes no sound here.
    if (numDiffer != 1 || actor == NULL || actor->holdingID == o) {
        return;
    }
    if (shouldCreationSoundPlay(o, n) && hasSound(creationSoundOf(n))) {
        inContext.sound->playSoundAtCell(creationSoundOf(n), inCell);
        return;
    }
    // Without a creation sound, the new item's using sound may still play, but only for an
    // empty-handed actor and two use variants of the same object.
    if (actor->holdingID != 0 || !bothSameUseParent(o, n) || !hasSound(usingSoundOf(n))) {
        return;
    }
    ObjectRecord *oldRecord = getObject(o);
    ObjectRecord *newRecord = getObject(n);
    if (oldRecord == NULL || newRecord == NULL) {
        return;
    }
    // Only a step to the parent object or to a higher use index sounds; a step down in uses stays
    // silent.
    if (getObjectParent(o) == n || oldRecord->thisUseDummyIndex < newRecord->thisUseDummyIndex) {
        inContext.sound->playSoundAtCell(usingSoundOf(n), inCell);
    }
}

// Looks up a slide by the cell it is heading for, not the one it came from. Returns the index of
// the first match, or -1.
int findSlideBoundFor(SlidingObjects *inSliding, int inX, int inY) {
    for (int i = 0; i < inSliding->size(); i++) {
        GridPos p = inSliding->mMapExtraMovingObjectsDestWorldPos.getElementDirect(i);
        if (p.x == inX && p.y == inY) {
            return i;
        }
    }
    return -1;
}

// Step 4 of a map change: the slide onto the cell. Returns the old id for the rest of the
// line (the source when the cell was empty).
int startSlide(const LiveWorldContext &inContext, const MapChangeLine &inLine, int inX, int inY,
               int inMapI, int inOld) {
    MapWindow *map = inContext.map;
    SlidingObjects *sliding = inContext.sliding;
    int oldX = inLine.oldX;
    int oldY = inLine.oldY;
    // The distances are taken in 64 bits so that far apart ints cannot overflow. When the source
    // is refused, the old id goes back unchanged and the line carries on without a slide.
    if (!inContext.applyReceiveOffset(&oldX, &oldY) || llabs((int64_t)oldX - inX) > kMaxSlideCells ||
        llabs((int64_t)oldY - inY) > kMaxSlideCells) {
        return inOld;
    }
    // A slide still heading for the source cell is ended before that cell is read, so the object
    // that now moves on is looked up after its earlier move has been settled.
    int bound = findSlideBoundFor(sliding, oldX, oldY);
    if (bound >= 0) {
        sliding->endExtraObjectMove(bound, map);
    }
    int oldMapI = map->getMapIndex(oldX, oldY);
    int source = oldMapI >= 0 ? map->mMap[oldMapI] : 0;
    if (source > 0) {
        // A source whose decay moves it changes into the decay's target as it goes, so that target
        // is the id to show in motion.
        TransRecord *decay = getTrans(-1, source);
        if (decay != NULL && decay->move != 0) {
            source = decay->newTarget;
        }
    }
    // When the mover has a transition with the object already on the cell, the line's new object
    // is the result of their meeting. The old object is then kept on view while the mover is still
    // on its way.
    bool keepOld = inOld >= 1 && source > 0 && getTrans(source, inOld) != NULL;
    ExtraMapObject oldSnapshot;
    if (keepOld) {
        // Taken before the source's animation state is copied over the cell. The cell already
        // holds the new id by now, which is why the old one is put back into the snapshot by hand.
        oldSnapshot = map->copyFromMap(inMapI);
        oldSnapshot.objectID = inOld;
    }
    map->mMapMoveSpeeds[inMapI] = inLine.speed;
    doublePair startOffset = {0, 0};
    bool sideways = false;
    if (oldMapI >= 0) {
        startOffset = map->mMapMoveOffsets[oldMapI];
        map->mMapAnimationFrameCount[inMapI] = map->mMapAnimationFrameCount[oldMapI];
        map->mMapAnimationLastFrameCount[inMapI] = map->mMapAnimationLastFrameCount[oldMapI];
        map->mMapCurAnimType[inMapI] = map->mMapCurAnimType[oldMapI];
        map->mMapLastAnimType[inMapI] = map->mMapLastAnimType[oldMapI];
        map->mMapLastAnimFade[inMapI] = map->mMapLastAnimFade[oldMapI];
        // A source that was at rest starts a full fade from its current animation into moving. One
        // already fading or already moving keeps the state just copied, so the motion does not
        // jump.
        if (map->mMapLastAnimFade[inMapI] == 0 && map->mMapCurAnimType[inMapI] != moving) {
            map->mMapLastAnimType[inMapI] = map->mMapCurAnimType[inMapI];
            map->mMapCurAnimType[inMapI] = moving;
            map->mMapLastAnimFade[inMapI] = 1;
            if (map->mMapAnimationFrozenRotFrameCountUsed[inMapI]) {
                map->mMapAnimationFrameCount[inMapI] =
                    map->mMapAnimationFrozenRotFrameCount[oldMapI];
            }
        }
        sideways = decaysSideways(map->mMap[oldMapI]);
    }
    // Keeps the object where it is drawn now, including what was left of an earlier move. From x
    // 10 with offset 0.25 to x 12 gives 10.25 - 12 = -1.75, and the object starts that far west of
    // its new cell.
    map->mMapMoveOffsets[inMapI] = {oldX + startOffset.x - inX, oldY + startOffset.y - inY};
    // Objects that decay east or west are shown unflipped whichever way they go. Others face their
    // direction of travel, and a purely vertical move keeps the flip as it was.
    if (sideways) {
        map->mMapTileFlips[inMapI] = false;
    }
    else if (inX > oldX) {
        map->mMapTileFlips[inMapI] = false;
    }
    else if (inX < oldX) {
        map->mMapTileFlips[inMapI] = true;
    }
    if (keepOld) {
        ExtraMapObject moving = map->copyFromMap(inMapI);
        moving.objectID = source;
        // The list has a fixed limit, so the slide at index 0 is finished early to make room.
        if (sliding->size() >= kMaxSlidingObjects) {
            sliding->endExtraObjectMove(0, map);
        }
        // The mover travels outside the map grid, carrying the id that the cell is to get when it
        // arrives.
        sliding->addExtraObjectMove(moving, {inX, inY}, inLine.object.objectID);
        // The old object goes back into the cell, so the caller, which reads the cell again at its
        // end, finds no change and skips the placement step.
        map->putInMap(inMapI, &oldSnapshot);
    }
    // For an empty target cell the mover itself counts as the old object. If 100 decays into 101
    // while moving and the line brings 101, old and new are equal, so no creation sound plays and
    // no new placement is made.
    if (inOld == 0 && source != 0) {
        return source;
    }
    return inOld;
}

// Step 13: the object that has just come to the cell.
void placeNewObject(const LiveWorldContext &inContext, const MapChangeLine &inLine, int inX,
                    int inY, int inMapI, int inOld) {
    // Sets the animation, drop pose, flip and player-placed flag for an object whose id differs
    // from what the cell held. The caller has already written the id and contents, and passes the
    // old id only to tell an empty cell from a replaced object.
    MapWindow *map = inContext.map;
    int id = map->mMap[inMapI];
    ObjectRecord *record = getObject(id);
    bool permanent = record != NULL && record->permanent;
    int responsible = inLine.responsiblePlayerID == INT_MIN ? -1 : inLine.responsiblePlayerID;
    printf("New placement, responsible=%d\n", responsible);
    if (inLine.speed != 0) {
        map->mMapLastAnimType[inMapI] = map->mMapCurAnimType[inMapI];
        map->mMapCurAnimType[inMapI] = moving;
        if (map->mMapLastAnimType[inMapI] != moving) {
            map->mMapLastAnimFade[inMapI] = 1;
        }
    }
    else {
        // A resting object starts its animation at frame 0 on a cell that was empty, or when its
        // ground animation demands it. Otherwise it carries on from the replaced object's frame
        // count, so a change of state does not jerk.
        AnimationRecord *groundAnim = getAnimation(id, ground);
        if ((inOld != 0 && groundAnim != NULL && groundAnim->forceZeroStart) || inOld == 0) {
            map->mMapAnimationFrameCount[inMapI] = 0;
            map->mMapAnimationLastFrameCount[inMapI] = 0;
        }
        map->mMapCurAnimType[inMapI] = ground;
        map->mMapLastAnimType[inMapI] = ground;
        map->mMapLastAnimFade[inMapI] = 0;
        map->mMapAnimationFrozenRotFrameCount[inMapI] = 0;
    }
    // Both signs of a person count as placing, while -1 and 0 leave the flag as it was.
    if (responsible != -1 && responsible != 0) {
        map->mMapPlayerPlacedFlags[inMapI] = getObjectHeight(id) < kTallObject;
    }
    // Only a positive id means that the person set the object down; a negative one means they
    // acted on the cell, and that case is handled at the end.
    LiveObject *dropper = responsible > 0 ? inContext.people->getGameObject(responsible) : NULL;
    // An on-screen dropper's held pose is handed over to the cell, so the object blends from the
    // hand to the ground instead of appearing there.
    if (dropper != NULL && dropper->onScreen) {
        map->mMapLastAnimType[inMapI] = held;
        map->mMapLastAnimFade[inMapI] = 1;
        map->mMapAnimationFrozenRotFrameCount[inMapI] = dropper->heldFrozenRotFrameCount;
        // A held object caught in the middle of a fade passes on both of its animations and the
        // fade reached. Otherwise the hand's current animation becomes the one to fade out from,
        // with its frame count as the last frame count.
        if (dropper->lastHeldAnimFade != 0) {
            map->mMapCurAnimType[inMapI] = dropper->curHeldAnim;
            map->mMapLastAnimType[inMapI] = dropper->lastHeldAnim;
            map->mMapAnimationFrameCount[inMapI] = dropper->heldAnimationFrameCount;
            map->mMapAnimationLastFrameCount[inMapI] = dropper->lastHeldAnimationFrameCount;
            map->mMapLastAnimFade[inMapI] = dropper->lastHeldAnimFade;
        }
        else {
            map->mMapAnimationLastFrameCount[inMapI] = dropper->heldAnimationFrameCount;
            map->mMapLastAnimType[inMapI] = dropper->curHeldAnim;
        }
        // The offset runs from the cell to the hand: a hand at x 4.5 and a cell at x 5 give -0.5,
        // where the drop starts.
        map->mMapDropOffsets[inMapI] = {dropper->heldObjectPos.x - inX,
                                        dropper->heldObjectPos.y - inY};
        map->mMapDropRot[inMapI] = dropper->heldObjectRot;
        map->mMapDropSounds[inMapI] = usingSoundOf(dropper->displayID);
        map->mMapTileFlips[inMapI] = dropper->holdingFlip;
        // With the cell empty before and the person still holding something, the object did not
        // leave the hand, so the drop offset, rotation and sound set above are taken back.
        if (dropper->holdingID != 0 && inOld == 0) {
            map->mMapDropOffsets[inMapI] = {0, 0};
            map->mMapDropRot[inMapI] = 0;
            map->mMapDropSounds[inMapI] = blankSoundUsage;
            if (permanent) {
                map->mMapTileFlips[inMapI] = false;
            }
        }
        // Turns the person towards the cell they dropped on; in the same column they keep their
        // facing. This comes after the object has copied the flip, so the object keeps the earlier
        // one.
        if (dropper->xServer < inX) {
            dropper->holdingFlip = false;
        }
        else if (dropper->xServer > inX) {
            dropper->holdingFlip = true;
        }
        return;
    }
    AnimationRecord *groundAnim = getAnimation(id, ground);
    // A random phase keeps objects of the same kind from moving in step. Both frame counts get the
    // same value so that they agree.
    if (groundAnim != NULL && groundAnim->randomStartPhase) {
        int phase = inContext.state->randSource.getRandomBoundedInt(0, 10000);
        map->mMapAnimationFrameCount[inMapI] = phase;
        map->mMapAnimationLastFrameCount[inMapI] = phase;
    }
    map->mMapDropOffsets[inMapI] = {0, 0};
    map->mMapDropRot[inMapI] = 0;
    map->mMapDropSounds[inMapI] = blankSoundUsage;
    // A dropper who is off screen gives no drop motion, but the object still takes over their
    // facing.
    if (dropper != NULL) {
        map->mMapTileFlips[inMapI] = dropper->holdingFlip;
    }
    else if (responsible < -1 && inOld == 0 && !permanent) {
        LiveObject *actor = inContext.people->getGameObject(personOf(responsible));
        if (actor != NULL) {
            map->mMapTileFlips[inMapI] = actor->holdingFlip;
        }
    }
}

// Applies one parsed line to its cell. The old object, floor and contained count are read before
// they are overwritten, because the later steps compare against them. The slide must follow the
// write of the new id and precede the sound and placement steps, since it can change what counts
// as the old object.
void applyMapChangeLine(const LiveWorldContext &inContext, const MapChangeLine &inLine,
                        const char *inText) {
    MapWindow *map = inContext.map;
    int x = inLine.x;
    int y = inLine.y;
    if (!inContext.applyReceiveOffset(&x, &y)) {
        return;
    }
    int mapI = map->getMapIndex(x, y);
    if (mapI < 0) {
        return;
    }
    doublePair cell = {(double)x, (double)y};
    int oldFloor = map->mMapFloors[mapI];
    map->mMapFloors[mapI] = inLine.floorID;
    int old = map->mMap[mapI];
    int oldContainedCount = map->mMapContainedStacks[mapI].size();
    // Here -1 means no person, a positive id someone who set the object down, and an id below -1
    // someone who acted on the cell, so -7 is an act of person 7.
    int responsible = inLine.responsiblePlayerID == INT_MIN ? -1 : inLine.responsiblePlayerID;
    if (responsible != -1) {
        LiveObject *r = inContext.people->getGameObject(personOf(responsible));
        // The change must not show before the person's own earlier messages have been played, so
        // the raw text is stored to be handled with them. Returning here leaves the cell's object
        // and contents as they were.
        if (r != NULL && !r->pendingReceivedMessages.empty()) {
            printf("Holding MX message caused by %d until later, %d other messages pending for "
                   "them\n", r->id, (int)r->pendingReceivedMessages.size());
            holdMessageWithPerson(inContext, r, "MX", inText);
            return;
        }
    }
    int newID = inLine.object.objectID;
    if (!inLine.object.contained.empty()) {
        map->mMap[mapI] = newID;
        // Only a container that stays the same and in place, acted on by a person, can have a
        // content change sound. The old contents are copied first, because writeContents clears
        // them.
        bool compare = inLine.speed == 0 && old == newID && responsible < -1;
        SimpleVector<int> oldContained;
        if (compare) {
            oldContained = map->mMapContainedStacks[mapI];
        }
        writeContents(map, mapI, inLine.object);
        if (compare && oldContained.size() == map->mMapContainedStacks[mapI].size()) {
            playContentChangeSound(inContext, oldContained, map->mMapContainedStacks[mapI],
                                   personOf(responsible), cell);
        }
    }
    else {
        map->mMap[mapI] = newID;
        map->mMapContainedStacks[mapI].deleteAll();
        map->mMapSubContainedStacks[mapI].deleteAll();
    }
    if (inLine.speed > 0 && inLine.hasOldPos) {
        old = startSlide(inContext, inLine, x, y, mapI, old);
    }
    // This also covers changes without a slide, where startSlide had no chance to set the flip.
    if (decaysSideways(newID)) {
        map->mMapTileFlips[mapI] = false;
    }
    if (inLine.floorID >= 1 && inLine.floorID != oldFloor) {
        inContext.sound->playSoundAtCell(creationSoundOf(inLine.floorID), cell);
    }
    // Only the player's own use (minus its id; before the player is known, nobody's).
    int ourID = inContext.people->ourID;
    if (inContext.photo != NULL && ourID > 0 && responsible == -ourID && old >= 1 &&
        newID >= 1 && old != newID && isPhotoCamera(newID)) {
        inContext.photo->start(GridPos{x, y}, map->mMapTileFlips[mapI]);
    }
    // The same container now holds more and the person's hand is empty, so they put something in.
    // The container's own using sound is preferred, with the person's as the fallback.
    if (old >= 1 && old == newID && map->mMapContainedStacks[mapI].size() > oldContainedCount &&
        responsible > 0) {
        LiveObject *r = inContext.people->getGameObject(responsible);
        if (r != NULL && r->holdingID == 0) {
            SoundUsage s = usingSoundOf(old);
            inContext.sound->playSoundAtCell(hasSound(s) ? s : usingSoundOf(r->displayID), cell);
        }
    }
    if (responsible == -1) {
        map->mMapPlayerPlacedFlags[mapI] = false;
    }
    // Only the player's own acts, set down or used, change the home markers. A new marker object
    // adds its cell; otherwise an old one that has gone removes it. Either way the surroundings
    // are then swept for markers without an object.
    if (responsible != -1 && (old != 0 || newID != 0) &&
        personOf(responsible) == inContext.people->ourID) {
        ObjectRecord *n = newID >= 1 ? getObject(newID) : NULL;
        ObjectRecord *o = old >= 1 ? getObject(old) : NULL;
        if (n != NULL && n->homeMarker) {
            inContext.homeMarkers->addHomeLocation(x, y);
            removeStaleHomeLocations(map, inContext.homeMarkers, x, y);
        }
        else if (o != NULL && o->homeMarker) {
            inContext.homeMarkers->removeHomeLocation(x, y);
            removeStaleHomeLocations(map, inContext.homeMarkers, x, y);
        }
    }
    // Objects set down from the hand are left out here, since their sound comes with the drop. The
    // old object's decay sound is only for changes without a person.
    if (old != newID && newID != 0 && responsible < 0) {
        if (old >= 1 && responsible == -1) {
            ObjectRecord *o = getObject(old);
            if (o != NULL) {
                inContext.sound->playSoundAtCell(o->decaySound, cell);
            }
        }
        if (hasSound(creationSoundOf(newID))) {
            // What the new object counts as coming from, for its creation sound only.
            int ancestor = old;
            // An object made on an empty cell is compared with what its maker holds. When a known
            // transition leads from the held object to the new one, that transition's actor stands
            // in for it. Without a maker in view or with nothing held, the ancestor stays 0.
            if (ancestor == 0 && responsible < -1) {
                LiveObject *actor = inContext.people->getGameObject(personOf(responsible));
                ancestor = actor != NULL && actor->holdingID > 0 ? actor->holdingID : 0;
                if (ancestor >= 1) {
                    TransRecord *t = getTransProducing(ancestor, newID);
                    if (t != NULL) {
                        ancestor = t->actor;
                    }
                }
            }
            if (shouldCreationSoundPlay(ancestor, newID)) {
                inContext.sound->playSoundAtCell(creationSoundOf(newID), cell);
            }
        }
    }
    // Read again rather than taken from the line, because a slide may have put the old object back
    // into the cell.
    int now = map->mMap[mapI];
    ObjectRecord *nowRecord = now > 0 ? getObject(now) : NULL;
    if (nowRecord != NULL && nowRecord->permanent && nowRecord->blocksWalking) {
        map->mMapTileFlips[mapI] = false;
    }
    if (now != old && now != 0) {
        placeNewObject(inContext, inLine, x, y, mapI, old);
    }
}

// The chunk of the toured cell moves the view onto it and the tour on.
void advanceTour(const LiveWorldContext &inContext, int inCenterX, int inCenterY) {
    // Does nothing without a running tour or without a hook to move the view; viewX and viewY are
    // used only after advanceMapPull has returned true.
    double viewX, viewY;
    if (inContext.mapPull != NULL &&
        advanceMapPull(inContext.mapPull, inCenterX, inCenterY, &viewX, &viewY) &&
        inContext.noticeHooks.setViewCenter) {
        inContext.noticeHooks.setViewCenter(viewX, viewY);
    }
}

// Calls inLineHandler with each line after the first.
template <class Handler>
void forEachLine(const char *inMessage, Handler inLineHandler) {
    // The first line is the message tag, so a message without a line break yields no calls. Each
    // line is copied into its own string, which gives the parsers a terminator; blank lines and a
    // lone "#" are skipped.
    const char *line = strchr(inMessage, '\n');
    while (line != NULL) {
        line++;
        const char *end = strchr(line, '\n');
        std::string text = end != NULL ? std::string(line, (size_t)(end - line)) : std::string(line);
        line = end;
        if (!text.empty() && text != "#") {
            inLineHandler(text);
        }
    }
}

}  // namespace

bool parseCellContents(const char *inText, CellContents *outContents) {
    const char *at = inText;
    return readContents(&at, outContents);
}

// Reads "biome:floor:object", where the object part has the form readContents takes: "4:0:33,50"
// is biome 4, no floor, and object 33 containing 50. On false the token may be partly filled.
bool parseMapCellToken(const char *inToken, MapCellToken *outToken) {
    const char *at = inToken;
    if (!readNumber(&at, &outToken->biome) || *at++ != ':' ||
        !readNumber(&at, &outToken->floorID) || *at++ != ':') {
        return false;
    }
    return readContents(&at, &outToken->object);
}

// A line has five values, x y floor object responsible, or eight with oldX oldY speed added. "10
// 12 0 33 -1 9 12 2.5" brings object 33 to 10,12 from 9,12 at speed 2.5. Fields may already be
// written when it returns false, so callers must drop the line.
bool parseMapChangeLine(const char *inLine, MapChangeLine *outLine) {
    WireScanner scan(inLine);
    char objectText[kObjectTextWidth + 1];
    char speedText[64];
    bool five = scan.readInt(&outLine->x, INT_MIN, INT_MAX) &&
                scan.readInt(&outLine->y, INT_MIN, INT_MAX) &&
                scan.readInt(&outLine->floorID, INT_MIN, INT_MAX) &&
                scan.readToken(objectText, kObjectTextWidth) &&
                scan.readInt(&outLine->responsiblePlayerID, INT_MIN, INT_MAX);
    if (!five) {
        printf("MX line refused: fewer than 5 values\n");
        return false;
    }
    if (!parseCellContents(objectText, &outLine->object)) {
        printf("MX line refused: object text does not read\n");
        return false;
    }
    outLine->hasOldPos = false;
    outLine->speed = 0;
    if (scan.atEnd()) {
        return true;
    }
    if (!(scan.readInt(&outLine->oldX, INT_MIN, INT_MAX) &&
          scan.readInt(&outLine->oldY, INT_MIN, INT_MAX) && scan.readToken(speedText, 63))) {
        printf("MX line refused: neither 5 nor 8 values\n");
        return false;
    }
    char *end = NULL;
    double speed = strtod(speedText, &end);
    // Text that is no number refuses the line, whereas a number that is zero, negative or not
    // finite is accepted as speed 0. The caller then applies the change without a slide, although
    // hasOldPos is set.
    if (end == speedText) {
        printf("MX line refused: its speed does not read\n");
        return false;
    }
    outLine->hasOldPos = true;
    // A slide needs a speed it can end at.
    outLine->speed = (isfinite(speed) && speed > 0) ? speed : 0;
    return true;
}

// Decides whether the change from one id to another counts as a creation that should be heard. An
// old id of 0 means that it came from nothing, which skips the checks on the old object.
bool shouldCreationSoundPlay(int inOldID, int inNewID) {
    if (inOldID == inNewID) {
        return false;
    }
    ObjectRecord *newObj = inNewID > 0 ? getObject(inNewID) : NULL;
    if (newObj == NULL || newObj->creationSound.numSubSounds == 0) {
        return false;
    }
    ObjectRecord *oldObj = inOldID > 0 ? getObject(inOldID) : NULL;
    if (oldObj != NULL) {
        // Use variants of one object are the same thing with a different number of uses left. With
        // parent 200 and variants 201 and 202, the changes 201 to 202, 201 to 200 and 200 to 201
        // are all silent.
        bool bothDummies = oldObj->isUseDummy && newObj->isUseDummy &&
                           oldObj->useDummyParent == newObj->useDummyParent;
        bool oldOfNew = newObj->numUses > 1 && oldObj->isUseDummy &&
                        oldObj->useDummyParent == inNewID;
        bool newOfOld = oldObj->numUses > 1 && newObj->isUseDummy &&
                        newObj->useDummyParent == inOldID;
        if (bothDummies || oldOfNew || newOfOld) {
            return false;
        }
    }
    // For objects that sound only at their first making, an old object whose sprites are all part
    // of the new one counts as an earlier stage of it, so the sound has already had its turn.
    if (newObj->creationSoundInitialOnly && inOldID > 0 && isSpriteSubset(inOldID, inNewID)) {
        return false;
    }
    return true;
}

// Order matters here: the global offset is fixed, then the payload taken, the header position
// converted, the window recentered and only then the cells written. The payload is not freed here;
// only the decompressed text is.
void handleMapChunk(const LiveWorldContext &inContext, const char *inMessage) {
    MapWindow *map = inContext.map;
    int payloadLength = 0;
    MapChunkHeader h;
    if (!parseMapChunkHeader(inMessage, &h)) {
        printf("Map chunk refused: its header does not read\n");
        // The payload is taken even though it is of no use, so that it is not left waiting when
        // the next chunk comes.
        inContext.link->takeMapChunkPayload(&payloadLength);
        return;
    }
    printf("Got map chunk with bin size %d, compressed size %d\n", h.binarySize, h.compressedSize);
    setFirstChunkOffset(map, h);
    const unsigned char *payload = inContext.link->takeMapChunkPayload(&payloadLength);
    if (!inContext.applyReceiveOffset(&h.x, &h.y)) {
        printf("Map chunk refused: too far off\n");
        return;
    }
    // Recentering comes before the cells are written, because cells outside the window are
    // skipped.
    map->recenterForChunk(h.x, h.y, h.sizeX, h.sizeY);
    unsigned char *text = NULL;
    if (payload != NULL && payloadLength == h.compressedSize) {
        text = zipDecompress(payload, payloadLength, h.binarySize);
    }
    if (text == NULL) {
        printf("Decompressing chunk failed\n");
        // A chunk that cannot be unpacked still moves the tour on; otherwise the tour would wait
        // at this cell.
        advanceTour(inContext, h.x + h.sizeX / 2, h.y + h.sizeY / 2);
        return;
    }
    applyChunkText(map, text, h.binarySize, h.x, h.y, h.sizeX, h.sizeY);
    delete [] text;
    int *firstBits = &inContext.state->mFirstServerMessagesReceived;
    // The low bit tells whether a chunk has come since the start or the last flight. The marker
    // search runs while it is clear, after the cells are in place, and the bit is set afterwards
    // so that later chunks do not search again.
    if ((*firstBits & 1) == 0) {
        findStartingHomeMarker(map, inContext.homeMarkers, h.x + h.sizeX / 2, h.y + h.sizeY / 2);
    }
    *firstBits |= 1;
    advanceTour(inContext, h.x + h.sizeX / 2, h.y + h.sizeY / 2);
}

void handleMapChange(const LiveWorldContext &inContext, const char *inMessage) {
    // Lines stand alone: one that is refused does not stop those after it. The raw text goes along
    // because a held change is stored as text and not as the parsed line.
    forEachLine(inMessage, [&](const std::string &inText) {
        MapChangeLine line;
        if (parseMapChangeLine(inText.c_str(), &line)) {
            applyMapChangeLine(inContext, line, inText.c_str());
        }
    });
}

void handleValleySpacing(const char *inMessage) {
    WireScanner scan(inMessage);
    int spacing, offset;
    // Both values must read before the rows are changed, so a damaged message leaves the current
    // spacing in force.
    if (scan.literal("VS\n") && scan.readInt(&spacing, INT_MIN, INT_MAX) &&
        scan.readInt(&offset, INT_MIN, INT_MAX)) {
        setValleyRows(spacing, offset);
    }
}

// Puts a person at the flight's destination at once, with no walk there. For anyone but the player
// that is all; for the player the page also goes back to its first loading state.
void handleFlightDest(const LiveWorldContext &inContext, const char *inMessage) {
    WireScanner scan(inMessage);
    int id, x, y;
    if (!(scan.literal("FD\n") && scan.readInt(&id, INT_MIN, INT_MAX) &&
          scan.readInt(&x, INT_MIN, INT_MAX) && scan.readInt(&y, INT_MIN, INT_MAX))) {
        return;
    }
    if (!inContext.applyReceiveOffset(&x, &y)) {
        printf("FD refused: cell too far off\n");
        return;
    }
    LiveObject *o = inContext.people->getGameObject(id);
    if (o == NULL) {
        return;
    }
    // Target, server and drawn positions are all set to the same cell, and the path is emptied. If
    // one were left behind, the person would still have a way to go from the old place.
    o->xd = x;
    o->yd = y;
    o->xServer = x;
    o->yServer = y;
    o->currentPos = {(double)x, (double)y};
    o->currentSpeed = 0;
    o->currentGridSpeed = 0;
    o->destTruncated = false;
    o->currentMoveDirection = {0, 0};
    setPathToDest(o, NULL, 0);
    o->inMotion = false;
    if (id != inContext.people->ourID) {
        return;
    }
    // The view works in pixels at 128 to a cell, so cell 10 is at 1280.
    setViewCenterPosition((float)(x * 128.0), (float)(y * 128.0));
    PageState *state = inContext.state;
    // The value 2 leaves the low bit clear, so the next chunk, at the landing place, searches for
    // a starting home marker again. The old markers are cleared below so that they do not mix with
    // it.
    state->mFirstServerMessagesReceived = 2;
    state->mStartedLoadingFirstObjectSet = false;
    state->mDoneLoadingFirstObjectSet = false;
    state->mFirstObjectSetLoadingProgress = 0;
    state->mPlayerInFlight = true;
    inContext.homeMarkers->clearHomePosStack();
}

// Each message replaces the whole list, so one without lines empties it. The two lists must keep
// the same length, which is why an entry is added only once both its number and its name have been
// read.
void handleBadBiomes(MapMessageState *ioState, const char *inMessage) {
    ioState->mBadBiomeIndices.deleteAll();
    ioState->mBadBiomeNames.clear();
    forEachLine(inMessage, [&](const std::string &inText) {
        if (ioState->mBadBiomeIndices.size() >= kMaxBadBiomes) {
            printf("BB line refused: more than %d biomes\n", kMaxBadBiomes);
            return;
        }
        WireScanner scan(inText.c_str());
        int biome;
        char name[kBiomeNameWidth + 1];
        if (!(scan.readInt(&biome, INT_MIN, INT_MAX) && scan.readToken(name, kBiomeNameWidth))) {
            return;
        }
        // Names arrive as one token with underscores for spaces: "3 deep_water" is stored as 3 and
        // "deep water".
        for (char *c = name; *c != '\0'; c++) {
            if (*c == '_') {
                *c = ' ';
            }
        }
        ioState->mBadBiomeIndices.push_back(biome);
        // The duplicate is a new array that the unique_ptr takes over, so clearing the list frees
        // the names.
        ioState->mBadBiomeNames.emplace_back(stringDuplicate(name));
    });
}

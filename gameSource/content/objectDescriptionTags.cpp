/*
 * Turns the words of an object's description into the fields that hold its special properties. The
 * text is searched for plain substrings, and where tags exclude each other the first one tested
 * wins. readObjectFile calls setupObjectDescriptionTags as soon as the description is set, since
 * that group needs nothing else from the record. Three of the other public functions also read
 * fields that come from later lines of the file: setupWall needs floorHugging, setupBlocksMoving
 * needs blocksWalking and setupEyesAndMouth needs the sprite arrays, so they must run after those
 * lines.
 */
#include "gameSource/content/objectDescriptionTags.h"

#include <stdio.h>
#include <string.h>

#include "gameSource/content/bodyGeometry.h"
#include "gameSource/content/spriteBank.h"
#include "gameSource/content/textScan.h"

namespace {

// There are no word boundaries: "+landing" also counts as "+land", so a new tag must not contain
// an existing one by accident.
bool has(ObjectRecord *inR, const char *inText) {
    return strstr(inR->description, inText) != NULL;
}

// Reads "%d" right after the tag when the tag occurs; keeps *outValue otherwise.
bool readIntAfter(ObjectRecord *inR, const char *inTag, int *outValue) {
    const char *at = strstr(inR->description, inTag);
    if (at == NULL) {
        return false;
    }
    // The first occurrence alone is tried: when no number follows it the result is false, even if
    // a later occurrence has one.
    return scanText(at + strlen(inTag), "%d", outValue) == 1;
}

void setupObjectWritingStatus(ObjectRecord *inR) {
    inR->written = false;
    inR->writable = false;
    inR->mayHaveMetadata = false;
    if (!has(inR, "&")) {
        return;
    }
    // The written mark also turns on mayHaveMetadata; "&writable" alone leaves it off.
    if (has(inR, "&written")) {
        inR->written = true;
        inR->mayHaveMetadata = true;
    }
    if (has(inR, "&writable")) {
        inR->writable = true;
    }
}

void setupObjectGlobalTriggers(ObjectRecord *inR) {
    inR->globalTriggerIndex = -1;
    inR->isGlobalTriggerOn = false;
    inR->isGlobalTriggerOff = false;
    inR->isGlobalReceiver = false;
    // '*' is tested first, so a description holding both marks becomes an on trigger.
    if (has(inR, "*")) {
        inR->isGlobalTriggerOn = true;
    }
    else if (has(inR, "!")) {
        inR->isGlobalTriggerOff = true;
    }
    // A leading '>' is part of a name, not a receiver mark.
    if (inR->description[0] != '\0' && strchr(inR->description + 1, '>') != NULL) {
        inR->isGlobalReceiver = true;
    }
}

void setupObjectSpeechPipe(ObjectRecord *inR) {
    inR->speechPipeIn = false;
    inR->speechPipeOut = false;
    inR->speechPipeIndex = -1;
    if (!has(inR, "speech")) {
        return;
    }
    int index = -1;
    // Without a number right after it "speechIn_" is passed over and "speechOut_" gets its turn;
    // "speechOut_7" gives speechPipeOut with index 7.
    if (readIntAfter(inR, "speechIn_", &index)) {
        inR->speechPipeIn = true;
        inR->speechPipeIndex = index;
    }
    else if (readIntAfter(inR, "speechOut_", &index)) {
        inR->speechPipeOut = true;
        inR->speechPipeIndex = index;
    }
}

void setupFlight(ObjectRecord *inR) {
    inR->isFlying = false;
    inR->isFlightLanding = false;
    if (has(inR, "+fly")) {
        inR->isFlying = true;
    }
    else if (has(inR, "+land")) {
        inR->isFlightLanding = true;
    }
}

void setupOwned(ObjectRecord *inR) {
    inR->isOwned = false;
    inR->isTempOwned = false;
    inR->isFollowerOwned = false;
    if (has(inR, "+owned")) {
        inR->isOwned = true;
    }
    if (has(inR, "+tempOwned")) {
        // "+tempOwned" does not contain "+owned", so isOwned has to be set here as well.
        inR->isOwned = true;
        inR->isTempOwned = true;
    }
    if (has(inR, "+followerOwned")) {
        inR->isOwned = true;
        inR->isFollowerOwned = true;
    }
}

void setupIntTag(ObjectRecord *inR, const char *inTag, int *outField, int inDefault) {
    *outField = inDefault;
    // The default is already in place, so a missing tag or one without a number keeps it;
    // "+alcohol5" gives 5.
    readIntAfter(inR, inTag, outField);
}

}  // namespace

void setupObjectDescriptionTags(ObjectRecord *inR) {
    setupObjectWritingStatus(inR);
    setupObjectGlobalTriggers(inR);
    setupObjectSpeechPipe(inR);
    setupFlight(inR);
    setupOwned(inR);
    inR->noHighlight = has(inR, "+noHighlight");
    setupIntTag(inR, "maxPickupAge_", &inR->maxPickupAge, 9999999);
    inR->autoDefaultTrans = has(inR, "+autoDefaultTrans");
    inR->noBackAccess = has(inR, "+noBackAccess");
    setupIntTag(inR, "+alcohol", &inR->alcohol, 0);
    setupIntTag(inR, "+famUse", &inR->famUseDist, 0);
    setupIntTag(inR, "+biomeSet", &inR->forceBiome, -1);
    inR->expertFind = has(inR, "+expertFind");
    inR->normalOnly = has(inR, "+normalOnly");
    setupIntTag(inR, "+yum", &inR->yumParentID, -1);
    setupIntTag(inR, "+road", &inR->roadParentID, -1);
    inR->noCover = has(inR, "+noCover");
    inR->slotsInvis = has(inR, "+slotsInvis");
    inR->useVarSerialNumbers = has(inR, "+varSerialNumber");
    inR->varIsNumeral = has(inR, "+varNumeral");

    inR->isAutoOrienting = false;
    inR->causeAutoOrientHOnly = false;
    inR->causeAutoOrientVOnly = false;
    inR->horizontalVersionID = -1;
    inR->verticalVersionID = -1;
    inR->cornerVersionID = -1;
}

// floorHugging puts an object in the wall layer by itself, "+wall" does so for others, and "-wall"
// overrules both. "+frontWall" counts just for an object still in the wall layer, so alone on an
// object that does not hug the floor it changes nothing.
void setupWall(ObjectRecord *inR) {
    inR->wallLayer = inR->floorHugging;
    inR->frontWall = false;
    if (!inR->floorHugging && has(inR, "+wall")) {
        inR->wallLayer = true;
    }
    if (inR->wallLayer) {
        if (has(inR, "-wall")) {
            inR->wallLayer = false;
        }
        else if (has(inR, "+frontWall")) {
            inR->frontWall = true;
        }
    }
}

void setupBlocksMoving(ObjectRecord *inR) {
    inR->blocksMoving = inR->blocksWalking || has(inR, "+blocksMoving");
}

void setupBlocksNonFollower(ObjectRecord *inR) {
    inR->blocksNonFollower = has(inR, "+blocksNonFollower");
}

void setupBadgePos(ObjectRecord *inR) {
    inR->hasBadgePos = false;
    inR->badgePos.x = 0;
    inR->badgePos.y = 0;
    const char *at = strstr(inR->description, "+badgePos");
    if (at == NULL) {
        return;
    }
    inR->hasBadgePos = true;
    double x, y;
    // Both numbers must be read for the position to change; "+badgePos4" leaves 0, 0 while
    // hasBadgePos stays set.
    if (scanText(at, "+badgePos%lf,%lf", &x, &y) == 2) {
        inR->badgePos.x = x;
        inR->badgePos.y = y;
    }
}

void setupApocalypseAndMonument(ObjectRecord *inR) {
    inR->apocalypseTrigger = false;
    inR->monumentStep = false;
    inR->monumentDone = false;
    inR->monumentCall = false;
    if (strncmp(inR->description, "The Apocalypse", strlen("The Apocalypse")) == 0) {
        printf("Object id %d (%s) seen as an apocalypse trigger\n", inR->id,
               inR->description);
        inR->apocalypseTrigger = true;
    }
    if (!has(inR, "monument")) {
        return;
    }
    // Step is tested before done and done before call, so at most one of the three fields is set.
    if (has(inR, "monumentStep")) {
        inR->monumentStep = true;
    }
    else if (has(inR, "monumentDone")) {
        inR->monumentDone = true;
    }
    else if (has(inR, "monumentCall")) {
        inR->monumentCall = true;
    }
}

// Runs once per record, since it allocates without freeing earlier arrays. readBody calls it after
// the sprite lists, so the head flags are filled in when getHeadIndex gets the record.
void setupEyesAndMouth(ObjectRecord *inR) {
    inR->spriteIsEyes = new char[inR->numSprites];
    inR->spriteIsMouth = new char[inR->numSprites];
    memset(inR->spriteIsEyes, 0, inR->numSprites);
    memset(inR->spriteIsMouth, 0, inR->numSprites);
    inR->mainEyesOffset.x = 0;
    inR->mainEyesOffset.y = 0;
    if (!inR->person || !isSpriteBankLoaded()) {
        return;
    }
    int head = getHeadIndex(inR, 30);
    for (int i = 0; i < inR->numSprites; i++) {
        const char *tag = getSpriteTag(inR->sprites[i]);
        if (tag == NULL) {
            continue;
        }
        if (strstr(tag, "Eyes") != NULL) {
            inR->spriteIsEyes[i] = true;
            // Both bounds are strict: eyes shown from 20 to 40 count, eyes with the always-shown
            // range -1, -1 do not, as -1 is not above 30. With several matches the last one sets
            // the offset.
            if (inR->spriteAgeStart[i] < 30 && inR->spriteAgeEnd[i] > 30 &&
                head < inR->numSprites) {
                inR->mainEyesOffset = sub(inR->spritePos[i], inR->spritePos[head]);
            }
        }
        if (strstr(tag, "Mouth") != NULL) {
            inR->spriteIsMouth[i] = true;
        }
    }
}

/*
 * Hands out metadata ids from a wrapping counter and carries them through transitions. A lookup
 * strips both map ids, copies the transition found into a ring slot, settles probability sets and
 * then packs one metadata id into a result. The counter and the ring are state shared by all
 * callers.
 */
#include "gameSource/content/objectMetadata.h"

#include <stdio.h>

#include "gameSource/content/categoryBank.h"
#include "gameSource/content/objectBank.h"

namespace {

int nextMetadataID = 1;

const int numMetaRecords = 100;
TransRecord metaRecords[numMetaRecords];
int nextMetaRecord = 0;

int pickIfProbSet(int inID) {
    if (inID > 0 && isProbabilitySet(inID)) {
        return pickFromProbSet(inID);
    }
    return inID;
}

bool mayCarryMetadata(int inID) {
    if (inID <= 0) {
        return false;
    }
    ObjectRecord *r = getObject(inID, true);
    return r != NULL && r->mayHaveMetadata;
}

}  // namespace

int getNewMetadataID() {
    int id = nextMetadataID;
    nextMetadataID++;
    // Handing out 16383 moves the counter to 16384, which packing would refuse, so it goes back to
    // 1; ids can repeat after that.
    if (nextMetadataID > maxMetadataID) {
        nextMetadataID = 1;
    }
    return id;
}

void setLastMetadataID(int inMetadataID) {
    if (inMetadataID < 0 || inMetadataID > maxMetadataID) {
        printf("Last metadata id %d out of range, counting again from 1\n", inMetadataID);
        nextMetadataID = 1;
        return;
    }
    if (inMetadataID == 0 || inMetadataID == maxMetadataID) {
        nextMetadataID = 1;
        return;
    }
    nextMetadataID = inMetadataID + 1;
}

TransRecord *getMetaTrans(int inActor, int inTarget, char inLastUseActor,
                          char inLastUseTarget) {
    int actorMeta = extractMetadataID(inActor);
    int targetMeta = extractMetadataID(inTarget);
    TransRecord *t = getTrans(extractObjectID(inActor), extractObjectID(inTarget),
                              inLastUseActor, inLastUseTarget);
    if (t == NULL) {
        return NULL;
    }
    TransRecord *copy = &metaRecords[nextMetaRecord];
    nextMetaRecord = (nextMetaRecord + 1) % numMetaRecords;
    *copy = *t;
    // Sets are settled before packing, since the metadata check must look at the object finally
    // chosen.
    copy->newActor = pickIfProbSet(copy->newActor);
    copy->newTarget = pickIfProbSet(copy->newTarget);

    // The actor's metadata wins when both ids carry some; if neither result may hold it, it is
    // dropped.
    int meta = actorMeta != 0 ? actorMeta : targetMeta;
    if (meta != 0) {
        if (mayCarryMetadata(copy->newActor)) {
            copy->newActor = packMetadataID(copy->newActor, meta);
        }
        else if (mayCarryMetadata(copy->newTarget)) {
            copy->newTarget = packMetadataID(copy->newTarget, meta);
        }
    }
    return copy;
}

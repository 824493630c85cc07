#include <stdio.h>

#include "gameSource/content/objectMetadata.h"

// The packing of map ids sits apart from the counter so that a program holding only the
// packing links just this unit.

int extractObjectID(int inMapID) {
    if (inMapID <= 0) {
        return inMapID;
    }
    return inMapID & objectIDMask;
}

int extractMetadataID(int inMapID) {
    if (inMapID <= 0) {
        return 0;
    }
    return inMapID >> metadataIDShift;
}

int packMetadataID(int inObjectID, int inMetadataID) {
    if (inObjectID <= 0 || inObjectID > objectIDMask) {
        return inObjectID;
    }
    if (inMetadataID == 0) {
        return inObjectID;
    }
    if (inMetadataID < 1 || inMetadataID > maxMetadataID) {
        printf("Metadata id %d out of range, object id %d left unpacked\n", inMetadataID,
               inObjectID);
        return inObjectID;
    }
    // 16383 << 17 still lies below 2^31.
    return (inMetadataID << metadataIDShift) | inObjectID;
}

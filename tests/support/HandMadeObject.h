#ifndef TANDREL_TESTS_SUPPORT_HANDMADEOBJECT_H
#define TANDREL_TESTS_SUPPORT_HANDMADEOBJECT_H

// A small object record built in a test, with every array of its sprites and slots filled
// with neutral values: position (0, 0), no rotation or flip, white, always visible (ages -1),
// no parent, no flags. The test sets what it needs through record(). fileInBank() adds a
// copy to the object bank (not written to disk) under the record's id, for code that looks
// objects up by id; free the bank with freeObjectBank afterwards.
//
//     HandMadeObject box(20, 1, 2);
//     box.sprite(0, 5, 0, 0);
//     box.record()->slotPos[1] = {10, 0};

#include "gameSource/content/objectBank.h"

class HandMadeObject {
    public:
        HandMadeObject(int inID, int inNumSprites, int inNumSlots = 0);
        ~HandMadeObject();
        HandMadeObject(const HandMadeObject &) = delete;
        HandMadeObject &operator=(const HandMadeObject &) = delete;

        ObjectRecord *record() { return &mRecord; }
        ObjectRecord *operator->() { return &mRecord; }

        // Sets the sprite id and position of sprite inIndex.
        void sprite(int inIndex, int inSpriteID, double inX, double inY);

        // Adds a copy to the object bank; returns the id, or -1.
        int fileInBank();

    private:
        ObjectRecord mRecord;
};

#endif

#ifndef TANDREL_FUZZ_LIVEWORLDFUZZUNITS_H
#define TANDREL_FUZZ_LIVEWORLDFUZZUNITS_H

// Fresh units of the live-world page for the message handlers' targets, with the checks that
// must hold after any message: a walking person has a path of two cells or more, the step on
// it lies on the path, and no one holds more messages than the cap.

#include <stdlib.h>

#include "gameSource/liveWorld/messages/heldMessages.h"
#include "gameSource/liveWorld/messages/mapMessages.h"
#include "tests/support/LiveWorldUnits.h"

struct FuzzWorld : public LiveWorldUnits {
    void check() {
        for (int i = 0; i < people.size(); i++) {
            LiveObject *o = people.getByIndex(i);
            if (o->currentSpeed != 0 && o->pathLength > 0 && o->pathLength < 2) {
                abort();
            }
            if (o->pathLength > 0 && (o->currentPathStep < 0 || o->currentPathStep >= o->pathLength)) {
                abort();
            }
            if ((int)o->pendingReceivedMessages.size() >= kMaxHeldMessages) {
                abort();
            }
        }
        if (sliding.size() > 1024) {
            abort();
        }
    }
};

#endif

#ifndef TANDREL_TESTS_SUPPORT_HELDSERIALREQUEST_H
#define TANDREL_TESTS_SUPPORT_HELDSERIALREQUEST_H

// A request of the real serial queue that never gets an answer (it goes to a loopback port on
// which nothing listens), held at a chosen retry status by a manual clock: for tests of what
// follows the queue, such as the waiting icon. Sets webRetrySeconds to 10.

#include "tests/support/ManualWallClock.h"

class HeldSerialRequest {
    public:
        HeldSerialRequest();
        ~HeldSerialRequest();
        HeldSerialRequest(const HeldSerialRequest &) = delete;
        HeldSerialRequest &operator=(const HeldSerialRequest &) = delete;

        // Starts a fresh request as the running one, with retry status 0, 1 (half the retry
        // time passed) or n + 1 (restarted n times).
        void setRetryStatus(int inStatus);

        // Removes the request: no request runs.
        void stop();

    private:
        ManualWallClock mClock;
        int mHandle;
};

#endif

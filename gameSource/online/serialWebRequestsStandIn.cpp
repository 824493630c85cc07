/*
 * Replies to retry-status queries with a value set by tests; it defines names that
 * serialWebRequests.cpp also defines, so one program can link just one of them.
 */
#include "gameSource/online/serialWebRequests.h"
#include "gameSource/online/serialWebRequestsStandIn.h"

int currentActiveSerialWebRequest = -1;

namespace {

int standInHandle = -1;
int standInRetryStatus = 0;

}  // namespace

int getWebRequestRetryStatus(int inHandle) {
    if (inHandle == -1 || inHandle != standInHandle) {
        return 0;
    }
    return standInRetryStatus;
}

void setStandInSerialWebRequestForTests(int inHandle, int inRetryStatus) {
    currentActiveSerialWebRequest = inHandle;
    standInHandle = inHandle;
    standInRetryStatus = inRetryStatus;
}

/*
 * Starts a request to a loopback port without a listener, then moves a manual clock to bring it to
 * the wanted retry status.
 */
#include "tests/support/HeldSerialRequest.h"

#include <string>

#include "gameSource/appState/gameState.h"
#include "gameSource/online/serialWebRequests.h"
#include "tests/support/LoopbackTcpServer.h"

HeldSerialRequest::HeldSerialRequest() : mHandle(-1) {
    getGameState()->webRetrySeconds = 10;
}

HeldSerialRequest::~HeldSerialRequest() {
    stop();
}

void HeldSerialRequest::stop() {
    if (mHandle != -1) {
        clearWebRequestSerial(mHandle);
        mHandle = -1;
    }
}

void HeldSerialRequest::setRetryStatus(int inStatus) {
    stop();
    std::string url = "http://127.0.0.1:" + std::to_string(unusedLoopbackPort()) + "/held";
    mHandle = startWebRequestSerial("GET", url.c_str(), NULL);
    stepWebRequestSerial(mHandle);
    if (inStatus == 1) {
        mClock.advance(5);
    }
    // Each 11 second advance exceeds the 10 second retry time before the queue is stepped; status
    // 3 takes two rounds.
    for (int restart = 1; restart < inStatus; restart++) {
        mClock.advance(11);
        stepWebRequestSerial(mHandle);
    }
}

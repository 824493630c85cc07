/*
 * Turns the connection and loading state of one frame into a few text lines and draws them on
 * black. planFrame chooses the lines and also ages the connection's fade through a shared pointer,
 * so each call counts as one frame. draw makes that call itself; calling both in a frame would
 * fade the message twice as fast.
 */
#include "gameSource/liveWorld/draw/waitingScreens.h"

#include <ctype.h>

#include "brassLoom/util/TranslationManager.h"
#include "gameSource/content/soundBank.h"
#include "gameSource/content/spriteBank.h"
#include "gameSource/drawing/drawStateSeam.h"
#include "gameSource/toolkit/messageDrawing.h"

namespace {

std::string upperCased(const char *inText) {
    std::string s = inText == NULL ? "" : inText;
    for (char &c : s) {
        // The cast keeps bytes above 127 from reaching toupper as negative values, for which its
        // result is undefined.
        c = (char)toupper((unsigned char)c);
    }
    return s;
}

// Takes ownership of a new[] string: copies it, then frees it, so the caller must not use inText
// again. NULL gives an empty text.
std::string takeString(char *inText) {
    std::string s = inText == NULL ? "" : inText;
    delete[] inText;
    return s;
}

const char *groupWordKey(int inCount) {
    if (inCount >= 4) {
        return "quadruplets";
    }
    if (inCount == 3) {
        return "triplets";
    }
    return "twins";
}

}  // namespace

bool isStillWaitingBirth(const WaitingInputs &inInputs) {
    // 3 is both bits set (1 + 2), so with one message alone, 1 or 2, the wait goes on.
    return inInputs.firstServerMessagesReceived != 3 || !inInputs.doneLoadingFirstObjectSet;
}

bool isAnyBankLoadFailure() {
    return getSpriteBankLoadFailure() != NULL || getSoundBankLoadFailure() != NULL;
}

WaitingScreens::WaitingScreens(float *ioConnectionMessageFade)
    : mConnectionMessageFade(ioConnectionMessageFade) {}

std::vector<WaitingLine> WaitingScreens::planFrame(const WaitingInputs &inInputs) {
    std::vector<WaitingLine> lines;
    float &fade = *mConnectionMessageFade;
    if (fade > 0) {
        if (inInputs.serverSocketConnected) {
            // At a factor of 1 the fade falls by 0.05 a frame, from 1 to 0 in about 20 frames.
            // Without a socket the message keeps its strength.
            fade -= (float)(0.05 * inInputs.frameRateFactor);
            if (fade < 0) {
                fade = 0;
            }
        }
        lines.push_back({"connecting", {0, 128}, fade});
    }
    if (inInputs.usingCustomServer) {
        std::string address = upperCased(inInputs.serverIP);
        lines.push_back({takeString(formatTranslation("customServerMesssage", "sd",
                                                      address.c_str(), inInputs.serverPort)),
                         {0, 192},
                         1});
    }
    // At most one line goes to the centre: the reconnect text wins over flight and birth, and with
    // neither socket nor reconnect the centre stays empty.
    if (!inInputs.serverSocketConnected) {
        if (inInputs.userReconnect) {
            lines.push_back({"waitingReconnect", {0, 0}, 1});
        }
    }
    else if (inInputs.userReconnect) {
        lines.push_back({"waitingReconnect", {0, 0}, 1});
    }
    else if (inInputs.playerInFlight) {
        lines.push_back({"waitingArrival", {0, 0}, 1});
    }
    else if (inInputs.userTwinCode == NULL) {
        lines.push_back({"waitingBirth", {0, 0}, 1});
    }
    else {
        const char *group = TranslationManager::translate(groupWordKey(inInputs.userTwinCount));
        lines.push_back({takeString(formatTranslation("waitingBirthFriends", "s", group)),
                         {0, 0},
                         1});
        if (!inInputs.startedLoadingFirstObjectSet) {
            lines.push_back({"cancelWaitingFriends", {0, -200}, 1});
        }
    }
    return lines;
}

void WaitingScreens::draw(const WaitingInputs &inInputs, doublePair inViewCenter) {
    std::vector<WaitingLine> lines = planFrame(inInputs);
    drawCalls().setDrawColor(0, 0, 0, 1);
    drawCalls().drawSquare(inViewCenter, 100);
    drawCalls().setDrawColor(1, 1, 1, 1);
    for (const WaitingLine &l : lines) {
        drawMessage(l.text.c_str(), add(inViewCenter, l.offset), false, l.fade);
    }
}

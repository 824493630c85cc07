#ifndef TANDREL_GAMESOURCE_LIVEWORLD_DRAW_WAITINGSCREENS_H
#define TANDREL_GAMESOURCE_LIVEWORLD_DRAW_WAITINGSCREENS_H

#include <string>
#include <vector>

#include "brassLoom/math/doublePair.h"

// The centred messages shown instead of the world until it can be drawn: connecting, waiting
// for a reconnection, for the arrival after a flight, or for the birth (alone or with
// friends). Main thread only.

// What the waiting screens read this frame.
struct WaitingInputs {
    // Bit 1 the first map chunk, bit 2 the first player update.
    int firstServerMessagesReceived = 0;
    bool startedLoadingFirstObjectSet = false;
    bool doneLoadingFirstObjectSet = false;
    bool playerInFlight = false;
    bool serverSocketConnected = false;
    bool usingCustomServer = false;
    const char *serverIP = NULL;
    int serverPort = 0;
    bool userReconnect = false;
    // NULL when not born with friends; then userTwinCount (2 to 4) does not matter.
    const char *userTwinCode = NULL;
    int userTwinCount = 2;
    double frameRateFactor = 1;
};

// One message line: its text (a translation key, or a text already translated), its offset
// from the view centre and its alpha.
struct WaitingLine {
    std::string text;
    doublePair offset;
    double fade;
};

// True until both first messages have arrived and the first object set has loaded.
bool isStillWaitingBirth(const WaitingInputs &inInputs);

class WaitingScreens {
    public:
        // ioConnectionMessageFade is the connection's fade of the "connecting" message (not
        // owned): the connection raises it to 1 while no socket is open, the screen lowers it
        // once the socket is connected.
        explicit WaitingScreens(float *ioConnectionMessageFade);

        // The lines of this frame, in drawing order; lowers the "connecting" fade once the
        // socket is connected.
        std::vector<WaitingLine> planFrame(const WaitingInputs &inInputs);

        // Draws this frame's screen around inViewCenter: a black square, then the lines.
        void draw(const WaitingInputs &inInputs, doublePair inViewCenter);

    private:
        float *mConnectionMessageFade;
};

// True when the sprite or sound bank reports a file that failed to load.
bool isAnyBankLoadFailure();

#endif

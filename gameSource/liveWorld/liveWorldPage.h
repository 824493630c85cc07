#ifndef GAMESOURCE_LIVEWORLD_LIVEWORLDPAGE_H
#define GAMESOURCE_LIVEWORLD_LIVEWORLDPAGE_H

#include "gameSource/toolkit/gamePage.h"

// What the application flow asks of the live-world page, beside the signals it raises
// ("loginFailed", "reconnectFailed", "noLifeTokens", "connectionFailed", "versionMismatch",
// "twinCancel", "serverShutdown", "serverUpdate", "serverFull", "died", "disconnect",
// "loadFailure"). The page is made at the end of loading and connects to the state's world
// server when it becomes current. Main thread only.
class LiveWorldPage : public GamePage {
    public:
        virtual ~LiveWorldPage() override {}

        // The next connection plays the tutorial of that number.
        virtual void runTutorial(int inNumber) = 0;
        // The version the world server asked for when it refused ours.
        virtual int getRequiredVersion() = 0;
        // A new string, or NULL when no death reason is known.
        virtual char *getDeathReason() = 0;
};

// Makes the live-world page, the game's LivingLifePage (the frame driver owns it).
LiveWorldPage *makeLiveWorldPage();

#endif

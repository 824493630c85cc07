#ifndef TANDREL_GAMESOURCE_LIVEWORLD_MESSAGES_PLAYERSTATE_H
#define TANDREL_GAMESOURCE_LIVEWORLD_MESSAGES_PLAYERSTATE_H

#include <functional>
#include <memory>
#include <vector>

#include "brassLoom/math/doublePair.h"
#include "gameSource/content/animationRecord.h"
#include "gameSource/liveWorld/interface/sheetLayout.h"
#include "gameSource/liveWorld/liveWorldSound.h"
#include "gameSource/liveWorld/messages/receiveOffset.h"
#include "gameSource/liveWorld/people/gameObjects.h"

// What the hunger warnings do to the status panel and the music after a food change.
enum HungerMusic { hungerMusicUnchanged, hungerMusicSilenced, hungerMusicRestored };

struct HungerWarning {
    // 0 the full slip, 1 hungry, 2 starving, -1 none.
    int hungerSlipVisible;
    bool pulseHungerSound;
    HungerMusic music;
    // The hunger sound once at full loudness.
    bool playHungerSound;
};

// The hunger warnings for the player's current age, food store and capacity and yum bonus, from
// the pulse as it was: babies starve silently at food 2; from 57.33 years little food only shows
// the slip; otherwise food 4 or less silences the music (pulsing at a store of 1, one hunger
// sound from 2), food 8 or less shows the hungry slip. Food above 4, or 57 years, brings the
// music back and stops the pulse.
HungerWarning getHungerWarning(double inAge, int inFoodStore, int inFoodCapacity,
                               int inYumBonus, bool inPulseWas);

// What the state handlers ask of the rest of the page.
struct PlayerStateHooks {
    // Releases the person's held messages at once.
    std::function<void(LiveObject *)> playPendingReceivedMessages;
    // Queues an animation of the person (not its held object).
    std::function<void(LiveObject *, AnimType)> addNewAnimPlayerOnly;
    // Shows a new food craving.
    std::function<void(int inFoodID, int inYumBonus)> setNewCraving;
};

// Dying, healing, killers, leaving the view, wiggles, turns, cravings, and the player's heat and
// food with the yum and last-ate notes and hunger warnings the status panel draws. Main thread
// only.
class PlayerState {
    public:
        void handleDying(const char *inMessage, GameObjects *ioPeople);
        // Healed people's held objects sound their decay.
        void handleHealed(const char *inMessage, GameObjects *ioPeople, LiveWorldSound *inSounds);
        void handlePosseJoin(const char *inMessage, GameObjects *ioPeople);
        void handleOutOfRange(const char *inMessage, GameObjects *ioPeople,
                              const PlayerStateHooks &inHooks);
        void handleBabyWiggle(const char *inMessage, GameObjects *ioPeople,
                              const PlayerStateHooks &inHooks);
        void handleFlip(const char *inMessage, GameObjects *ioPeople);
        void handleCraving(const char *inMessage, const PlayerStateHooks &inHooks);
        void handleHeat(const char *inMessage, GameObjects *ioPeople);
        // "FX": the yum notes change at once; the rest waits behind a responsible person's held
        // messages (a copy is parked there) or takes effect now, at the player's current age.
        // The yum multiplier slips and the hunger slip shown are the sheet layout's (ioSheets);
        // NULL leaves the slips alone.
        // Returns the responsible person the rest must wait behind (the caller holds the message
        // with that person), or NULL when it took effect.
        LiveObject *handleFood(const char *inMessage, GameObjects *ioPeople,
                               LiveWorldSound *inSounds, SheetLayout *ioSheets = NULL);

        int mYumBonus = 0;
        int mYumMultiplier = 0;
        std::vector<int> mOldYumBonus;
        std::vector<float> mOldYumBonusFades;
        std::unique_ptr<char[]> mCurrentLastAteString;
        int mCurrentLastAteFillMax = 0;
        std::vector<std::unique_ptr<char[]>> mOldLastAteStrings;
        std::vector<int> mOldLastAteFillMax;
        std::vector<float> mOldLastAteFades;
        std::vector<float> mOldLastAteBarFades;
        bool mPulseHungerSound = false;

    private:
        void updateYumBonus(int inOldBonus);
        void updateYumMultiplier(int inOldMultiplier, SheetLayout *ioSheets);
        void ageOldLastAteNotes();
};

#endif

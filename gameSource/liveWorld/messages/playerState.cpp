/*
 * Applies the server's status messages to the people they name and keeps the player's own yum and
 * last-eaten notes between messages. Messages listing several people are read line by line, and
 * lines with an unreadable or unknown id are skipped; the single-record ones are read whole and
 * refused if their required values do not read. handleFood is the busiest path: it updates the
 * bonus and multiplier, may stop there for a person with held messages, then stores the food
 * values, moves the notes along and applies getHungerWarning to sheets and sound. Sheets and
 * sounds may be NULL and hooks may be empty, in which case that output is left out.
 */
#include "gameSource/liveWorld/messages/playerState.h"

#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "brassLoom/util/TranslationManager.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/liveWorld/link/wireScanner.h"
#include "gameSource/liveWorld/messages/messageBody.h"
#include "gameSource/liveWorld/pageState.h"

namespace {

bool readID(const std::string &inLine, int *outID) {
    WireScanner scan(inLine.c_str());
    return scan.readInt(outID, INT_MIN, INT_MAX);
}

// Fades of old notes: quickly while bright, then slowly.
float lowerFade(float inFade) {
    return inFade > 0.5f ? inFade - 0.2f : inFade - 0.1f;
}

}  // namespace

// Decides the whole warning without touching any state, so the caller must pass the previous pulse
// in and store the returned one. The branches choose the slip and sounds, and the last test then
// overrides the music and pulse. At age 20 with a store of 1 and no bonus the music is silenced,
// slip 2 shows and the pulse starts; with a bonus of 4 the food is 5, so slip 1 shows, the music
// is restored and the pulse stops.
HungerWarning getHungerWarning(double inAge, int inFoodStore, int inFoodCapacity,
                               int inYumBonus, bool inPulseWas) {
    // Slip -1 is the answer when no branch below chooses one, as at age 20 with a food of 9 and a
    // store that is not full.
    HungerWarning w = {-1, inPulseWas, hungerMusicUnchanged, false};
    // Both come from the server: their sum may pass the range of int.
    int64_t food = (int64_t)inFoodStore + inYumBonus;
    if (inAge < 3) {
        w.hungerSlipVisible = 0;
        if (food <= 2) {
            w.music = hungerMusicSilenced;
            w.hungerSlipVisible = 2;
            w.pulseHungerSound = true;
        }
    } else if (inFoodStore == inFoodCapacity) {
        // A full store hides the slip even when the capacity itself is 4 or less, which is why
        // this is tested before the low-food branches.
        w.pulseHungerSound = false;
        w.hungerSlipVisible = 0;
    } else if (food <= 4 && inAge >= 57.33) {
        w.hungerSlipVisible = 2;
        w.pulseHungerSound = false;
    } else if (food <= 4) {
        w.music = hungerMusicSilenced;
        w.hungerSlipVisible = 2;
        // The choice goes by the store alone, not by the sum with the bonus. At a store of 0
        // neither case applies and the pulse stays as it was passed in.
        if (inFoodStore == 1) {
            w.pulseHungerSound = true;
        } else if (inFoodStore >= 2) {
            w.playHungerSound = true;
            w.pulseHungerSound = false;
        }
    } else if (food <= 8) {
        w.hungerSlipVisible = 1;
        w.pulseHungerSound = false;
    }
    // Runs after the branches so that it wins over them: at age 57.1 with little food the branch
    // above silences the music, and this restores it while slip 2 stays.
    if (food > 4 || inAge >= 57) {
        w.music = hungerMusicRestored;
        w.pulseHungerSound = false;
    }
    return w;
}

void PlayerState::handleDying(const char *inMessage, GameObjects *ioPeople) {
    for (const std::string &line : getBodyLines(inMessage)) {
        WireScanner scan(line.c_str());
        int id, sick = 0;
        if (!scan.readInt(&id, INT_MIN, INT_MAX)) {
            continue;
        }
        // The second value is optional. Without it sick stays 0, which leaves an earlier p->sick
        // as it is rather than clearing it.
        scan.readInt(&sick, INT_MIN, INT_MAX);
        LiveObject *p = ioPeople->getGameObject(id);
        if (p != NULL) {
            p->dying = true;
            if (sick != 0) {
                p->sick = true;
            }
        }
    }
}

void PlayerState::handleHealed(const char *inMessage, GameObjects *ioPeople,
                               LiveWorldSound *inSounds) {
    for (const std::string &line : getBodyLines(inMessage)) {
        int id;
        LiveObject *p = readID(line, &id) ? ioPeople->getGameObject(id) : NULL;
        if (p == NULL) {
            continue;
        }
        p->dying = false;
        p->sick = false;
        // Only a positive holdingID is looked up as an object. The decay sound of what the person
        // holds is played when it has sub-sounds.
        ObjectRecord *held = p->holdingID > 0 ? getObject(p->holdingID, true) : NULL;
        if (held != NULL && held->decaySound.numSubSounds > 0 && inSounds != NULL) {
            doublePair cell = {(double)(int)p->currentPos.x, (double)(int)p->currentPos.y};
            inSounds->playSoundAtCell(held->decaySound, cell);
        }
    }
}

void PlayerState::handlePosseJoin(const char *inMessage, GameObjects *ioPeople) {
    WireScanner scan(inMessage);
    int killer, target;
    if (!(scan.literal("PJ\n") && scan.readInt(&killer, INT_MIN, INT_MAX) &&
          scan.readInt(&target, INT_MIN, INT_MAX))) {
        printf("PJ message refused\n");
        return;
    }
    LiveObject *killerO = killer > 0 ? ioPeople->getGameObject(killer) : NULL;
    if (killerO != NULL) {
        // Assigned both ways: a killer that joins against somebody else stops counting as chasing
        // the player.
        killerO->chasingUs = target == ioPeople->ourID;
    }
}

void PlayerState::handleOutOfRange(const char *inMessage, GameObjects *ioPeople,
                                   const PlayerStateHooks &inHooks) {
    for (const std::string &line : getBodyLines(inMessage)) {
        int id;
        LiveObject *p = readID(line, &id) ? ioPeople->getGameObject(id) : NULL;
        if (p == NULL) {
            continue;
        }
        // Lasts until a move line for this person is applied, which clears it in applyMoveLine. It
        // is set before the hook runs, so the replayed messages already find the person marked.
        p->outOfRange = true;
        if (!p->pendingReceivedMessages.empty() && inHooks.playPendingReceivedMessages) {
            inHooks.playPendingReceivedMessages(p);
        }
    }
}

void PlayerState::handleBabyWiggle(const char *inMessage, GameObjects *ioPeople,
                                   const PlayerStateHooks &inHooks) {
    for (const std::string &line : getBodyLines(inMessage)) {
        int id;
        // The player's own id is skipped, so the server's message changes nothing for the player's
        // own figure.
        if (!readID(line, &id) || id == ioPeople->ourID) {
            continue;
        }
        LiveObject *p = ioPeople->getGameObject(id);
        if (p == NULL) {
            continue;
        }
        // Somebody not held turns around and gets the moving animation followed by ground. A held
        // one gets only the wiggle flag, with its progress started from 0.
        if (p->heldByAdultID == -1) {
            p->holdingFlip = !p->holdingFlip;
            if (inHooks.addNewAnimPlayerOnly) {
                inHooks.addNewAnimPlayerOnly(p, moving);
                inHooks.addNewAnimPlayerOnly(p, ground);
            }
        } else {
            p->babyWiggle = true;
            p->babyWiggleProgress = 0;
        }
    }
}

void PlayerState::handleFlip(const char *inMessage, GameObjects *ioPeople) {
    for (const std::string &line : getBodyLines(inMessage)) {
        WireScanner scan(line.c_str());
        int id, left;
        if (!scan.readInt(&id, INT_MIN, INT_MAX) || !scan.readInt(&left, INT_MIN, INT_MAX)) {
            continue;
        }
        LiveObject *p = ioPeople->getGameObject(id);
        // Someone in motion is left alone, so the message does not turn a walking person or
        // disturb its animation.
        if (p == NULL || p->inMotion) {
            continue;
        }
        bool wantLeft = left != 0;
        // Already facing that way: returning to the loop here keeps the fade from starting again
        // for no visible change.
        if (wantLeft == p->holdingFlip) {
            continue;
        }
        // Besides turning, the body is set to fade from moving to ground2 and the held object from
        // moving to held. A fade of 1 is the start of the blend.
        p->holdingFlip = wantLeft;
        p->lastAnim = moving;
        p->curAnim = ground2;
        p->lastAnimFade = 1;
        p->lastHeldAnim = moving;
        p->curHeldAnim = held;
        p->lastHeldAnimFade = 1;
    }
}

void PlayerState::handleCraving(const char *inMessage, const PlayerStateHooks &inHooks) {
    WireScanner scan(inMessage);
    int foodID, bonus;
    if (!(scan.literal("CR\n") && scan.readInt(&foodID, INT_MIN, INT_MAX) &&
          scan.readInt(&bonus, INT_MIN, INT_MAX))) {
        printf("CR message refused\n");
        return;
    }
    // An id that names no object is dropped without a message, so the hook gets only foods that
    // exist.
    if (getObject(foodID, true) != NULL && inHooks.setNewCraving) {
        inHooks.setNewCraving(foodID, bonus);
    }
}

void PlayerState::handleHeat(const char *inMessage, GameObjects *ioPeople) {
    LiveObject *ours = ioPeople->getOurLiveObject();
    if (ours == NULL) {
        return;
    }
    WireScanner scan(inMessage);
    // Read into locals first, so a refused message leaves all three of the person's values
    // unchanged.
    float heat, drain, bonus;
    if (!(scan.literal("HX\n") && scan.readFloat(&heat) && scan.readFloat(&drain) &&
          scan.readFloat(&bonus))) {
        printf("HX message refused\n");
        return;
    }
    ours->heat = heat;
    ours->foodDrainTime = drain;
    ours->indoorBonusTime = bonus;
}

// Expects mYumBonus to hold the new value already. A note equal to it is removed, since that
// number is current again; the others fade one step, and the old bonus joins last so that it
// starts at full brightness. A note goes 1, 0.8, 0.6, 0.4, 0.3 and on down, one step per change of
// the bonus. An old bonus of 0 leaves no note.
void PlayerState::updateYumBonus(int inOldBonus) {
    // Runs from the back so that an erase does not shift entries still to be visited. Both vectors
    // share their indices and must lose the same entry.
    for (size_t i = mOldYumBonus.size(); i-- > 0;) {
        if (mOldYumBonus[i] == mYumBonus) {
            mOldYumBonus.erase(mOldYumBonus.begin() + (long)i);
            mOldYumBonusFades.erase(mOldYumBonusFades.begin() + (long)i);
        }
    }
    for (size_t i = mOldYumBonus.size(); i-- > 0;) {
        mOldYumBonusFades[i] = lowerFade(mOldYumBonusFades[i]);
        if (mOldYumBonusFades[i] <= 0) {
            mOldYumBonus.erase(mOldYumBonus.begin() + (long)i);
            mOldYumBonusFades.erase(mOldYumBonusFades.begin() + (long)i);
        }
    }
    if (inOldBonus != 0) {
        mOldYumBonus.push_back(inOldBonus);
        mOldYumBonusFades.push_back(1);
    }
}

// Slips 0 and 1 of the sheet layout take turns: the one showing the old multiplier goes down,
// the other comes up with the new one.
void PlayerState::updateYumMultiplier(int inOldMultiplier, SheetLayout *ioSheets) {
    if (ioSheets == NULL) {
        return;
    }
    SheetLayout &s = *ioSheets;
    // If both slips show the old number, slip 1 is taken as the old one. If neither does, nothing
    // is sent down and slip 0 takes the new number.
    int oldSlip = -1;
    for (int i = 0; i < 2; i++) {
        if (s.mYumSlipNumberToShow[i] == inOldMultiplier) {
            oldSlip = i;
        }
    }
    int newSlip = oldSlip == -1 ? 0 : 1 - oldSlip;
    if (oldSlip != -1) {
        s.mYumSlipPosTargetOffset[oldSlip] = s.mYumSlipHideOffset[oldSlip];
    }
    // The target starts from the hidden position and is raised by 36 only for a multiplier above
    // 0, so a multiplier of 0 leaves both slips down.
    s.mYumSlipPosTargetOffset[newSlip] = s.mYumSlipHideOffset[newSlip];
    if (mYumMultiplier > 0) {
        s.mYumSlipPosTargetOffset[newSlip].y += 36;
    }
    s.mYumSlipNumberToShow[newSlip] = mYumMultiplier;
}

// Needs a current note: its text is compared here and then moved to the old list, leaving
// mCurrentLastAteString NULL. The four mOldLastAte vectors are parallel, so each erase and push
// touches all of them.
void PlayerState::ageOldLastAteNotes() {
    for (size_t i = mOldLastAteStrings.size(); i-- > 0;) {
        mOldLastAteFades[i] = lowerFade(mOldLastAteFades[i]);
        mOldLastAteBarFades[i] -= 0.01f;
        // An old note with the same text as the current one is dropped even if still bright,
        // because that text is added again at full brightness just below.
        if (mOldLastAteFades[i] <= 0 ||
            strcmp(mOldLastAteStrings[i].get(), mCurrentLastAteString.get()) == 0) {
            mOldLastAteStrings.erase(mOldLastAteStrings.begin() + (long)i);
            mOldLastAteFillMax.erase(mOldLastAteFillMax.begin() + (long)i);
            mOldLastAteFades.erase(mOldLastAteFades.begin() + (long)i);
            mOldLastAteBarFades.erase(mOldLastAteBarFades.begin() + (long)i);
        }
    }
    mOldLastAteStrings.push_back(std::move(mCurrentLastAteString));
    mOldLastAteFillMax.push_back(mCurrentLastAteFillMax);
    mOldLastAteFades.push_back(1);
    mOldLastAteBarFades.push_back(1);
    mCurrentLastAteFillMax = 0;
}

namespace {

// The note for what was just eaten, or NULL for an id naming no object.
char *lastAteNote(int inLastAteID) {
    ObjectRecord *food = getObject(inLastAteID, true);
    if (food == NULL) {
        return NULL;
    }
    const char *key = "lastAte";
    if (strstr(food->description, "+drink") != NULL) {
        key = "lastDrank";
    } else if (food->permanent) {
        key = "lastAtePermanent";
    }
    std::unique_ptr<char[]> description(getDisplayObjectDescription(inLastAteID));
    return autoSprintf("%s %s", TranslationManager::translate(key), description.get());
}

}  // namespace

// Returns the responsible person when the message has to wait for that person's held messages, and
// NULL in every other case, including a refused message.
LiveObject *PlayerState::handleFood(const char *inMessage, GameObjects *ioPeople,
                                    LiveWorldSound *inSounds, SheetLayout *ioSheets) {
    LiveObject *ours = ioPeople->getOurLiveObject();
    if (ours == NULL) {
        return NULL;
    }
    // Saved before the new values are stored, because both update methods compare what was shown
    // with what is current.
    int oldBonus = mYumBonus, oldMultiplier = mYumMultiplier;
    int store = 0, capacity = 0, lastAteID = 0, lastAteFillMax = 0, responsible = -1;
    int bonus = 0, multiplier = 0;
    double lastSpeed = 0;
    WireScanner scan(inMessage);
    if (!(scan.literal("FX\n") && scan.readInt(&store, INT_MIN, INT_MAX) &&
          scan.readInt(&capacity, INT_MIN, INT_MAX))) {
        printf("FX message refused\n");
        return NULL;
    }
    // The later values are optional: each stays at its default once one does not read.
    (void)(scan.readInt(&lastAteID, INT_MIN, INT_MAX) &&
        scan.readInt(&lastAteFillMax, INT_MIN, INT_MAX) && scan.readDouble(&lastSpeed) &&
        scan.readInt(&responsible, INT_MIN, INT_MAX) && scan.readInt(&bonus, INT_MIN, INT_MAX) &&
        scan.readInt(&multiplier, INT_MIN, INT_MAX));
    // Stored before the waiting check below. When the same message is handled again later the
    // values match, so the old notes do not fade twice and the slips do not swap again. A message
    // without these optional values sets both to 0.
    mYumBonus = bonus;
    mYumMultiplier = multiplier;

    if (mYumBonus != oldBonus) {
        updateYumBonus(oldBonus);
    }
    if (mYumMultiplier != oldMultiplier) {
        updateYumMultiplier(oldMultiplier, ioSheets);
    }

    // From here on nothing of the food may change while the responsible person still has held
    // messages, so the return comes before the store, the capacity and the notes are touched.
    LiveObject *responsibleO = responsible == -1 ? NULL : ioPeople->getGameObject(responsible);
    if (responsibleO != NULL && !responsibleO->pendingReceivedMessages.empty()) {
        printf("Holding FX message caused by %d until later, %d other messages pending for "
               "them\n",
               responsible, (int)responsibleO->pendingReceivedMessages.size());
        return responsibleO;
    }

    int storeBefore = ours->foodStore;
    // Must be worked out before the store and capacity are overwritten. A changed capacity does
    // not count as feeding, even if the store rose with it.
    bool foodIncreased = capacity == ours->foodCapacity && store > ours->foodStore;
    ours->foodStore = store;
    ours->foodCapacity = capacity;
    ours->lastSpeed = lastSpeed;

    // Each message that gets this far retires the current note, whether or not something new was
    // eaten.
    if (mCurrentLastAteString != NULL) {
        ageOldLastAteNotes();
    }
    // An id of 0 means no eaten object was named. If the store still rose, the note says breast
    // milk with the earlier store as its fill mark: going from 5 to 6 gives a mark of 5. An id
    // naming no object leaves the note NULL.
    if (lastAteID != 0) {
        mCurrentLastAteString.reset(lastAteNote(lastAteID));
        mCurrentLastAteFillMax = lastAteFillMax;
    } else if (foodIncreased) {
        mCurrentLastAteString.reset(stringDuplicate(TranslationManager::translate("breastMilk")));
        mCurrentLastAteFillMax = storeBefore;
    }

    printf("Our food = %d/%d\n", store, capacity);
    // The two maxima only grow, so they keep the largest values received even after the store or
    // capacity falls.
    if (store > ours->maxFoodStore) {
        ours->maxFoodStore = store;
    }
    if (capacity > ours->maxFoodCapacity) {
        ours->maxFoodCapacity = capacity;
    }

    // Gets the bonus already updated above, and the last pulse, which getHungerWarning hands back
    // unchanged where no rule sets it.
    HungerWarning w = getHungerWarning(computeCurrentAge(ours), store, capacity, mYumBonus,
                                       mPulseHungerSound);
    if (ioSheets != NULL) {
        ioSheets->mHungerSlipVisible = w.hungerSlipVisible;
    }
    // Stored before the NULL test for sounds, so the pulse state stays current for the next
    // message even without sound.
    mPulseHungerSound = w.pulseHungerSound;
    if (inSounds == NULL) {
        return NULL;
    }
    if (w.music == hungerMusicSilenced) {
        inSounds->setMusicLoudness(0, false);
    }
    if (w.playHungerSound) {
        inSounds->playHungerSound();
    }
    if (w.music == hungerMusicRestored) {
        inSounds->setMusicLoudness(inSounds->getMusicLoudnessSetting(), false);
    }
    return NULL;
}

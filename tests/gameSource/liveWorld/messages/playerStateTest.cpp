/*
 * Checks the hunger warning rules and the handlers of PlayerState, which read a message text and
 * change people, food notes and slips. The fixture files three small objects in the object bank
 * and adds three grown people, of whom person 1 is the player. Effects that leave PlayerState are
 * seen through recorded sounds and through the callbacks in mHooks. Several tests send messages
 * one after another, and the later checks rest on the state the earlier ones left.
 */
#include "gameSource/liveWorld/messages/playerState.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "brassLoom/util/stringUtils.h"
#include "gameSource/content/objectBank.h"
#include "tests/gameSource/liveWorld/messages/bracketTranslations.h"
#include "tests/gameSource/liveWorld/messages/recordingMessageSounds.h"
#include "tests/support/FakeGameClock.h"
#include "tests/support/HandMadeObject.h"

namespace {

TEST(HungerWarnings, ByAgeFoodStoreAndCapacity) {
    struct Case {
        double age;
        int store, capacity, yum;
        bool pulseWas;
        // -1 stands for no slip; 0 is the slip for full, and 2 the hungriest.
        int slip;
        bool pulse;
        HungerMusic music;
        bool sound;
    };
    // Yum counts as food: at age 3 a store of 2 with 3 yum acts as 5 and gives slip 1, where 4
    // still gives slip 2. The pulse takes the place of the single sound, so stores 1 and 0 pulse
    // while 2 and 4 play it once. Below age 3 the pulse starts at a store of 2 already, and at
    // 57.33 neither sound nor pulse is left.
    const Case cases[] = {
        {2.9, 2, 10, 0, false, 2, true, hungerMusicSilenced, false},
        {2.9, 4, 10, 0, false, 0, false, hungerMusicUnchanged, false},
        {2.9, 8, 10, 0, true, 0, false, hungerMusicRestored, false},
        {3, 2, 10, 0, false, 2, false, hungerMusicSilenced, true},
        {3, 1, 10, 0, false, 2, true, hungerMusicSilenced, false},
        {3, 0, 10, 0, true, 2, true, hungerMusicSilenced, false},
        {3, 4, 10, 0, false, 2, false, hungerMusicSilenced, true},
        {3, 2, 10, 3, true, 1, false, hungerMusicRestored, false},
        {3, 8, 10, 0, true, 1, false, hungerMusicRestored, false},
        {3, 9, 10, 0, false, -1, false, hungerMusicRestored, false},
        {3, 4, 4, 0, true, 0, false, hungerMusicUnchanged, false},
        {57.32, 2, 10, 0, false, 2, false, hungerMusicRestored, true},
        {57.32, 8, 10, 0, false, 1, false, hungerMusicRestored, false},
        {57.33, 2, 10, 0, true, 2, false, hungerMusicRestored, false},
        {57.33, 4, 10, 0, false, 2, false, hungerMusicRestored, false},
        {57.33, 8, 10, 0, false, 1, false, hungerMusicRestored, false},
    };
    for (const Case &c : cases) {
        HungerWarning w = getHungerWarning(c.age, c.store, c.capacity, c.yum, c.pulseWas);
        SCOPED_TRACE(std::to_string(c.age) + " " + std::to_string(c.store) + "/" +
                     std::to_string(c.capacity) + "+" + std::to_string(c.yum));
        EXPECT_EQ(w.hungerSlipVisible, c.slip);
        EXPECT_EQ(w.pulseHungerSound, c.pulse);
        EXPECT_EQ(w.music, c.music);
        EXPECT_EQ(w.playHungerSound, c.sound);
    }
}

class StateMessages : public ::testing::Test {
    protected:
        StateMessages() {
            // The brackets show in the notes which part is a translated phrase and which the
            // object's name.
            useBracketTranslations({"lastAte", "lastDrank", "lastAtePermanent", "breastMilk"});
            HandMadeObject berry(30, 0);
            // The object owns its description, so the old buffer is freed before a new one takes
            // its place.
            delete[] berry->description;
            berry->description = stringDuplicate("Berry");
            berry.fileInBank();
            HandMadeObject water(31, 0);
            delete[] water->description;
            // The drink tag in the description is what makes the note say lastDrank instead of
            // lastAte.
            water->description = stringDuplicate("Water +drink");
            water.fileInBank();
            HandMadeObject axe(32, 0);
            delete[] axe->description;
            axe->description = stringDuplicate("Axe");
            // Gives the axe a decay sound to be heard when the person holding it is healed.
            addSound(&axe->decaySound, 9, 1.0);
            axe.fileInBank();
            clearSoundUsage(&axe->decaySound);
            for (int id : {1, 2, 3}) {
                LiveObject p;
                p.id = id;
                // Between the age limits of the hunger rules, so both the slips and the sound
                // apply.
                p.age = 20;
                p.lastAgeSetTime = mClock.now();
                p.foodStore = 5;
                p.foodCapacity = 10;
                mPeople.insertByAge(std::move(p));
            }
            mPeople.ourID = 1;
        }
        // The bank outlives the fixture, so the objects filed above must be freed before the next
        // test files the same ids.
        ~StateMessages() override { freeObjectBank(); }

        LiveObject *person(int inID) { return mPeople.getGameObject(inID); }
        std::vector<std::string> oldNotes() {
            std::vector<std::string> notes;
            for (auto &n : mState.mOldLastAteStrings) {
                notes.push_back(n.get());
            }
            return notes;
        }

        FakeGameClock mClock;
        GameObjects mPeople;
        PlayerState mState;
        RecordingMessageSounds mSounds;
        PlayerStateHooks mHooks;
};

TEST_F(StateMessages, DyingHealingChasingAndLeaving) {
    person(3)->holdingID = 32;
    person(3)->currentPos = {4.7, -2.2};
    // A line may carry a flag after the id: person 3 is sick, person 2 just dying. The line x has
    // no id and is passed over.
    mState.handleDying("DY\n2\n3 1\nx\n", &mPeople);
    EXPECT_TRUE(person(2)->dying);
    EXPECT_FALSE(person(2)->sick);
    EXPECT_TRUE(person(3)->sick);
    mState.handleHealed("HE\n3\n", &mPeople, &mSounds);
    EXPECT_FALSE(person(3)->dying);
    EXPECT_FALSE(person(3)->sick);
    ASSERT_EQ(mSounds.calls.size(), 1u);
    // The position 4.7, -2.2 is cut towards zero; rounding would give 5, -2.
    EXPECT_EQ(mSounds.calls[0], "at 4,-2 sound 9");

    // The second number is the one being chased. Person 1 is the player, so the mark is set, and
    // the next message, naming person 3, clears it.
    mState.handlePosseJoin("PJ\n2 1", &mPeople);
    EXPECT_TRUE(person(2)->chasingUs);
    mState.handlePosseJoin("PJ\n2 3", &mPeople);
    EXPECT_FALSE(person(2)->chasingUs);

    std::vector<int> released;
    mHooks.playPendingReceivedMessages = [&](LiveObject *inP) { released.push_back(inP->id); };
    person(3)->pendingReceivedMessages.emplace_back(stringDuplicate("PU\n"));
    // Both people go out of range, but just person 3 has held messages to release. They stay in
    // the list, marked.
    mState.handleOutOfRange("PO\n2\n3\n", &mPeople, mHooks);
    EXPECT_TRUE(person(2)->outOfRange);
    EXPECT_EQ(released, std::vector<int>{3});
    EXPECT_NE(person(2), nullptr);
}

TEST_F(StateMessages, WigglesAndTurns) {
    std::vector<AnimType> anims;
    mHooks.addNewAnimPlayerOnly = [&](LiveObject *, AnimType inType) { anims.push_back(inType); };
    person(3)->heldByAdultID = 2;
    // The player's own person is not flipped. Person 2 stands alone and turns, with a moving and
    // then a ground animation, while person 3, held by an adult, wiggles in place of turning.
    mState.handleBabyWiggle("BW\n1\n2\n3\n", &mPeople, mHooks);
    EXPECT_FALSE(person(1)->holdingFlip);
    EXPECT_TRUE(person(2)->holdingFlip);
    EXPECT_EQ(anims, (std::vector<AnimType>{moving, ground}));
    EXPECT_TRUE(person(3)->babyWiggle);
    EXPECT_FALSE(person(3)->holdingFlip);

    // A person in motion is not turned by a flip message.
    person(3)->inMotion = true;
    // Here the player's own person is turned as well. Person 2 was flipped by the wiggle above,
    // and the 0 sets that back.
    mState.handleFlip("FL\n1 1\n3 1\n2 0\n", &mPeople);
    EXPECT_TRUE(person(1)->holdingFlip);
    EXPECT_EQ(person(1)->curAnim, ground2);
    EXPECT_EQ(person(1)->lastHeldAnim, moving);
    EXPECT_DOUBLE_EQ(person(1)->lastHeldAnimFade, 1);
    EXPECT_FALSE(person(3)->holdingFlip);
    EXPECT_FALSE(person(2)->holdingFlip);
}

TEST_F(StateMessages, CravingsAndHeat) {
    std::vector<int> cravings;
    mHooks.setNewCraving = [&](int inFood, int inBonus) {
        cravings.push_back(inFood);
        cravings.push_back(inBonus);
    };
    // Of the three, just the first gets through: 99 names no object in the bank, and the last has
    // no bonus.
    mState.handleCraving("CR\n30 4", mHooks);
    mState.handleCraving("CR\n99 4", mHooks);
    mState.handleCraving("CR\n30", mHooks);
    EXPECT_EQ(cravings, (std::vector<int>{30, 4}));

    mState.handleHeat("HX\n0.5 12.5 3", &mPeople);
    EXPECT_FLOAT_EQ(person(1)->heat, 0.5f);
    EXPECT_FLOAT_EQ(person(1)->foodDrainTime, 12.5f);
    // One value that is not finite refuses the message, so the heat stays at 0.5.
    mState.handleHeat("HX\nnan 1 1", &mPeople);
    EXPECT_FLOAT_EQ(person(1)->heat, 0.5f);
}

TEST_F(StateMessages, FoodNotesAndYumSlips) {
    SheetLayout sheets;
    sheets.mYumSlipHideOffset[0] = {0, -100};
    sheets.mYumSlipHideOffset[1] = {0, -200};
    // The fields are store, capacity, food id, fill limit, speed, responsible person (-1 for
    // none), yum bonus and the number for the yum slip.
    mState.handleFood("FX\n6 10 30 4 1.5 -1 2 3", &mPeople, &mSounds, &sheets);
    EXPECT_EQ(person(1)->foodStore, 6);
    EXPECT_DOUBLE_EQ(person(1)->lastSpeed, 1.5);
    EXPECT_STREQ(mState.mCurrentLastAteString.get(), "[lastAte] BERRY");
    EXPECT_EQ(mState.mCurrentLastAteFillMax, 4);
    EXPECT_EQ(sheets.mYumSlipNumberToShow[0], 3);
    // A shown slip is aimed 36 above its hidden place: -100 + 36 is -64.
    EXPECT_DOUBLE_EQ(sheets.mYumSlipPosTargetOffset[0].y, -64);

    // The earlier note moves to the old ones together with its bonus of 2. The two slips take
    // turns, so the second now shows at -200 + 36, or -164, and the first goes back to -100.
    mState.handleFood("FX\n7 10 30 4 1.5 -1 5 4", &mPeople, &mSounds, &sheets);
    EXPECT_EQ(oldNotes(), std::vector<std::string>{"[lastAte] BERRY"});
    EXPECT_EQ(mState.mOldYumBonus, std::vector<int>{2});
    EXPECT_EQ(sheets.mYumSlipNumberToShow[1], 4);
    EXPECT_DOUBLE_EQ(sheets.mYumSlipPosTargetOffset[0].y, -100);
    EXPECT_DOUBLE_EQ(sheets.mYumSlipPosTargetOffset[1].y, -164);

    // The last three fields may be left out; bonus and slip number are then 0 and both slips hide.
    // The second berry note becomes old too, but the same text is kept there once.
    mState.handleFood("FX\n8 10 31 2 1.5", &mPeople, &mSounds, &sheets);
    EXPECT_EQ(oldNotes(), std::vector<std::string>{"[lastAte] BERRY"});
    EXPECT_STREQ(mState.mCurrentLastAteString.get(), "[lastDrank] WATER +DRINK");
    EXPECT_EQ(mState.mYumBonus, 0);
    EXPECT_EQ(sheets.mYumSlipNumberToShow[0], 0);
    EXPECT_DOUBLE_EQ(sheets.mYumSlipPosTargetOffset[1].y, -200);

    // Growing food at the same capacity is milk; a birthday (new capacity) is not.
    mState.handleFood("FX\n9 10 0 0 1.5", &mPeople, &mSounds);
    EXPECT_STREQ(mState.mCurrentLastAteString.get(), "[breastMilk]");
    // The limit for milk is the store before this message, 8, as the message itself gives 0.
    EXPECT_EQ(mState.mCurrentLastAteFillMax, 8);
    mState.handleFood("FX\n10 12 0 0 1.5", &mPeople, &mSounds);
    EXPECT_EQ(mState.mCurrentLastAteString, nullptr);
    EXPECT_EQ(person(1)->maxFoodCapacity, 12);
    // An id naming no object gives no note.
    mState.handleFood("FX\n11 12 77 3 1.5", &mPeople, &mSounds);
    EXPECT_EQ(mState.mCurrentLastAteString, nullptr);
}

TEST_F(StateMessages, HungerChangesMusic) {
    SheetLayout sheets;
    // 3 of 10 is in the hungriest range: the music falls silent and the hunger sound plays once.
    // The 5 that follows is above it, so the music comes back and no second sound is recorded.
    mState.handleFood("FX\n3 10 0 0 1", &mPeople, &mSounds, &sheets);
    EXPECT_EQ(sheets.mHungerSlipVisible, 2);
    EXPECT_DOUBLE_EQ(mSounds.musicLoudness, 0);
    EXPECT_EQ(mSounds.calls, std::vector<std::string>{"hunger"});
    mState.handleFood("FX\n5 10 0 0 1", &mPeople, &mSounds, &sheets);
    EXPECT_EQ(sheets.mHungerSlipVisible, 1);
    EXPECT_DOUBLE_EQ(mSounds.musicLoudness, 0.75);
}

TEST_F(StateMessages, FoodWaitsBehindItsResponsiblePerson) {
    person(2)->pendingReceivedMessages.emplace_back(stringDuplicate("PM\n"));
    // Person 2 still has a message waiting, so the food change is not applied yet. The returned
    // person tells the caller behind whom it has to wait; nullptr means it was handled.
    EXPECT_EQ(mState.handleFood("FX\n2 10 30 4 1.5 2 3 0", &mPeople, &mSounds), person(2));
    // The bonus is taken over at once, even though the rest waits.
    EXPECT_EQ(mState.mYumBonus, 3);
    EXPECT_EQ(person(1)->foodStore, 5);
    // A store of 2 of 10 would play the hunger sound, so silence shows that the change was put
    // off.
    EXPECT_TRUE(mSounds.calls.empty());
    EXPECT_EQ(mState.handleFood("FX\n2 10 30 4 1.5 -1 2 3", &mPeople, &mSounds), nullptr);
    EXPECT_EQ(person(1)->foodStore, 2);
}

}  // namespace

#ifndef TANDREL_GAMESOURCE_LIVEWORLD_PEOPLE_GAMEOBJECTS_H
#define TANDREL_GAMESOURCE_LIVEWORLD_PEOPLE_GAMEOBJECTS_H

#include <memory>
#include <unordered_map>
#include <vector>

#include "brassLoom/util/SimpleVector.h"
#include "gameSource/liveWorld/people/LiveObject.h"

// How many people the client keeps by default (setting "maxKnownPeople"): far above any real
// crowd, low enough that a server naming people without end cannot exhaust the frame or memory.
const int defaultMaxKnownPeople = 3000;

// The people of the live world, oldest first, and the id of the player's own person. The
// live-world page owns one. Main thread only.
//
// Each record stays where it was made until it is removed, and an index finds it by id in
// constant time. Still, keep ids, not pointers, across anything that can remove people: a
// pointer dies with its record.
class GameObjects {
    public:
        GameObjects() = default;
        GameObjects(const GameObjects &) = delete;
        GameObjects &operator=(const GameObjects &) = delete;

        int size() const { return (int)gameObjects.size(); }

        // The record at the index, or NULL outside 0 to size() - 1.
        LiveObject *getByIndex(int inIndex);

        // The first record with the id, or NULL.
        LiveObject *getGameObject(int inID) const;
        LiveObject *getLiveObject(int inID) { return getGameObject(inID); }

        // The player's own person: NULL before the first player update and after the person
        // is gone.
        LiveObject *getOurLiveObject() { return getGameObject(ourID); }

        // Where the person is: the carrier's position while an adult in the list carries it,
        // else its own.
        doublePair getPlayerPos(LiveObject *inPlayer);

        // Inserts before the first record whose current age at inNow is strictly lower than the
        // new person's, or at the end; equal ages keep the older record first. The list is
        // oldest first, so the place is found by halving it (on a list whose ages have drifted
        // out of order it is one place where the neighbours agree). Returns the index, also
        // kept in recentInsertedGameObjectIndex, or -1 (nothing kept) when the list is full.
        int insertByAge(LiveObject &&inObj, double inNow);
        // The same at the game time now.
        int insertByAge(LiveObject &&inObj);

        // Whether a new person would be refused.
        bool isFull() const { return size() >= mMaxPeople; }
        int getMaxPeople() const { return mMaxPeople; }
        // At least 1; people beyond a lowered cap stay until they leave.
        void setMaxPeople(int inMax) { mMaxPeople = inMax < 1 ? 1 : inMax; }

        // Removes (and frees) the first record with the id; false when there is none.
        bool removeGameObject(int inID);

        // Frees every record and empties the list. Harmless on an empty list.
        void clearLiveObjects();

        // The debugging letter for a newly created person: 'A' for the player's own person,
        // else the letter after the last one handed out.
        char nextDisplayChar(bool inIsOurs);

        // Whether the id was among the player's children not yet seen; the id leaves the list.
        bool takeUnmarkedOffspring(int inID);

        // Id of the player's own person, set by the first player update after log-in.
        int ourID = -1;
        int recentInsertedGameObjectIndex = -1;
        // Ids of the player's children not yet seen.
        SimpleVector<int> ourUnmarkedOffspring;

    private:
        // Oldest first; the records themselves never move.
        std::vector<std::unique_ptr<LiveObject>> gameObjects;
        // Id to the first record of that id in the list.
        std::unordered_map<int, LiveObject *> mByID;
        int mMaxPeople = defaultMaxKnownPeople;
        char mLastDisplayChar = 'A';
};

#endif

#ifndef TANDREL_GAMESOURCE_LIVEWORLD_PEOPLE_GAMEOBJECTS_H
#define TANDREL_GAMESOURCE_LIVEWORLD_PEOPLE_GAMEOBJECTS_H

#include <vector>

#include "brassLoom/util/SimpleVector.h"
#include "gameSource/liveWorld/people/LiveObject.h"

// The people of the live world, oldest first, and the id of the player's own person. The
// live-world page owns one. Main thread only.
//
// Every pointer this hands out points into the list and is valid only until the next insert,
// removal or clear: keep ids, not pointers, across anything that can add or remove people.
class GameObjects {
    public:
        GameObjects() = default;
        GameObjects(const GameObjects &) = delete;
        GameObjects &operator=(const GameObjects &) = delete;

        int size() const { return (int)gameObjects.size(); }

        // The record at the index, or NULL outside 0 to size() - 1.
        LiveObject *getByIndex(int inIndex);

        // The first record with the id, or NULL.
        LiveObject *getGameObject(int inID);
        LiveObject *getLiveObject(int inID) { return getGameObject(inID); }

        // The player's own person: NULL before the first player update and after the person
        // is gone.
        LiveObject *getOurLiveObject() { return getGameObject(ourID); }

        // Where the person is: the carrier's position while an adult in the list carries it,
        // else its own.
        doublePair getPlayerPos(LiveObject *inPlayer);

        // Inserts before the first record whose current age is strictly lower than the new
        // person's, or at the end; equal ages keep the older record first. Returns the index,
        // also kept in recentInsertedGameObjectIndex.
        int insertByAge(LiveObject &&inObj);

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
        std::vector<LiveObject> gameObjects;
        char mLastDisplayChar = 'A';
};

#endif

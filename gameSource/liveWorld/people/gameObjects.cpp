/*
 * Keeps the people in an age-ordered vector that owns the records, with mByID pointing to the
 * first record of each id. Insertion and removal change both together, so lookups by id need no
 * walk through the list. Because the vector holds pointers, shifting its elements leaves the
 * records where they are and the indexed addresses stay valid.
 */
#include "gameSource/liveWorld/people/gameObjects.h"

#include <algorithm>
#include <utility>

#include "brassLoom/game/gameView.h"

LiveObject *GameObjects::getByIndex(int inIndex) {
    if (inIndex < 0 || inIndex >= size()) {
        return NULL;
    }
    return gameObjects[(size_t)inIndex].get();
}

LiveObject *GameObjects::getGameObject(int inID) const {
    auto found = mByID.find(inID);
    return found == mByID.end() ? NULL : found->second;
}

doublePair GameObjects::getPlayerPos(LiveObject *inPlayer) {
    if (inPlayer->heldByAdultID != -1) {
        LiveObject *carrier = getGameObject(inPlayer->heldByAdultID);
        if (carrier != NULL) {
            return carrier->currentPos;
        }
    }
    return inPlayer->currentPos;
}

int GameObjects::insertByAge(LiveObject &&inObj, double inNow) {
    if (isFull()) {
        return -1;
    }
    // The age is taken before the move below empties inObj. With ages 40, 30, 30, 10 and a new 30,
    // the search stops at the first lower age, index 3.
    double newAge = computeCurrentAge(&inObj, inNow);
    auto at = std::partition_point(gameObjects.begin(), gameObjects.end(),
                                   [&](const std::unique_ptr<LiveObject> &inOther) {
                                       return !(computeCurrentAge(inOther.get(), inNow) < newAge);
                                   });
    int index = (int)(at - gameObjects.begin());
    LiveObject *record = new LiveObject(std::move(inObj));
    gameObjects.insert(at, std::unique_ptr<LiveObject>(record));
    auto known = mByID.find(record->id);
    if (known == mByID.end()) {
        mByID.emplace(record->id, record);
    }
    else {
        // Two records of one id (only hand-made lists have them): the earlier one is found.
        for (int i = 0; i < index; i++) {
            if (gameObjects[(size_t)i].get() == known->second) {
                record = known->second;
                break;
            }
        }
        known->second = record;
    }
    recentInsertedGameObjectIndex = index;
    return index;
}

int GameObjects::insertByAge(LiveObject &&inObj) {
    return insertByAge(std::move(inObj), game_getCurrentTime());
}

bool GameObjects::removeGameObject(int inID) {
    LiveObject *record = getGameObject(inID);
    if (record == NULL) {
        return false;
    }
    // The index entry goes first and the erase below frees the record. The scan then goes on from
    // the same position, because a further record of this id can only stand later, and the first
    // one found takes over the index.
    mByID.erase(inID);
    size_t i = 0;
    while (i < gameObjects.size() && gameObjects[i].get() != record) {
        i++;
    }
    if (i == gameObjects.size()) {
        return false;
    }
    gameObjects.erase(gameObjects.begin() + (long)i);
    for (; i < gameObjects.size(); i++) {
        if (gameObjects[i]->id == inID) {
            mByID.emplace(inID, gameObjects[i].get());
            break;
        }
    }
    return true;
}

void GameObjects::clearLiveObjects() {
    // Swapping with empty ones gives the storage back, as the list starts.
    std::vector<std::unique_ptr<LiveObject>>().swap(gameObjects);
    // ourID keeps its value, so getOurLiveObject returns NULL until a record with that id is
    // inserted again.
    std::unordered_map<int, LiveObject *>().swap(mByID);
}

char GameObjects::nextDisplayChar(bool inIsOurs) {
    if (inIsOurs) {
        return 'A';
    }
    // Counting up before returning gives the first other person 'B'.
    mLastDisplayChar++;
    return mLastDisplayChar;
}

bool GameObjects::takeUnmarkedOffspring(int inID) {
    return ourUnmarkedOffspring.deleteElementEqualTo(inID);
}

#include "gameSource/liveWorld/people/gameObjects.h"

#include <utility>

LiveObject *GameObjects::getByIndex(int inIndex) {
    if (inIndex < 0 || inIndex >= size()) {
        return NULL;
    }
    return &gameObjects[inIndex];
}

LiveObject *GameObjects::getGameObject(int inID) {
    for (LiveObject &o : gameObjects) {
        if (o.id == inID) {
            return &o;
        }
    }
    return NULL;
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

int GameObjects::insertByAge(LiveObject &&inObj) {
    double newAge = computeCurrentAge(&inObj);
    int index = size();
    for (int i = 0; i < size(); i++) {
        if (computeCurrentAge(&gameObjects[i]) < newAge) {
            index = i;
            break;
        }
    }
    gameObjects.insert(gameObjects.begin() + index, std::move(inObj));
    recentInsertedGameObjectIndex = index;
    return index;
}

bool GameObjects::removeGameObject(int inID) {
    for (size_t i = 0; i < gameObjects.size(); i++) {
        if (gameObjects[i].id == inID) {
            gameObjects.erase(gameObjects.begin() + i);
            return true;
        }
    }
    return false;
}

void GameObjects::clearLiveObjects() {
    // Swapping with an empty list gives the storage back, as the list starts.
    std::vector<LiveObject>().swap(gameObjects);
}

char GameObjects::nextDisplayChar(bool inIsOurs) {
    if (inIsOurs) {
        return 'A';
    }
    mLastDisplayChar++;
    return mLastDisplayChar;
}

bool GameObjects::takeUnmarkedOffspring(int inID) {
    return ourUnmarkedOffspring.deleteElementEqualTo(inID);
}

#ifndef TANDREL_GAMESOURCE_LIVEWORLD_INTERFACE_MOUSEOVERTIPS_H
#define TANDREL_GAMESOURCE_LIVEWORLD_INTERFACE_MOUSEOVERTIPS_H

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "brassLoom/math/doublePair.h"
#include "brassLoom/util/SimpleVector.h"
#include "gameSource/liveWorld/frame/pointerState.h"
#include "gameSource/liveWorld/messages/homeMarkers.h"
#include "gameSource/liveWorld/messages/leadership.h"
#include "gameSource/liveWorld/messages/mapMessageState.h"
#include "gameSource/liveWorld/messages/worldNotices.h"
#include "gameSource/liveWorld/people/gameObjects.h"

class Font;

// The pencil line in the middle of the status panel naming what the mouse points at: an
// object with its owner or grave, a person, the player, a biome the player cannot live in, or
// over the temperature meter how long the food lasts. A changed text is left erased and fades.
// Facts the client lacks (whose grave, who owns a thing) are asked of the server once per
// cell. Main thread only.

// What the tip reads and where it asks. Nothing is owned.
struct TipWorld {
    MouseOverState *mouseOver;
    GameObjects *people;
    WorldNotices *notices;
    Leadership *leadership;
    HomeMarkers *homes;
    MapMessageState *mapState;
    // Sends a whole message ("#" included), with cells already in server coordinates.
    std::function<void(const char *)> send;
    std::function<int(int)> sendX, sendY;
    double now = 0;
    // The mouse and the view centre in world units.
    float lastMouseX = 0, lastMouseY = 0;
    doublePair viewCenter = {0, 0};
};

// Years as the grave tip writes them: the number word up to 20, the number up to 1000, then
// the number with commas between groups of three digits.
std::string graveYearsText(int inYears);

class MouseOverTips {
    public:
        // Builds this frame's text (or none) and moves the old one among the erased texts.
        void update(TipWorld &inWorld);

        // No text and no erased texts (a new life).
        void reset();

        // The text shown, in capitals, or NULL.
        const char *getCurrentDes() const {
            return mHasCurrent ? mCurrentDes.c_str() : NULL;
        }

        // The tip, centred at (0, -313) from the view centre, in black.
        void draw(Font *inPencilFont, doublePair inViewCenter);
        // The erased texts at the same place, black at 0.75 of their fades (drawn by the status
        // panel's pass).
        void drawErased(Font *inErasedFont, doublePair inViewCenter);

        std::vector<std::string> mOldDesStrings;
        SimpleVector<float> mOldDesFades;

    private:
        bool buildText(TipWorld &inWorld, std::string *outText);
        std::string describeObject(TipWorld &inWorld, int inID);
        void eraseCurrent();
        void removeErased(const std::string &inText);

        bool mHasCurrent = false;
        std::string mCurrentDes;
};

#endif

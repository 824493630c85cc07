#ifndef TANDREL_GAMESOURCE_LIVEWORLD_INTERFACE_STATUSPANEL_H
#define TANDREL_GAMESOURCE_LIVEWORLD_INTERFACE_STATUSPANEL_H

#include "brassLoom/math/doublePair.h"
#include "brassLoom/util/SimpleVector.h"
#include "gameSource/liveWorld/interface/mouseOverTips.h"
#include "gameSource/liveWorld/interface/statusResources.h"
#include "gameSource/liveWorld/messages/playerState.h"
#include "gameSource/liveWorld/people/LiveObject.h"

class Font;

// An earlier temperature arrow, left erased.
struct OldArrow {
    int i;
    float heat;
    float fade;
};

struct PencilFonts {
    Font *pencil = NULL;
    Font *pencilErased = NULL;
};

// The paper strip along the bottom of the screen showing the player's body: food boxes (the
// capacity lost to age erased), the temperature arrow with the erased traces of its earlier
// places, the yum bonus, what was last eaten with the dashed line to the fill it reached, the
// curse mark and the blood stain of a wound.
// Marks that change are left erased and fade. Main thread only.
class StatusPanel {
    public:
        // inPlayer NULL draws the bare panel. Positions are offsets from inViewCenter.
        void draw(const StatusResources &inRes, LiveObject *inPlayer,
                  const PlayerState &inFood, MouseOverTips *inTips, const PencilFonts &inFonts,
                  doublePair inViewCenter);

        // The x offset of the temperature arrow for a heat (0 cold to 1 hot).
        static double arrowX(float inHeat);

        int mCurrentArrowI = 0;
        float mCurrentArrowHeat = -1;
        SimpleVector<OldArrow> mOldArrows;

    private:
        void drawFoodBoxes(const StatusResources &inRes, LiveObject *inPlayer, doublePair inC);
        void drawArrow(const StatusResources &inRes, LiveObject *inPlayer, doublePair inC);
        // What was last eaten and the fill it reached, with the erased earlier meals.
        void drawLastAte(const StatusResources &inRes, const PlayerState &inFood,
                         const PencilFonts &inFonts, doublePair inC);
};

#endif

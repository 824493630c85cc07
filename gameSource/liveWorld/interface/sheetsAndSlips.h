#ifndef TANDREL_GAMESOURCE_LIVEWORLD_INTERFACE_SHEETSANDSLIPS_H
#define TANDREL_GAMESOURCE_LIVEWORLD_INTERFACE_SHEETSANDSLIPS_H

#include <functional>
#include <string>
#include <vector>

#include "brassLoom/math/doublePair.h"
#include "gameSource/liveWorld/interface/sheetLayout.h"
#include "gameSource/liveWorld/interface/statusResources.h"
#include "gameSource/liveWorld/messages/playerState.h"

class Font;

// Draws the paper sheets and slips where the per-frame update left them: home slips, hint
// sheets with their page count, tutorial sheets, the wiggling hunger slips (the starving one
// pulses a sound once per wiggle), yum slips and craving sheets. One whose position is its
// hide offset is not drawn. Main thread only.

// One hint line with the sign drawn before it ("" for none).
struct HintLine {
    std::string text;
    std::string sign;
};

// The lines of a hint message ("#"-separated): the second gets "+", the third "=".
std::vector<HintLine> hintSheetLines(const char *inMessage);

// "(2 of 5)" for index 1 of 5 hints; "" for one hint or none.
std::string hintPageText(int inIndex, int inTotal);

// How far the hunger and yum slips rise with the craving sheets: lrint(largest rise / 1.75).
double cravingLift(const SheetLayout &inSheets);

// What the drawing asks of the page.
struct SheetDrawHooks {
    // Draws home slip inIndex at a position (the status drawing's).
    std::function<void(doublePair, int)> drawHomeSlip;
    // The hunger pulse at full loudness, centred.
    std::function<void()> playHungerSound;
};

class SheetsAndSlips {
    public:
        // inShowTutorial: a tutorial runs or a global message shows; inUsingSteam: the
        // storefront's key hint.
        void draw(SheetLayout *ioSheets, const StatusResources &inRes,
                  const PlayerState &inFood, Font *inHandwriting, bool inShowTutorial,
                  bool inUsingSteam, const SheetDrawHooks &inHooks, doublePair inViewCenter);

    private:
        void drawHintSheet(SheetLayout &s, const StatusResources &inRes, Font *inFont, int inI,
                           bool inUsingSteam, doublePair inC);
        void drawHungerSlips(SheetLayout &s, const StatusResources &inRes,
                             const PlayerState &inFood, double inLift,
                             const SheetDrawHooks &inHooks, doublePair inC);
};

#endif

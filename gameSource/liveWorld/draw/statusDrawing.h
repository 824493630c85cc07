#ifndef TANDREL_GAMESOURCE_LIVEWORLD_DRAW_STATUSDRAWING_H
#define TANDREL_GAMESOURCE_LIVEWORLD_DRAW_STATUSDRAWING_H

#include "brassLoom/game/gameGraphics.h"
#include "brassLoom/math/doublePair.h"
#include "brassLoom/util/SimpleVector.h"
#include "gameSource/liveWorld/people/LiveObject.h"

// Small drawing and formatting functions of the status panel and the debug read-outs. Positions
// are world pixels; the draw-state calls go through drawStateSeam.h; the fonts are those of the
// application state. Main thread only.

// Samples a graph keeps and draws.
const int historyGraphLength = 100;

// The colours of the three time measures (message handling, updates, drawing): yellow, green
// and red, the bands of a timing graph from the bottom up.
extern const FloatColor timeMeasureGraphColors[3];

// Three time measures of one frame and their sum.
struct TimeMeasureRecord {
    double timeMeasureAverage[3];
    double total;
};

// The dashed line from the words naming the last food eaten to the food bar's maximum, and the
// bar sprite at that maximum (inBarSprites and inDashSprites hold six sprites each). The bar
// sits at (cx - 602 + 30 x inMaxFill, cy - 344) of the view centre inViewCenter. A negative
// maximum draws nothing.
void drawHungerMaxFillLine(doublePair inViewCenter, doublePair inAteWordsPos, int inMaxFill,
                           const SpriteHandle *inBarSprites, const SpriteHandle *inDashSprites,
                           char inSkipBar, char inSkipDashes);

// The segment sprite stretched over a line 4 pixels wide from inStart to inEnd, in inColor.
// Nothing for a line of length 0.
void drawLine(SpriteHandle inSegmentSprite, doublePair inStart, doublePair inEnd,
              FloatColor inColor);

// A value from inLower to inUpper that is the same for the same cell every time.
double getBoundedRandom(int inX, int inY, double inUpper, double inLower);

// Whether (inX, inY) lies in a window of inMapD x inMapD cells.
char isInBounds(int inX, int inY, int inMapD);

// The text left-aligned in the fixed numbers font: in opaque black at inPos, then in the draw
// colour in force (opaque white for the second form) 2 pixels right and down.
void drawFixedShadowString(const char *inString, doublePair inPos);
void drawFixedShadowStringWhite(const char *inString, doublePair inPos);

// Appends a sample and drops the oldest while more than historyGraphLength remain. The timing
// form takes three values (inValue[0..2]) and keeps their sum.
void addToGraph(SimpleVector<double> *inHistory, double inValue);
void addToGraph(SimpleVector<TimeMeasureRecord> *inHistory, double *inValue);

// A rolling graph 40 pixels high on a half-transparent black ground at inPos (its lower-left
// corner), one pixel-wide bar per sample scaled to the largest sample. The timing form stacks
// its three measures in yellow, green and red (inColor is not used). A graph whose largest value
// is 0 or less draws only its ground.
void drawGraph(SimpleVector<double> *inHistory, doublePair inPos, FloatColor inColor);
void drawGraph(SimpleVector<TimeMeasureRecord> *inHistory, doublePair inPos,
               FloatColor *inColor);

// Writes num with "," between groups of three digits (and a leading "-") into dst, which has
// room for 15 bytes, and returns the number of characters before the NUL. Right for INT_MIN.
int stringFormatIntGrouped(char *dst, int num);

// Whether the person holds a permanent object whose description contains " sick".
char isSick(LiveObject *inPlayer);

// One direction arrow of a home slip.
struct HomeArrow {
    char solid = false;
    float fade = 0;
};

// What a home slip keeps for the page's whole life: its arrows, its trail of earlier distance
// texts (owned) with their fades, and which hints it has ever written.
struct HomeSlipState {
    HomeSlipState() = default;
    ~HomeSlipState();
    HomeSlipState(const HomeSlipState &) = delete;
    HomeSlipState &operator=(const HomeSlipState &) = delete;

    HomeArrow arrows[8];
    SimpleVector<char *> previousDistStrings;
    SimpleVector<float> previousDistFades;
    char mapHintEverDrawn = false;
    char personHintEverDrawn = false;
    // Translation key of the last person hint; never owned.
    const char *personHintEverDrawnKey = "";
};

// The sprites of one slip: the slip, and eight arrows and eight erased arrows by direction.
struct HomeSlipSprites {
    SpriteHandle slip;
    SpriteHandle arrows[8];
    SpriteHandle erasedArrows[8];
};

// Where home lies for the slip, as the home markers answer for the player's position: the
// direction 0 to 7 (-1 none), the distance in cells, and whether the marker is temporary, a
// person, and that person's translation key.
struct HomeSlipDirection {
    int dir;
    double tileDistance;
    char temp;
    char tempPerson;
    const char *tempPersonKey;
};

// Draws slip inIndex (0 the home slip, 1 the bell slip) at inSlipPos: the slip, and, when
// inDirection is not NULL (the player's person is known), the arrows with their fading
// erasures, "BELL" on the bell slip, the "map" and person hints, the distance above 1000 cells
// and the erased trail of earlier distances. A direction outside 0 to 7 counts as none.
void drawHomeSlip(doublePair inSlipPos, int inIndex, const HomeSlipSprites &inSprites,
                  HomeSlipState *ioState, const HomeSlipDirection *inDirection);

#endif

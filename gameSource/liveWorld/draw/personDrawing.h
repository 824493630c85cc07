#ifndef TANDREL_GAMESOURCE_LIVEWORLD_DRAW_PERSONDRAWING_H
#define TANDREL_GAMESOURCE_LIVEWORLD_DRAW_PERSONDRAWING_H

#include "brassLoom/math/doublePair.h"
#include "brassLoom/util/SimpleVector.h"
#include "gameSource/drawing/objectAnimPack.h"
#include "gameSource/liveWorld/draw/speechText.h"
#include "gameSource/liveWorld/pageState.h"
#include "gameSource/liveWorld/people/gameObjects.h"

// Drawing of one live person for the current frame. Main thread, inside the frame's draw.

// Below this age (years, without the speaking override) a person lies on its side.
const double noMoveAge = 0.2;

// The units a person draw reads.
struct PersonDrawContext {
    GameObjects *people;
    // Badges by leadership and the exile mark (mFullXObjectID).
    PageState *state;
    // The landing sound of a person put down.
    LiveWorldSound *sound;
    // The cell of the player's own pending action.
    int playerActionTargetX;
    int playerActionTargetY;
};

// Draws inObj (not when hidden or out of range; it is marked on screen, and nothing is drawn
// until all its sprites are loaded): the body with clothing, emotions and badge at its age,
// the slide of a person just put down (with its landing sound), the bob toward the cell it acts
// on, a newborn lying on its side, a rider on what it rides, the ease of a held object into the
// hand, a held baby's wiggle. Slides stored in the records advance once per call. What is held
// is not drawn: its draw comes back as a pack (inObjectID -1 for nothing) to replay after the
// row. Speakers (the person, a held baby) are appended to inSpeakers with their speech
// positions in world pixels to inSpeakersPos.
ObjectAnimPack drawLiveObject(const PersonDrawContext &inContext, LiveObject *inObj,
                              SimpleVector<LiveObject *> *inSpeakers,
                              SimpleVector<doublePair> *inSpeakersPos);

#endif

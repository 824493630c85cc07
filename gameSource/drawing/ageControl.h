#ifndef TANDREL_GAMESOURCE_AGECONTROL_H
#define TANDREL_GAMESOURCE_AGECONTROL_H

#include "brassLoom/math/doublePair.h"

// How a person's head and body move with age: a baby's head and body sink toward the ground
// and rise to full height at 20; from 40 to 60 the head sinks and leans toward the front
// foot, and stays so after 60. The four factors are settings ("babyHeadDownFactor" 0.6,
// "babyBodyDownFactor" 0.75, "oldHeadDownFactor" 0.35, "oldHeadForwardFactor" 2) and keep
// these defaults until initAgeControl reads them.

// Reads the four settings; called once during start-up.
void initAgeControl();

// The offset to add to the head and everything that hangs from it, from the sprites' own
// positions; (0, 0) for an age of exactly -1 and from 20 up to 40. Whole units.
doublePair getAgeHeadOffset(double inAge, doublePair inHeadSpritePos,
                            doublePair inBodySpritePos, doublePair inFrontFootSpritePos);

// The offset to add to the body and everything that hangs from it; (0, 0) from 20 on and
// for an age of exactly -1. Whole units.
doublePair getAgeBodyOffset(double inAge, doublePair inBodySpritePos);

#endif

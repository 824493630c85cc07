/*
 * Turns an age into whole-unit offsets by linear ramps scaled with the four factors. The head's
 * drop is a share of its height over the body, the body's a share of its own y position.
 */
#include "gameSource/drawing/ageControl.h"

#include <math.h>

#include "brassLoom/util/SettingsManager.h"

namespace {

double babyHeadDownFactor = 0.6;
double babyBodyDownFactor = 0.75;
double oldHeadDownFactor = 0.35;
double oldHeadForwardFactor = 2;

const double babyEndAge = 20;
const double oldStartAge = 40;
const double oldEndAge = 60;

}  // namespace

void initAgeControl() {
    babyHeadDownFactor = SettingsManager::getFloatSetting("babyHeadDownFactor", 0.6f);
    babyBodyDownFactor = SettingsManager::getFloatSetting("babyBodyDownFactor", 0.75f);
    oldHeadDownFactor = SettingsManager::getFloatSetting("oldHeadDownFactor", 0.35f);
    oldHeadForwardFactor = SettingsManager::getFloatSetting("oldHeadForwardFactor", 2.0f);
}

doublePair getAgeHeadOffset(double inAge, doublePair inHeadSpritePos,
                            doublePair inBodySpritePos, doublePair inFrontFootSpritePos) {
    doublePair offset = {0, 0};
    if (inAge == -1) {
        return offset;
    }
    double headHeight = inHeadSpritePos.y - inBodySpritePos.y;
    if (inAge < babyEndAge) {
        // Runs from 1 at birth to 0 at 20. At age 5 it is 0.75, so a head 40 above the body drops
        // 18 with factor 0.6.
        double sink = (babyEndAge - inAge) / babyEndAge;
        offset.y = round(-sink * babyHeadDownFactor * headHeight);
    }
    else if (inAge >= oldStartAge) {
        double age = inAge > oldEndAge ? oldEndAge : inAge;
        // At 50 this is 0.5: a front foot 10 ahead of the head moves it 10 with factor 2.
        double t = (age - oldStartAge) / (oldEndAge - oldStartAge);
        offset.x =
            round(t * oldHeadForwardFactor * (inFrontFootSpritePos.x - inHeadSpritePos.x));
        offset.y = round(-headHeight * t * oldHeadDownFactor);
    }
    return offset;
}

doublePair getAgeBodyOffset(double inAge, doublePair inBodySpritePos) {
    doublePair offset = {0, 0};
    if (inAge == -1 || inAge >= babyEndAge) {
        return offset;
    }
    // A body at y 20 gives -7.5 at age 10, rounded to -8.
    offset.y = round(-inBodySpritePos.y * (babyEndAge - inAge) / babyEndAge * babyBodyDownFactor);
    return offset;
}

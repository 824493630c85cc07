/*
 * Builds a check mark toggle with half its base's width and height.
 */
#include "gameSource/toolkit/checkboxButton.h"

CheckboxButton::CheckboxButton(double inX, double inY, double inDrawScale)
    : SpriteToggleButton("checkMarkOff.tga", "checkMark.tga", inX, inY, inDrawScale) {
    mWide /= 2;
    mHigh /= 2;
}

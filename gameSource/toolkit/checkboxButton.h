#ifndef TANDREL_GAMESOURCE_TOOLKIT_CHECKBOXBUTTON_H
#define TANDREL_GAMESOURCE_TOOLKIT_CHECKBOXBUTTON_H

#include "gameSource/toolkit/spriteButtons.h"

// A check box: a toggle button of "checkMarkOff.tga" (not ticked) and "checkMark.tga"
// (ticked) whose active area is the size of the drawn image, half that of a sprite button of
// the same image.
class CheckboxButton : public SpriteToggleButton {
    public:
        CheckboxButton(double inX, double inY, double inDrawScale = 1.0);
};

#endif

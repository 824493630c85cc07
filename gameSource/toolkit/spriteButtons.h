#ifndef TANDREL_GAMESOURCE_TOOLKIT_SPRITEBUTTONS_H
#define TANDREL_GAMESOURCE_TOOLKIT_SPRITEBUTTONS_H

#include "brassLoom/game/gameGraphics.h"
#include "gameSource/toolkit/buttons.h"

// A button showing an image, drawn at its draw scale in the contents colour. Main thread only;
// needs a GL context.
class SpriteButton : public Button {
    public:
        // Reads the TGA file of the "graphics" folder; the lower-left pixel's colour becomes
        // transparent. The button is the image's size times twice inDrawScale and owns the
        // sprite. When the file cannot be read the button is 1 by 1 without a sprite, and the
        // log names the file.
        SpriteButton(const char *inTGAFileName, double inX, double inY,
                     double inDrawScale = 1.0);

        // Over a sprite the caller keeps, inWide by inHigh pixels (NULL draws no image).
        SpriteButton(SpriteHandle inSprite, int inWide, int inHigh, double inX, double inY,
                     double inDrawScale = 1.0);

        virtual ~SpriteButton();

        // Frees the old sprite when the button owned it, then takes the new one; the button
        // frees it later when inShouldDestroy is set.
        void setSprite(SpriteHandle inSprite, char inShouldDestroy);

        virtual void drawContents() override;

    protected:
        char mShouldDestroySprite;
        SpriteHandle mSprite;
        // Set: the image is drawn plain white instead of in the contents colour.
        char mOverrideHighlightColor;
        double mDrawScale;
};

// An image button that flips between two images, and two tips, on each click. The listeners
// see the new state. A press that does not both begin and end on it neither flips nor fires.
class SpriteToggleButton : public SpriteButton {
    public:
        // The first image shows untoggled, the second (read the same way, owned; NULL with a
        // logged line when it cannot be read) toggled.
        SpriteToggleButton(const char *inTGAFileName, const char *inTGAFileNameB, double inX,
                           double inY, double inDrawScale = 1.0);
        virtual ~SpriteToggleButton();

        // The shown sprite and tip always follow the state.
        void setToggled(char inToggled);
        char getToggled();

        virtual void pointerUp(float inX, float inY) override;

        // The tip of the toggled state (setMouseOverTip sets the one of the state shown now).
        virtual void setMouseOverTipB(const char *inTipMessage);

    protected:
        SpriteHandle mSpriteB;
        char mToggled;
        char mShouldDestroySpriteB;
        char *mMouseOverTipB;
};

#endif

#ifndef BRASSLOOM_GRAPHICS_OPENGL_GUI_GUIPANELGL_H
#define BRASSLOOM_GRAPHICS_OPENGL_GUI_GUIPANELGL_H

#include "brassLoom/graphics/Color.h"
#include "brassLoom/graphics/openGL/gui/GUIContainerGL.h"

// A container that fills its box with a colour before its children draw.
class GUIPanelGL : public GUIContainerGL {
    public:
        // Takes the colour over.
        GUIPanelGL(double inAnchorX, double inAnchorY, double inWidth, double inHeight,
                   Color *inColor);
        virtual ~GUIPanelGL();

        virtual void fireRedraw() override;

    protected:
        Color *mColor;
};

// Fills a box with a colour as one immediate-mode quad, untextured.
void fillGUIBox(double inX, double inY, double inWidth, double inHeight, Color *inColor);

#endif

#ifndef BRASSLOOM_GRAPHICS_OPENGL_GUI_LABELGL_H
#define BRASSLOOM_GRAPHICS_OPENGL_GUI_LABELGL_H

#include "brassLoom/graphics/openGL/gui/GUIComponentGL.h"

class TextGL;

// A line of text; every character cell is as wide as the label is high.
class LabelGL : public GUIComponentGL {
    public:
        // Copies the string; the text renderer is not taken over (NULL draws nothing).
        LabelGL(double inAnchorX, double inAnchorY, double inWidth, double inHeight,
                const char *inString, TextGL *inText);
        virtual ~LabelGL();

        virtual void fireRedraw() override;

        // Copies the string.
        void setText(const char *inString);
        // The label's own string.
        const char *getText() { return mString; }
        TextGL *getTextGL() { return mText; }

    protected:
        TextGL *mText;
        char *mString;
};

#endif

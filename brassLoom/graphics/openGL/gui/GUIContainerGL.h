#ifndef BRASSLOOM_GRAPHICS_OPENGL_GUI_GUICONTAINERGL_H
#define BRASSLOOM_GRAPHICS_OPENGL_GUI_GUICONTAINERGL_H

#include "brassLoom/graphics/openGL/gui/GUIComponentGL.h"
#include "brassLoom/util/SimpleVector.h"

// A widget holding others: it draws them and routes events to them in insertion order. Mouse
// moves reach every child; a press reaches the children it lands in; a release takes the focus
// from every child that is not focus-locked and gives it to the enabled child the press started
// on, when the release lands in it too; keys reach the focused children only. The children are
// owned and deleted with the container.
class GUIContainerGL : public GUIComponentGL {
    public:
        GUIContainerGL(double inAnchorX, double inAnchorY, double inWidth, double inHeight);
        virtual ~GUIContainerGL();

        virtual void fireRedraw() override;
        virtual void mouseMoved(double inX, double inY) override;
        virtual void mouseDragged(double inX, double inY) override;
        virtual void mousePressed(double inX, double inY) override;
        virtual void mouseReleased(double inX, double inY) override;
        // True when any child is focused.
        virtual bool isFocused() override;
        virtual void keyPressed(unsigned char inKey, double inX, double inY) override;
        virtual void specialKeyPressed(int inKey, double inX, double inY) override;
        virtual void keyReleased(unsigned char inKey, double inX, double inY) override;
        virtual void specialKeyReleased(int inKey, double inX, double inY) override;

        // Takes the child over.
        virtual void add(GUIComponentGL *inComponent);
        // Hands the first entry of the child back to the caller; false when it is not here.
        virtual bool remove(GUIComponentGL *inComponent);
        virtual bool contains(GUIComponentGL *inComponent);

    protected:
        SimpleVector<GUIComponentGL *> mComponentVector;
        SimpleVector<bool> mPressStartedHereVector;
};

#endif

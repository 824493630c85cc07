#ifndef BRASSLOOM_GRAPHICS_OPENGL_GUI_GUICOMPONENTGL_H
#define BRASSLOOM_GRAPHICS_OPENGL_GUI_GUICOMPONENTGL_H

#include "brassLoom/graphics/openGL/RedrawListenerGL.h"
#include "brassLoom/ui/GUIComponent.h"

// A rectangular widget of the framework's small widget set, in the square coordinate space
// that a GUITranslatorGL maps onto the window (y upwards). Its box has its anchor at the
// lower-left corner. Every event handler does nothing unless a widget overrides it.
// Main thread only.
class GUIComponentGL : public GUIComponent, public RedrawListenerGL {
    public:
        GUIComponentGL(double inAnchorX, double inAnchorY, double inWidth, double inHeight);
        virtual ~GUIComponentGL();

        GUIComponentGL(const GUIComponentGL &) = delete;
        GUIComponentGL &operator=(const GUIComponentGL &) = delete;

        // Draws the widget.
        virtual void fireRedraw() override;
        virtual void postRedraw() override;

        virtual void setEnabled(bool inEnabled);
        virtual bool isEnabled();

        // True when anchor x <= x < anchor x + width and likewise in y.
        virtual bool isInside(double inX, double inY);

        virtual void setFocus(bool inFocus);
        // A focus-locked widget keeps its focus when another is clicked.
        virtual void lockFocus(bool inFocusLocked);
        virtual bool isFocusLocked();

        virtual void mouseMoved(double inX, double inY);
        virtual void mouseDragged(double inX, double inY);
        virtual void mousePressed(double inX, double inY);
        virtual void mouseReleased(double inX, double inY);

        virtual bool isFocused();

        virtual void keyPressed(unsigned char inKey, double inX, double inY);
        virtual void specialKeyPressed(int inKey, double inX, double inY);
        virtual void keyReleased(unsigned char inKey, double inX, double inY);
        virtual void specialKeyReleased(int inKey, double inX, double inY);

        void setPosition(double inAnchorX, double inAnchorY, double inWidth, double inHeight);
        double getAnchorX() { return mAnchorX; }
        double getAnchorY() { return mAnchorY; }
        double getWidth() { return mWidth; }
        double getHeight() { return mHeight; }

    protected:
        double mAnchorX, mAnchorY, mWidth, mHeight;
        bool mEnabled;
        bool mFocusLocked;
};

#endif

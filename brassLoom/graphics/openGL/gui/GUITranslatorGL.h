#ifndef BRASSLOOM_GRAPHICS_OPENGL_GUI_GUITRANSLATORGL_H
#define BRASSLOOM_GRAPHICS_OPENGL_GUI_GUITRANSLATORGL_H

#include "brassLoom/graphics/openGL/KeyboardHandlerGL.h"
#include "brassLoom/graphics/openGL/MouseHandlerGL.h"
#include "brassLoom/graphics/openGL/SceneHandlerGL.h"

class GUIComponentGL;
class ScreenGL;

// Connects a widget tree to the window: registered with it as scene, mouse and keyboard
// handler (by whoever made the translator), it draws the tree after the scene in a square
// space of inMaxDimension per side laid over the game image (y upwards), and hands the tree
// every event with the position mapped into that space.
class GUITranslatorGL : public MouseHandlerGL, public KeyboardHandlerGL, public SceneHandlerGL {
    public:
        // Takes the root component over; the window is not owned.
        GUITranslatorGL(GUIComponentGL *inComponent, ScreenGL *inScreen,
                        double inMaxDimension);
        virtual ~GUITranslatorGL();

        GUITranslatorGL(const GUITranslatorGL &) = delete;
        GUITranslatorGL &operator=(const GUITranslatorGL &) = delete;

        virtual void mouseMoved(int inX, int inY) override;
        virtual void mouseDragged(int inX, int inY) override;
        virtual void mousePressed(int inX, int inY) override;
        virtual void mouseReleased(int inX, int inY) override;

        virtual bool isFocused() override;
        virtual void keyPressed(unsigned char inKey, int inX, int inY) override;
        virtual void keyReleased(unsigned char inKey, int inX, int inY) override;
        virtual void specialKeyPressed(int inKey, int inX, int inY) override;
        virtual void specialKeyReleased(int inKey, int inX, int inY) override;

        virtual void drawScene() override;

        // A window position in the widgets' space.
        void translate(int inX, int inY, double *outX, double *outY);

    protected:
        GUIComponentGL *mComponent;
        ScreenGL *mScreen;
        double mMaxDimension;
};

// The mapping itself, for a window and game image of the given sizes in pixels.
void translateWindowToGUI(int inX, int inY, int inWindowWidth, int inWindowHeight,
                          int inImageWidth, int inImageHeight, double inMaxDimension,
                          double *outX, double *outY);

#endif

#ifndef TANDREL_BRASSLOOM_GRAPHICS_OPENGL_MOUSEHANDLERGL_H
#define TANDREL_BRASSLOOM_GRAPHICS_OPENGL_MOUSEHANDLERGL_H

// Receives the window's mouse events. Positions are window pixels, origin at the top-left
// corner.
class MouseHandlerGL {
    public:
        MouseHandlerGL() : mHandlerFlagged(false) {}
        virtual ~MouseHandlerGL() {}

        // Moved without a button held.
        virtual void mouseMoved(int inX, int inY) = 0;

        // Moved with a button held.
        virtual void mouseDragged(int inX, int inY) = 0;

        virtual void mousePressed(int inX, int inY) = 0;
        virtual void mouseReleased(int inX, int inY) = 0;

        // Set by the window on every handler that takes part in the event being dispatched, so
        // that handlers added or removed during the walk are skipped.
        bool mHandlerFlagged;
};

#endif

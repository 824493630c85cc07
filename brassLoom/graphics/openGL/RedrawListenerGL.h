#ifndef TANDREL_BRASSLOOM_GRAPHICS_OPENGL_REDRAWLISTENERGL_H
#define TANDREL_BRASSLOOM_GRAPHICS_OPENGL_REDRAWLISTENERGL_H

// Told about each frame: fireRedraw after the buffers are cleared and before the scene
// handlers draw, postRedraw after they have drawn and before the buffers are swapped.
class RedrawListenerGL {
    public:
        virtual ~RedrawListenerGL() {}

        virtual void fireRedraw() = 0;
        virtual void postRedraw() {}
};

#endif

#ifndef TANDREL_BRASSLOOM_GRAPHICS_OPENGL_SCENEHANDLERGL_H
#define TANDREL_BRASSLOOM_GRAPHICS_OPENGL_SCENEHANDLERGL_H

// Draws into the window once per frame. The window calls every registered scene handler in
// registration order, between clearing the buffers and swapping them.
class SceneHandlerGL {
    public:
        virtual ~SceneHandlerGL() {}

        virtual void drawScene() = 0;
};

#endif

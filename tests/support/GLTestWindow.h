#ifndef TANDREL_TESTS_SUPPORT_GLTESTWINDOW_H
#define TANDREL_TESTS_SUPPORT_GLTESTWINDOW_H

// A real SDL 1.2 window with a double-buffered OpenGL context and an 8-bit stencil buffer, for
// tests that draw and read the pixels back. The tests run under Xvfb with Mesa's software
// renderer, so what they read is what the GL really drew.
//
// Only one window can exist at a time (SDL 1.2 has one video surface). The constructor leaves
// the context in the state the client's start-up leaves it in: blending on with the normal blend
// function, texture environment modulate, depth test and face culling off, and a pixel view
// (one world unit is one window pixel, world (0, 0) at the window's centre, y upwards).
// Opening a window counts as a GL context change for the texture layer
// (SingleTextureGL::contextChanged), so that state cached from an earlier window of the same
// test process is dropped; recreateContext does not, so that tests can call it themselves.
//
//     GLTestWindow window(64, 64);
//     ASSERT_TRUE(window.isOpen()) << window.error();
//     window.clear(0, 0, 0, 1);
//     ... draw in world units ...
//     GLTestWindow::Pixel p = window.readWorldPixel(0, 0);
class GLTestWindow {
    public:
        struct Pixel {
            int r, g, b, a;
        };

        // Opens the window. Check isOpen() before drawing; error() says why it failed.
        explicit GLTestWindow(int inWidth = 128, int inHeight = 128);
        ~GLTestWindow();
        GLTestWindow(const GLTestWindow &) = delete;
        GLTestWindow &operator=(const GLTestWindow &) = delete;

        bool isOpen() const { return mOpen; }
        const char *error() const { return mError; }
        int width() const { return mWidth; }
        int height() const { return mHeight; }

        // Bits of stencil the context really has.
        int stencilBits() const;

        // Sets the pixel view again (projection, model-view and viewport).
        void setPixelView();

        // Clears the colour and stencil buffers; the colour is the clear colour.
        void clear(float inR, float inG, float inB, float inA);

        // The pixel at window coordinates (origin at the bottom-left corner), from the back
        // buffer (what has been drawn since the last clear).
        Pixel readPixel(int inX, int inY) const;

        // The pixel under a world point of the pixel view.
        Pixel readWorldPixel(double inX, double inY) const;

        // Throws the GL context away and makes a new one, as the window does when it switches
        // between windowed and fullscreen: every texture name of the old context is gone
        // afterwards. The start-up state and the pixel view are set again. Returns false when no
        // new window could be made.
        bool recreateContext();

    private:
        bool open();
        void setStartState();

        int mWidth, mHeight;
        bool mOpen;
        char mError[256];
};

#endif

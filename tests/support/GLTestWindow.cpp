#include "tests/support/GLTestWindow.h"

#include "brassLoom/graphics/openGL/SingleTextureGL.h"

#include <SDL.h>
#include <GL/gl.h>

#include <dlfcn.h>
#include <link.h>
#include <stdio.h>

#include <fstream>
#include <sstream>
#include <string>

// LeakSanitizer also asks the program for suppressions. Windowed tests hand it the project's
// file of system-library leaks (GL drivers, X, SDL), so that it applies even where the
// environment does not name it.
extern "C" const char *__lsan_default_suppressions() {
    static std::string text;
    if (text.empty()) {
        std::ifstream in(TANDREL_SOURCE_DIR "/tests/lsan.supp");
        std::stringstream all;
        all << in.rdbuf();
        text = all.str() + "\n";
    }
    return text.c_str();
}

namespace {

int pinLibrary(struct dl_phdr_info *inInfo, size_t, void *) {
    if (inInfo->dlpi_name != NULL && inInfo->dlpi_name[0] != '\0') {
        // RTLD_NOLOAD only raises the count of a library already loaded; RTLD_NODELETE keeps
        // it mapped for good.
        dlopen(inInfo->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
    return 0;
}

// The GL driver is loaded and unloaded with each window. A driver that is gone by the time
// LeakSanitizer looks cannot be named in its suppressions, so every library loaded now stays
// mapped until the process ends.
void pinLoadedLibraries() {
    dl_iterate_phdr(pinLibrary, NULL);
}

// Leaves no error of the set-up for the code under test to find.
void drainGLErrors() {
    while (glGetError() != GL_NO_ERROR) {
    }
}

}  // namespace

GLTestWindow::GLTestWindow(int inWidth, int inHeight)
        : mWidth(inWidth), mHeight(inHeight), mOpen(false) {
    mError[0] = '\0';
    mOpen = open();
    if (mOpen) {
        SingleTextureGL::contextChanged();
    }
}

GLTestWindow::~GLTestWindow() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SDL_Quit();
}

bool GLTestWindow::open() {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        snprintf(mError, sizeof(mError), "SDL video init failed: %s", SDL_GetError());
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    if (SDL_SetVideoMode(mWidth, mHeight, 0, SDL_OPENGL) == NULL) {
        snprintf(mError, sizeof(mError), "SDL_SetVideoMode failed: %s", SDL_GetError());
        return false;
    }
    pinLoadedLibraries();
    setStartState();
    return true;
}

void GLTestWindow::setStartState() {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glDrawBuffer(GL_BACK);
    glReadBuffer(GL_BACK);
    setPixelView();
    drainGLErrors();
}

int GLTestWindow::stencilBits() const {
    GLint bits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    return bits;
}

void GLTestWindow::setPixelView() {
    glViewport(0, 0, mWidth, mHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-mWidth / 2.0, mWidth / 2.0, -mHeight / 2.0, mHeight / 2.0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void GLTestWindow::clear(float inR, float inG, float inB, float inA) {
    glClearColor(inR, inG, inB, inA);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

GLTestWindow::Pixel GLTestWindow::readPixel(int inX, int inY) const {
    unsigned char bytes[4] = {0, 0, 0, 0};
    glFinish();
    glReadPixels(inX, inY, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, bytes);
    Pixel p = {bytes[0], bytes[1], bytes[2], bytes[3]};
    return p;
}

GLTestWindow::Pixel GLTestWindow::readWorldPixel(double inX, double inY) const {
    // Window pixel (i, j) covers world [i - w/2, i + 1 - w/2) in the pixel view.
    int x = (int)(inX + mWidth / 2.0);
    int y = (int)(inY + mHeight / 2.0);
    return readPixel(x, y);
}

bool GLTestWindow::recreateContext() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    mOpen = open();
    return mOpen;
}

/*
 * Turns window positions in pixels into positions in the widget tree's square space, passes events
 * on to the root component with them, and draws the tree in that same space. The mapping is a
 * plain function of the window and image sizes, which are read from the screen anew for each
 * event, so a resize needs no call here. The drawing projection and the mapping share
 * mMaxDimension and must agree, or clicks would land beside the widgets they point at.
 */
#include "brassLoom/graphics/openGL/gui/GUITranslatorGL.h"

#include <GL/gl.h>

#include "brassLoom/graphics/openGL/ScreenGL.h"
#include "brassLoom/graphics/openGL/gui/GUIComponentGL.h"

// The image sits centred in a square whose side is its longer side, and y is flipped to grow
// upwards. With an 800 x 600 window, a 640 x 480 image and a dimension of 100, the factor is
// 0.15625, xOffset is -80 and yOffset is 80 + 60 = 140. So x 80 maps to 0, x 720 to 100 and y 300
// to 50.
void translateWindowToGUI(int inX, int inY, int inWindowWidth, int inWindowHeight,
                          int inImageWidth, int inImageHeight, double inMaxDimension,
                          double *outX, double *outY) {
    int larger = inImageWidth > inImageHeight ? inImageWidth : inImageHeight;
    double factor = inMaxDimension / larger;
    int xOffset = 0;
    if (inImageHeight > inImageWidth) {
        xOffset = (inImageHeight - inImageWidth) / 2;
    }
    if (inWindowWidth > inImageWidth) {
        xOffset -= (inWindowWidth - inImageWidth) / 2;
    }
    int yOffset = 0;
    if (inImageWidth > inImageHeight) {
        yOffset = (inImageWidth - inImageHeight) / 2;
    }
    if (inWindowHeight != inImageHeight) {
        yOffset += (inWindowHeight - inImageHeight) / 2;
    }
    *outX = (inX + xOffset) * factor;
    *outY = (yOffset + inImageHeight - inY) * factor;
}

GUITranslatorGL::GUITranslatorGL(GUIComponentGL *inComponent, ScreenGL *inScreen,
                                 double inMaxDimension)
        : mComponent(inComponent), mScreen(inScreen), mMaxDimension(inMaxDimension) {}

GUITranslatorGL::~GUITranslatorGL() {
    delete mComponent;
}

void GUITranslatorGL::translate(int inX, int inY, double *outX, double *outY) {
    translateWindowToGUI(inX, inY, mScreen->getWidth(), mScreen->getHeight(),
                         mScreen->getImageWidth(), mScreen->getImageHeight(), mMaxDimension,
                         outX, outY);
}

void GUITranslatorGL::mouseMoved(int inX, int inY) {
    double x, y;
    translate(inX, inY, &x, &y);
    mComponent->mouseMoved(x, y);
}

void GUITranslatorGL::mouseDragged(int inX, int inY) {
    double x, y;
    translate(inX, inY, &x, &y);
    mComponent->mouseDragged(x, y);
}

void GUITranslatorGL::mousePressed(int inX, int inY) {
    double x, y;
    translate(inX, inY, &x, &y);
    mComponent->mousePressed(x, y);
}

void GUITranslatorGL::mouseReleased(int inX, int inY) {
    double x, y;
    translate(inX, inY, &x, &y);
    mComponent->mouseReleased(x, y);
}

bool GUITranslatorGL::isFocused() {
    return mComponent->isFocused();
}

void GUITranslatorGL::keyPressed(unsigned char inKey, int inX, int inY) {
    double x, y;
    translate(inX, inY, &x, &y);
    mComponent->keyPressed(inKey, x, y);
}

void GUITranslatorGL::keyReleased(unsigned char inKey, int inX, int inY) {
    double x, y;
    translate(inX, inY, &x, &y);
    mComponent->keyReleased(inKey, x, y);
}

void GUITranslatorGL::specialKeyPressed(int inKey, int inX, int inY) {
    double x, y;
    translate(inX, inY, &x, &y);
    mComponent->specialKeyPressed(inKey, x, y);
}

void GUITranslatorGL::specialKeyReleased(int inKey, int inX, int inY) {
    double x, y;
    translate(inX, inY, &x, &y);
    mComponent->specialKeyReleased(inKey, x, y);
}

void GUITranslatorGL::drawScene() {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, mMaxDimension, 0, mMaxDimension, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // Widgets are painted in drawing order, so depth must not reject them, and with culling off
    // the winding of their quads does not matter.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);

    mComponent->fireRedraw();

    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    // Each stack is popped under its own matrix mode; modelview comes last and stays the current
    // mode for the caller.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

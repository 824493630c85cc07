/*
 * Draws a container on a filled background: the box goes first, then the children over it. The
 * panel owns its colour and deletes it.
 */
#include "brassLoom/graphics/openGL/gui/GUIPanelGL.h"

#include <GL/gl.h>

#include "brassLoom/graphics/openGL/SingleTextureGL.h"

void fillGUIBox(double inX, double inY, double inWidth, double inHeight, Color *inColor) {
    // Texturing stays off afterwards, so a child that draws with a texture must call its enable
    // again.
    SingleTextureGL::disableTexturing();
    glColor4f(inColor->r, inColor->g, inColor->b, inColor->a);
    glBegin(GL_QUADS);
    glVertex2d(inX, inY);
    glVertex2d(inX + inWidth, inY);
    glVertex2d(inX + inWidth, inY + inHeight);
    glVertex2d(inX, inY + inHeight);
    glEnd();
}

GUIPanelGL::GUIPanelGL(double inAnchorX, double inAnchorY, double inWidth, double inHeight,
                       Color *inColor)
        : GUIContainerGL(inAnchorX, inAnchorY, inWidth, inHeight), mColor(inColor) {}

GUIPanelGL::~GUIPanelGL() {
    delete mColor;
}

void GUIPanelGL::fireRedraw() {
    fillGUIBox(mAnchorX, mAnchorY, mWidth, mHeight, mColor);
    GUIContainerGL::fireRedraw();
}

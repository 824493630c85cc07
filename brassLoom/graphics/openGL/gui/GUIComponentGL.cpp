/*
 * Supplies the state and the default behaviour that widgets build on: a box, an enabled flag and a
 * focus lock, with event handlers that do nothing. The flags are only stored here; GUIContainerGL
 * reads them when a mouse release moves the focus.
 */
#include "brassLoom/graphics/openGL/gui/GUIComponentGL.h"

GUIComponentGL::GUIComponentGL(double inAnchorX, double inAnchorY, double inWidth,
                               double inHeight)
        : mAnchorX(inAnchorX), mAnchorY(inAnchorY), mWidth(inWidth), mHeight(inHeight),
          mEnabled(true), mFocusLocked(false) {}

GUIComponentGL::~GUIComponentGL() {}

void GUIComponentGL::fireRedraw() {}

void GUIComponentGL::postRedraw() {}

// Does not filter events by itself: a disabled widget still receives them, but its container will
// not give it the focus.
void GUIComponentGL::setEnabled(bool inEnabled) {
    mEnabled = inEnabled;
}

bool GUIComponentGL::isEnabled() {
    return mEnabled;
}

// The upper bounds are excluded so that neighbours do not both claim a shared edge. With boxes
// from 0 to 2 and 2 to 4, x = 2 lies in the second only.
bool GUIComponentGL::isInside(double inX, double inY) {
    return inX >= mAnchorX && inX < mAnchorX + mWidth && inY >= mAnchorY &&
           inY < mAnchorY + mHeight;
}

void GUIComponentGL::setFocus(bool inFocus) {
    (void)inFocus;
}

void GUIComponentGL::lockFocus(bool inFocusLocked) {
    mFocusLocked = inFocusLocked;
}

bool GUIComponentGL::isFocusLocked() {
    return mFocusLocked;
}

void GUIComponentGL::mouseMoved(double inX, double inY) {
    (void)inX;
    (void)inY;
}

void GUIComponentGL::mouseDragged(double inX, double inY) {
    (void)inX;
    (void)inY;
}

void GUIComponentGL::mousePressed(double inX, double inY) {
    (void)inX;
    (void)inY;
}

void GUIComponentGL::mouseReleased(double inX, double inY) {
    (void)inX;
    (void)inY;
}

// Containers send keys to focused children only, so a widget that wants keys must override this
// together with setFocus.
bool GUIComponentGL::isFocused() {
    return false;
}

void GUIComponentGL::keyPressed(unsigned char inKey, double inX, double inY) {
    (void)inKey;
    (void)inX;
    (void)inY;
}

void GUIComponentGL::specialKeyPressed(int inKey, double inX, double inY) {
    (void)inKey;
    (void)inX;
    (void)inY;
}

void GUIComponentGL::keyReleased(unsigned char inKey, double inX, double inY) {
    (void)inKey;
    (void)inX;
    (void)inY;
}

void GUIComponentGL::specialKeyReleased(int inKey, double inX, double inY) {
    (void)inKey;
    (void)inX;
    (void)inY;
}

void GUIComponentGL::setPosition(double inAnchorX, double inAnchorY, double inWidth,
                                 double inHeight) {
    mAnchorX = inAnchorX;
    mAnchorY = inAnchorY;
    mWidth = inWidth;
    mHeight = inHeight;
}

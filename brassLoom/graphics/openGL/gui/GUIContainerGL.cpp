/*
 * Forwards drawing and input to a list of owned children. mPressStartedHereVector runs parallel to
 * mComponentVector, with one flag per child at the same index; mousePressed fills it and
 * mouseReleased reads it to decide who gains the focus. Key handlers ask each child whether it is
 * focused, so the container stores no focus of its own.
 */
#include "brassLoom/graphics/openGL/gui/GUIContainerGL.h"

GUIContainerGL::GUIContainerGL(double inAnchorX, double inAnchorY, double inWidth,
                               double inHeight)
        : GUIComponentGL(inAnchorX, inAnchorY, inWidth, inHeight) {}

// Deletes once per entry, so a child must not be listed twice or be deleted elsewhere while it is
// still in the list.
GUIContainerGL::~GUIContainerGL() {
    for (int i = 0; i < mComponentVector.size(); i++) {
        delete mComponentVector.getElementDirect(i);
    }
}

void GUIContainerGL::fireRedraw() {
    for (int i = 0; i < mComponentVector.size(); i++) {
        mComponentVector.getElementDirect(i)->fireRedraw();
    }
}

void GUIContainerGL::mouseMoved(double inX, double inY) {
    for (int i = 0; i < mComponentVector.size(); i++) {
        mComponentVector.getElementDirect(i)->mouseMoved(inX, inY);
    }
}

void GUIContainerGL::mouseDragged(double inX, double inY) {
    for (int i = 0; i < mComponentVector.size(); i++) {
        mComponentVector.getElementDirect(i)->mouseDragged(inX, inY);
    }
}

void GUIContainerGL::mousePressed(double inX, double inY) {
    for (int i = 0; i < mComponentVector.size(); i++) {
        GUIComponentGL *c = mComponentVector.getElementDirect(i);
        // The flag is written for every child, hit or not, which also clears what the previous
        // press left.
        bool inside = c->isInside(inX, inY);
        *mPressStartedHereVector.getElement(i) = inside;
        if (inside) {
            c->mousePressed(inX, inY);
        }
    }
}

// Works in two passes so that all unlocked children have lost the focus before any child gains it.
// A release outside every child therefore just clears the focus.
void GUIContainerGL::mouseReleased(double inX, double inY) {
    for (int i = 0; i < mComponentVector.size(); i++) {
        GUIComponentGL *c = mComponentVector.getElementDirect(i);
        if (!c->isFocusLocked()) {
            c->setFocus(false);
        }
    }
    for (int i = 0; i < mComponentVector.size(); i++) {
        GUIComponentGL *c = mComponentVector.getElementDirect(i);
        // The child handles the release before it may gain the focus, so a handler asking
        // isFocused still sees the state from the first pass.
        c->mouseReleased(inX, inY);
        if (c->isInside(inX, inY) && c->isEnabled() &&
            mPressStartedHereVector.getElementDirect(i)) {
            c->setFocus(true);
        }
    }
}

// Derived from the children, so keys also pass through nested containers down to the focused
// widget.
bool GUIContainerGL::isFocused() {
    for (int i = 0; i < mComponentVector.size(); i++) {
        if (mComponentVector.getElementDirect(i)->isFocused()) {
            return true;
        }
    }
    return false;
}

void GUIContainerGL::keyPressed(unsigned char inKey, double inX, double inY) {
    for (int i = 0; i < mComponentVector.size(); i++) {
        GUIComponentGL *c = mComponentVector.getElementDirect(i);
        // Focus is tested as each child's turn comes: if a handler moves the focus to a later
        // child, that child receives the same key too.
        if (c->isFocused()) {
            c->keyPressed(inKey, inX, inY);
        }
    }
}

void GUIContainerGL::specialKeyPressed(int inKey, double inX, double inY) {
    for (int i = 0; i < mComponentVector.size(); i++) {
        GUIComponentGL *c = mComponentVector.getElementDirect(i);
        if (c->isFocused()) {
            c->specialKeyPressed(inKey, inX, inY);
        }
    }
}

void GUIContainerGL::keyReleased(unsigned char inKey, double inX, double inY) {
    for (int i = 0; i < mComponentVector.size(); i++) {
        GUIComponentGL *c = mComponentVector.getElementDirect(i);
        if (c->isFocused()) {
            c->keyReleased(inKey, inX, inY);
        }
    }
}

void GUIContainerGL::specialKeyReleased(int inKey, double inX, double inY) {
    for (int i = 0; i < mComponentVector.size(); i++) {
        GUIComponentGL *c = mComponentVector.getElementDirect(i);
        if (c->isFocused()) {
            c->specialKeyReleased(inKey, inX, inY);
        }
    }
}

void GUIContainerGL::add(GUIComponentGL *inComponent) {
    mComponentVector.push_back(inComponent);
    // Keeps the indices in step; false means a release cannot focus the child before a press has
    // landed on it.
    mPressStartedHereVector.push_back(false);
}

bool GUIContainerGL::remove(GUIComponentGL *inComponent) {
    int index = mComponentVector.getElementIndex(inComponent);
    if (index < 0) {
        return false;
    }
    // Both vectors lose the same index, otherwise later children would read their neighbour's
    // press flag. The child itself is not deleted.
    mComponentVector.deleteElement(index);
    mPressStartedHereVector.deleteElement(index);
    return true;
}

bool GUIContainerGL::contains(GUIComponentGL *inComponent) {
    return mComponentVector.getElementIndex(inComponent) >= 0;
}

/*
 * Holds components in a tree and passes steps, drawing, pointer and key events down it. The base_
 * methods for these walk the children first and then call the component's own hook, such as step
 * or pointerDown, which does nothing by default. Tips and waiting flags travel the other way, from
 * parent to parent, until a component such as a page overrides the setter. Positions are relative
 * to the parent, so each level shifts the view or the pointer before going on.
 */
#include "gameSource/toolkit/pageComponent.h"

#include "brassLoom/game/gameView.h"

PageComponent::PageComponent(double inX, double inY)
    : mX(inX), mY(inY), mParent(NULL), mVisible(true), mIgnoreEvents(false),
      mMouseEventHog(NULL) {
}

PageComponent::~PageComponent() {
    // A deleted child must not stay in its parent's list, where the next event would reach it.
    if (mParent != NULL) {
        mParent->removeComponent(this);
    }
    // Children are not deleted with their parent. Clearing their link keeps their own destructors
    // from calling removeComponent on a parent that is gone.
    for (int i = 0; i < mComponents.size(); i++) {
        mComponents.getElementDirect(i)->mParent = NULL;
    }
}

doublePair PageComponent::getCenter() {
    doublePair c = {mX, mY};
    return c;
}

void PageComponent::setParent(PageComponent *inParent) {
    mParent = inParent;
}

void PageComponent::setVisible(char inIsVisible) {
    mVisible = inIsVisible;
}

char PageComponent::isVisible() {
    return mVisible;
}

char PageComponent::isActive() {
    return true;
}

char PageComponent::isReachable() {
    // Steps and events need both; drawing asks only isVisible, so an inactive component is still
    // drawn.
    return isVisible() && isActive();
}

void PageComponent::base_step() {
    int i = 0;
    while (i < mComponents.size()) {
        PageComponent *c = mComponents.getElementDirect(i);
        if (c->isReachable()) {
            c->base_step();
        }
        // When the child left the list during its step, index i already holds the next one.
        if (i < mComponents.size() && mComponents.getElementDirect(i) == c) {
            i++;
        }
    }
    step();
}

void PageComponent::base_draw(doublePair inViewCenter, double inViewSize) {
    doublePair oldCenter = getViewCenterPosition();
    // Moving the view by the opposite amount lets children draw in local coordinates: with the
    // view at (0, 0) and this component at (100, 50), the view goes to (-100, -50) and local (0,
    // 0) appears at (100, 50). Nested offsets add up, so the old centre must be put back at the
    // end.
    setViewCenterPosition((float)(oldCenter.x - mX), (float)(oldCenter.y - mY));
    for (int i = 0; i < mComponents.size(); i++) {
        PageComponent *c = mComponents.getElementDirect(i);
        if (c->isVisible()) {
            c->base_draw(inViewCenter, inViewSize);
        }
    }
    draw();
    setViewCenterPosition((float)oldCenter.x, (float)oldCenter.y);
}

void PageComponent::base_keyDown(unsigned char inASCII) {
    routeKey(keyPressed, inASCII);
}

void PageComponent::setToolTip(const char *inTip) {
    if (mParent != NULL) {
        mParent->setToolTip(inTip);
    }
}

void PageComponent::clearToolTip(const char *inTipToClear) {
    if (mParent != NULL) {
        mParent->clearToolTip(inTipToClear);
    }
}

void PageComponent::clearState() {
}

void PageComponent::step() {
}

void PageComponent::draw() {
}

void PageComponent::pointerMove(float, float) {
}

void PageComponent::pointerDown(float, float) {
}

void PageComponent::pointerDrag(float, float) {
}

void PageComponent::pointerUp(float, float) {
}

void PageComponent::keyDown(unsigned char) {
}

void PageComponent::keyUp(unsigned char) {
}

void PageComponent::specialKeyDown(int) {
}

void PageComponent::specialKeyUp(int) {
}

void PageComponent::setWaiting(char inWaiting, char inWarningOnly) {
    if (mParent != NULL) {
        mParent->setWaiting(inWaiting, inWarningOnly);
    }
}

void PageComponent::setPosition(double inX, double inY) {
    mX = inX;
    mY = inY;
}

doublePair PageComponent::getPosition() {
    doublePair p = {mX, mY};
    return p;
}

void PageComponent::setIgnoreEvents(char inIgnoreEvents) {
    mIgnoreEvents = inIgnoreEvents;
}

void PageComponent::base_pointerMove(float inX, float inY) {
    routePointer(pointerMoved, inX, inY);
}

void PageComponent::base_pointerDown(float inX, float inY) {
    routePointer(pointerPressed, inX, inY);
}

void PageComponent::base_pointerDrag(float inX, float inY) {
    routePointer(pointerDragged, inX, inY);
}

void PageComponent::base_pointerUp(float inX, float inY) {
    routePointer(pointerReleased, inX, inY);
}

void PageComponent::base_keyUp(unsigned char inASCII) {
    routeKey(keyReleased, inASCII);
}

void PageComponent::base_specialKeyDown(int inKeyCode) {
    routeKey(specialKeyPressed, inKeyCode);
}

void PageComponent::base_specialKeyUp(int inKeyCode) {
    routeKey(specialKeyReleased, inKeyCode);
}

void PageComponent::sendPointer(PointerKind inKind, float inX, float inY) {
    switch (inKind) {
        case pointerMoved:
            base_pointerMove(inX, inY);
            break;
        case pointerPressed:
            base_pointerDown(inX, inY);
            break;
        case pointerDragged:
            base_pointerDrag(inX, inY);
            break;
        case pointerReleased:
            base_pointerUp(inX, inY);
            break;
    }
}

void PageComponent::routePointer(PointerKind inKind, float inX, float inY) {
    // A release passes even while events are ignored, so a component pressed beforehand still
    // learns that the press is over.
    if (inKind != pointerReleased && mIgnoreEvents) {
        return;
    }
    float x = (float)(inX - mX);
    float y = (float)(inY - mY);
    // While a child hogs the pointer its siblings hear nothing, even when the hog itself is
    // unreachable; this component's own handler below runs in either case.
    if (mMouseEventHog != NULL) {
        if (mMouseEventHog->isReachable()) {
            mMouseEventHog->sendPointer(inKind, x, y);
        }
    } else {
        int i = 0;
        while (i < mComponents.size()) {
            PageComponent *c = mComponents.getElementDirect(i);
            if (c->isReachable()) {
                c->sendPointer(inKind, x, y);
            }
            // c may have been removed or deleted by its own handler, so it is only compared here,
            // not used. If it is gone from this place, i stays and already points at the next
            // child.
            if (i < mComponents.size() && mComponents.getElementDirect(i) == c) {
                i++;
            }
        }
    }
    switch (inKind) {
        case pointerMoved:
            pointerMove(x, y);
            break;
        case pointerPressed:
            pointerDown(x, y);
            break;
        case pointerDragged:
            pointerDrag(x, y);
            break;
        case pointerReleased:
            pointerUp(x, y);
            break;
    }
}

void PageComponent::sendKey(KeyKind inKind, int inKey) {
    switch (inKind) {
        case keyPressed:
            base_keyDown((unsigned char)inKey);
            break;
        case keyReleased:
            base_keyUp((unsigned char)inKey);
            break;
        case specialKeyPressed:
            base_specialKeyDown(inKey);
            break;
        case specialKeyReleased:
            base_specialKeyUp(inKey);
            break;
    }
}

void PageComponent::routeKey(KeyKind inKind, int inKey) {
    if ((inKind == keyPressed || inKind == specialKeyPressed) && mIgnoreEvents) {
        return;
    }
    int i = 0;
    // Keys know no hog: each reachable child is given every key, so a widget must itself decide
    // whether a key is meant for it.
    while (i < mComponents.size()) {
        PageComponent *c = mComponents.getElementDirect(i);
        if (c->isReachable()) {
            c->sendKey(inKind, inKey);
        }
        if (i < mComponents.size() && mComponents.getElementDirect(i) == c) {
            i++;
        }
    }
    switch (inKind) {
        case keyPressed:
            keyDown((unsigned char)inKey);
            break;
        case keyReleased:
            keyUp((unsigned char)inKey);
            break;
        case specialKeyPressed:
            specialKeyDown(inKey);
            break;
        case specialKeyReleased:
            specialKeyUp(inKey);
            break;
    }
}

void PageComponent::base_clearState() {
    mMouseEventHog = NULL;
    for (int i = 0; i < mComponents.size(); i++) {
        mComponents.getElementDirect(i)->base_clearState();
    }
    clearState();
}

void PageComponent::addComponent(PageComponent *inComponent) {
    // The order of adding is the order of drawing and of events, later children covering earlier
    // ones. A component must leave its former parent first, as only its link is overwritten and
    // the old list would keep it.
    mComponents.push_back(inComponent);
    inComponent->setParent(this);
}

void PageComponent::removeComponent(PageComponent *inComponent) {
    mComponents.deleteElementEqualTo(inComponent);
    // Otherwise routePointer would go on sending events to a component that may already be
    // deleted.
    if (mMouseEventHog == inComponent) {
        mMouseEventHog = NULL;
    }
    inComponent->setParent(NULL);
}

void PageComponent::setHogMouseEvents(char inHogMouseEvents) {
    if (mParent == NULL) {
        return;
    }
    // Works on the parent alone, so components elsewhere in the tree still get the pointer. False
    // clears the hold even when a sibling has it.
    mParent->setMouseEventHog(inHogMouseEvents ? this : NULL);
}

void PageComponent::setMouseEventHog(PageComponent *inHog) {
    mMouseEventHog = inHog;
}

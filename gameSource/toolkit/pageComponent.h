#ifndef TANDREL_GAMESOURCE_TOOLKIT_PAGECOMPONENT_H
#define TANDREL_GAMESOURCE_TOOLKIT_PAGECOMPONENT_H

#include "brassLoom/math/doublePair.h"
#include "brassLoom/ui/GUIComponent.h"
#include "brassLoom/util/SimpleVector.h"

// A node of the tree every page and widget is built from: children in the order added, a
// position relative to the parent (world units), a visibility flag and a flag that makes the
// whole subtree deaf to presses, moves, drags and key presses.
//
// The application flow calls the base_ operations of the current page only. They hand an event
// to the visible and active children first, with the position made relative at each level, and
// then to the component's own handler (pointerDown, step, draw, ...), which widgets and pages
// override. Tool tips and the waiting icon climb the other way, from child to parent, until a
// page answers them; a tree without a page drops them.
//
// Children are not owned: whoever creates a child deletes it. A child that is deleted or
// removed leaves its parent's list (and stops being its mouse hog), so no event reaches it
// afterwards; a parent that is deleted first leaves its children without a parent. The tree may
// change inside a handler: routing reads the child list afresh at each step. Main thread only.
class PageComponent : public GUIComponent {
    public:
        PageComponent(double inX, double inY);
        virtual ~PageComponent();
        PageComponent(const PageComponent &) = delete;
        PageComponent &operator=(const PageComponent &) = delete;

        // The position (mX, mY).
        virtual doublePair getCenter();

        virtual void setParent(PageComponent *inParent);

        virtual void setVisible(char inIsVisible);
        virtual char isVisible();

        // True here; widgets that can be disabled answer for themselves. An inactive component
        // is drawn but neither stepped nor sent events.
        virtual char isActive();

        // The visible, active children's base_step, then step.
        virtual void base_step();

        // Moves the view centre so that local (0, 0) is drawn at this component's position,
        // draws the visible children (active or not) and then draw(), and puts the view centre
        // back.
        virtual void base_draw(doublePair inViewCenter, double inViewSize);

        // Ignored while events are ignored; else the children's, then keyDown.
        virtual void base_keyDown(unsigned char inASCII);

        // Climb to the parent; a page answers them.
        virtual void setToolTip(const char *inTip);
        virtual void clearToolTip(const char *inTipToClear);

        // Widgets forget hover, press, drag and key-repeat state here.
        virtual void clearState();

        // The component's own handlers; they do nothing here. Positions are in the
        // component's own coordinates.
        virtual void step();
        virtual void draw();
        virtual void pointerMove(float inX, float inY);
        virtual void pointerDown(float inX, float inY);
        virtual void pointerDrag(float inX, float inY);
        virtual void pointerUp(float inX, float inY);
        virtual void keyDown(unsigned char inASCII);
        virtual void keyUp(unsigned char inASCII);
        virtual void specialKeyDown(int inKeyCode);
        virtual void specialKeyUp(int inKeyCode);

        // Climbs to the parent; a page answers it.
        virtual void setWaiting(char inWaiting, char inWarningOnly);

        // Takes effect at the next event and the next draw.
        void setPosition(double inX, double inY);
        doublePair getPosition();

        void setIgnoreEvents(char inIgnoreEvents);

        // Positions in the parent's coordinates. Move, down and drag are ignored while events
        // are ignored; a release always reaches the tree. While a mouse hog is set only the hog
        // (when visible and active) sees them, else every visible, active child does, whether
        // or not the point lies inside it; then the component's own handler.
        void base_pointerMove(float inX, float inY);
        void base_pointerDown(float inX, float inY);
        void base_pointerDrag(float inX, float inY);
        void base_pointerUp(float inX, float inY);

        // Key releases reach the tree also while events are ignored.
        void base_keyUp(unsigned char inASCII);
        void base_specialKeyDown(int inKeyCode);
        void base_specialKeyUp(int inKeyCode);

        // Clears the hog, then the state of every child (visible or not), then clearState.
        void base_clearState();

        // Appends the child and makes this its parent.
        void addComponent(PageComponent *inComponent);

        // Removes the child (nothing when it is not one) and clears its parent in either case.
        void removeComponent(PageComponent *inComponent);

        // With a parent: becomes the parent's mouse hog (true) or clears it (false).
        void setHogMouseEvents(char inHogMouseEvents);
        void setMouseEventHog(PageComponent *inHog);

    protected:
        SimpleVector<PageComponent *> mComponents;
        double mX, mY;
        PageComponent *mParent;
        char mVisible;
        char mIgnoreEvents;
        PageComponent *mMouseEventHog;

    private:
        enum PointerKind { pointerMoved, pointerPressed, pointerDragged, pointerReleased };
        enum KeyKind { keyPressed, keyReleased, specialKeyPressed, specialKeyReleased };

        void routePointer(PointerKind inKind, float inX, float inY);
        void sendPointer(PointerKind inKind, float inX, float inY);
        void routeKey(KeyKind inKind, int inKey);
        void sendKey(KeyKind inKind, int inKey);
        char isReachable();
};

#endif

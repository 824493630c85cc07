#ifndef TANDREL_BRASSLOOM_GRAPHICS_OPENGL_KEYBOARDHANDLERGL_H
#define TANDREL_BRASSLOOM_GRAPHICS_OPENGL_KEYBOARDHANDLERGL_H

// Codes of the keys that have no character, as keyboard handlers receive them through
// specialKeyPressed and specialKeyReleased. 0 is never sent.
enum SpecialKeyCode {
    keyF1 = 1,
    keyF2 = 2,
    keyF3 = 3,
    keyF4 = 4,
    keyF5 = 5,
    keyF6 = 6,
    keyF7 = 7,
    keyF8 = 8,
    keyF9 = 9,
    keyF10 = 10,
    keyF11 = 11,
    keyF12 = 12,
    keyArrowLeft = 100,
    keyArrowUp = 101,
    keyArrowRight = 102,
    keyArrowDown = 103,
    keyPageUp = 104,
    keyPageDown = 105,
    keyHome = 106,
    keyEnd = 107,
    keyInsert = 108,
    keyRightShift = 112,
    keyLeftShift = 113,
    keyRightCtrl = 114,
    keyLeftCtrl = 115,
    keyRightAlt = 116,
    keyLeftAlt = 117,
    keyRightMeta = 118,
    keyLeftMeta = 119
};

// Receives the window's key events: characters (after the window's key mapping) and special
// key codes, with the mouse position in window pixels at the time of the key.
class KeyboardHandlerGL {
    public:
        KeyboardHandlerGL() : mHandlerFlagged(false), mEatEvent(false) {}
        virtual ~KeyboardHandlerGL() {}

        // While any handler answers true, only focused handlers receive key events.
        virtual bool isFocused() { return false; }

        virtual void keyPressed(unsigned char inKey, int inX, int inY) = 0;
        virtual void keyReleased(unsigned char inKey, int inX, int inY) = 0;
        virtual void specialKeyPressed(int inKey, int inX, int inY) = 0;
        virtual void specialKeyReleased(int inKey, int inX, int inY) = 0;

        // Set by the window on the handlers that take part in the event being dispatched.
        bool mHandlerFlagged;

        // A handler sets this during a call to keep the event from the handlers after it in
        // the list; the window clears it when it sees it.
        bool mEatEvent;
};

#endif

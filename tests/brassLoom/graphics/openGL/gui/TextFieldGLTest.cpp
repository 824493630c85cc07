/*
 * Exercises a text field through the same calls a window would make: keys, special keys, presses
 * and releases. Most tests pass no text drawer, since editing, cursor and focus work without one
 * and so need no window. Placing the cursor by a click depends on character widths, so that test
 * opens a GL window and builds a font first. Focus is tested through a container, which turns a
 * press and release into focus changes.
 */
#include "brassLoom/graphics/openGL/gui/TextFieldGL.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brassLoom/graphics/Image.h"
#include "brassLoom/graphics/openGL/gui/GUIContainerGL.h"
#include "brassLoom/graphics/openGL/gui/TextGL.h"
#include "brassLoom/ui/ActionListener.h"
#include "tests/support/GLTestWindow.h"

namespace {

class CountingListener : public ActionListener {
    public:
        // Keeps the count and the last sender, so a test can check both how often the field
        // notified and that it named itself as the target.
        void actionPerformed(GUIComponent *inTarget) override {
            mCount++;
            mLastTarget = inTarget;
        }
        int mCount = 0;
        GUIComponent *mLastTarget = nullptr;
};

// The box spans x 0 to 100 and y 0 to 10 with a border width of 1; the click tests depend on these
// numbers. The default limit of -1 means no limit.
TextFieldGL *makeField(const char *inText, TextGL *inTextGL, int inLimit = -1,
                       bool inUpper = false) {
    return new TextFieldGL(0, 0, 100, 10, 1, inText, inTextGL, new Color(1, 1, 1),
                           new Color(1, 0, 0), new Color(0, 0, 0), new Color(0, 1, 0), inLimit,
                           inUpper);
}

// Special key codes, negated in the key lists. Without the sign, 100 and 102 would be typed as the
// letters d and f.
const int left = 100;
const int right = 102;

// Keys: a character, or a special key as its negative code.
void type(TextFieldGL *inField, const std::vector<int> &inKeys) {
    for (int k : inKeys) {
        if (k < 0) {
            inField->specialKeyPressed(-k, 0, 0);
        } else {
            // The cast keeps codes above 127 as one byte, so 0xE9 reaches the field as a single
            // Latin-1 character.
            inField->keyPressed((unsigned char)k, 0, 0);
        }
    }
}

}  // namespace

TEST(TextFieldGLTest, EditsAtTheCursor) {
    struct Case {
        const char *name;
        const char *start;
        int cursor;
        int limit;
        bool upper;
        std::vector<int> keys;
        const char *text;
        int endCursor;
        int notifications;
    };
    // Notifications count text changes, not keys. In the last row the cursor goes 2, 1, 0, 1, then
    // x is inserted at 1, giving "axb", cursor 2 and one notification for four keys.
    const Case cases[] = {
        {"typing inserts at the cursor", "ac", 1, -1, false, {'b'}, "abc", 2, 1},
        {"backspace removes before the cursor", "abc", 2, -1, false, {8}, "ac", 1, 1},
        {"delete acts as backspace", "abc", 3, -1, false, {127, 127}, "a", 1, 2},
        {"backspace at 0 does nothing", "abc", 0, -1, false, {8}, "abc", 0, 0},
        {"backspace on empty text", "", 0, -1, false, {8}, "", 0, 0},
        {"limit reached blocks typing", "ab", 2, 2, false, {'c'}, "ab", 2, 0},
        {"limit of -1 never blocks", "abcdefgh", 8, -1, false, {'i'}, "abcdefghi", 9, 1},
        {"upper-casing", "", 0, -1, true, {'q', 'Z'}, "QZ", 2, 2},
        {"control and other keys do nothing", "a", 1, -1, false, {9, 13, 27, 130}, "a", 1, 0},
        {"Latin-1 letters are typed", "", 0, -1, false, {0xE9}, "\xE9", 1, 1},
        {"left at 0 stays", "ab", 0, -1, false, {-left}, "ab", 0, 0},
        {"right at the end stays", "ab", 2, -1, false, {-right}, "ab", 2, 0},
        {"arrows then typing", "ab", 2, -1, false, {-left, -left, -right, 'x'}, "axb", 2, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TextFieldGL *field = makeField(c.start, NULL, c.limit, c.upper);
        CountingListener listener;
        field->addActionListener(&listener);
        // Set explicitly so that a row does not depend on where a new field puts its cursor. The
        // rows expecting 0 notifications also show that this call sends none.
        field->setCursorPosition(c.cursor);
        type(field, c.keys);
        EXPECT_STREQ(field->getText(), c.text);
        EXPECT_EQ(field->getCursorPosition(), c.endCursor);
        EXPECT_EQ(listener.mCount, c.notifications);
        if (c.notifications > 0) {
            EXPECT_EQ(listener.mLastTarget, field);
        }
        // The field goes before the listener, which lives on the stack until the end of this pass,
        // so the field's pointer to it stays valid throughout.
        delete field;
    }
}

TEST(TextFieldGLTest, CursorStaysInsideTheText) {
    TextFieldGL *field = makeField("abcdef", NULL);
    // Positions are clamped to 0 and the text length, here 6, rather than rejected.
    field->setCursorPosition(99);
    EXPECT_EQ(field->getCursorPosition(), 6);
    field->setCursorPosition(-3);
    EXPECT_EQ(field->getCursorPosition(), 0);
    field->setCursorPosition(6);
    // A shorter text pulls the cursor back to its end, so editing stays inside it.
    field->setText("ab");
    EXPECT_EQ(field->getCursorPosition(), 2);
    type(field, {8});
    EXPECT_STREQ(field->getText(), "a");
    delete field;
}

TEST(TextFieldGLTest, IgnoredKeyIsSwallowedOnce) {
    TextFieldGL *field = makeField("", NULL);
    field->ignoreNextKey();
    type(field, {'a', 'b'});
    EXPECT_STREQ(field->getText(), "b");
    delete field;
}

TEST(TextFieldGLTest, FocusComesFromAClickOnTheFieldAndItsBorder) {
    // The container starts at -50 so that a press at x -1.5, left of the field's own box, still
    // falls inside the container.
    GUIContainerGL container(-50, -50, 300, 300);
    TextFieldGL *a = makeField("", NULL);
    TextFieldGL *b = new TextFieldGL(0, 50, 100, 10, 1, "", NULL, new Color(), new Color(),
                                     new Color(), new Color());
    container.add(a);
    container.add(b);
    // The border around the box counts as the field (twice the border width).
    container.mousePressed(-1.5, 5);
    container.mouseReleased(-1.5, 5);
    EXPECT_TRUE(a->isFocused());
    container.keyPressed('x', 0, 0);
    EXPECT_STREQ(a->getText(), "x");
    EXPECT_STREQ(b->getText(), "");
    // Pressed on a, released on b: neither.
    container.mousePressed(5, 5);
    // The second field begins at y 50 and is 10 high, so y 55 lies on it.
    container.mouseReleased(5, 55);
    EXPECT_FALSE(a->isFocused());
    EXPECT_FALSE(b->isFocused());
}

TEST(TextFieldGLTest, ClickPlacesTheCursorBetweenCharacters) {
    GLTestWindow window(64, 64);
    ASSERT_TRUE(window.isOpen()) << window.error();
    // A fixed-width font: every character is one cell (the field's height) wide.
    Image glyphs(16, 16, 3, true);
    // The font lives on the stack and is used by the field, so it has to be declared before the
    // field is made and outlive it. The window comes first because OpenGL calls need a current
    // context.
    TextGL text(&glyphs, false, true, 0, 1);
    TextFieldGL *field = makeField("abcd", &text);
    struct Case {
        double x;
        int cursor;
    };
    // Offset 1 (a tenth of the height) plus half a character (5): the boundary before
    // character i is at 10 i - 6.
    const Case cases[] = {{0, 0}, {5.9, 0}, {6.1, 1}, {13, 1}, {16.5, 2}, {35, 3}, {36.5, 4},
                          {99, 4}};
    // The middle of the first character is at 1 + 5 = 6, so 5.9 gives cursor 0 and 6.1 gives 1.
    // The next middles are at 16, 26 and 36, so 36.5 gives 4, and 99 stays at the text's length.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x);
        field->mousePressed(c.x, 5);
        field->mouseReleased(c.x, 5);
        EXPECT_EQ(field->getCursorPosition(), c.cursor);
    }
    // A release without our press leaves the cursor.
    field->mouseReleased(0, 5);
    EXPECT_EQ(field->getCursorPosition(), 4);
    field->setFocus(true);
    // Draws the field once while focused and with a real font; nothing about the pixels is
    // checked.
    field->fireRedraw();
    delete field;
}

/*
 * Exercises the one-line text field by calling its key, pointer, focus and step methods directly
 * and reading back text, cursor, selection and fired events. The fitting of long text is tested by
 * measuring strings, and then once more in drawn pixels. Held modifiers, the clipboard backend and
 * the focused field are shared by the whole process, so the fixture resets them after each test.
 * The last test runs a window twice, first recording typed keys and then playing the recording
 * back, to check that a secret field's characters stay out of the file.
 */
#include "gameSource/toolkit/textField.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <string.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "brassLoom/game/platforms/SDL/clipboard.h"
#include "brassLoom/game/platforms/SDL/shellWindow.h"
#include "brassLoom/graphics/openGL/ScreenGL.h"
#include "brassLoom/util/stringUtils.h"
#include "tests/gameSource/toolkit/projectFontMetrics.h"
#include "tests/gameSource/toolkit/toolkitFixture.h"

namespace {

// A clipboard of the test's own.
class MemoryClipboard : public ClipboardBackend {
    public:
        std::string text;
        bool isSupported() override { return true; }
        // Hands out a copy, so whoever receives it can free it without touching the stored text.
        char *getText() override { return stringDuplicate(text.c_str()); }
        bool setText(const char *inText) override {
            text = inText;
            return true;
        }
};

// getText() returns an array the caller must release with delete []; this copies it and releases
// it in one place.
std::string textOf(TextField &inField) {
    char *t = inField.getText();
    std::string s = t;
    delete [] t;
    return s;
}

// Held modifiers as the shell reads them.
void holdKeys(SDLMod inMods) {
    // Sets SDL's modifier state without a key event. It lasts until the next call, so a test has
    // to go back to KMOD_NONE before it types plain letters.
    SDL_SetModState(inMods);
}

class TextFieldTest : public ToolkitTest {
    protected:
        void TearDown() override {
            holdKeys(KMOD_NONE);
            // A test's MemoryClipboard is a local and already destroyed by now, so the pointer to
            // it must not survive into the next test.
            setClipboardBackend(NULL);
            TextField::unfocusAll();
            ToolkitTest::TearDown();
        }

        // Releases each key right after pressing it, so nothing stays held and repeats in a later
        // step(). The loop variable is unsigned so that a byte such as 0xE9 arrives as 233, not as
        // a negative number.
        void type(TextField &inField, const std::string &inKeys) {
            for (unsigned char c : inKeys) {
                inField.keyDown(c);
                inField.keyUp(c);
            }
        }
};

TEST_F(TextFieldTest, FilterAndFiringFollowTheFieldsRules) {
    struct Case {
        const char *name;
        const char *allowed;
        const char *forbidden;
        char forceCaps;
        char fireOnAny;
        std::string keys;
        std::string text;
        int fired;
    };
    // With firing on any change, a refused printable key fires too: "a1b2" fires four times for
    // two digits. Control codes do not, nor does a deletion that finds nothing: "ab" and three
    // backspaces make 2 + 2 = 4. Forced capitals are applied before the two sets are consulted, so
    // a typed 'a' is judged as 'A'.
    const Case cases[] = {
        {"digits only", "0123456789", NULL, false, false, "a1b2", "12", 0},
        {"digits, every key fires", "0123456789", NULL, false, true, "a1b2", "12", 4},
        {"caps turn a forbidden lower case into an allowed capital", "AB", "a", true, false,
         "ab", "AB", 0},
        {"a forbidden capital is refused typed either way", NULL, "B", true, false, "bBc",
         "C", 0},
        {"Enter without a carriage return allowed submits", NULL, NULL, false, false,
         "x\r", "x", 1},
        {"Enter with a carriage return allowed types one", "x\r", NULL, false, false, "x\r",
         "x\r", 0},
        {"Enter typed fires on any change", "x\r", NULL, false, true, "\r", "\r", 1},
        {"control codes do nothing", NULL, NULL, false, true, "\x01\x02", "", 0},
        {"a deletion that removed something fires", NULL, NULL, false, true, "ab\b\b\b",
         "", 4},
        {"bytes above 127 pass without an allowed set", NULL, NULL, false, false,
         "\xE9\xFF", "\xE9\xFF", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TextField field(mFont.get(), 0, 0, 4, c.forceCaps, NULL, c.allowed, c.forbidden);
        field.setFireOnAnyTextChange(c.fireOnAny);
        RecordingListener listener;
        field.addActionListener(&listener);
        // The listener is already attached, so the exact count checked below also shows that this
        // unfocused round fired nothing.
        type(field, c.keys);
        EXPECT_EQ(textOf(field), "") << "an unfocused field takes nothing";
        field.focus();
        type(field, c.keys);
        EXPECT_EQ(textOf(field), c.text);
        EXPECT_EQ((int)listener.fired.size(), c.fired);
        for (GUIComponent *source : listener.fired) {
            EXPECT_EQ(source, &field);
        }
    }
    TextField digits(mFont.get(), 0, 0, 4, false, NULL, "0123456789", NULL);
    // setText() goes through the same filter as typing, and the cursor lands at the end of what
    // was kept: 2, not 4.
    digits.setText("a1b2");
    EXPECT_EQ(textOf(digits), "12");
    EXPECT_EQ(digits.getCursorPosition(), 2);
}

TEST_F(TextFieldTest, HeldBackspaceRepeatsOnStepThirtyOneThenEveryThird) {
    TextField field(mFont.get(), 0, 0, 4, false, NULL, NULL, NULL);
    field.setText("abcdefghijklmnopqrstuvwxyz");
    field.focus();
    // 8 is backspace. The press itself deletes one character at once, 26 to 25, which is why the
    // count below starts from 25.
    field.keyDown(8);
    std::vector<int> deletedOn;
    int length = 25;
    for (int step = 1; step <= 40; step++) {
        field.step();
        int now = (int)textOf(field).size();
        if (now != length) {
            deletedOn.push_back(step);
            length = now;
        }
    }
    // Thirty quiet steps, then a deletion on the 31st and on every third after it: four in 40
    // steps, leaving 21 characters.
    EXPECT_EQ(deletedOn, (std::vector<int>{31, 34, 37, 40}));
    field.keyUp(8);
    // Long enough for several more deletions if the release had not ended the repeat.
    for (int step = 0; step < 40; step++) {
        field.step();
    }
    EXPECT_EQ((int)textOf(field).size(), length);

    // The arrows repeat alike, and a release stops them whether focused or not.
    field.setText("abcdefghijklmnopqrstuvwxyz");
    // 100 is the left arrow, and the press moves at once from 26 to 25. Repeats on steps 31 and 34
    // then bring the cursor to 23.
    field.specialKeyDown(100);
    EXPECT_EQ(field.getCursorPosition(), 25);
    for (int step = 1; step <= 34; step++) {
        field.step();
    }
    EXPECT_EQ(field.getCursorPosition(), 23);
    field.specialKeyUp(100);
    for (int step = 0; step < 40; step++) {
        field.step();
    }
    EXPECT_EQ(field.getCursorPosition(), 23);
}

TEST_F(TextFieldTest, CommandBackspaceAndLeftWorkByWords) {
    TextField field(mFont.get(), 0, 0, 4, false, NULL, NULL, NULL);
    field.setText("hello world");
    field.focus();
    holdKeys(KMOD_LCTRL);
    // Stops at 5, right behind "hello", and not at 6, where "world" begins: the space belongs to
    // the word after it. That is also why the deletion below leaves "hello" without a trailing
    // space.
    field.specialKeyDown(100);
    EXPECT_EQ(field.getCursorPosition(), 5);
    field.specialKeyDown(102);
    EXPECT_EQ(field.getCursorPosition(), 11);
    field.keyDown(8);
    EXPECT_EQ(textOf(field), "hello");
    // Command + a letter never types.
    field.keyDown('q');
    EXPECT_EQ(textOf(field), "hello");
}

TEST_F(TextFieldTest, ShiftArrowsSelectAndTheEndsSwapWhenTheyCross) {
    TextField field(mFont.get(), 0, 0, 4, false, NULL, NULL, NULL);
    field.setShiftArrowsCanSelect(true);
    field.setText("abcdef");
    field.focus();
    holdKeys(KMOD_LSHIFT);
    // The cursor starts at the end, 6, so two steps left select 4 to 6.
    field.specialKeyDown(100);
    field.specialKeyDown(100);
    char *selected = field.getSelectedText();
    EXPECT_STREQ(selected, "ef");
    delete [] selected;
    // Right twice shrinks it to nothing.
    field.specialKeyDown(102);
    field.specialKeyDown(102);
    EXPECT_FALSE(field.isAnythingSelected());
    field.setText("abcdef");
    // Back to position 0, so that this selection grows to the right. Three steps right select 0 to
    // 3, and the step left pulls in the end, not the start: 0 to 2.
    field.cursorReset();
    field.specialKeyDown(102);
    field.specialKeyDown(102);
    field.specialKeyDown(102);
    field.specialKeyDown(100);
    selected = field.getSelectedText();
    EXPECT_STREQ(selected, "ab");
    delete [] selected;
    // Reversal: from an anchor in the middle, left selects before it, then right moves the
    // start up to the anchor and on past it, where the end becomes the moving one.
    field.setText("abcdef");
    holdKeys(KMOD_NONE);
    // Two plain steps left put the anchor at 4. Three with shift select 1 to 4, "bcd"; of the four
    // steps right, three bring the start back up to 4 and the last moves the end to 5, leaving
    // "e".
    field.specialKeyDown(100);
    field.specialKeyDown(100);
    holdKeys(KMOD_LSHIFT);
    field.specialKeyDown(100);
    field.specialKeyDown(100);
    field.specialKeyDown(100);
    selected = field.getSelectedText();
    EXPECT_STREQ(selected, "bcd");
    delete [] selected;
    field.specialKeyDown(102);
    field.specialKeyDown(102);
    field.specialKeyDown(102);
    field.specialKeyDown(102);
    selected = field.getSelectedText();
    EXPECT_STREQ(selected, "e");
    delete [] selected;
    // Without shift an arrow lands on the selection's edge and clears it; typing replaces it.
    holdKeys(KMOD_NONE);
    // The selection runs from 4 to 5, and a plain left goes to its start, 4, not to one before it.
    field.specialKeyDown(100);
    EXPECT_FALSE(field.isAnythingSelected());
    EXPECT_EQ(field.getCursorPosition(), 4);
    holdKeys(KMOD_LSHIFT);
    // Selects the "e" at 4 again, which the 'Z' then replaces.
    field.specialKeyDown(102);
    holdKeys(KMOD_NONE);
    field.keyDown('Z');
    EXPECT_EQ(textOf(field), "abcdZf");
}

TEST_F(TextFieldTest, APasteIsFilteredAndStopsAtTheLimit) {
    MemoryClipboard clipboard;
    setClipboardBackend(&clipboard);
    TextField field(mFont.get(), 0, 0, 4, false, NULL, "0123456789", NULL);
    field.usePasteShortcut(true);
    field.setFireOnAnyTextChange(true);
    field.setMaxLength(6);
    RecordingListener listener;
    field.addActionListener(&listener);
    field.setText("12");
    // Puts the cursor before the "12", so the paste has to go in at the cursor and not at the end.
    field.cursorReset();
    field.focus();
    clipboard.text = "a3b4c5d6e7";
    holdKeys(KMOD_LCTRL);
    field.keyDown('v');
    // The filter leaves 34567, but with "12" in place there is room for just four of the six
    // characters: 3456 goes in and the 7 is dropped. The cursor ends behind the pasted part, and
    // the listener hears of the paste once, not once per character.
    EXPECT_EQ(textOf(field), "345612");
    EXPECT_TRUE(field.isAtLimit());
    EXPECT_EQ(field.getCursorPosition(), 4);
    EXPECT_EQ(listener.fired.size(), 1u);
    // 22 is the control code of Ctrl+V. The field is full, so the text stays as it is.
    field.keyDown(22);
    EXPECT_EQ(textOf(field), "345612");
    holdKeys(KMOD_NONE);
    // The limit holds for typing as well: '9' is an allowed character and is still refused.
    field.keyDown('9');
    EXPECT_EQ(textOf(field), "345612");

    // A clipboard of a few megabytes of any bytes goes in at once.
    std::string huge(4 << 20, '\0');
    for (size_t i = 0; i < huge.size(); i++) {
        // Runs through the values 1 to 255 and skips 0, which would end the C string early.
        huge[i] = (char)(1 + i % 255);
    }
    clipboard.text = huge;
    TextField open(mFont.get(), 0, 0, 4, false, NULL, NULL, NULL);
    open.usePasteShortcut(true);
    open.focus();
    holdKeys(KMOD_LCTRL);
    open.keyDown('v');
    std::string got = textOf(open);
    // Carriage returns alone are lost. 4194304 bytes make 16448 full rounds of 255 with 64 left
    // over, and value 13 comes up once more within those 64, so 16449 bytes go.
    EXPECT_EQ(got.size(), huge.size() - huge.size() / 255 - 1);
    EXPECT_EQ(got.find('\r'), std::string::npos);
    mWindow->clear(0, 0, 0, 1);
    // Drawing has to get through the multi-megabyte text as well.
    open.base_draw({0, 0}, 128);
}

TEST_F(TextFieldTest, TheFirstClickOnAHiddenFieldOnlyRevealsIt) {
    TextField field(mFont.get(), 0, 0, 6, false, NULL, NULL, NULL);
    field.setText("abcd");
    field.cursorReset();
    field.setContentsHidden(true);
    mWindow->clear(0, 0, 0, 1);
    field.draw();
    // This click gives focus and shows the contents but must not place the cursor, which stays at
    // 0.
    field.pointerUp(0, 0);
    EXPECT_TRUE(field.isFocused());
    EXPECT_EQ(field.getCursorPosition(), 0);
    field.draw();
    // Far right of the box: after the last character.
    field.pointerUp(60, 0);
    EXPECT_EQ(field.getCursorPosition(), 4);
    // Outside the box nothing happens; a click never unfocuses.
    field.cursorReset();
    field.pointerUp(1000, 0);
    EXPECT_EQ(field.getCursorPosition(), 0);
    EXPECT_TRUE(field.isFocused());
}

TEST_F(TextFieldTest, FocusIsExclusiveAndLeavingCanFire) {
    TextField a(mFont.get(), 0, 0, 4, false, NULL, NULL, NULL);
    TextField b(mFont.get(), 0, 0, 4, false, NULL, NULL, NULL);
    a.setFireOnLoseFocus(true);
    RecordingListener listener;
    a.addActionListener(&listener);
    a.focus();
    EXPECT_TRUE(TextField::isAnyFocused());
    // Focusing one field takes focus from the other, and that loss is what makes the first one
    // fire.
    b.focus();
    EXPECT_FALSE(a.isFocused());
    EXPECT_TRUE(b.isFocused());
    EXPECT_EQ(listener.fired.size(), 1u);
    a.keyDown('x');
    b.keyDown('y');
    EXPECT_EQ(textOf(a), "");
    EXPECT_EQ(textOf(b), "y");
    {
        // Destroyed while it has the focus. The shared focus must be cleared with it, or it would
        // refer to a field that no longer exists.
        TextField c(mFont.get(), 0, 0, 4, false, NULL, NULL, NULL);
        c.focus();
    }
    EXPECT_FALSE(TextField::isAnyFocused());
    a.focus();
    TextField::unfocusAll();
    EXPECT_FALSE(TextField::isAnyFocused());
    // unfocusAll() counts as losing focus too, so it adds a second event to the one from
    // b.focus().
    EXPECT_EQ(listener.fired.size(), 2u);
}

TEST_F(TextFieldTest, NumbersInAndOut) {
    TextField field(mFont.get(), 0, 0, 4, false, NULL, NULL, NULL);
    struct Case {
        float value;
        int digits;
        char trim;
        const char *text;
    };
    // Trimming turns "2.500" into "2.5" but keeps one digit behind the point, as in "2.0", and
    // must leave the zeros of "100" alone because there is no point. 0.25 is exact in binary, so
    // one digit is a tie, and it goes to the even 0.2.
    const Case cases[] = {
        {2.5f, 3, true, "2.5"}, {2, -1, true, "2.0"}, {1.5f, -1, true, "1.5"},
        {2.5f, 3, false, "2.500"}, {0.25f, 1, false, "0.2"}, {100, 0, true, "100"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        field.setFloat(c.value, c.digits, c.trim);
        EXPECT_EQ(textOf(field), c.text);
    }
    struct IntCase {
        const char *text;
        int value;
    };
    // Reading takes the number at the front and ignores what follows, gives 0 where there is none,
    // and clamps a value too large for an int to the nearest limit.
    const IntCase ints[] = {
        {"42", 42}, {"-7x", -7}, {"abc", 0}, {"", 0},
        {"99999999999999999999", INT_MAX}, {"-99999999999999999999", INT_MIN},
    };
    for (const IntCase &c : ints) {
        SCOPED_TRACE(c.text);
        field.setText(c.text);
        EXPECT_EQ(field.getInt(), c.value);
    }
    field.setText("1.25");
    EXPECT_FLOAT_EQ(field.getFloat(), 1.25f);
    field.setText("x");
    EXPECT_EQ(field.getFloat(), 0);
    field.setInt(-12);
    EXPECT_EQ(textOf(field), "-12");
}

TEST(FieldFit, TextWiderThanTheBoxIsCutAroundTheCursor) {
    std::unique_ptr<FontMetrics> m = projectFontMetrics();
    const char *text = "abcdefghijklmnopqrstuvwxyz";
    int n = (int)strlen(text);
    // Room for about eight of the 26 letters, so something has to be cut wherever the cursor is.
    double w = m->measureString("abcdefgh");
    auto width = [&](const FieldFit &f) {
        return m->measureString(text + f.start, f.end - f.start);
    };

    FieldFit whole = fitFieldText(m.get(), "abc", 3, 1, w);
    EXPECT_EQ(whole.start, 0);
    EXPECT_EQ(whole.end, 3);
    EXPECT_FALSE(whole.frontCut || whole.backCut);

    // Cursor in the middle: both ends cut, each part at most half the width.
    FieldFit mid = fitFieldText(m.get(), text, n, 13, w);
    EXPECT_TRUE(mid.frontCut && mid.backCut);
    // These checks work in pairs: the part that is kept fits into half the width, and with one
    // more character it would not. Together they pin the cut to one exact place.
    EXPECT_LE(m->measureString(text + mid.start, 13 - mid.start), w / 2);
    EXPECT_GT(m->measureString(text + mid.start - 1, 13 - mid.start + 1), w / 2);
    EXPECT_LE(m->measureString(text + 13, mid.end - 13), w / 2);
    EXPECT_GT(m->measureString(text + 13, mid.end - 13 + 1), w / 2);
    // The cursor's place is counted from the first character shown, not from the start of the
    // text.
    EXPECT_EQ(mid.cursorDrawPosition, 13 - mid.start);

    // Cursor at the end: only the front is cut, as little as it takes.
    FieldFit end = fitFieldText(m.get(), text, n, n, w);
    EXPECT_TRUE(end.frontCut);
    EXPECT_FALSE(end.backCut);
    EXPECT_EQ(end.end, n);
    EXPECT_LE(width(end), w);
    // One more character at the front would no longer fit, so nothing was cut needlessly.
    EXPECT_GT(m->measureString(text + end.start - 1), w);

    // Cursor at the start: only the back is cut.
    FieldFit start = fitFieldText(m.get(), text, n, 0, w);
    EXPECT_FALSE(start.frontCut);
    EXPECT_TRUE(start.backCut);
    EXPECT_LE(width(start), w);
    EXPECT_GT(m->measureString(text, start.end + 1), w);
}

TEST_F(TextFieldTest, CursorAndShadesAreDrawnWhereTheFitPutsThem) {
    TextField field(mFont.get(), 0, 0, 3, false, NULL, NULL, NULL);
    field.setText("abcdefghijklmnop");
    field.focus();
    // Cursor in the middle: the cursor at the box's centre, shades at both ends.
    for (int i = 0; i < 8; i++) {
        // Eight steps left from the end of 16 letters put the cursor at 8, with text running out
        // of the box on both sides.
        field.specialKeyDown(100);
    }
    mWindow->clear(0, 0, 0, 1);
    setDrawColor(1, 1, 1, 1);
    field.draw();
    // The half-black cursor over the grey fill, above the text.
    GLTestWindow::Pixel cursor = mWindow->readWorldPixel(0.5, 19);
    GLTestWindow::Pixel fill = mWindow->readWorldPixel(10.5, 19);
    EXPECT_NEAR(fill.r, 64, 3);
    EXPECT_NEAR(cursor.r, 32, 3);
    // Text runs across the box, but the shades cover it at both ends.
    double fillLeft = -field.getRightEdgeX() + 4;
    // Takes the lightest pixel of a column through the text's height. Letters are lighter than the
    // fill of 64, so a value of at most 70 means that none show there.
    auto brightest = [&](double inX) {
        int most = 0;
        for (int y = -16; y <= 16; y++) {
            most = std::max(most, mWindow->readWorldPixel(inX, y + 0.5).r);
        }
        return most;
    };
    EXPECT_LE(brightest(fillLeft + 0.5), 70);
    EXPECT_LE(brightest(-fillLeft - 0.5), 70);
    int middle = 0;
    for (int x = -10; x < 10; x++) {
        middle = std::max(middle, brightest(x + 0.5));
    }
    // Shows that letters really are drawn; without this an empty box would pass the two shade
    // checks above.
    EXPECT_GT(middle, 150);

    // An empty focused field shows its cursor one pixel left of the text's start.
    mWindow->clear(0, 0, 0, 1);
    field.setText("");
    field.draw();
    EXPECT_NEAR(mWindow->readWorldPixel(fillLeft + 0.5, 0).r, 32, 3);
    EXPECT_NEAR(mWindow->readWorldPixel(fillLeft + 4.5, 0).r, 64, 3);
}

}  // namespace

// The secret switch keeps the shell's recording free of what is typed into the field.
namespace {

const char *recordingSalt = "abcde_fghijk";

// Stands between the window and a field: it notes each pressed key as the window delivers it, then
// passes it on. In playback the notes therefore show what the recording contained. The field
// pointer is used unchecked, so it must be set before the first key arrives.
class FieldKeys : public KeyboardHandlerGL {
    public:
        TextField *field = NULL;
        std::vector<int> calls;
        void keyPressed(unsigned char inKey, int, int) override {
            calls.push_back(inKey);
            field->keyDown(inKey);
        }
        void keyReleased(unsigned char inKey, int, int) override { field->keyUp(inKey); }
        void specialKeyPressed(int, int, int) override {}
        void specialKeyReleased(int, int, int) override {}
};

// A file that cannot be opened gives an empty string, which the caller checks for.
std::string readWhole(const std::string &inPath) {
    std::ifstream in(inPath, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Throws away the events that opening a window leaves in SDL's queue, so that they do not mix with
// the test's own keys.
void drainEvents() {
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
}

}  // namespace

TEST(SecretTyping, ARecordedRunHoldsNoneOfTheTypedCharactersAndPlaysBackTheSameCalls) {
    TempDir dir;
    ScopedChdir chdir(dir.path());
    // The font image is loaded relative to the working directory, which is now the temporary one.
    ASSERT_EQ(symlink(sourcePath("data/graphics").c_str(), dir.file("graphics").c_str()), 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    const std::string secret = "Key9x";

    std::vector<int> recordedCalls;
    {
        FieldKeys keys;
        // The sixth argument is true here and false in the second round below: this run records,
        // that one plays back.
        ScreenGL *window = new ScreenGL(64, 48, false, false, 60, true, "custom_1",
                                        recordingSalt, "test", &keys, NULL);
        window->useFrameSleep(false);
        window->switchTo2DMode();
        window->beginLoop();
        drainEvents();
        screen = window;
        window->startRecordingOrPlayback();
        Font font("font_32_64.tga", 6, 16, false, 16);
        TextField plain(&font, 0, 0, 4, false, NULL, NULL, NULL);
        TextField key(&font, 0, 0, 4, false, NULL, NULL, NULL);
        // The field itself still receives the real characters, as the check of its text below
        // shows; the star stands in for them in the recording.
        key.setSecretTyping(true, '*');
        keys.field = &key;
        key.focus();
        for (unsigned char c : secret) {
            callbackKeyboard(c, 1, 2);
            callbackKeyboardUp(c, 1, 2);
        }
        char *typed = key.getText();
        EXPECT_EQ(std::string(typed), secret);
        delete [] typed;
        // Another field's focus ends the secret: its typing is recorded as it is.
        keys.field = &plain;
        plain.focus();
        callbackKeyboard('a', 1, 2);
        callbackKeyboardUp('a', 1, 2);
        window->runFrame();
        // Copied out because the handler is gone at the end of this block, while the count is
        // compared after playback.
        recordedCalls = keys.calls;
        // Cleared before the window is deleted, so the global does not point at a destroyed
        // object.
        screen = NULL;
        delete window;
    }
    std::string recording = readWhole(dir.file("recordedGames/recordedGame000001.txt"));
    ASSERT_FALSE(recording.empty());
    // The search leaves out the first line and looks at the recorded events.
    std::string body = recording.substr(recording.find('\n') + 1);
    for (char c : secret) {
        // The spaces on both sides make the code match as a whole number: 57 for '9' is not found
        // inside 157.
        EXPECT_EQ(body.find(" " + std::to_string((int)(unsigned char)c) + " "),
                  std::string::npos)
            << "recorded: " << c;
    }
    // 42 is the star that replaced a secret key, and 97 is the 'a' typed into the plain field; 1
    // and 2 are the coordinates passed to the callbacks above.
    EXPECT_NE(body.find("kd 42 1 2"), std::string::npos);
    EXPECT_NE(body.find("kd 97 1 2"), std::string::npos);

    ASSERT_TRUE(dir.write("playbackGame/game.txt", recording));
    {
        FieldKeys keys;
        ScreenGL *window = new ScreenGL(64, 48, false, false, 60, false, "custom_1",
                                        recordingSalt, "test", &keys, NULL);
        window->useFrameSleep(false);
        window->switchTo2DMode();
        window->beginLoop();
        drainEvents();
        ASSERT_TRUE(window->isPlayingBack());
        screen = window;
        window->startRecordingOrPlayback();
        Font font("font_32_64.tga", 6, 16, false, 16);
        // Not set to secret typing, so any star that reaches it must come from the recording.
        TextField key(&font, 0, 0, 4, false, NULL, NULL, NULL);
        keys.field = &key;
        key.focus();
        // No key callback is called in this round; this one frame delivers the whole recorded
        // sequence.
        window->runFrame();
        std::vector<int> expected(secret.size(), '*');
        expected.push_back('a');
        EXPECT_EQ(keys.calls, expected);
        char *typed = key.getText();
        // The one field here takes the keys of both earlier fields, so the 'a' follows the five
        // stars.
        EXPECT_EQ(std::string(typed), "*****a");
        delete [] typed;
        screen = NULL;
        delete window;
    }
    // Five secret keys and the 'a': as many calls as in playback, so masking changed the values
    // but dropped no key.
    EXPECT_EQ(recordedCalls.size(), secret.size() + 1);
}

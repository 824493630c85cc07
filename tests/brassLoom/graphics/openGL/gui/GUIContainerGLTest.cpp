/*
 * Drives a container with two kinds of input, mouse and keys, and checks which children hear an
 * event and which end up focused. Probe children append each event they get to one shared log, so
 * a single comparison checks both who was called and in what order. Focus takes a press followed
 * by a release, so the tests send them in pairs. The last test checks the hit area that such
 * clicks rely on.
 */
#include "brassLoom/graphics/openGL/gui/GUIContainerGL.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brassLoom/graphics/openGL/gui/TextFieldGL.h"

namespace {

// A widget that records the events it gets and can be focused.
class Probe : public GUIComponentGL {
    public:
        // Each probe is 10 by 10, so one at x 0 is hit by a click at 5 and one at x 20 by a click
        // at 25. The log is borrowed and must outlive the probe.
        Probe(double inX, double inY, std::vector<std::string> *inLog, const char *inName)
                : GUIComponentGL(inX, inY, 10, 10), mLog(inLog), mName(inName) {}
        void setFocus(bool inFocus) override { mFocused = inFocus; }
        bool isFocused() override { return mFocused; }
        void mousePressed(double, double) override { mLog->push_back(mName + " press"); }
        void mouseReleased(double, double) override { mLog->push_back(mName + " release"); }
        void mouseMoved(double, double) override { mLog->push_back(mName + " move"); }
        void keyPressed(unsigned char inKey, double, double) override {
            mLog->push_back(mName + " key " + std::string(1, (char)inKey));
        }
        // Public so that a test can set or read focus directly, without a click and without adding
        // to the log.
        bool mFocused = false;

    private:
        std::vector<std::string> *mLog;
        std::string mName;
};

}  // namespace

TEST(GUIContainerGLTest, PressAndReleaseOnOneChildFocusesIt) {
    std::vector<std::string> log;
    GUIContainerGL container(0, 0, 100, 100);
    Probe *a = new Probe(0, 0, &log, "a");
    Probe *b = new Probe(20, 0, &log, "b");
    container.add(a);
    container.add(b);
    ASSERT_TRUE(container.contains(a));

    container.mousePressed(5, 5);
    container.mouseReleased(5, 5);
    EXPECT_TRUE(a->mFocused);
    EXPECT_FALSE(b->mFocused);
    EXPECT_TRUE(container.isFocused());
    // Only the press's own child hears it; every child hears the release.
    EXPECT_EQ(log, (std::vector<std::string>{"a press", "a release", "b release"}));

    // A press on one child released on the other focuses neither.
    container.mousePressed(5, 5);
    container.mouseReleased(25, 5);
    EXPECT_FALSE(a->mFocused);
    EXPECT_FALSE(b->mFocused);
    EXPECT_FALSE(container.isFocused());

    // Pressing elsewhere keeps a focus-locked child's focus.
    container.mousePressed(25, 5);
    // This full click focuses b first, because the lock set next keeps a focus that is already
    // held.
    container.mouseReleased(25, 5);
    b->lockFocus(true);
    container.mousePressed(5, 5);
    container.mouseReleased(5, 5);
    EXPECT_TRUE(a->mFocused);
    EXPECT_TRUE(b->mFocused);
}

TEST(GUIContainerGLTest, KeysReachOnlyFocusedChildrenAndMovesReachAll) {
    std::vector<std::string> log;
    GUIContainerGL container(0, 0, 100, 100);
    Probe *a = new Probe(0, 0, &log, "a");
    Probe *b = new Probe(20, 0, &log, "b");
    container.add(a);
    container.add(b);
    // Focus is set by hand here, which keeps press and release entries out of the log compared
    // below.
    b->mFocused = true;
    container.keyPressed('k', 0, 0);
    container.mouseMoved(50, 50);
    EXPECT_EQ(log, (std::vector<std::string>{"b key k", "a move", "b move"}));
}

TEST(GUIContainerGLTest, DisabledChildIsNotFocusedAndRemoveHandsBack) {
    std::vector<std::string> log;
    GUIContainerGL container(0, 0, 100, 100);
    Probe *a = new Probe(0, 0, &log, "a");
    container.add(a);
    a->setEnabled(false);
    container.mousePressed(5, 5);
    container.mouseReleased(5, 5);
    EXPECT_FALSE(a->mFocused);

    // A second remove of the same child returns false. After the first, the child belongs to the
    // caller, hence the delete at the end.
    EXPECT_TRUE(container.remove(a));
    EXPECT_FALSE(container.remove(a));
    EXPECT_FALSE(container.contains(a));
    delete a;
}

// The box is half-open: x runs from 10 up to but not including 10 + 30 = 40, and y from 20 up to
// but not including 20 + 40 = 60.
TEST(GUIComponentGLTest, InsideIncludesTheAnchorEdgeOnly) {
    GUIComponentGL c(10, 20, 30, 40);
    EXPECT_TRUE(c.isInside(10, 20));
    EXPECT_TRUE(c.isInside(39.9, 59.9));
    EXPECT_FALSE(c.isInside(40, 30));
    EXPECT_FALSE(c.isInside(20, 60));
    EXPECT_FALSE(c.isInside(9.9, 30));
}

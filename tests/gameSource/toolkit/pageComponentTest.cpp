/*
 * Exercises how a tree of components hands events, drawing and state clearing from a parent to its
 * children, and how the tree holds together when children leave or are deleted. The tests build
 * small trees of recording components, mostly call the base_ functions on the top one, and compare
 * the logged strings, parent links or view centres. Children are served before the parent's own
 * handler, with positions shifted at each level. The onEvent hooks either write to one list shared
 * by several components, which shows the order between them, or change the tree while a dispatch
 * is still running.
 */
#include "gameSource/toolkit/pageComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brassLoom/game/gameView.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/RecordingComponent.h"

namespace {

using Lines = std::vector<std::string>;

TEST(ComponentRouting, PositionsAreMadeRelativeAtEachLevelChildrenFirst) {
    RecordingComponent parent(100, 50);
    RecordingComponent child(10, 10);
    parent.addComponent(&child);
    Lines order;
    child.onEvent = [&](const std::string &e) { order.push_back("child " + e); };
    parent.onEvent = [&](const std::string &e) { order.push_back("parent " + e); };

    // The parent subtracts its own position first, 115 - 100 and 65 - 50, giving 15 15. The child
    // then takes 10 10 off that, giving 5 5.
    parent.base_pointerDown(115, 65);
    EXPECT_EQ(order, (Lines{"child down 5 5", "parent down 15 15"}));

    // A new position counts from the next event on.
    child.setPosition(0, 0);
    parent.base_pointerMove(115, 65);
    // With the child at 0 0 only the parent's offset is left, so both would now see 15 15.
    EXPECT_EQ(child.events.back(), "move 15 15");
}

TEST(ComponentRouting, HiddenChildrenGetNothingInactiveOnesAreOnlyDrawn) {
    // The window comes first because base_draw below needs a GL context; the other calls in this
    // test do not draw.
    GLTestWindow window(32, 32);
    ASSERT_TRUE(window.isOpen()) << window.error();
    RecordingComponent root;
    RecordingComponent hidden, inactive, plain;
    hidden.setVisible(false);
    inactive.active = false;
    root.addComponent(&hidden);
    root.addComponent(&inactive);
    root.addComponent(&plain);

    root.base_step();
    root.base_draw({0, 0}, 32);
    root.base_pointerDown(1, 1);
    root.base_pointerUp(1, 1);
    root.base_keyDown('a');
    root.base_specialKeyUp(101);

    EXPECT_TRUE(hidden.events.empty());
    // Hidden and inactive differ here: being invisible stops even the draw, while being inactive
    // stops the step and the input but leaves the component on screen.
    EXPECT_EQ(inactive.events, Lines{"draw"});
    EXPECT_EQ(plain.events, (Lines{"step", "draw", "down 1 1", "up 1 1", "key 97",
                                   "special up 101"}));
}

TEST(ComponentRouting, IgnoredEventsStopAtTheComponentReleasesPass) {
    RecordingComponent parent;
    RecordingComponent child;
    parent.addComponent(&child);
    // Set on the parent alone, yet the child goes quiet too, since the child is only reached
    // through the parent's dispatch.
    parent.setIgnoreEvents(true);

    parent.base_pointerMove(1, 2);
    parent.base_pointerDown(1, 2);
    parent.base_pointerDrag(1, 2);
    parent.base_keyDown('k');
    parent.base_specialKeyDown(100);
    EXPECT_TRUE(parent.events.empty());
    EXPECT_TRUE(child.events.empty());

    // Releases still go through, so a press or key taken before the ignoring began can be ended
    // and nothing stays held down.
    parent.base_pointerUp(1, 2);
    parent.base_keyUp('k');
    parent.base_specialKeyUp(100);
    Lines released = {"up 1 2", "key up 107", "special up 100"};
    EXPECT_EQ(child.events, released);
    EXPECT_EQ(parent.events, released);
}

TEST(ComponentRouting, TheHogTakesPointerEventsAloneUntilRemovedOrDeleted) {
    RecordingComponent parent;
    RecordingComponent other;
    // On the heap because the test deletes it while the parent is still in use.
    RecordingComponent *hog = new RecordingComponent();
    parent.addComponent(&other);
    parent.addComponent(hog);
    hog->setHogMouseEvents(true);

    parent.base_pointerDown(3, 4);
    EXPECT_EQ(hog->events, Lines{"down 3 4"});
    EXPECT_TRUE(other.events.empty());
    // The hog shuts out its siblings only; the parent's own handler still gets the event.
    EXPECT_EQ(parent.events, Lines{"down 3 4"});
    // Keys have no hog.
    parent.base_keyDown('x');
    EXPECT_EQ(other.events, Lines{"key 120"});

    // A hidden hog blocks the others without seeing anything itself.
    hog->setVisible(false);
    parent.base_pointerMove(0, 0);
    EXPECT_EQ(hog->count("move"), 0);
    EXPECT_EQ(other.count("move"), 0);
    hog->setVisible(true);

    // Removing the hog frees the pointer for the other children again.
    parent.removeComponent(hog);
    parent.base_pointerMove(0, 0);
    EXPECT_EQ(other.count("move"), 1);
    EXPECT_EQ(hog->count("move"), 0);

    // So does deleting it while it is a child and the hog.
    parent.addComponent(hog);
    // Claimed again because the removal above gave up the hog; being added back as a child does
    // not restore it.
    hog->setHogMouseEvents(true);
    // The parent must drop both its child entry and its hog here, or the next move would go
    // through a dangling pointer.
    delete hog;
    parent.base_pointerMove(0, 0);
    parent.base_pointerUp(0, 0);
    EXPECT_EQ(other.count("move"), 2);
    EXPECT_EQ(other.count("up"), 1);

    // Without a parent setHogMouseEvents does nothing; clearing the state clears the hog.
    RecordingComponent orphan;
    orphan.setHogMouseEvents(true);
    parent.addComponent(&orphan);
    orphan.setHogMouseEvents(true);
    // orphan is still a child and had just become the hog, so a move reaching other afterwards
    // shows that clearing released the pointer.
    parent.base_clearState();
    parent.base_pointerMove(0, 0);
    EXPECT_EQ(other.count("move"), 3);
}

TEST(ComponentRouting, ChildrenRemovedInsideAHandlerNeitherSkipNorRepeat) {
    RecordingComponent parent;
    RecordingComponent a, b, c;
    parent.addComponent(&a);
    parent.addComponent(&b);
    parent.addComponent(&c);

    // a leaves the tree on its first press: b and c still get that press.
    a.onEvent = [&](const std::string &e) {
        // rfind with position 0 is a prefix test, so the press is recognised whatever coordinates
        // follow the word.
        if (e.rfind("down", 0) == 0) {
            parent.removeComponent(&a);
        }
    };
    parent.base_pointerDown(0, 0);
    EXPECT_EQ(b.count("down"), 1);
    EXPECT_EQ(c.count("down"), 1);
    EXPECT_EQ(a.parent(), nullptr);

    // b removes c, which then gets nothing; the next press reaches b alone.
    b.onEvent = [&](const std::string &e) {
        if (e.rfind("key", 0) == 0) {
            parent.removeComponent(&c);
        }
    };
    // b comes before c in the list, so c is removed during this very dispatch, before its turn.
    parent.base_keyDown('q');
    EXPECT_EQ(c.count("key"), 0);
    parent.base_pointerDown(0, 0);
    EXPECT_EQ(a.count("down"), 1);
    EXPECT_EQ(b.count("down"), 2);
    EXPECT_EQ(c.count("down"), 1);

    // A step that deletes a child goes on with the next one.
    RecordingComponent *doomed = new RecordingComponent();
    RecordingComponent last;
    parent.addComponent(doomed);
    // Added behind doomed, so it is stepped only if the walk carries on past the child that
    // vanished.
    parent.addComponent(&last);
    doomed->onEvent = [&](const std::string &e) {
        if (e == "step") {
            delete doomed;
        }
    };
    parent.base_step();
    EXPECT_EQ(last.count("step"), 1);
}

TEST(ComponentTree, ParentLinksStayTrueThroughRemovalAndDeletion) {
    RecordingComponent parent;
    RecordingComponent stranger;
    // Declared after stranger and therefore destroyed before it, so other never outlives the child
    // it was given.
    RecordingComponent other;
    other.addComponent(&stranger);
    // Removing a component that is not a child still clears its parent.
    parent.removeComponent(&stranger);
    EXPECT_EQ(stranger.parent(), nullptr);

    RecordingComponent *root = new RecordingComponent();
    RecordingComponent child;
    root->addComponent(&child);
    EXPECT_EQ(child.parent(), root);
    // Children are not owned by their parent: child is a local variable, so deleting the root may
    // only detach it, never free it.
    delete root;
    EXPECT_EQ(child.parent(), nullptr);
    // A tip from a tree without a page at the top is dropped.
    child.setToolTip("tip");
    child.clearToolTip("tip");
    child.setWaiting(true, false);
}

TEST(ComponentDrawing, EachLevelDrawsAtItsPositionAndTheViewIsPutBack) {
    GLTestWindow window(32, 32);
    ASSERT_TRUE(window.isOpen()) << window.error();
    setViewSize(32);
    // A centre other than the origin, so that a view put back to 0 0 instead of its former place
    // would be noticed.
    setViewCenterPosition(7, 3);
    RecordingComponent parent(100, 50);
    RecordingComponent child(10, 10);
    parent.addComponent(&child);
    Lines order;
    child.onEvent = [&](const std::string &e) { order.push_back("child " + e); };
    parent.onEvent = [&](const std::string &e) { order.push_back("parent " + e); };

    parent.base_draw({0, 0}, 32);
    EXPECT_EQ(order, (Lines{"child draw", "parent draw"}));
    ASSERT_EQ(child.drawnAt.size(), 1u);
    // Drawing moves the view the opposite way to the component: the child sits at 100 + 10 = 110,
    // so the centre goes from 7 to -103 while it draws.
    EXPECT_DOUBLE_EQ(child.drawnAt[0].x, 7 - 110);
    EXPECT_DOUBLE_EQ(child.drawnAt[0].y, 3 - 60);
    EXPECT_DOUBLE_EQ(parent.drawnAt[0].x, 7 - 100);
    EXPECT_DOUBLE_EQ(getViewCenterPosition().x, 7);
    EXPECT_DOUBLE_EQ(getViewCenterPosition().y, 3);
    // The view centre is global and outlives this test, so it is set back to the origin for
    // whatever runs next.
    setViewCenterPosition(0, 0);
}

TEST(ComponentState, ClearingReachesHiddenChildrenToo) {
    RecordingComponent parent;
    RecordingComponent hidden;
    hidden.setVisible(false);
    parent.addComponent(&hidden);
    // Clearing differs from events and drawing, which skip hidden children: state kept by a hidden
    // child would otherwise be there again when it is shown.
    parent.base_clearState();
    EXPECT_EQ(hidden.events, Lines{"clear"});
    EXPECT_EQ(parent.events, Lines{"clear"});
}

}  // namespace

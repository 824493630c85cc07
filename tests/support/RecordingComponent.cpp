/*
 * Each handler turns its call into one line of text and passes it to note, which stores it and
 * then runs the test's callback, so events keeps the order of the calls. Pointer handlers go
 * through notePointer for their coordinates first. Nothing is forwarded to PageComponent, so a
 * test sees just what reached this component.
 */
#include "tests/support/RecordingComponent.h"

#include <stdio.h>

#include "brassLoom/game/gameView.h"

RecordingComponent::RecordingComponent(double inX, double inY) : PageComponent(inX, inY) {
}

// Each comparison adds 0 or 1. A short prefix also takes in longer names: "key" counts both "key
// 32" and "key up 32".
int RecordingComponent::count(const std::string &inPrefix) const {
    int n = 0;
    for (const std::string &e : events) {
        n += e.compare(0, inPrefix.size(), inPrefix) == 0;
    }
    return n;
}

void RecordingComponent::note(const std::string &inLine) {
    events.push_back(inLine);
    // The line is stored first, so the callback finds it in events. inLine is not the stored copy,
    // so it stays valid even if the callback clears or grows events.
    if (onEvent) {
        onEvent(inLine);
    }
}

void RecordingComponent::notePointer(const char *inName, float inX, float inY) {
    char line[64];
    // %g drops trailing zeros, so 5.0 is written as "5" and 2.5 as "2.5".
    snprintf(line, sizeof(line), "%s %g %g", inName, inX, inY);
    note(line);
}

char RecordingComponent::isActive() {
    return active;
}

void RecordingComponent::clearState() {
    note("clear");
}

void RecordingComponent::step() {
    note("step");
}

void RecordingComponent::draw() {
    // Recorded before the note, so that a callback for "draw" already finds this position.
    drawnAt.push_back(getViewCenterPosition());
    note("draw");
}

void RecordingComponent::pointerMove(float inX, float inY) {
    notePointer("move", inX, inY);
}

void RecordingComponent::pointerDown(float inX, float inY) {
    notePointer("down", inX, inY);
}

void RecordingComponent::pointerDrag(float inX, float inY) {
    notePointer("drag", inX, inY);
}

void RecordingComponent::pointerUp(float inX, float inY) {
    notePointer("up", inX, inY);
}

void RecordingComponent::keyDown(unsigned char inASCII) {
    note("key " + std::to_string(inASCII));
}

void RecordingComponent::keyUp(unsigned char inASCII) {
    note("key up " + std::to_string(inASCII));
}

void RecordingComponent::specialKeyDown(int inKeyCode) {
    note("special " + std::to_string(inKeyCode));
}

void RecordingComponent::specialKeyUp(int inKeyCode) {
    note("special up " + std::to_string(inKeyCode));
}

void RecordingListener::actionPerformed(GUIComponent *inTarget) {
    fired.push_back(inTarget);
}

void RecordingPage::resetSharedState() {
    sCurrentWaitingSprite = 0;
    sLastWaitingSprite = -1;
    sWaitingSpriteDirection = 1;
    sCurrentWaitingSpriteFade = 0;
    sResponseWarningShowing = false;
    sResponseWarningPosition.x = 0;
    sResponseWarningPosition.y = 0;
    sWaitingFade = 0;
    sWaiting = false;
    sShowWaitingWarningOnly = false;
    sShutdownPendingWarning = false;
}

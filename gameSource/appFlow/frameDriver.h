#ifndef GAMESOURCE_APPFLOW_FRAMEDRIVER_H
#define GAMESOURCE_APPFLOW_FRAMEDRIVER_H

// The per-frame driver behind drawFrame: it steps the banks, the music and the current page,
// runs the loading phases while the loading page is up, and otherwise switches pages by the
// signals the current page raised (at most one switch a frame), then draws the page and the
// pause screen over it. The input hooks hand events to the current page unless the game is
// paused. Pages come from the application's page table (appPages.h). Main thread only.

class GamePage;

// Draws the current page.
void drawFrameNoUpdate(bool inUpdate);

// The pause overlay at the current fade.
void drawPauseScreen();
double getPauseScreenFade();

// Sends the player to the world: straight to the custom server when "useCustomServer" is set,
// else through the reflector.
void startConnecting();

// The extended message page with the death message, or with the lost connection's.
void showDiedPage();
void showReconnectPage();

// Makes the page current and activates it afresh. A NULL page (one this build does not have)
// leaves the current page as it is.
void switchToPage(GamePage *inPage);

// Start connecting without waiting for the log-in button (settings "mapPullMode" and
// "autoLogIn", read when loading ends).
void setAutoConnect(bool inMapPullMode, bool inAutoLogIn);

// Puts the fade, the automatic connection and the stored reflector answer back to their start.
void resetFrameDriver();

// Tests the current page's signals against the transition table and acts on the first match.
void runPageTransitions();

#endif

#ifndef GAMESOURCE_TOOLKIT_WEBWAITSTATUS_H
#define GAMESOURCE_TOOLKIT_WEBWAITSTATUS_H

// What the pages show of the game's one-at-a-time web queue (the waiting icon, its colour and
// its warning). The online services, which own the queue, define it; the toolkit below them
// only asks. Main thread only.

// The retry status of the queued web request whose attempt is running (0 while young, 1 once
// it has run half the retry time, the restarts plus one after a restart), or -1 when none runs.
int getActiveWebRequestRetryStatus();

#endif

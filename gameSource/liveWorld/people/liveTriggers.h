#ifndef TANDREL_GAMESOURCE_LIVEWORLD_PEOPLE_LIVETRIGGERS_H
#define TANDREL_GAMESOURCE_LIVEWORLD_PEOPLE_LIVETRIGGERS_H

#include <functional>

#include "gameSource/content/animationRecord.h"

// Scripted aid for recording: with the setting "enableLiveTriggers" on, each press of the
// back-quote key plays the next entry of "liveTriggers.txt" (game folder): an extra animation
// of the player's person, a sentence said, or a numbered trigger sent to the server. Entries
// are separated by white space and read in order until the first that cannot be read:
//   anim <extra index> <frames>   alternately played as extra and extraB, extra first
//   say "<sentence>"              at most 99 characters, no double quote or "#" inside
//   server <number> | server n    "n" counts 0, 1, 2 ... over the "n" entries only
// Words are read up to 99 characters. Main thread only.

// One script entry.
struct Trigger {
    AnimType anim;
    // -1 in the empty trigger.
    int extraAnimIndex;
    int stepDuration;
    int numStepsPlayed;
    char isServerTrigger;
    int serverTriggerNumber;
    // Owned, or NULL.
    char *sayMessage;
};

// Where the trigger key's messages go: whether the page has a server socket, and the page's
// sendToServerSocket.
struct LiveTriggerLink {
    std::function<bool()> hasServerSocket;
    std::function<void(const char *)> send;
};

// Reads the setting and, when on, the script. Prints "Read %d triggers from anim trigger file
// %s\n", or "Failed to read live anim trigger file %s\n" and switches the triggers off when the
// file cannot be opened.
void initLiveTriggers();

// Frees the sentences and empties the list (when enabled); the animation playing stops.
void freeLiveTriggers();

// Enabled and at least one entry left.
char anyLiveTriggersLeft();

// Offered every key of the live-world page. The back-quote key, when enabled, plays the next
// entry ("TRIGGER %d#" with the next number once none is left). Without a server socket
// nothing is sent and the entry stays for the next press.
void registerTriggerKeyCommand(unsigned char inKey, const LiveTriggerLink &inLink);

// Once a frame while the player has a record: the animation to show (endAnimType for none),
// selecting its extra animation in the animation bank. *outNew is set on the animation's first
// frame and left alone otherwise.
AnimType stepLiveTriggers(char *outNew);

#endif

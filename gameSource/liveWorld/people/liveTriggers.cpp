/*
 * Plays a script of recording aids, one entry per key press. initLiveTriggers must run first: it
 * sets the switch that the other functions test and fills the list. A press takes the front entry
 * off the list and either sends a message at once or makes the entry the current animation, which
 * stepLiveTriggers then plays out frame by frame.
 */
#include "gameSource/liveWorld/people/liveTriggers.h"

#include <stdio.h>
#include <string.h>

#include "brassLoom/util/SettingsManager.h"
#include "brassLoom/util/SimpleVector.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/content/animationBank.h"

namespace {

// The index of -1 marks that no animation is playing; stepLiveTriggers tests it before it counts a
// frame.
const Trigger nullTrigger = {endAnimType, -1, 0, 0, false, 0, NULL};

char enabled = false;
const unsigned char triggerKey = '`';
const char *triggerFileName = "liveTriggers.txt";
SimpleVector<Trigger> triggers;
Trigger currentTrigger = nullTrigger;
int lastPlayedServerTrigger = 0;

// Upper bound on any number in the script: far more entries or frames than a recording uses,
// and small enough that counting never overflows.
const int maxScriptNumber = 1000000;

bool readWord(FILE *inFile, char outWord[100]) {
    return fscanf(inFile, "%99s", outWord) == 1;
}

bool readBoundedInt(FILE *inFile, int inLow, int *outValue) {
    int v;
    if (fscanf(inFile, "%d", &v) != 1 || v < inLow || v > maxScriptNumber) {
        return false;
    }
    *outValue = v;
    return true;
}

// The sentence in double quotes after "say": at most 99 characters. A "#" would end the
// message early and let the rest be read as another, so such a sentence ends the script.
char *readSentence(FILE *inFile) {
    char buffer[100];
    int closed = 0;
    // %n is stored only once the closing quote has matched, so closed stays 0 for a sentence of
    // 100 characters or one left open. An empty sentence fails too, because the bracket conversion
    // needs at least one character.
    if (fscanf(inFile, " \"%99[^\"]\"%n", buffer, &closed) != 1 || closed == 0 ||
        strchr(buffer, '#') != NULL) {
        return NULL;
    }
    return stringDuplicate(buffer);
}

void readScript(FILE *inFile) {
    char word[100];
    AnimType nextAnim = extra;
    int nextServerNumber = 0;
    while (readWord(inFile, word)) {
        Trigger t = nullTrigger;
        if (strcmp(word, "anim") == 0) {
            if (!readBoundedInt(inFile, 0, &t.extraAnimIndex) ||
                !readBoundedInt(inFile, 0, &t.stepDuration)) {
                return;
            }
            t.anim = nextAnim;
            nextAnim = (nextAnim == extra) ? extraB : extra;
        } else if (strcmp(word, "say") == 0) {
            t.sayMessage = readSentence(inFile);
            if (t.sayMessage == NULL) {
                return;
            }
        } else if (strcmp(word, "server") == 0) {
            char value[100];
            if (!readWord(inFile, value)) {
                return;
            }
            t.isServerTrigger = true;
            if (strcmp(value, "n") == 0) {
                // Only the "n" entries move this counter: "server n", "server 7", "server n" give
                // 0, 7 and 1.
                t.serverTriggerNumber = nextServerNumber++;
            } else {
                char *end;
                long v = strtol(value, &end, 10);
                // The whole word must be a number, so "12x" is refused because end stops at the x.
                // A number too large for long comes back from strtol as its limit and fails the
                // upper bound.
                if (end == value || *end != '\0' || v < 0 || v > maxScriptNumber) {
                    return;
                }
                t.serverTriggerNumber = (int)v;
            }
        } else {
            return;
        }
        triggers.push_back(t);
    }
}

void sendTrigger(int inNumber, const LiveTriggerLink &inLink) {
    char *message = autoSprintf("TRIGGER %d#", inNumber);
    inLink.send(message);
    // The message is freed as soon as send returns, so send must not keep the pointer.
    delete[] message;
}

}  // namespace

void initLiveTriggers() {
    enabled = SettingsManager::getIntSetting("enableLiveTriggers", 0) == 1;
    currentTrigger = nullTrigger;
    lastPlayedServerTrigger = 0;
    if (!enabled) {
        return;
    }
    FILE *f = fopen(triggerFileName, "r");
    if (f == NULL) {
        printf("Failed to read live anim trigger file %s\n", triggerFileName);
        enabled = false;
        return;
    }
    readScript(f);
    fclose(f);
    printf("Read %d triggers from anim trigger file %s\n", triggers.size(), triggerFileName);
}

void freeLiveTriggers() {
    if (!enabled) {
        return;
    }
    for (int i = 0; i < triggers.size(); i++) {
        delete[] triggers.getElementDirect(i).sayMessage;
    }
    triggers.deleteAll();
    // The current trigger owns no sentence, since only entries without one become current, so
    // there is nothing to free in it.
    currentTrigger = nullTrigger;
}

char anyLiveTriggersLeft() {
    return enabled && triggers.size() > 0;
}

void registerTriggerKeyCommand(unsigned char inKey, const LiveTriggerLink &inLink) {
    if (!enabled || inKey != triggerKey || !inLink.hasServerSocket()) {
        return;
    }
    if (triggers.size() == 0) {
        // Once the script is used up, numbering goes on from the last number sent: after "server
        // 7" the next press sends 8. At maxScriptNumber it stays there and repeats.
        if (lastPlayedServerTrigger < maxScriptNumber) {
            lastPlayedServerTrigger++;
        }
        sendTrigger(lastPlayedServerTrigger, inLink);
        return;
    }
    Trigger t = triggers.getElementDirect(0);
    triggers.deleteElement(0);
    if (t.isServerTrigger) {
        lastPlayedServerTrigger = t.serverTriggerNumber;
        sendTrigger(t.serverTriggerNumber, inLink);
    } else if (t.sayMessage != NULL) {
        char *message = autoSprintf("SAY 0 0 %s#", t.sayMessage);
        inLink.send(message);
        delete[] message;
        // The entry has left the list, so freeLiveTriggers can no longer reach its sentence.
        delete[] t.sayMessage;
    } else {
        // Replaces an animation that is still playing, and the new one starts from its first
        // frame.
        currentTrigger = t;
    }
}

AnimType stepLiveTriggers(char *outNew) {
    if (!enabled) {
        return endAnimType;
    }
    if (currentTrigger.extraAnimIndex < 0) {
        return currentTrigger.anim;
    }
    *outNew = (currentTrigger.numStepsPlayed == 0);
    currentTrigger.numStepsPlayed++;
    int index = currentTrigger.extraAnimIndex;
    // The index was copied above because this reset clears it. With a stepDuration of 2, the first
    // two calls return the animation; the third resets the trigger and returns endAnimType.
    if (currentTrigger.numStepsPlayed > currentTrigger.stepDuration) {
        currentTrigger = nullTrigger;
    }
    if (currentTrigger.anim == extra) {
        setExtraIndex(index);
    } else if (currentTrigger.anim == extraB) {
        setExtraIndexB(index);
    }
    return currentTrigger.anim;
}

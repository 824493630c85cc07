/*
 * Holds a list of emotions, each a trigger word with six object ids, built from two settings
 * texts. The words are read first and create the entries; the object lines then fill them by
 * position, so the order of the two reads matters. Speech is matched to an index, and that index
 * leads to the entry and its ids.
 */
#include "gameSource/content/emotion.h"

#include <stdio.h>
#include <string.h>

#include "brassLoom/util/SettingsManager.h"
#include "brassLoom/util/SimpleVector.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/content/liveObjectSet.h"

namespace {

SimpleVector<Emotion> emotions;

// Must equal the number of cases in getEmotionObjectByIndex, since markEmotionsLive loops up to
// it.
const int numObjectSlots = 6;

// The upper-case word is a new allocation that the list entry takes over; copying an Emotion
// copies only the pointer, and freeEmotion deletes it once.
Emotion makeEmotion(const char *inWord) {
    Emotion e;
    e.triggerWord = stringToUpperCase(inWord);
    e.eyeEmot = 0;
    e.mouthEmot = 0;
    e.otherEmot = 0;
    e.faceEmot = 0;
    e.bodyEmot = 0;
    e.headEmot = 0;
    return e;
}

// Clearing first matters because sscanf stops at the first missing number: "12 0 7" sets the first
// three ids and leaves the other three at 0.
void fillObjects(Emotion *inE, const char *inLine) {
    inE->eyeEmot = 0;
    inE->mouthEmot = 0;
    inE->otherEmot = 0;
    inE->faceEmot = 0;
    inE->bodyEmot = 0;
    inE->headEmot = 0;
    sscanf(inLine, "%d %d %d %d %d %d", &inE->eyeEmot, &inE->mouthEmot, &inE->otherEmot,
           &inE->faceEmot, &inE->bodyEmot, &inE->headEmot);
}

void freeParts(char **inParts, int inNumParts) {
    for (int i = 0; i < inNumParts; i++) {
        delete[] inParts[i];
    }
    delete[] inParts;
}

// Skipped lines take no index, so an emotion's index is its rank among the non-empty lines.
void readWords(const char *inText) {
    int numLines = 0;
    char **lines = split(inText, "\n", &numLines);
    for (int i = 0; i < numLines; i++) {
        if (lines[i][0] != '\0') {
            emotions.push_back(makeEmotion(lines[i]));
        }
    }
    freeParts(lines, numLines);
}

void readObjects(const char *inText) {
    int numLines = 0;
    char **lines = split(inText, "\n", &numLines);
    for (int i = 0; i < numLines; i++) {
        if (lines[i][0] == '\0') {
            continue;
        }
        // Lines count by position, empty ones included.
        if (i >= emotions.size()) {
            // There are more object lines than words. With three words and five filled lines, the
            // last two become entries 3 and 4, reachable by index.
            emotions.push_back(makeEmotion("DUMMY*TRIGGER"));
            fillObjects(emotions.getElement(emotions.size() - 1), lines[i]);
        }
        else {
            fillObjects(emotions.getElement(i), lines[i]);
        }
    }
    freeParts(lines, numLines);
}

}  // namespace


// Freeing first lets this be called again to reload. The object lines are read only when there are
// words.
void initEmotion() {
    freeEmotion();
    char *words = SettingsManager::getSettingContents("emotionWords", "");
    if (words[0] != '\0') {
        readWords(words);
        char *objects = SettingsManager::getSettingContents("emotionObjects", "");
        if (objects[0] != '\0') {
            readObjects(objects);
        }
        delete[] objects;
    }
    delete[] words;
}

void freeEmotion() {
    for (int i = 0; i < emotions.size(); i++) {
        delete[] emotions.getElement(i)->triggerWord;
    }
    emotions.deleteAll();
}

// The whole speech must equal a trigger word, ignoring case; with duplicate words the lowest index
// wins.
int getEmotionIndex(const char *inSpeech) {
    char *upper = stringToUpperCase(inSpeech);
    int found = -1;
    for (int i = 0; i < emotions.size(); i++) {
        if (strcmp(emotions.getElement(i)->triggerWord, upper) == 0) {
            found = i;
            break;
        }
    }
    delete[] upper;
    return found;
}

// The entry stays owned by the list, and freeEmotion deletes its word, so do not keep the pointer
// across a reload.
Emotion *getEmotion(int inIndex) {
    if (inIndex < 0 || inIndex >= emotions.size()) {
        return NULL;
    }
    return emotions.getElement(inIndex);
}

int getEmotionNumObjectSlots() {
    return numObjectSlots;
}

// The slot order is the order of the numbers on an object line.
int getEmotionObjectByIndex(Emotion *inEmote, int inIndex) {
    switch (inIndex) {
        case 0:
            return inEmote->eyeEmot;
        case 1:
            return inEmote->mouthEmot;
        case 2:
            return inEmote->otherEmot;
        case 3:
            return inEmote->faceEmot;
        case 4:
            return inEmote->bodyEmot;
        case 5:
            return inEmote->headEmot;
        default:
            return 0;
    }
}

void markEmotionsLive() {
    for (int i = 0; i < emotions.size(); i++) {
        Emotion *e = emotions.getElement(i);
        for (int s = 0; s < numObjectSlots; s++) {
            int id = getEmotionObjectByIndex(e, s);
            // An id of 0 marks an empty slot.
            if (id > 0) {
                addBaseObjectToLiveObjectSet(id);
            }
        }
    }
}

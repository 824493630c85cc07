#ifndef TANDREL_GAMESOURCE_EMOTION_H
#define TANDREL_GAMESOURCE_EMOTION_H

// The game's emotes: a trigger word a player types as a whole speech line, and up to six
// objects shown on the person. Read once during loading from the settings "emotionWords"
// (one word per line) and "emotionObjects" (line i: "%d %d %d %d %d %d", the objects of
// emotion i in the order eye, mouth, other, face, body, head). Main thread only.

typedef struct Emotion {
    // Upper case; owned by the emotion.
    char *triggerWord;
    // Object ids, 0 for none.
    int eyeEmot;
    int mouthEmot;
    int otherEmot;
    int faceEmot;
    int bodyEmot;
    int headEmot;
} Emotion;

// Reads both settings. Lines of "emotionObjects" beyond the words make emotions with the
// trigger word "DUMMY*TRIGGER".
void initEmotion();
// Frees the trigger words and empties the list.
void freeEmotion();

// The index of the first emotion whose trigger word is the whole speech (any case), or -1.
int getEmotionIndex(const char *inSpeech);

// The emotion at the index, or NULL outside 0 to count - 1. The list's own record.
Emotion *getEmotion(int inIndex);

// 6: eye, mouth, other, face, body, head.
int getEmotionNumObjectSlots();

// The object id in slot 0 eye, 1 mouth, 2 other, 3 face, 4 body, 5 head; 0 for any other
// index.
int getEmotionObjectByIndex(Emotion *inEmote, int inIndex);

// Adds every emotion object id above 0 to the live object set as a base object.
void markEmotionsLive();

#endif

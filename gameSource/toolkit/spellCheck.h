#ifndef TANDREL_GAMESOURCE_TOOLKIT_SPELLCHECK_H
#define TANDREL_GAMESOURCE_TOOLKIT_SPELLCHECK_H

// The word list the text area checks typed words against: one word per line of a plain text
// file, hashed into a table with one slot per word (chains for the words whose slot was
// taken). The file also tells which bytes occur in words at all; a typed word holding other
// bytes (digits, punctuation) is checked piece by piece. One list at a time, module state.
// Main thread only.

// Loads the list named by the setting "spellingDictionary.ini" (default "us_english_60.txt",
// relative to the game folder), read as text (CR LF counts as LF). A missing or unreadable
// file, or one that yields no word, leaves the checker not ready. Prints how long it took.
// Not called twice without freeSpellCheck between.
void initSpellCheck();

// Frees the table and the list and clears the ready flag; the allowed bytes stay as they were.
void freeSpellCheck();

char isSpellCheckReady();

// True when the word counts as spelled right: it is in the list as it stands, or with a
// capital first letter lowered; a word with bytes that occur in no listed word passes when
// every run of the other bytes (cut also at bytes outside 33..127) does. A word made only of
// such bytes passes. While the checker is not ready every word passes. The word is not
// changed.
char checkWord(const char *inWord);

// The published 32-bit MurmurHash2 of inLen bytes (blocks of four assembled little-endian).
unsigned int MurmurHash2(const void *key, int len, unsigned int seed);

// The table's own operations, for a loaded list: a word goes into its own slot if that is
// empty (true when it did); into the end of its slot's chain with the next node of the
// collision pool (false when the pool is used up); and is found by exact bytes.
char insertString(char *inString);
char insertCollisionStirng(char *inString);
char lookupString(const char *inString);

#endif

/*
 * Loads a word list into a chained hash table and tells whether typed words are in it.
 * initSpellCheck reads the file, counts and then cuts its words with two scanWords passes, and
 * fills the table in two rounds: words that find their slot empty, then the rest at the chains'
 * ends. The nodes point into fileContents, so that buffer must live as long as the table.
 * checkWord answers queries through isListed and lookupRange, on the same module state that
 * freeSpellCheck clears.
 */
#include "gameSource/toolkit/spellCheck.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "brassLoom/io/file/File.h"
#include "brassLoom/system/Time.h"
#include "brassLoom/util/SettingsManager.h"

namespace {

// The word is borrowed from fileContents, not owned. A NULL word marks an empty slot and occurs
// just at the head of a chain, since pool nodes get their word before they are linked.
struct WordNode {
    char *word;
    WordNode *next;
};

char ready = false;
unsigned char *fileContents = NULL;
int numWords = 0;
WordNode *table = NULL;
WordNode *collisionPool = NULL;
int poolSize = 0;
int poolUsed = 0;
char allowedBytes[256];

unsigned int slotOf(const char *inWord, int inLength) {
    // numWords must not be zero here; the callers test it or the ready flag first. Inserting and
    // looking up share this function because a different seed or length would send a word to
    // another slot.
    return MurmurHash2(inWord, inLength, 0) % (unsigned int)numWords;
}

// The word of inLength bytes at inWord (not necessarily terminated there) is in its chain.
bool lookupRange(const char *inWord, int inLength) {
    for (WordNode *node = &table[slotOf(inWord, inLength)]; node != NULL; node = node->next) {
        // The comparison stops at a shorter stored word's terminator, so the byte at inLength is
        // read only after the first inLength bytes matched. With "cart" stored, "car" matches
        // three bytes and is then turned down by the "t".
        if (node->word != NULL && strncmp(node->word, inWord, inLength) == 0 &&
            node->word[inLength] == '\0') {
            return true;
        }
    }
    return false;
}

// A byte of a token once the bytes no listed word holds are blanked out.
bool isTokenByte(unsigned char inC) {
    return allowedBytes[inC] && inC >= 33 && inC <= 127;
}

// As it stands, or with a capital first letter lowered.
bool isListed(const char *inWord, int inLength) {
    if (lookupRange(inWord, inLength)) {
        return true;
    }
    if (inWord[0] < 'A' || inWord[0] > 'Z') {
        return false;
    }
    char local[64];
    // Words of up to 63 bytes use the stack buffer. The copy gets no terminator, since lookupRange
    // goes by the length.
    char *lowered = inLength < (int)sizeof(local) ? local : new char[inLength];
    memcpy(lowered, inWord, inLength);
    // Only the first letter changes: "Hello" is tried as "hello", but "HELLO" as "hELLO".
    lowered[0] = (char)(inWord[0] - 'A' + 'a');
    bool found = lookupRange(lowered, inLength);
    if (lowered != local) {
        delete [] lowered;
    }
    return found;
}

// Word starts: the buffer's start unless it is empty, and every byte after a line feed but
// the last byte and a NUL. Line feeds become NULs; every other byte is marked allowed.
int scanWords(unsigned char *inBuffer, int inLength, char **outStarts) {
    // Without outStarts the scan counts and leaves the buffer alone; with it, the same walk cuts
    // the words and records them. Both passes must see the same bytes, as the first one's count
    // sizes the array the second one fills.
    int count = 0;
    if (inLength > 0 && inBuffer[0] != '\0') {
        if (outStarts != NULL) {
            outStarts[count] = (char *)inBuffer;
        }
        count++;
    }
    for (int i = 0; i < inLength && inBuffer[i] != '\0'; i++) {
        if (inBuffer[i] == '\n') {
            if (outStarts != NULL) {
                // The scan is already at this byte and moves on from it, so the new terminator
                // does not end the loop.
                inBuffer[i] = '\0';
            }
            // In "cat\ndog\n" words start at 0 and 4; the line feed at 7 opens none, because 8 is
            // not below the length 8.
            if (i + 1 < inLength && inBuffer[i + 1] != '\0') {
                if (outStarts != NULL) {
                    outStarts[count] = (char *)inBuffer + i + 1;
                }
                count++;
            }
        } else if (outStarts != NULL) {
            allowedBytes[inBuffer[i]] = true;
        }
    }
    return count;
}

}  // namespace

unsigned int MurmurHash2(const void *key, int len, unsigned int seed) {
    const uint32_t m = 1540483477u;
    const int r = 24;
    uint32_t h = seed ^ (uint32_t)len;
    const unsigned char *data = (const unsigned char *)key;
    while (len >= 4) {
        // Putting the block together byte by byte gives the same hash on any byte order and needs
        // no alignment of the key.
        uint32_t k = (uint32_t)data[0] | ((uint32_t)data[1] << 8) | ((uint32_t)data[2] << 16) |
                     ((uint32_t)data[3] << 24);
        k *= m;
        k ^= k >> r;
        k *= m;
        h *= m;
        h ^= k;
        data += 4;
        len -= 4;
    }
    // The one to three bytes left over fall through from the highest down. A key of 7 bytes is one
    // block and a tail of 3; a length divisible by 4 skips the extra multiplication.
    switch (len) {
        case 3:
            h ^= (uint32_t)data[2] << 16;
            // fall through
        case 2:
            h ^= (uint32_t)data[1] << 8;
            // fall through
        case 1:
            h ^= (uint32_t)data[0];
            h *= m;
            break;
        default:
            break;
    }
    h ^= h >> 13;
    h *= m;
    h ^= h >> 15;
    return h;
}

// Stores the pointer, not a copy, so the string must outlive the table. A false return for a taken
// slot is what sends a word to the second round in initSpellCheck.
char insertString(char *inString) {
    if (numWords == 0) {
        return false;
    }
    WordNode *slot = &table[slotOf(inString, (int)strlen(inString))];
    if (slot->word != NULL) {
        return false;
    }
    slot->word = inString;
    return true;
}

char insertCollisionStirng(char *inString) {
    if (numWords == 0 || poolUsed >= poolSize) {
        return false;
    }
    WordNode *node = &table[slotOf(inString, (int)strlen(inString))];
    // Appending at the end leaves the words already chained in front. A duplicate is not noticed
    // and takes a node of its own.
    while (node->next != NULL) {
        node = node->next;
    }
    WordNode *added = &collisionPool[poolUsed++];
    added->word = inString;
    added->next = NULL;
    node->next = added;
    return true;
}

char lookupString(const char *inString) {
    if (numWords == 0) {
        return false;
    }
    return lookupRange(inString, (int)strlen(inString));
}

void initSpellCheck() {
    ready = false;
    double startTime = Time::getCurrentTime();
    char *name = SettingsManager::getStringSetting("spellingDictionary.ini", "us_english_60.txt");
    // The allowed bytes outlive freeSpellCheck, so those of an earlier list have to be wiped
    // before the new scan marks its own.
    memset(allowedBytes, 0, sizeof(allowedBytes));
    File file(NULL, name);
    delete [] name;
    int length = 0;
    unsigned char *read = file.exists() ? file.readFileContents(&length, true) : NULL;
    if (read == NULL) {
        return;
    }
    // The last word may end with the file: the words need a terminator after it.
    unsigned char *contents = new unsigned char[length + 1];
    memcpy(contents, read, length);
    contents[length] = '\0';
    delete [] read;
    int count = scanWords(contents, length, NULL);
    if (count == 0) {
        printf("Dictionary file holds no word\n");
        delete [] contents;
        return;
    }
    char **starts = new char *[count];
    scanWords(contents, length, starts);

    fileContents = contents;
    // Has to be set before the first insert, as slotOf divides by it.
    numWords = count;
    table = new WordNode[numWords];
    for (int i = 0; i < numWords; i++) {
        table[i].word = NULL;
        table[i].next = NULL;
    }
    // If five words hash to slots 3, 1, 3, 0 and 3, the first, second and fourth enter the table,
    // and the third and fifth are kept, which makes a pool of two nodes.
    int numKept = 0;
    for (int i = 0; i < numWords; i++) {
        if (!insertString(starts[i])) {
            // Kept in order at the front of the same array, behind the reading position.
            starts[numKept++] = starts[i];
        }
    }
    poolSize = numKept;
    poolUsed = 0;
    collisionPool = new WordNode[poolSize > 0 ? poolSize : 1];
    for (int i = 0; i < numKept; i++) {
        insertCollisionStirng(starts[i]);
    }
    delete [] starts;

    printf("Parsing dictionary file of %d words took %f ms\n", numWords,
           (Time::getCurrentTime() - startTime) * 1000);
    // Set last, so that checkWord does not consult the table before it is complete; the early
    // returns above leave it false.
    ready = true;
}

// The pointers become NULL and numWords zero, so a second call frees nothing and the insert and
// lookup functions return false.
void freeSpellCheck() {
    delete [] table;
    table = NULL;
    delete [] collisionPool;
    collisionPool = NULL;
    delete [] fileContents;
    fileContents = NULL;
    numWords = 0;
    poolSize = 0;
    poolUsed = 0;
    ready = false;
}

char isSpellCheckReady() {
    return ready;
}

char checkWord(const char *inWord) {
    if (!ready) {
        return true;
    }
    const unsigned char *end = (const unsigned char *)inWord;
    bool allAllowed = true;
    while (*end != '\0') {
        allAllowed = allAllowed && allowedBytes[*end];
        end++;
    }
    int length = (int)(end - (const unsigned char *)inWord);
    // A word made of bytes the list uses is looked up whole. If no listed word holds a digit,
    // "cat7dog" is instead checked as "cat" and "dog", and both must be listed.
    if (allAllowed) {
        return isListed(inWord, length);
    }
    // The runs of token bytes, each looked up where it stands.
    int i = 0;
    while (i < length) {
        while (i < length && !isTokenByte((unsigned char)inWord[i])) {
            i++;
        }
        int start = i;
        while (i < length && isTokenByte((unsigned char)inWord[i])) {
            i++;
        }
        if (i > start && !isListed(inWord + start, i - start)) {
            return false;
        }
    }
    return true;
}

/*
 * Looks up text by key in a table held by one static object, which its constructor fills during
 * static initialisation. A load settles the folder and language, reads the file into memory and
 * passes its text to the parser, which adds one entry at a time unless the key is already known.
 * Keys and texts sit in two parallel vectors that own the strings, and a hash index beside them
 * must be updated with every added entry. Translating an unknown key also adds an entry, so even a
 * lookup can change the table.
 */
#include "brassLoom/util/TranslationManager.h"

#include <stdint.h>
#include <string.h>

#include "brassLoom/io/file/File.h"
#include "brassLoom/util/SimpleVector.h"
#include "brassLoom/util/stringUtils.h"

namespace {

const int maxKeyLength = 99;
const int maxTextLength = 999;
// Must be a power of two, because slots are found with capacity - 1 as a bit mask; doubling keeps
// it one.
const int firstIndexCapacity = 64;

bool isWhiteSpace(char inC) {
    // A fixed set, so the locale plays no part and bytes from 128 up count as part of a key.
    return inC == ' ' || inC == '\t' || inC == '\n' || inC == '\v' || inC == '\f' ||
           inC == '\r';
}

uint32_t hashOf(const char *inString) {
    uint32_t hash = 2166136261u;
    // 32-bit FNV-1a. Reading the bytes as unsigned gives the same hash whatever the sign of char,
    // and the product wraps modulo 2^32.
    for (const unsigned char *p = (const unsigned char *)inString; *p != '\0'; p++) {
        hash = (hash ^ *p) * 16777619u;
    }
    return hash;
}

void replaceString(char **ioStored, const char *inValue) {
    // Copied before the old string is freed, since inValue may be the stored string itself.
    char *copy = stringDuplicate(inValue);
    delete [] *ioStored;
    *ioStored = copy;
}

char *copyPrefix(const char *inStart, long inLength) {
    char *copy = new char[inLength + 1];
    memcpy(copy, inStart, (size_t)inLength);
    copy[inLength] = '\0';
    return copy;
}

}  // namespace

// The table and the two loading steps. The table is a pair of vectors, index for index, in the
// order entries were added; an open-addressing index over the keys (slot = key index + 1, 0 for
// empty) makes a lookup cost one hash instead of a scan, with the same answers, since a key
// occurs at most once.
class TranslationManagerStaticMembers {
    public:
        TranslationManagerStaticMembers()
            : mDirectoryName(NULL), mLanguageName(NULL), mTranslationKeys(NULL),
              mNaturalLanguageStrings(NULL), mIndexSlots(NULL), mIndexCapacity(0) {
            setDirectoryAndLanguage("languages", "English", true);
        }

        ~TranslationManagerStaticMembers() {
            clearTable();
            delete [] mDirectoryName;
            delete [] mLanguageName;
        }

        void setDirectoryAndLanguage(const char *inDirectoryName, const char *inLanguageName,
                                     char inClearOldKeys);

        void setTranslationData(const char *inData, char inClearOldKeys);

        // The index of the key in the table, or -1.
        int findKey(const char *inKey);

        // Appends an entry, taking both strings; the key must not be in the table yet.
        void addEntry(char *inKey, char *inText);

        char *mDirectoryName;
        char *mLanguageName;
        SimpleVector<char *> *mTranslationKeys;
        SimpleVector<char *> *mNaturalLanguageStrings;

    private:
        int *mIndexSlots;
        int mIndexCapacity;

        void clearTable();
        void insertIntoIndex(int inKeyIndex);
        void growIndex();

        // Reads one entry at *ioPosition and adds it unless its key is known; false when the
        // parse ends here.
        bool parseEntry(const char **ioPosition);
};

TranslationManagerStaticMembers TranslationManager::mStaticMembers;

void TranslationManagerStaticMembers::clearTable() {
    // Both vectors are created and dropped together, so testing one covers both.
    if (mTranslationKeys != NULL) {
        mTranslationKeys->deallocateStringElements();
        mNaturalLanguageStrings->deallocateStringElements();
    }
    delete mTranslationKeys;
    delete mNaturalLanguageStrings;
    mTranslationKeys = NULL;
    mNaturalLanguageStrings = NULL;
    delete [] mIndexSlots;
    mIndexSlots = NULL;
    // A capacity of 0 makes findKey() answer -1 without touching the slots and lets the next
    // addEntry() build a new index.
    mIndexCapacity = 0;
}

int TranslationManagerStaticMembers::findKey(const char *inKey) {
    if (mIndexCapacity == 0) {
        return -1;
    }
    uint32_t mask = (uint32_t)mIndexCapacity - 1;
    // Linear probing: with 64 slots the mask is 63, and after slot 63 the search wraps to slot 0.
    // It ends because the index is at most half full, so an empty slot is always reached.
    for (uint32_t slot = hashOf(inKey) & mask;; slot = (slot + 1) & mask) {
        int entry = mIndexSlots[slot];
        if (entry == 0) {
            return -1;
        }
        if (strcmp(mTranslationKeys->getElementDirectFast(entry - 1), inKey) == 0) {
            return entry - 1;
        }
    }
}

void TranslationManagerStaticMembers::insertIntoIndex(int inKeyIndex) {
    uint32_t mask = (uint32_t)mIndexCapacity - 1;
    uint32_t slot = hashOf(mTranslationKeys->getElementDirectFast(inKeyIndex)) & mask;
    while (mIndexSlots[slot] != 0) {
        slot = (slot + 1) & mask;
    }
    // Stored one higher so that key index 0 differs from an empty slot. Nothing here checks for a
    // duplicate; callers must have ruled it out.
    mIndexSlots[slot] = inKeyIndex + 1;
}

void TranslationManagerStaticMembers::growIndex() {
    delete [] mIndexSlots;
    mIndexCapacity = (mIndexCapacity == 0) ? firstIndexCapacity : mIndexCapacity * 2;
    mIndexSlots = new int[mIndexCapacity];
    memset(mIndexSlots, 0, sizeof(int) * (size_t)mIndexCapacity);
    // A slot depends on the capacity, so every key is placed anew.
    for (int i = 0; i < mTranslationKeys->size(); i++) {
        insertIntoIndex(i);
    }
}

void TranslationManagerStaticMembers::addEntry(char *inKey, char *inText) {
    mTranslationKeys->push_back(inKey);
    mNaturalLanguageStrings->push_back(inText);
    // Kept at most half full so that probe runs stay short.
    if (mTranslationKeys->size() * 2 > mIndexCapacity) {
        // The first entry builds 64 slots; the 33rd gives 66 > 64 and doubles them to 128. The new
        // key is already in the vector, so the rebuild places it too.
        growIndex();
    } else {
        insertIntoIndex(mTranslationKeys->size() - 1);
    }
}

void TranslationManagerStaticMembers::setDirectoryAndLanguage(const char *inDirectoryName,
                                                              const char *inLanguageName,
                                                              char inClearOldKeys) {
    // The arguments may be the stored strings themselves: store copies first, then use those.
    replaceString(&mDirectoryName, inDirectoryName);
    if (inClearOldKeys) {
        replaceString(&mLanguageName, inLanguageName);
        // The caller's pointer may be the name just freed, as when setDirectoryName() passes the
        // stored language, so the copy is used from here on. Without clearing, the stored primary
        // language stays as it was.
        inLanguageName = mLanguageName;
    }

    char *text = NULL;
    File folder(NULL, mDirectoryName);
    if (folder.exists() && folder.isDirectory()) {
        char *fileName = autoSprintf("%s.txt", inLanguageName);
        File *languageFile = folder.getChildFile(fileName);
        delete [] fileName;
        if (languageFile != NULL) {
            text = languageFile->readFileContents();
            delete languageFile;
        }
    }

    // A missing file counts as empty text: it empties the table when clearing and changes nothing
    // otherwise.
    setTranslationData(text != NULL ? text : "", inClearOldKeys);
    delete [] text;
}

bool TranslationManagerStaticMembers::parseEntry(const char **ioPosition) {
    const char *p = *ioPosition;
    while (*p != '\0' && isWhiteSpace(*p)) {
        p++;
    }
    if (*p == '\0') {
        return false;
    }
    const char *keyStart = p;
    // The key runs to the next white space, so a quote directly after it belongs to it: ok"Yes"
    // next "No" gives the key ok"Yes" with the text No.
    while (*p != '\0' && !isWhiteSpace(*p)) {
        p++;
    }
    long keyLength = p - keyStart;
    if (keyLength > maxKeyLength) {
        // Cut before the lookup, so two keys that share their first 99 bytes count as the same
        // key.
        keyLength = maxKeyLength;
    }

    const char *openQuote = strchr(p, '"');
    if (openQuote == NULL) {
        return false;
    }
    const char *textStart = openQuote + 1;
    const char *closeQuote = strchr(textStart, '"');
    // Without a closing quote the text runs to the end of the data. That entry is still added, and
    // the parse then stops.
    const char *textEnd = (closeQuote != NULL) ? closeQuote : textStart + strlen(textStart);
    if (textEnd == textStart) {
        return false;
    }
    long textLength = textEnd - textStart;
    if (textLength > maxTextLength) {
        textLength = maxTextLength;
    }

    char *key = copyPrefix(keyStart, keyLength);
    if (findKey(key) == -1) {
        addEntry(key, copyPrefix(textStart, textLength));
    } else {
        // Only addEntry() takes ownership of the key, so a known one is freed here and the earlier
        // text stays.
        delete [] key;
    }

    if (closeQuote == NULL) {
        return false;
    }
    *ioPosition = closeQuote + 1;
    return true;
}

void TranslationManagerStaticMembers::setTranslationData(const char *inData,
                                                         char inClearOldKeys) {
    if (inClearOldKeys) {
        clearTable();
    }
    // True on the first load and after clearing. Both vectors must exist before parsing, as
    // addEntry() uses them without a check.
    if (mTranslationKeys == NULL) {
        mTranslationKeys = new SimpleVector<char *>();
        mNaturalLanguageStrings = new SimpleVector<char *>();
    }
    const char *position = inData;
    while (parseEntry(&position)) {
    }
}

const char *TranslationManager::translate(const char *inTranslationKey) {
    int index = mStaticMembers.findKey(inTranslationKey);
    if (index != -1) {
        return mStaticMembers.mNaturalLanguageStrings->getElementDirectFast(index);
    }
    // The table takes both copies. A later load without clearing finds the key known and keeps
    // this text, so a key translated too early stays untranslated until the table is replaced.
    char *text = stringDuplicate(inTranslationKey);
    mStaticMembers.addEntry(stringDuplicate(inTranslationKey), text);
    return text;
}

void TranslationManager::setLanguage(const char *inLanguageName, char inClearOldKeys) {
    mStaticMembers.setDirectoryAndLanguage(mStaticMembers.mDirectoryName, inLanguageName,
                                           inClearOldKeys);
}

void TranslationManager::setLanguageData(const char *inData, char inClearOldKeys) {
    mStaticMembers.setTranslationData(inData, inClearOldKeys);
}

void TranslationManager::setDirectoryName(const char *inName) {
    // Clearing is needed here, because keys from the old folder would otherwise win over those
    // from the new one.
    mStaticMembers.setDirectoryAndLanguage(inName, mStaticMembers.mLanguageName, true);
}

char *TranslationManager::getDirectoryName() {
    return stringDuplicate(mStaticMembers.mDirectoryName);
}

char **TranslationManager::getAvailableLanguages(int *outNumLanguages) {
    int numFiles = 0;
    File **children = NULL;
    File folder(NULL, mStaticMembers.mDirectoryName);
    if (folder.exists() && folder.isDirectory()) {
        children = folder.getChildFiles(&numFiles);
    }

    SimpleVector<char *> names;
    // numFiles stays 0 when the folder is missing, so the loop is skipped and deleting the NULL
    // array does nothing.
    for (int i = 0; i < numFiles; i++) {
        char *name = children[i]->getFileName();
        char *extension = strstr(name, ".txt");
        if (extension != NULL) {
            *extension = '\0';
            // Copied after the cut, so "English.txt" is listed as "English", the form
            // setLanguage() expects.
            names.push_back(stringDuplicate(name));
        }
        delete [] name;
        delete children[i];
    }
    delete [] children;

    *outNumLanguages = names.size();
    return names.getElementArray();
}

/*
 * Stores each setting as a text file and reads it back as whole text, tokens or parsed numbers.
 * Value reads go through getSettingContents, which checks the hash file when hashing is on;
 * getSetting cuts that text into tokens, getStringSetting takes the first, and the scan helpers
 * turn tokens into numbers. Writes end in the string form of setSetting, which writes the hash
 * file and then the value. Folder name, salt and hashing flag are shared static state, so a change
 * affects later reads and writes of all settings.
 */
#include "brassLoom/util/SettingsManager.h"

#include <stdio.h>
#include <string.h>

#include "brassLoom/crypto/sha1.h"
#include "brassLoom/io/file/File.h"
#include "brassLoom/io/file/Path.h"
#include "brassLoom/util/stringUtils.h"

// Holds the folder name and the hash salt; frees them at exit.
class SettingsManagerStaticMembers {
    public:
        // Even the defaults are heap copies, because replaceString and the destructor release
        // whatever is stored with delete [].
        SettingsManagerStaticMembers()
            : mDirectoryName(stringDuplicate("settings")),
              mHashSalt(stringDuplicate("quill_marten")) {}

        ~SettingsManagerStaticMembers() {
            delete [] mDirectoryName;
            delete [] mHashSalt;
        }

        char *mDirectoryName;
        char *mHashSalt;
};

SettingsManagerStaticMembers SettingsManager::mStaticMembers;
char SettingsManager::mHashingOn = false;

namespace {

void replaceString(char **ioStored, const char *inValue) {
    // Copied before the old string is freed, so inValue may point to the stored string itself.
    char *copy = stringDuplicate(inValue);
    delete [] *ioStored;
    *ioStored = copy;
}

// inValue, or a new copy of inDefault when there is no value.
char *orCopyOf(char *inValue, const char *inDefault) {
    if (inValue == NULL) {
        return stringDuplicate(inDefault);
    }
    // Ownership passes straight through: the caller frees the result with delete [] whichever
    // branch made it.
    return inValue;
}

// Frees the strings still in the vector as well as the vector; a string that must survive has to
// be taken out first.
void freeTokens(SimpleVector<char *> *inTokens) {
    inTokens->deallocateStringElements();
    delete inTokens;
}

// A new string: the SHA-1 hex digest of the value followed by the salt.
char *saltedDigest(const char *inValue, const char *inSalt) {
    // The value "5" with the salt "ab" is hashed as "5ab". Reading and writing both build the
    // digest here, so the two stay comparable.
    char *salted = autoSprintf("%s%s", inValue, inSalt);
    char *digest = computeSHA1Digest(salted);
    delete [] salted;
    return digest;
}

// Parses the first token of the setting with the scanf format into *outValue; true when it
// parsed.
template <typename T>
bool scanFirstToken(const char *inSettingName, const char *inFormat, T *outValue) {
    char *token = SettingsManager::getStringSetting(inSettingName);
    if (token == NULL) {
        return false;
    }
    // sscanf returns the number of fields it stored, so both a mismatch (0) and an empty input
    // (EOF) count as not found. inFormat must match T, since the compiler cannot check a format
    // passed as a variable.
    bool found = (sscanf(token, inFormat, outValue) == 1);
    delete [] token;
    return found;
}

// The first token parsed with the scanf format, or 0 when it does not parse; *outFound says
// which.
template <typename T>
T scanOrZero(const char *inSettingName, const char *inFormat, char *outFound) {
    // T is not deduced from the arguments here, so callers name it explicitly, as in
    // scanOrZero<int>.
    T value = 0;
    *outFound = scanFirstToken(inSettingName, inFormat, &value);
    return *outFound ? value : 0;
}

// The same, or inDefaultValue when it does not parse.
template <typename T>
T scanOrDefault(const char *inSettingName, const char *inFormat, T inDefaultValue) {
    char found;
    T value = scanOrZero<T>(inSettingName, inFormat, &found);
    return found ? value : inDefaultValue;
}

// Parses every token on its own and keeps those that succeed, so the result can be shorter than
// the token list: "1 x 3" read with "%d" gives 1 and 3. Positions in the result therefore need not
// match positions in the file.
template <typename T>
SimpleVector<T> *scanAllTokens(const char *inSettingName, const char *inFormat) {
    SimpleVector<char *> *tokens = SettingsManager::getSetting(inSettingName);
    int numTokens = tokens->size();
    // The token count is only the starting capacity; the vector's size is still 0.
    SimpleVector<T> *values = new SimpleVector<T>(numTokens);
    for (int i = 0; i < numTokens; i++) {
        T value;
        if (sscanf(tokens->getElementDirect(i), inFormat, &value) == 1) {
            values->push_back(value);
        }
    }
    freeTokens(tokens);
    return values;
}

// Takes over inOwnedText and frees it after the write, which lets the numeric and list setters
// pass a freshly made string directly.
void setFormatted(const char *inSettingName, char *inOwnedText) {
    SettingsManager::setSetting(inSettingName, inOwnedText);
    delete [] inOwnedText;
}

}  // namespace

char *SettingsManager::getSettingsFileName(const char *inSettingName) {
    return getSettingsFileName(inSettingName, "ini");
}

char *SettingsManager::getSettingsFileName(const char *inSettingName,
                                           const char *inExtension) {
    // The folder is the single step of a relative path (false marks it as not absolute), so the
    // key "volume" with "ini" names volume.ini inside that folder.
    const char *steps[1] = {mStaticMembers.mDirectoryName};
    char *name = autoSprintf("%s.%s", inSettingName, inExtension);
    File file(new Path(steps, 1, false), name);
    delete [] name;
    return file.getFullFileName();
}

FILE *SettingsManager::getSettingsFile(const char *inSettingName,
                                       const char *inReadWriteFlags) {
    char *fileName = getSettingsFileName(inSettingName);
    FILE *file = fopen(fileName, inReadWriteFlags);
    delete [] fileName;
    return file;
}

char *SettingsManager::getSettingContents(const char *inSettingName) {
    char *fileName = getSettingsFileName(inSettingName);
    // The name already includes the folder, so no Path is given.
    File file(NULL, fileName);
    delete [] fileName;
    char *contents = file.readFileContents();
    // An unreadable file yields NULL here, before any hash is looked for; with hashing off the
    // text is returned unchecked.
    if (contents == NULL || !mHashingOn) {
        return contents;
    }

    char *hashFileName = getSettingsFileName(inSettingName, "hash");
    File hashFile(NULL, hashFileName);
    delete [] hashFileName;
    char *storedHash = hashFile.readFileContents();
    if (storedHash == NULL) {
        printf("Hash missing for setting %s\n", inSettingName);
        delete [] contents;
        return NULL;
    }
    char *digest = saltedDigest(contents, mStaticMembers.mHashSalt);
    // The comparison covers the whole hash file, so even a trailing newline added by hand makes it
    // fail. setSetting writes the digest without one.
    bool matches = (strcmp(digest, storedHash) == 0);
    delete [] digest;
    delete [] storedHash;
    if (!matches) {
        printf("Hash mismatch for setting %s\n", inSettingName);
        delete [] contents;
        return NULL;
    }
    return contents;
}

char *SettingsManager::getSettingContents(const char *inSettingName,
                                          const char *inDefaultValue) {
    // The default also replaces a value refused by the hash check, not just one whose file cannot
    // be read. An existing empty file still gives "".
    return orCopyOf(getSettingContents(inSettingName), inDefaultValue);
}

SimpleVector<char *> *SettingsManager::getSetting(const char *inSettingName) {
    char *contents = getSettingContents(inSettingName);
    if (contents == NULL) {
        // An empty vector rather than NULL lets callers read size() and free the result without a
        // special case.
        return new SimpleVector<char *>();
    }
    SimpleVector<char *> *tokens = tokenizeString(contents);
    delete [] contents;
    return tokens;
}

char *SettingsManager::getStringSetting(const char *inSettingName) {
    SimpleVector<char *> *tokens = getSetting(inSettingName);
    char *first = NULL;
    if (tokens->size() > 0) {
        first = tokens->getElementDirect(0);
        // Removes the slot without freeing its string, so freeTokens releases the other tokens and
        // the caller keeps this one.
        tokens->deleteElement(0);
    }
    freeTokens(tokens);
    return first;
}

char *SettingsManager::getStringSetting(const char *inSettingName,
                                        const char *inDefaultValue) {
    return orCopyOf(getStringSetting(inSettingName), inDefaultValue);
}

int SettingsManager::getIntSetting(const char *inSettingName, char *outValueFound) {
    // "3.7" gives 3 with found true, as "%d" stops at the point; "abc" gives 0 with found false.
    return scanOrZero<int>(inSettingName, "%d", outValueFound);
}

int SettingsManager::getIntSetting(const char *inSettingName, int inDefaultValue) {
    // T comes from the type of inDefaultValue, so that type and the format must be changed
    // together.
    return scanOrDefault(inSettingName, "%d", inDefaultValue);
}

float SettingsManager::getFloatSetting(const char *inSettingName, char *outValueFound) {
    return scanOrZero<float>(inSettingName, "%f", outValueFound);
}

float SettingsManager::getFloatSetting(const char *inSettingName, float inDefaultValue) {
    return scanOrDefault(inSettingName, "%f", inDefaultValue);
}

double SettingsManager::getDoubleSetting(const char *inSettingName, char *outValueFound) {
    return scanOrZero<double>(inSettingName, "%lf", outValueFound);
}

double SettingsManager::getDoubleSetting(const char *inSettingName, double inDefaultValue) {
    return scanOrDefault(inSettingName, "%lf", inDefaultValue);
}

timeSec_t SettingsManager::getTimeSetting(const char *inSettingName,
                                          timeSec_t inDefaultValue) {
    // Parsed into a double because "%lf" needs one; the result is converted to timeSec_t on
    // return.
    double value = inDefaultValue;
    if (!scanFirstToken(inSettingName, "%lf", &value)) {
        return inDefaultValue;
    }
    return value;
}

SimpleVector<int> *SettingsManager::getIntSettingMulti(const char *inSettingName) {
    return scanAllTokens<int>(inSettingName, "%d");
}

SimpleVector<float> *SettingsManager::getFloatSettingMulti(const char *inSettingName) {
    return scanAllTokens<float>(inSettingName, "%f");
}

SimpleVector<double> *SettingsManager::getDoubleSettingMulti(const char *inSettingName) {
    return scanAllTokens<double>(inSettingName, "%lf");
}

void SettingsManager::setSetting(const char *inSettingName, const char *inSettingValue) {
    // The digest covers exactly the text passed in, which is also what goes into the value file;
    // any change to the text on its way to the file would make later reads refuse it.
    if (mHashingOn) {
        char *digest = saltedDigest(inSettingValue, mStaticMembers.mHashSalt);
        char *hashFileName = getSettingsFileName(inSettingName, "hash");
        FILE *hashFile = fopen(hashFileName, "w");
        delete [] hashFileName;
        if (hashFile != NULL) {
            fputs(digest, hashFile);
            fclose(hashFile);
        }
        delete [] digest;
    }

    // Mode "w" empties an existing file first, so a shorter value leaves nothing of a longer one
    // behind.
    FILE *file = getSettingsFile(inSettingName, "w");
    if (file == NULL) {
        return;
    }
    fputs(inSettingValue, file);
    fclose(file);
}

void SettingsManager::setSetting(const char *inSettingName, int inSettingValue) {
    setFormatted(inSettingName, autoSprintf("%d", inSettingValue));
}

void SettingsManager::setSetting(const char *inSettingName, float inSettingValue) {
    // "%f" keeps six decimals: 0.1234567 is stored as 0.123457, and 0.0000001 reads back as 0.
    setFormatted(inSettingName, autoSprintf("%f", (double)inSettingValue));
}

void SettingsManager::setSetting(const char *inSettingName, double inSettingValue) {
    setFormatted(inSettingName, autoSprintf("%f", inSettingValue));
}

void SettingsManager::setDoubleSetting(const char *inSettingName, double inSettingValue) {
    setSetting(inSettingName, inSettingValue);
}

void SettingsManager::setSetting(const char *inSettingName,
                                 SimpleVector<char *> *inSettingVector) {
    // The array holds copies of the pointers only, so deleting it leaves the strings with the
    // caller's vector. Items containing whitespace come back from getSetting as several tokens.
    char **items = inSettingVector->getElementArray();
    char *joined = join(items, inSettingVector->size(), "\n");
    delete [] items;
    setFormatted(inSettingName, joined);
}

void SettingsManager::setDirectoryName(const char *inName) {
    // Files already written stay in the old folder; later calls look only in the new one.
    replaceString(&mStaticMembers.mDirectoryName, inName);
}

char *SettingsManager::getDirectoryName() {
    return stringDuplicate(mStaticMembers.mDirectoryName);
}

void SettingsManager::setHashSalt(const char *inSalt) {
    // Hash files made with the previous salt no longer match, so with hashing on those settings
    // read as NULL until they are written again.
    replaceString(&mStaticMembers.mHashSalt, inSalt);
}

char *SettingsManager::getHashSalt() {
    return stringDuplicate(mStaticMembers.mHashSalt);
}

void SettingsManager::setHashingOn(char inOn) {
    // Existing files are left alone. A setting saved while hashing was off got no hash then, so
    // once it is on the value is refused unless a matching hash file already exists.
    mHashingOn = inOn;
}

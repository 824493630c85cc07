#ifndef BRASSLOOM_UTIL_SETTINGSMANAGER_H
#define BRASSLOOM_UTIL_SETTINGSMANAGER_H

#include <stdio.h>

#include "brassLoom/system/Time.h"
#include "brassLoom/util/SimpleVector.h"

class SettingsManagerStaticMembers;

// The configuration store: one text file per setting, named after the key with the extension
// "ini", in the folder "settings" of the working directory. Nothing is cached: every call opens,
// reads or writes, and closes the file of its key. The store never creates its folder.
//
// A file holds the value's bytes and nothing more. Readers either take the whole text or cut it
// into tokens (runs of bytes above space read as signed characters), and numeric getters parse
// the first token. Every string and vector returned is new and belongs to the caller (a vector
// of strings: each string, then the vector). Main thread only.
class SettingsManager {
    public:
        // The whole file as a new string, or NULL when it cannot be read (or, with hashing on,
        // when its hash is missing or differs). An empty file gives "".
        static char *getSettingContents(const char *inSettingName);
        // The same, or a copy of inDefaultValue.
        static char *getSettingContents(const char *inSettingName, const char *inDefaultValue);

        // Every token of the file; an empty vector when the file cannot be read.
        static SimpleVector<char *> *getSetting(const char *inSettingName);

        // A copy of the first token, or NULL (or a copy of inDefaultValue) when there is none.
        static char *getStringSetting(const char *inSettingName);
        static char *getStringSetting(const char *inSettingName, const char *inDefaultValue);

        // The first token read with "%d", "%f" or "%lf"; text after the number is ignored.
        // *outValueFound is true only when the parse succeeded; the value is then 0 when not.
        static int getIntSetting(const char *inSettingName, char *outValueFound);
        static int getIntSetting(const char *inSettingName, int inDefaultValue);
        static float getFloatSetting(const char *inSettingName, char *outValueFound);
        static float getFloatSetting(const char *inSettingName, float inDefaultValue);
        static double getDoubleSetting(const char *inSettingName, char *outValueFound);
        static double getDoubleSetting(const char *inSettingName, double inDefaultValue);

        // The first token read with "%lf", or inDefaultValue when it does not parse.
        static timeSec_t getTimeSetting(const char *inSettingName, timeSec_t inDefaultValue);

        // Every token that parses, in file order; tokens that do not parse are skipped.
        static SimpleVector<int> *getIntSettingMulti(const char *inSettingName);
        static SimpleVector<float> *getFloatSettingMulti(const char *inSettingName);
        static SimpleVector<double> *getDoubleSettingMulti(const char *inSettingName);

        // Writers replace the whole file. They fail silently when the file cannot be created.
        // Text is written unchanged, int with "%d", float and double with "%f", a list as its
        // items joined by "\n". No newline is added.
        static void setSetting(const char *inSettingName, const char *inSettingValue);
        static void setSetting(const char *inSettingName, int inSettingValue);
        static void setSetting(const char *inSettingName, float inSettingValue);
        static void setSetting(const char *inSettingName, double inSettingValue);
        static void setDoubleSetting(const char *inSettingName, double inSettingValue);
        static void setSetting(const char *inSettingName, SimpleVector<char *> *inSettingVector);

        // A new string: the full name of the key's file with the extension "ini" (or the one
        // given), inside the settings folder.
        static char *getSettingsFileName(const char *inSettingName);
        static char *getSettingsFileName(const char *inSettingName, const char *inExtension);

        // The key's ".ini" file opened with the given fopen mode, or NULL. The caller closes it.
        static FILE *getSettingsFile(const char *inSettingName, const char *inReadWriteFlags);

        // The folder (relative to the working directory) and the salt of the hash files. The
        // setters store copies; the getters return new copies.
        static void setDirectoryName(const char *inName);
        static char *getDirectoryName();
        static void setHashSalt(const char *inSalt);
        static char *getHashSalt();

        // With hashing on, every write also writes the key's ".hash" file (the SHA-1 hex digest
        // of the value followed by the salt), and reads refuse a value whose hash is missing or
        // differs. Off by default.
        static void setHashingOn(char inOn);

    protected:
        static SettingsManagerStaticMembers mStaticMembers;
        static char mHashingOn;
};

#endif

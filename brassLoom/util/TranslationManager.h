#ifndef BRASSLOOM_UTIL_TRANSLATIONMANAGER_H
#define BRASSLOOM_UTIL_TRANSLATIONMANAGER_H

class TranslationManagerStaticMembers;

// Key-to-text tables read from language files ("<language>.txt" in the folder "languages" of the
// working directory). At static initialisation the table is filled from English; later loads
// either replace the table or only add the keys it lacks, so the first definition of a key wins.
//
// A language file is a sequence of entries: a key word (at most 99 bytes kept), anything up to a
// double quote, the text up to the next double quote (at most 999 bytes kept, newlines
// included), the closing quote. An entry with an empty text ends the parse. Nothing is printed
// or logged. Main thread only.
class TranslationManager {
    public:
        // The text of the key. A key no loaded file defines is added with a copy of itself as its
        // text, and that copy is returned. The pointer belongs to the manager and stays valid
        // until the table is next cleared.
        static const char *translate(const char *inTranslationKey);

        // Loads the language file of that name from the folder. With inClearOldKeys true the
        // table is replaced (a missing file leaves it empty) and the name becomes the primary
        // language; with false only keys not yet in the table are added.
        static void setLanguage(const char *inLanguageName, char inClearOldKeys);

        // The same with the text of a language file given directly.
        static void setLanguageData(const char *inData, char inClearOldKeys);

        // Sets the folder and reloads the primary language from it, replacing the table.
        static void setDirectoryName(const char *inName);

        // A new copy of the folder name.
        static char *getDirectoryName();

        // A new array of new strings: the names of the folder's files that contain ".txt", cut
        // at the first ".txt". An empty array and a count of 0 when there are none.
        static char **getAvailableLanguages(int *outNumLanguages);

    protected:
        static TranslationManagerStaticMembers mStaticMembers;
};

#endif

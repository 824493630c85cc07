#ifndef TANDREL_TESTS_GAMESOURCE_LIVEWORLD_MESSAGES_BRACKETTRANSLATIONS_H
#define TANDREL_TESTS_GAMESOURCE_LIVEWORLD_MESSAGES_BRACKETTRANSLATIONS_H

#include <initializer_list>
#include <string>
#include <vector>

#include "brassLoom/util/TranslationManager.h"

// Replaces the translation table by one where every key listed reads "[key]", so each join and
// space of a built text shows in the expected string. Keys not listed read as themselves.
inline void useBracketTranslations(const std::vector<std::string> &inKeys) {
    std::string data;
    for (const std::string &key : inKeys) {
        data += key + " \"[" + key + "]\"\n";
    }
    TranslationManager::setLanguageData(data.c_str(), true);
}

inline void useBracketTranslations(std::initializer_list<const char *> inKeys) {
    useBracketTranslations(std::vector<std::string>(inKeys.begin(), inKeys.end()));
}

#endif

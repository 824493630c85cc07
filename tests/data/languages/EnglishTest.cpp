// The English file holds a text for every key the client asks the translation table for: a key
// without one shows on screen as the bare key. Keys passed as literals to the translating calls
// are found by scanning the source; keys the code composes or keeps in tables are listed below.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "brassLoom/util/TranslationManager.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

const char *const kMissing = "<no English text>";

std::string readFile(const std::string &inPath) {
    std::ifstream in(inPath, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A call that takes translation keys: its arguments first to last (counting from 0) are keys.
struct KeyCall {
    const char *name;
    int first;
    int last;
};

const KeyCall keyCalls[] = {
    {"translate", 0, 0},       {"tr", 0, 0},           {"drawMessage", 0, 0},
    {"formatTranslation", 0, 0}, {"formatted", 0, 0},  {"setStatus", 0, 0},
    {"setMessageKey", 0, 0},   {"showFinal", 0, 0},    {"labelPeople", 0, 0},
    {"commandTyped", 1, 1},    {"sendCount", 1, 3},    {"addServerErrorString", 1, 1},
};

const KeyCall *keyCallNamed(const std::string &inName) {
    for (const KeyCall &c : keyCalls) {
        if (inName == c.name) {
            return &c;
        }
    }
    return NULL;
}

// Where a key was found, for the failure message.
typedef std::map<std::string, std::string> KeyPlaces;

// Reads a string or character literal starting at inAt (a quote); returns the index after it.
size_t skipLiteral(const std::string &inText, size_t inAt, std::string *outValue) {
    char quote = inText[inAt];
    size_t i = inAt + 1;
    while (i < inText.size() && inText[i] != quote && inText[i] != '\n') {
        if (inText[i] == '\\') {
            i++;
        }
        if (outValue != NULL && i < inText.size()) {
            outValue->push_back(inText[i]);
        }
        i++;
    }
    return i + 1;
}

size_t skipComment(const std::string &inText, size_t inAt) {
    if (inText.compare(inAt, 2, "//") == 0) {
        size_t end = inText.find('\n', inAt);
        return end == std::string::npos ? inText.size() : end;
    }
    size_t end = inText.find("*/", inAt + 2);
    return end == std::string::npos ? inText.size() : end + 2;
}

bool startsComment(const std::string &inText, size_t inAt) {
    return inText.compare(inAt, 2, "//") == 0 || inText.compare(inAt, 2, "/*") == 0;
}

// The literals standing at the top level of the call's key arguments (a ternary's two keys
// count; a literal inside a nested call, such as a setting's name, does not). inAt is just past
// the opening parenthesis.
void collectCallKeys(const std::string &inText, size_t inAt, const KeyCall &inCall,
                     const std::string &inPlace, KeyPlaces *ioKeys) {
    int depth = 0;
    int arg = 0;
    for (size_t i = inAt; i < inText.size();) {
        char c = inText[i];
        if (startsComment(inText, i)) {
            i = skipComment(inText, i);
        } else if (c == '"' || c == '\'') {
            std::string value;
            i = skipLiteral(inText, i, &value);
            if (c == '"' && depth == 0 && arg >= inCall.first && arg <= inCall.last) {
                ioKeys->emplace(value, inPlace);
            }
        } else {
            if (c == '(' || c == '[' || c == '{') {
                depth++;
            } else if (c == ')' || c == ']' || c == '}') {
                if (depth == 0) {
                    return;
                }
                depth--;
            } else if (c == ',' && depth == 0) {
                arg++;
            }
            i++;
        }
    }
}

void scanSource(const fs::path &inFile, KeyPlaces *ioKeys) {
    std::string text = readFile(inFile.string());
    int line = 1;
    for (size_t i = 0; i < text.size();) {
        char c = text[i];
        if (startsComment(text, i)) {
            size_t end = skipComment(text, i);
            for (; i < end; i++) {
                line += text[i] == '\n';
            }
        } else if (c == '"' || c == '\'') {
            i = skipLiteral(text, i, NULL);
        } else if (isalpha((unsigned char)c) || c == '_') {
            size_t start = i;
            while (i < text.size() && (isalnum((unsigned char)text[i]) || text[i] == '_')) {
                i++;
            }
            const KeyCall *call = keyCallNamed(text.substr(start, i - start));
            size_t open = text.find_first_not_of(" \t\n", i);
            if (call != NULL && open != std::string::npos && text[open] == '(') {
                std::string place = inFile.filename().string() + ":" + std::to_string(line);
                collectCallKeys(text, open + 1, *call, place, ioKeys);
            }
        } else {
            line += c == '\n';
            i++;
        }
    }
}

KeyPlaces literalKeysOfTheSource() {
    KeyPlaces keys;
    for (const char *folder : {"gameSource", "brassLoom"}) {
        for (const fs::directory_entry &e : fs::recursive_directory_iterator(sourcePath(folder))) {
            std::string ext = e.path().extension().string();
            if (e.is_regular_file() && (ext == ".cpp" || ext == ".h")) {
                scanSource(e.path(), &keys);
            }
        }
    }
    return keys;
}

// Loads the project's English file through the real reader (so a text that ends the parse early
// loses the keys after it here too), then every asked-for key it lacks falls back to kMissing.
KeyPlaces keysWithoutText(const KeyPlaces &inKeys) {
    std::string english = readFile(sourcePath("data/languages/English.txt"));
    TranslationManager::setLanguageData(english.c_str(), true);
    std::string fallback;
    for (const auto &k : inKeys) {
        fallback += k.first + " \"" + kMissing + "\"\n";
    }
    TranslationManager::setLanguageData(fallback.c_str(), false);
    KeyPlaces missing;
    for (const auto &k : inKeys) {
        if (std::string(TranslationManager::translate(k.first.c_str())) == kMissing) {
            missing.insert(k);
        }
    }
    return missing;
}

std::string listed(const KeyPlaces &inKeys) {
    std::string text;
    for (const auto &k : inKeys) {
        text += "  " + k.first + " (" + k.second + ")\n";
    }
    return text;
}

TEST(EnglishTexts, EveryLiteralKeyOfTheSourceHasAText) {
    KeyPlaces keys = literalKeysOfTheSource();
    // The scan itself: a plain call, a ternary, and a later argument.
    for (const char *seen : {"loading", "lifeSingular", "livesPlural", "dieCommand"}) {
        EXPECT_EQ(keys.count(seen), 1u) << seen << " not found by the scan";
    }
    KeyPlaces missing = keysWithoutText(keys);
    EXPECT_TRUE(missing.empty()) << "keys without an English text:\n" << listed(missing);
}

TEST(EnglishTexts, ComposedAndTabledKeysHaveTexts) {
    std::vector<std::string> keys = {
        // Death reasons by the server's word.
        "reasonUnknown", "reasonApocalypse", "reasonNursingHunger", "reasonHunger", "reasonSID",
        "reasonOldAge", "reasonDisconnected", "reasonKilled", "reasonKilledUnknown",
        "reasonSuccumbed", "reasonSuccumbedUnknown",
        // Leadership titles by level and sex.
        "lord", "lady", "baron", "baroness", "count", "countess", "duke", "duchess", "king",
        "queen", "emperor", "empress", "highEmperor", "highEmpress", "supremeEmperor",
        "supremeEmpress",
        // Kinship words.
        "your", "great", "grand", "distant", "twentyHyphen", "little", "big",
        "identical", "twin", "son", "daughter", "mother", "brother", "sister", "uncle", "aunt",
        "nephew", "niece", "cousin", "manyTimes", "removed", "distantRelative",
        // Number words.
        "zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten",
        "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen",
        "eighteen", "nineteen", "twenty", "thirty", "forty", "fifty", "sixty", "seventy",
        "eighty", "ninety", "hundred", "and", "thousand", "million", "billion",
        // How long ago.
        "yearAgo", "yearsAgo", "decadesAgo", "centuriesAgo", "millenniaAgo",
        // Twin group words and loading phases.
        "twins", "triplets", "quadruplets", "sprites", "spritesRebuild", "sounds",
        "soundsRebuild", "animations", "animationsRebuild", "objects", "objectsRebuild",
        "categories", "categoriesRebuild", "transitions", "transitionsRebuild", "groundTextures",
        // Labels of the typed commands and the last meal's notes.
        "familyLabel", "leaderLabel", "followerLabel", "allyLabel", "lastAte", "lastDrank",
        "lastAtePermanent"};
    // Ordinals and counts of the kinship words.
    for (int n = 1; n <= 20; n++) {
        keys.push_back(std::to_string(n) + "th");
        if (n <= 9) {
            keys.push_back(std::to_string(n) + "Times");
        }
    }
    // A temporary home marker's kind is a hint on the home slip, and with "Label" the label
    // over the person it follows.
    for (const char *kind : {"baby", "lead", "supp", "expt", "owner", "visitor", "property"}) {
        keys.push_back(kind);
        keys.push_back(std::string(kind) + "Label");
    }
    KeyPlaces asked;
    for (const std::string &k : keys) {
        asked.emplace(k, "composed");
    }
    KeyPlaces missing = keysWithoutText(asked);
    EXPECT_TRUE(missing.empty()) << "keys without an English text:\n" << listed(missing);
}

}  // namespace

// Translations come with updates: formatTranslation must never let a language file's text act
// as a format that does not fit the caller's arguments. The first byte picks the caller's
// conversions, the rest is the translation's text.

#include <string>

#include "brassLoom/util/TranslationManager.h"
#include "fuzz/fuzzSupport.h"
#include "gameSource/toolkit/messageDrawing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *inData, size_t inSize) {
    if (inSize < 1 || inSize > 900) {
        return 0;
    }
    std::string entry = "k \"";
    for (size_t i = 1; i < inSize; i++) {
        // A quote or a NUL would end the entry early.
        char c = (char)inData[i];
        entry += (c == '"' || c == '\0') ? ' ' : c;
    }
    entry += "\"";
    TranslationManager::setLanguageData(entry.c_str(), true);
    char *text = NULL;
    switch (inData[0] % 4) {
        case 0:
            text = formatTranslation("k", "d", 7);
            break;
        case 1:
            text = formatTranslation("k", "s", "word");
            break;
        case 2:
            text = formatTranslation("k", "df", -3, 2.5);
            break;
        default:
            text = formatTranslation("k", "ddsdsds", 1, 2, "life", 3, "minutes", 4, "lives");
            break;
    }
    delete [] text;
    return 0;
}

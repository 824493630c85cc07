// The language file reader: the input is a whole language file, loaded as the primary language
// and then as a further one, and asked for the keys it may define.
#include "brassLoom/util/TranslationManager.h"
#include "fuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *inData, size_t inSize) {
    fuzzSupport::InputText input(inData, inSize, (size_t)1 << 16);
    if (input.text() == NULL) {
        return 0;
    }
    TranslationManager::setLanguageData(input.text(), true);
    TranslationManager::setLanguageData(input.text(), false);
    // The first word of the input is the key of its first entry.
    char key[100];
    if (sscanf(input.text(), "%99s", key) == 1) {
        TranslationManager::translate(key);
    }
    TranslationManager::translate("newGame");
    TranslationManager::translate("");
    return 0;
}

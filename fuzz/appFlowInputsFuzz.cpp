// The outside texts the application flow reads: a pasted server address, the word list, the
// recorded-game settings and an e-mail address from the settings or the clipboard.
#include <stdlib.h>

#include "fuzz/fuzzSupport.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/pages/SettingsPage.h"
#include "gameSource/pages/TwinPage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *inData, size_t inSize) {
    fuzzSupport::InputText input(inData, inSize, 1 << 20);
    const char *text = input.text();
    if (text == NULL) {
        return 0;
    }
    PastedServer pasted = parsePastedServer(text);
    if (strlen(pasted.address) > 99) {
        abort();
    }
    SimpleVector<char *> *words = readWordList(text);
    for (int i = 0; i < words->size(); i++) {
        size_t n = strlen(words->getElementDirect(i));
        if (n == 0 || n > 99) {
            abort();
        }
    }
    words->deallocateStringElements();
    delete words;
    parseRecordedGameData(text);
    char *email = filterEmailText(text);
    for (const char *c = email; *c != '\0'; c++) {
        if (*c < 33 || *c > 126 || *c == '#') {
            abort();
        }
    }
    delete [] email;
    return 0;
}

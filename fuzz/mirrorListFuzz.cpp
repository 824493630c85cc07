// The update service's mirror list. Every bundle read announces a size within the cap, and
// every URL kept is a plain "http://" one without spaces or control bytes.
#include <stdlib.h>

#include "brassLoom/game/diffBundle/client/updateClient.h"
#include "fuzz/fuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *inData, size_t inSize) {
    fuzzSupport::InputText text(inData, inSize, 1 << 16);
    if (text.text() == NULL) {
        return 0;
    }
    SimpleVector<MirrorList> mirrors;
    int numBundles = parseMirrorList(text.text(), 7, &mirrors);
    if (numBundles != mirrors.size() && !(numBundles == -1 && mirrors.size() == 0)) {
        abort();
    }
    for (int i = 0; i < mirrors.size(); i++) {
        MirrorList *list = mirrors.getElement(i);
        if (list->size <= 0 || list->size > maxUpdateDownloadSize || list->currentMirror != 0) {
            abort();
        }
        for (int u = 0; u < list->mirrorURLS.size(); u++) {
            const char *url = list->mirrorURLS.getElementDirect(u);
            if (strncmp(url, "http://", 7) != 0) {
                abort();
            }
            for (const char *c = url; *c != '\0'; c++) {
                if ((unsigned char)*c <= 0x20 || (unsigned char)*c == 0x7F) {
                    abort();
                }
            }
            delete [] url;
        }
    }
    return 0;
}

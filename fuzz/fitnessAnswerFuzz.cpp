// The fitness service's score answer and the offspring list in a details answer. What reads
// is finite, the name fits its field, and every row's names are in display form.
#include <math.h>
#include <stdlib.h>

#include "fuzz/fuzzSupport.h"
#include "gameSource/online/fitnessScore.h"

namespace {

void checkDisplayForm(const char *inText) {
    for (const char *c = inText; *c != '\0'; c++) {
        if (*c == '_' || (*c >= 'a' && *c <= 'z')) {
            abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *inData, size_t inSize) {
    fuzzSupport::InputText text(inData, inSize, 1 << 16);
    if (text.text() == NULL) {
        return 0;
    }
    char name[100];
    name[99] = 'x';
    double score = -1;
    int rank = -1;
    int read = parseFitnessScoreAnswer(text.text(), name, &score, &rank);
    if (read < 0 || read > 3 || (read >= 1 && strlen(name) > 99) ||
        (read >= 2 && !isfinite(score))) {
        abort();
    }
    if (read >= 1) {
        checkDisplayForm(name);
    }

    SimpleVector<OffspringRecord> rows;
    parseOffspringList(text.text(), &rows);
    for (int i = 0; i < rows.size(); i++) {
        OffspringRecord *r = rows.getElement(i);
        if (!isfinite(r->age) || !isfinite(r->oldScore) || !isfinite(r->newScore)) {
            abort();
        }
        checkDisplayForm(r->name);
        checkDisplayForm(r->relationName);
        freeOffspringRecord(r);
    }
    return 0;
}

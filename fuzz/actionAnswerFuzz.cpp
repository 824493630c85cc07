// An answer of a web service read as the action page reads it: named parts and free form.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "brassLoom/util/stringUtils.h"
#include "fuzz/fuzzSupport.h"
#include "gameSource/online/webActionProtocol.h"

namespace {

// The queue drops answers above 1 MiB, so nothing larger reaches the page.
const size_t kMaxAnswer = 1024 * 1024;

// Classifies one body and aborts when the result breaks a rule: a good answer has exactly
// inNumParts parts unless that number is negative, any other kind leaves no parts, and no part is
// empty.
void readAs(const char *inBody, int inNumParts, SimpleVector<char *> *inErrors,
            SimpleVector<char *> *inSignals) {
    SimpleVector<char *> parts;
    int word = -1;
    ActionAnswerKind kind = classifyActionAnswer(inBody, inNumParts, inErrors, inSignals,
                                                 &parts, &word);
    if (kind == actionAnswerGood && inNumParts >= 0 && parts.size() != inNumParts) {
        abort();
    }
    if (kind != actionAnswerGood && parts.size() != 0) {
        abort();
    }
    for (int i = 0; i < parts.size(); i++) {
        char *part = parts.getElementDirect(i);
        if (strlen(part) == 0) {
            abort();
        }
        // The values are dropped; the calls just run both number readers over whatever text the
        // part holds.
        readActionPartInt(part);
        readActionPartDouble(part);
    }
    parts.deallocateStringElements();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *inData, size_t inSize) {
    fuzzSupport::InputText body(inData, inSize, kMaxAnswer);
    if (body.text() == NULL) {
        return 0;
    }
    SimpleVector<char *> errors;
    // The lists hold heap copies because deallocateStringElements frees each string at the end.
    errors.push_back(stringDuplicate("DENIED"));
    SimpleVector<char *> signals;
    signals.push_back(stringDuplicate("SIGNAL"));
    // The same body is read three ways: as four parts, with -1 to switch off the count check, and
    // as zero parts without error or signal lists.
    readAs(body.text(), 4, &errors, &signals);
    readAs(body.text(), -1, &errors, &signals);
    readAs(body.text(), 0, NULL, NULL);
    errors.deallocateStringElements();
    signals.deallocateStringElements();
    return 0;
}

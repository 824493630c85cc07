// The review service's poll answer comes from outside: any bytes and any size. It is read into
// a poll and its question wrapped as the page does, with a width that grows with every byte, so
// that no line, answer or count is ever sized past the caps.

#include <string>

#include "fuzz/fuzzSupport.h"
#include "gameSource/online/pollPage.h"

namespace {

double measure(const char *inLine, void *) {
    return 16.0 * strlen(inLine);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *inData, size_t inSize) {
    // A NUL ends the answer as the web layer hands it over.
    std::string body((const char *)inData, inSize);
    int id = 0;
    char *question = NULL;
    SimpleVector<char *> answers;
    if (parsePollAnswer(body.c_str(), &id, &question, &answers)) {
        if (answers.size() < 1 || answers.size() > maxPollAnswers) {
            __builtin_trap();
        }
        int numLines = 0;
        char *wrapped = wrapPollQuestion(question, 900, measure, NULL, &numLines);
        if (numLines < 1) {
            __builtin_trap();
        }
        delete [] wrapped;
    }
    delete [] question;
    answers.deallocateStringElements();
    return 0;
}

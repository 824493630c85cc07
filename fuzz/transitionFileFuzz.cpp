// The transition file reader: the first line of the input is the file name, the rest its text.
// A record that reads must write a body that reads back to the same whole-number values.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <string>

#include "gameSource/content/transitionFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *inData, size_t inSize) {
    std::string input((const char *)inData, inSize);
    size_t lineEnd = input.find('\n');
    std::string name = input.substr(0, lineEnd);
    std::string text = lineEnd == std::string::npos ? "" : input.substr(lineEnd + 1);

    TransRecord t;
    if (!readTransFile(name.c_str(), text.c_str(), &t)) {
        return 0;
    }
    char *body = makeTransFileBody(&t);
    char *fileName = getTransFileName(t.actor, t.target, t.lastUseActor, t.lastUseTarget);
    TransRecord back;
    if (!readTransFile(fileName, body, &back) || back.actor != t.actor ||
        back.target != t.target || back.lastUseActor != t.lastUseActor ||
        back.lastUseTarget != t.lastUseTarget || back.newActor != t.newActor ||
        back.newTarget != t.newTarget || back.autoDecaySeconds != t.autoDecaySeconds ||
        back.epochAutoDecay != t.epochAutoDecay || back.move != t.move ||
        back.desiredMoveDist != t.desiredMoveDist || back.noUseActor != t.noUseActor ||
        back.reverseUseTarget != t.reverseUseTarget) {
        __builtin_trap();
    }
    delete[] body;
    delete[] fileName;
    return 0;
}

// The world server's greeting, read into its fields, and the log-in line built from it.
#include <stdlib.h>

#include "fuzz/fuzzSupport.h"
#include "gameSource/liveWorld/link/loginMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *inData, size_t inSize) {
    fuzzSupport::InputText input(inData, inSize, 1 << 16);
    if (input.text() == NULL) {
        return 0;
    }
    ServerGreeting greeting;
    parseServerGreeting(input.text(), &greeting);
    if (strlen(greeting.challenge) > 199) {
        abort();
    }
    LoginDetails details = { false, "client_official", "", "x", "key", greeting.challenge, 1,
                             NULL, 0 };
    char *line = buildLoginMessage(details, NULL);
    delete [] line;
    return 0;
}

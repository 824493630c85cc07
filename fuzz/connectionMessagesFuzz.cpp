// The greeting, the answers to the log-in and the pong, on the live-world page's units (see
// messageGroupFuzz.h), for a player with an account key: whatever the server says, every
// message sent back ends in its one "#" and none carries the key in the clear.
#include "fuzz/messageGroupFuzz.h"
#include "gameSource/appState/gameState.h"

namespace {

const messageType kTypes[] = { SHUTDOWN, FORCED_SHUTDOWN, SERVER_FULL, SEQUENCE_NUMBER,
                               ACCEPTED, REJECTED, NO_LIFE_TOKENS, PONG };

const char *const kKey = "ABCD-EF12-3456";

void checkSent(FuzzWorld *inWorld) {
    const std::string &sent = inWorld->pipe.sent;
    if (sent.find("ABCDEF123456") != std::string::npos || sent.find(kKey) != std::string::npos) {
        abort();
    }
    if (!sent.empty() && sent.back() != '#') {
        abort();
    }
    for (size_t at = 0; at < sent.size(); at = sent.find('#', at) + 1) {
        size_t end = sent.find('#', at);
        if (sent.compare(at, 6, "LOGIN ") != 0 || end == at + 6) {
            abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *inData, size_t inSize) {
    static bool stateSet = false;
    if (!stateSet) {
        setServerIP("127.0.0.1");
        setServerPort(8005);
        setUserEmail("a@b.c");
        setAccountKey(kKey);
        stateSet = true;
    }
    return messageGroupFuzz::run(inData, inSize, kTypes, sizeof(kTypes) / sizeof(kTypes[0]),
                                 checkSent);
}

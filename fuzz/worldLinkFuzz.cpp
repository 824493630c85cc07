// The world-server link fed in chunks the input chooses: the first byte holds the switches
// (bit 0 frames on, bit 1 leave map chunk payloads to the link, bit 2 replay player updates as
// held messages), the second the chunk size (0: everything at once), the rest is the stream.
#include <stdlib.h>

#include <string>

#include "fuzz/fuzzSupport.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/liveWorld/link/serverLink.h"
#include "tests/support/PipeWorldSocket.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *inData, size_t inSize) {
    if (inSize < 2) {
        return 0;
    }
    unsigned char switches = inData[0];
    size_t chunk = inData[1] == 0 ? inSize : inData[1];
    PipeWorldSocket pipe;
    ServerLink link(&pipe);
    link.openServerSocket("127.0.0.1", 1);
    link.setWaitForFrameMessages(switches & 1);
    // Replayed updates come out again as updates; a bound keeps the harness from replaying
    // for ever.
    int replaysLeft = 64;

    for (size_t at = 2; at < inSize; at += chunk) {
        size_t n = inSize - at < chunk ? inSize - at : chunk;
        pipe.toClient(std::string((const char *)inData + at, n));
        if (!link.readServerSocketFull()) {
            break;
        }
        int length;
        for (char *m = link.getNextServerMessage(&length); m != NULL;
             m = link.getNextServerMessage(&length)) {
            if (strlen(m) > (size_t)length) {
                abort();
            }
            messageType type = getMessageType(m);
            if (type == MAP_CHUNK && !(switches & 2)) {
                int payload;
                link.takeMapChunkPayload(&payload);
            }
            if (type == PLAYER_UPDATE && (switches & 4) && replaysLeft-- > 0) {
                SimpleVector<char *> held;
                held.push_back(stringDuplicate(m));
                held.push_back(stringDuplicate("PM\n5 1\n#"));
                dropPendingReceivedMessagesRegardingID(&held, 5);
                link.playPendingReceivedMessagesRegardingOthers(7, &held);
            }
        }
        if (link.getBufferedByteCount() > kMaxServerBufferBytes) {
            abort();
        }
    }
    return 0;
}

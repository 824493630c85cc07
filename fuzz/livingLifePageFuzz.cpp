// The live-world page as the application flow runs it, over an in-memory connection: it is
// activated afresh, opens its connection, and then takes the input as what the world server
// sends, through framing, dispatch and the page's per-frame stages. The first byte is the size
// of the pieces the bytes arrive in (0: all at once), one piece a step; a few more steps follow
// the last piece. The game clock moves 0.1 s a step, from the same instant every run.
#include <stdlib.h>

#include <string>

#include "brassLoom/system/WallClock.h"
#include "fuzz/fuzzSupport.h"
#include "fuzz/liveWorldFuzzUnits.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/liveWorld/LivingLifePage.h"
#include "tests/support/PipeWorldSocket.h"
#include "tests/support/SilentLiveWorldSound.h"

namespace {

// Milliseconds since 1970 on the clock the page reads.
long long sClockMs = 0;

void readFuzzClock(long *outSeconds, long *outNanoseconds) {
    *outSeconds = (long)(sClockMs / 1000);
    *outNanoseconds = (long)(sClockMs % 1000) * 1000000L;
}

const int kMaxSteps = 32;
// A map window this small is quick to make for every run and still holds a few chunks.
const int kMapSide = 16;
const int kStepsAfterLastPiece = 4;

void checkSent(const std::string &inSent) {
    if (!inSent.empty() && inSent.back() != '#') {
        abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *inData, size_t inSize) {
    static bool prepared = false;
    if (!prepared) {
        setWallClockReader(readFuzzClock);
        setServerIP("127.0.0.1");
        setServerPort(8005);
        setUserEmail("a@b.c");
        setAccountKey("ABCD-EF12");
        prepared = true;
    }
    if (inSize < 1 || inSize > (1 << 16)) {
        return 0;
    }
    size_t stream = inSize - 1;
    size_t piece = inData[0] == 0 ? stream : inData[0];
    // Pieces too small for the steps arrive larger, so that every byte is read.
    size_t minPiece = (stream + kMaxSteps - kStepsAfterLastPiece - 1) /
                      (kMaxSteps - kStepsAfterLastPiece);
    if (piece < minPiece) {
        piece = minPiece;
    }
    size_t pieces = piece == 0 ? 0 : (stream + piece - 1) / piece;
    int steps = (int)pieces + kStepsAfterLastPiece;
    sClockMs = 1900000000000LL;
    PipeWorldSocket pipe;
    SilentLiveWorldSound sound;
    LivingLifePage page(&pipe, &sound, kMapSide);
    page.base_makeActive(true);
    page.base_step();
    sClockMs += 1100;
    size_t at = 1;
    for (int step = 0; step < steps; step++) {
        if (at < inSize) {
            size_t n = inSize - at < piece ? inSize - at : piece;
            pipe.toClient(std::string((const char *)inData + at, n));
            at += n;
        }
        sClockMs += 100;
        page.base_step();
        checkLiveWorld(page.getContext());
        checkSent(pipe.sent);
    }
    return 0;
}

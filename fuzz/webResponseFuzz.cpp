// The web request's response handling: the bytes of one response fed to the response buffer
// whole, split in two at every point, and byte by byte, must give the same verdict, the same
// body, and a body that is exactly what follows the first header end. A buffer whose cap is
// below the input's length refuses the piece that would pass it.
#include <stdlib.h>
#include <string.h>

#include "brassLoom/network/web/WebResponseBuffer.h"
#include "fuzzSupport.h"

namespace {

// Splitting at every point costs the square of the length.
const size_t kMaxInput = 256;

struct Verdict {
    WebResponseKind kind;
    int bodyStart;
};

Verdict verdictOf(const WebResponseBuffer &inBuffer) {
    Verdict v = { webResponseBadlyFormatted, -1 };
    v.kind = inBuffer.kind(&v.bodyStart);
    return v;
}

void expectSame(Verdict inA, Verdict inB) {
    if (inA.kind != inB.kind || (inA.kind == webResponseBody && inA.bodyStart != inB.bodyStart)) {
        abort();
    }
}

// The verdict worked out plainly from the whole input.
Verdict plainVerdict(const uint8_t *inData, size_t inSize) {
    for (size_t i = 0; i + 13 <= inSize; i++) {
        if (strncasecmp((const char *)inData + i, "404 Not Found", 13) == 0 &&
            memchr(inData + i, '\0', 13) == NULL) {
            return { webResponseNotFound, -1 };
        }
    }
    for (size_t i = 0; i + 4 <= inSize; i++) {
        if (memcmp(inData + i, "\r\n\r\n", 4) == 0) {
            return { webResponseBody, (int)i + 4 };
        }
    }
    return { webResponseBadlyFormatted, -1 };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *inData, size_t inSize) {
    if (inSize > kMaxInput) {
        return 0;
    }
    int size = (int)inSize;
    WebResponseBuffer whole(size);
    if (!whole.append(inData, size) || whole.size() != size) {
        abort();
    }
    Verdict expected = verdictOf(whole);
    expectSame(expected, plainVerdict(inData, inSize));
    if (size > 0 && memcmp(whole.bytes(), inData, inSize) != 0) {
        abort();
    }

    for (int split = 0; split <= size; split++) {
        WebResponseBuffer pieces(size);
        if (!pieces.append(inData, split) || !pieces.append(inData + split, size - split)) {
            abort();
        }
        expectSame(expected, verdictOf(pieces));
    }

    WebResponseBuffer bytewise(size);
    for (int i = 0; i < size; i++) {
        bytewise.append(inData + i, 1);
    }
    expectSame(expected, verdictOf(bytewise));

    if (size > 0) {
        WebResponseBuffer capped(size - 1);
        if (capped.append(inData, size) || capped.size() != 0) {
            abort();
        }
    }
    return 0;
}

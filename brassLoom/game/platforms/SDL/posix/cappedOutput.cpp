/*
 * Wraps a file in a stdio stream that passes bytes through up to a limit, then adds a note and
 * drops the rest while reporting success to the writer.
 */
#include "brassLoom/game/platforms/SDL/cappedOutput.h"

#include <sys/types.h>

namespace {

const char fullNote[] = "\n(The output reached its size limit; what follows is not written.)\n";

ssize_t writeCapped(void *inCookie, const char *inBytes, size_t inSize) {
    CappedOutput *c = (CappedOutput *)inCookie;
    // With a limit of 100 and 95 written, a write of 10 stores 5 bytes and the note. A write that
    // ends exactly on the limit goes through whole.
    if (!c->full && c->written + (long long)inSize > c->maxBytes) {
        // The bytes up to the limit, then the note once.
        size_t room = (size_t)(c->maxBytes - c->written);
        fwrite(inBytes, 1, room, c->file);
        fwrite(fullNote, 1, sizeof(fullNote) - 1, c->file);
        fflush(c->file);
        c->written = c->maxBytes;
        c->full = true;
    }
    if (c->full) {
        return (ssize_t)inSize;
    }
    size_t n = fwrite(inBytes, 1, inSize, c->file);
    fflush(c->file);
    c->written += (long long)n;
    return n > 0 || inSize == 0 ? (ssize_t)n : -1;
}

int closeCapped(void *inCookie) {
    CappedOutput *c = (CappedOutput *)inCookie;
    int result = fclose(c->file);
    c->file = NULL;
    return result;
}

}  // namespace

FILE *openCappedOutput(CappedOutput *ioState, FILE *inFile, long long inMaxBytes) {
    *ioState = CappedOutput();
    ioState->file = inFile;
    ioState->maxBytes = inMaxBytes < 0 ? 0 : inMaxBytes;
    // Each callback gets ioState as its cookie, so it must outlive the stream; closing the stream
    // closes inFile too.
    cookie_io_functions_t functions = {NULL, writeCapped, NULL, closeCapped};
    return fopencookie(ioState, "w", functions);
}

#ifndef TANDREL_BRASSLOOM_NETWORK_WEB_WEBRESPONSEBUFFER_H
#define TANDREL_BRASSLOOM_NETWORK_WEB_WEBRESPONSEBUFFER_H

#include "brassLoom/util/SimpleVector.h"

// The bytes of one HTTP response as they arrive (headers and body, in any pieces), kept up to
// a cap, and what they are once the server has closed the connection. The end of the headers
// and a "404 Not Found" anywhere (in any letter case) are looked for as bytes arrive, so that
// the verdict costs nothing at the end and does not depend on how the bytes were cut.

enum WebResponseKind {
    // A body follows the first "\r\n\r\n".
    webResponseBody,
    // "404 Not Found" appears somewhere in the headers or the body.
    webResponseNotFound,
    // Neither: no "\r\n\r\n" anywhere.
    webResponseBadlyFormatted
};

class WebResponseBuffer {
    public:
        // At most inMaxBytes bytes are ever kept.
        explicit WebResponseBuffer(int inMaxBytes);

        // Appends the bytes; false, keeping nothing of them, when they would take the
        // response past the cap.
        bool append(const unsigned char *inBytes, int inLength);

        int size() const { return mBytes.size(); }
        int maxBytes() const { return mMaxBytes; }

        // The bytes kept so far (size() of them), or NULL when there are none.
        const char *bytes();

        // What the response is; for webResponseBody *outBodyStart gets the index of the
        // body's first byte (the body runs to size()).
        WebResponseKind kind(int *outBodyStart) const;

    private:
        // Index of the first occurrence of the needle that ends at or after inFrom, or -1.
        int findFrom(int inFrom, const char *inNeedle, bool inIgnoreCase);

        SimpleVector<char> mBytes;
        int mMaxBytes;
        int mHeaderEnd;
        bool mNotFound;
};

#endif

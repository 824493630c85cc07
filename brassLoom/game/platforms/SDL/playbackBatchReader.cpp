/*
 * Turns one line of a recording into calls on a PlaybackEventSink. readPlaybackBatch reads the
 * event count and then, for each event, a code of up to two characters: the first picks the
 * reader, the second the variant where there is one. The readers take their fields from the same
 * FILE, so a field left unread would be taken for the next code. Bodies are read by a counted
 * length that is checked against the rest of the file, and then belong to the sink.
 */
#include "brassLoom/game/platforms/SDL/playbackBatchReader.h"

#include <string.h>

#include "brassLoom/formats/encodingUtils.h"
#include "brassLoom/util/log/AppLog.h"

namespace {

// An unknown position, or one past the given size, counts as nothing left, so a body of any
// positive length is then refused. A size of 100 at position 90 leaves 10.
long bytesLeft(FILE *inFile, long inFileSize) {
    long position = ftell(inFile);
    if (position < 0 || position > inFileSize) {
        return 0;
    }
    return inFileSize - position;
}

// Reads exactly inLength bytes into a new NUL-terminated buffer, or NULL when the file does
// not hold that many.
char *readCountedBytes(FILE *inFile, long inFileSize, long long inLength) {
    // Tested before the allocation, so that a huge count in a damaged file cannot ask for a huge
    // buffer.
    if (inLength < 0 || inLength > bytesLeft(inFile, inFileSize)) {
        return NULL;
    }
    char *bytes = new char[inLength + 1];
    if ((long long)fread(bytes, 1, (size_t)inLength, inFile) != inLength) {
        delete [] bytes;
        return NULL;
    }
    bytes[inLength] = '\0';
    return bytes;
}

// As readCountedBytes, for hexadecimal text: NULL also when a zero byte cuts the text short,
// so that the text decodes to exactly half its counted length.
char *readCountedHex(FILE *inFile, long inFileSize, long long inLength) {
    char *hex = readCountedBytes(inFile, inFileSize, inLength);
    if (hex != NULL && (long long)strlen(hex) != inLength) {
        delete [] hex;
        return NULL;
    }
    return hex;
}

void readMouseEvent(FILE *inFile, const char *inCode, PlaybackEventSink *inSink) {
    int a, b, c, d;
    if (inCode[1] == 'b') {
        // A state other than 1 is passed on as 0, and an event with a missing field is dropped.
        if (fscanf(inFile, "%d %d %d %d", &a, &b, &c, &d) == 4) {
            inSink->mouseButton(a, b == 1 ? 1 : 0, c, d);
        }
    } else if (inCode[1] == 'd' || inCode[1] == 'm') {
        if (fscanf(inFile, "%d %d", &a, &b) == 2) {
            if (inCode[1] == 'd') {
                inSink->mouseDragged(a, b);
            } else {
                inSink->mouseMoved(a, b);
            }
        }
    }
}

void readKeyEvent(FILE *inFile, const char *inCode, PlaybackEventSink *inSink) {
    int key, x, y;
    // The numbers are read before the second character is checked, so an unknown variant such as
    // kz still uses up its fields.
    if (fscanf(inFile, "%d %d %d", &key, &x, &y) != 3) {
        return;
    }
    if (inCode[1] != 'd' && inCode[1] != 'u') {
        return;
    }
    bool down = inCode[1] == 'd';
    if (inCode[0] == 'k') {
        inSink->key(down, key, x, y);
    } else {
        inSink->specialKey(down, key, x, y);
    }
}

void readWebEvent(FILE *inFile, long inFileSize, const char *inCode,
                  PlaybackEventSink *inSink) {
    int handle, type;
    if (fscanf(inFile, "%d %d", &handle, &type) != 2) {
        return;
    }
    if (type != 2) {
        inSink->webEvent(handle, type, NULL, 0);
        return;
    }
    unsigned int length = 0;
    char *body = NULL;
    int bodyLength = 0;
    bool hex = inCode[1] == 'x';
    if (fscanf(inFile, "%u", &length) == 1) {
        // Skips the one separator after the length. The body is then read by count because text
        // may itself hold blanks and newlines, where %s would stop.
        fgetc(inFile);
        char *text = hex ? readCountedHex(inFile, inFileSize, length)
                         : readCountedBytes(inFile, inFileSize, length);
        if (text != NULL && hex) {
            body = (char *)hexDecode(text);
            // Two hexadecimal digits make one byte, so a length of 10 gives a body of 5.
            bodyLength = (int)(length / 2);
            delete [] text;
            if (body != NULL) {
                // Text bodies end with a NUL; keep that for byte bodies too.
                char *terminated = new char[bodyLength + 1];
                memcpy(terminated, body, bodyLength);
                terminated[bodyLength] = '\0';
                delete [] body;
                body = terminated;
            }
        } else {
            // Also reached when text is NULL; the length set here then goes back to 0 below.
            body = text;
            bodyLength = (int)length;
        }
    }
    if (body == NULL) {
        AppLog::error(hex ? "Failed to read web event body hex from playback file"
                          : "Failed to read web event body text from playback file");
        bodyLength = 0;
    }
    inSink->webEvent(handle, type, body, bodyLength);
}

void readSocketEvent(FILE *inFile, long inFileSize, PlaybackEventSink *inSink) {
    int handle, type, count;
    if (fscanf(inFile, "%d %d %d", &handle, &type, &count) != 3) {
        return;
    }
    char *hex = NULL;
    if (type == 2 && count != 0) {
        fgetc(inFile);
        // The count is in bytes but the text is in digits, so 3 bytes are read as 6 characters.
        // Widening before doubling keeps a large count from overflowing int, and a negative one
        // becomes -1, which readCountedBytes refuses.
        hex = readCountedHex(inFile, inFileSize, count > 0 ? 2 * (long long)count : -1);
        if (hex == NULL) {
            AppLog::error("Failed to read socket event body hex from playback file");
        }
    }
    inSink->socketEvent(handle, type, count, hex);
}

void readTimeEvent(FILE *inFile, char inCode, PlaybackEventSink *inSink) {
    double value = 0;
    bool newValue = false;
    // Codes t and T carry a value, while r and R repeat the last one. If the value cannot be read,
    // the event goes out as a repeat.
    if (inCode == 't' || inCode == 'T') {
        newValue = fscanf(inFile, "%lf", &value) == 1;
    }
    if (inCode == 't' || inCode == 'r') {
        inSink->wholeSecondsTime(newValue, value);
    } else {
        inSink->fractionalTime(newValue, value);
    }
}

void readEvent(FILE *inFile, long inFileSize, const char *inCode, PlaybackEventSink *inSink) {
    switch (inCode[0]) {
        case 'm':
            readMouseEvent(inFile, inCode, inSink);
            break;
        case 'k':
        case 's':
            readKeyEvent(inFile, inCode, inSink);
            break;
        case 't':
        case 'r':
        case 'T':
        case 'R':
            readTimeEvent(inFile, inCode[0], inSink);
            break;
        case 'F': {
            double rate;
            if (fscanf(inFile, "%lf", &rate) == 1) {
                inSink->frameRate(rate);
            }
            break;
        }
        case 'v':
            inSink->minimized();
            break;
        case 'a': {
            int handle;
            if (fscanf(inFile, "%d", &handle) == 1) {
                inSink->asyncFileDone(handle);
            }
            break;
        }
        case 'w':
            readWebEvent(inFile, inFileSize, inCode, inSink);
            break;
        case 'x':
            readSocketEvent(inFile, inFileSize, inSink);
            break;
        default:
            AppLog::errorF("Unknown code '%s' in playback file\n", inCode);
            break;
    }
}

}  // namespace

bool readPlaybackBatch(FILE *inFile, long inFileSize, PlaybackEventSink *inSink) {
    int numEvents;
    // The end-of-file mark is set when the count is the very last thing in the file, without even
    // a newline, and such a cut-off line counts as the end of the recording.
    if (fscanf(inFile, "%d", &numEvents) != 1 || feof(inFile)) {
        return false;
    }
    for (int i = 0; i < numEvents; i++) {
        // Room for two characters and the NUL, in step with %2s below. A one-character code leaves
        // the NUL in code[1].
        char code[3];
        // Every code read takes at least one character, and the end of the file ends the
        // line, so a count larger than the line holds cannot keep the reader spinning.
        if (fscanf(inFile, "%2s", code) != 1) {
            break;
        }
        readEvent(inFile, inFileSize, code, inSink);
    }
    // Also true when the file ended within the line: the events read so far were delivered, and
    // the next call finds no count.
    return true;
}

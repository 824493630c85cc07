/*
 * Turns the first line of a server message into its kind, and a kind back into its word, both from
 * one table. The table's rows are linked into chains by first byte once at start-up; a lookup
 * walks a single chain, comparing lengths first and bytes after. Neither the table nor the chains
 * change later, so lookups share them and keep no state of their own.
 */
#include "gameSource/liveWorld/link/messageTypes.h"

#include <string.h>

namespace {

struct TypeWord {
    const char *word;
    messageType type;
};

// In the order in which a first line is tried against them.
const TypeWord kTypeWords[] = {
    { "CM", COMPRESSED_MESSAGE },
    { "MC", MAP_CHUNK },
    { "MX", MAP_CHANGE },
    { "PU", PLAYER_UPDATE },
    { "PM", PLAYER_MOVES_START },
    { "PO", PLAYER_OUT_OF_RANGE },
    { "BW", BABY_WIGGLE },
    { "PS", PLAYER_SAYS },
    { "LS", LOCATION_SAYS },
    { "PE", PLAYER_EMOT },
    { "FX", FOOD_CHANGE },
    { "HX", HEAT_CHANGE },
    { "LN", LINEAGE },
    { "CU", CURSED },
    { "CX", CURSE_TOKEN_CHANGE },
    { "CS", CURSE_SCORE },
    { "NM", NAMES },
    { "AP", APOCALYPSE },
    { "AD", APOCALYPSE_DONE },
    { "DY", DYING },
    { "HE", HEALED },
    { "PJ", POSSE_JOIN },
    { "MN", MONUMENT_CALL },
    { "GV", GRAVE },
    { "GM", GRAVE_MOVE },
    { "GO", GRAVE_OLD },
    { "OW", OWNER },
    { "FW", FOLLOWING },
    { "EX", EXILED },
    { "VS", VALLEY_SPACING },
    { "FD", FLIGHT_DEST },
    { "BB", BAD_BIOMES },
    { "VU", VOG_UPDATE },
    { "PH", PHOTO_SIGNATURE },
    { "PONG", PONG },
    { "SHUTDOWN", SHUTDOWN },
    { "SERVER_FULL", SERVER_FULL },
    { "SN", SEQUENCE_NUMBER },
    { "ACCEPTED", ACCEPTED },
    { "REJECTED", REJECTED },
    { "NO_LIFE_TOKENS", NO_LIFE_TOKENS },
    { "SD", FORCED_SHUTDOWN },
    { "MS", GLOBAL_MESSAGE },
    { "WR", WAR_REPORT },
    { "LR", LEARNED_TOOL_REPORT },
    { "TE", TOOL_EXPERTS },
    { "TS", TOOL_SLOTS },
    { "HL", HOMELAND },
    { "FL", FLIP },
    { "CR", CRAVING },
};

const int kNumTypeWords = (int)(sizeof(kTypeWords) / sizeof(kTypeWords[0]));
// The longest word; a longer first line names nothing.
const int kLongestWord = 14;

// Every message is typed (often twice) on its way through the link, so the words are sorted
// into buckets by their first byte once, keeping the table's order inside each bucket.
struct Buckets {
    // Chains of indexes into the table: -1 in first marks an empty chain, in next the end of one.
    // A signed char holds indexes up to 127, which bounds the table's size.
    signed char first[256];
    signed char next[kNumTypeWords];
    unsigned char length[kNumTypeWords];

    Buckets() {
        memset(first, -1, sizeof(first));
        // Going from the last word to the first and putting each at the head of its chain leaves
        // the chain in table order: for 'P', first gives 3 (PU) and next leads on to 4 (PM), 5
        // (PO) and 7 (PS).
        for (int i = kNumTypeWords - 1; i >= 0; i--) {
            unsigned char c = (unsigned char)kTypeWords[i].word[0];
            next[i] = first[c];
            first[c] = (signed char)i;
            length[i] = (unsigned char)strlen(kTypeWords[i].word);
        }
    }
};

const Buckets kBuckets;

const Buckets &buckets() {
    return kBuckets;
}

}  // namespace

messageType getMessageType(const char *inMessage, int inLength) {
    if (inMessage == NULL || inLength <= 0) {
        return UNKNOWN;
    }
    // At most 15 bytes are looked at, since the longest word has 14 and its line break is the
    // fifteenth. No break among them means UNKNOWN, so "PU" with length 2 names nothing.
    int limit = inLength < kLongestWord + 1 ? inLength : kLongestWord + 1;
    int lineLength = 0;
    while (lineLength < limit && inMessage[lineLength] != '\n') {
        lineLength++;
    }
    if (lineLength == limit) {
        return UNKNOWN;
    }
    const Buckets &b = buckets();
    for (int i = b.first[(unsigned char)inMessage[0]]; i >= 0; i = b.next[i]) {
        if (b.length[i] != lineLength) {
            continue;
        }
        const char *word = kTypeWords[i].word;
        // The chain was chosen by byte 0, so the comparison starts at byte 1.
        int k = 1;
        while (k < lineLength && word[k] == inMessage[k]) {
            k++;
        }
        if (k == lineLength) {
            return kTypeWords[i].type;
        }
    }
    return UNKNOWN;
}

messageType getMessageType(const char *inMessage) {
    if (inMessage == NULL) {
        return UNKNOWN;
    }
    // Only the first line matters, so the text is measured no further than the longest word.
    int length = 0;
    while (length <= kLongestWord && inMessage[length] != '\0') {
        length++;
    }
    return getMessageType(inMessage, length);
}

const char *getMessageTypeWord(messageType inType) {
    for (int i = 0; i < kNumTypeWords; i++) {
        if (kTypeWords[i].type == inType) {
            return kTypeWords[i].word;
        }
    }
    return NULL;
}

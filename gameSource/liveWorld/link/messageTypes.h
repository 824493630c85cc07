#ifndef GAMESOURCE_LIVEWORLD_LINK_MESSAGETYPES_H
#define GAMESOURCE_LIVEWORLD_LINK_MESSAGETYPES_H

// The kinds of message the world server sends. A message's kind is named by its first line;
// the numbers are the codes the rest of the game uses for them.
enum messageType {
    SHUTDOWN = 0,
    SERVER_FULL = 1,
    SEQUENCE_NUMBER = 2,
    ACCEPTED = 3,
    NO_LIFE_TOKENS = 4,
    REJECTED = 5,
    MAP_CHUNK = 6,
    MAP_CHANGE = 7,
    PLAYER_UPDATE = 8,
    PLAYER_MOVES_START = 9,
    PLAYER_OUT_OF_RANGE = 10,
    BABY_WIGGLE = 11,
    PLAYER_SAYS = 12,
    LOCATION_SAYS = 13,
    PLAYER_EMOT = 14,
    FOOD_CHANGE = 15,
    HEAT_CHANGE = 16,
    LINEAGE = 17,
    CURSED = 18,
    CURSE_TOKEN_CHANGE = 19,
    CURSE_SCORE = 20,
    NAMES = 21,
    APOCALYPSE = 22,
    APOCALYPSE_DONE = 23,
    DYING = 24,
    HEALED = 25,
    POSSE_JOIN = 26,
    MONUMENT_CALL = 27,
    GRAVE = 28,
    GRAVE_MOVE = 29,
    GRAVE_OLD = 30,
    OWNER = 31,
    FOLLOWING = 32,
    EXILED = 33,
    VALLEY_SPACING = 34,
    FLIGHT_DEST = 35,
    BAD_BIOMES = 36,
    VOG_UPDATE = 37,
    PHOTO_SIGNATURE = 38,
    FORCED_SHUTDOWN = 39,
    GLOBAL_MESSAGE = 40,
    WAR_REPORT = 41,
    LEARNED_TOOL_REPORT = 42,
    TOOL_EXPERTS = 43,
    TOOL_SLOTS = 44,
    HOMELAND = 45,
    FLIP = 46,
    CRAVING = 47,
    PONG = 48,
    COMPRESSED_MESSAGE = 49,
    UNKNOWN = 50
};

// The kind of a message by its first line, compared whole ("PU" names PLAYER_UPDATE, "PUX"
// nothing). A message without a line break, or whose first line names no kind, is UNKNOWN.
// The message is not changed.
messageType getMessageType(const char *inMessage);

// The same for a message of inLength bytes that need not end in a NUL.
messageType getMessageType(const char *inMessage, int inLength);

// The first line that names the kind ("PU" for PLAYER_UPDATE), or NULL for UNKNOWN and codes
// outside the table.
const char *getMessageTypeWord(messageType inType);

#endif

/*
 * Checks the mapping between a message's first line and its kind in both directions. The word must
 * match whole and be closed by a newline, so "PU" alone and "PUX\n1" are both unknown.
 */
#include "gameSource/liveWorld/link/messageTypes.h"

#include <gtest/gtest.h>

#include <string>

TEST(MessageTypes, FirstLineNamesTheKindExactly) {
    struct Case { const char *text; messageType type; };
    const Case cases[] = {
        { "PU\n1 2", PLAYER_UPDATE },
        { "PUX\n1", UNKNOWN },
        { "PU", UNKNOWN },
        { "P\n", UNKNOWN },
        { "\nPU", UNKNOWN },
        { "CM\n1 2\n", COMPRESSED_MESSAGE },
        { "MC\n", MAP_CHUNK },
        { "PONG\n4", PONG },
        { "NO_LIFE_TOKENS\n", NO_LIFE_TOKENS },
        { "NO_LIFE_TOKENSX\n", UNKNOWN },
        { "SD\n", FORCED_SHUTDOWN },
        { "SHUTDOWN\n", SHUTDOWN },
        { "CR\n3", CRAVING },
        { "FM\n", UNKNOWN },
        { "", UNKNOWN },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(getMessageType(c.text), c.type);
    }
    EXPECT_EQ(getMessageType(NULL), UNKNOWN);
    // Every kind's word leads back to it.
    for (int code = 0; code < UNKNOWN; code++) {
        // The loop relies on the kinds being numbered from 0 without gaps and on UNKNOWN being the
        // last. A kind added without a word stops the test here.
        const char *word = getMessageTypeWord((messageType)code);
        ASSERT_NE(word, nullptr) << code;
        EXPECT_EQ(getMessageType((std::string(word) + "\n").c_str()), (messageType)code);
    }
    EXPECT_EQ(getMessageTypeWord(UNKNOWN), nullptr);
}

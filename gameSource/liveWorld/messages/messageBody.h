#ifndef TANDREL_GAMESOURCE_LIVEWORLD_MESSAGES_MESSAGEBODY_H
#define TANDREL_GAMESOURCE_LIVEWORLD_MESSAGES_MESSAGEBODY_H

#include <string>
#include <vector>

// Cutting a server message into what its handlers read. A message is its type line, then its
// body; the final "#" the link leaves on a message, when present, is not part of the body.

// The lines after the type line, in order, without their line ends; empty lines are kept out.
std::vector<std::string> getBodyLines(const char *inMessage);

// The white-space separated tokens of the whole message, the type first; "#" tokens are kept out.
std::vector<std::string> getMessageTokens(const char *inMessage);

// Texts the client keeps from the server (speech, place texts, names) hold at most this many
// bytes: far more than the say limit lets a player write, and a 1 MiB line no longer lives on
// screen (and in memory) for 58 hours of fading.
const int kMaxKeptServerTextBytes = 4096;

// A new copy of the text cut to kMaxKeptServerTextBytes, at a UTF-8 character boundary.
char *copyServerText(const char *inText);

// The text after the first space of the line, or NULL when there is none or it is empty.
const char *textAfterFirstSpace(const std::string &inLine);

#endif

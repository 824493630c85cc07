#ifndef GAMESOURCE_ONLINE_WEBACTIONPROTOCOL_H
#define GAMESOURCE_ONLINE_WEBACTIONPROTOCOL_H

// The web services' action protocol, apart from any page: the request URL
// "<service>?action=<word>&<name>=<value>..." and the reading of an answer, a plain-text body of
// whitespace-separated values that ends with the word "OK", or an error word. Answers come from
// outside and may hold any bytes; nothing here reads past them or sizes anything by them beyond
// their own length.

#include "brassLoom/util/SimpleVector.h"

// A new string "%s?action=%s" followed by "&%s=%s" for each parameter in order (names and
// values parallel, sent as they are), then, with inAttachAccountHmac, a fresh account signature.
char *buildActionURL(const char *inServerURL, const char *inActionName,
                     SimpleVector<char *> *inNames, SimpleVector<char *> *inValues,
                     char inAttachAccountHmac);

enum ActionAnswerKind {
    // The parts were stored.
    actionAnswerGood,
    // Empty, malformed or not ending in "OK".
    actionAnswerBad,
    // A registered error word occurs in the body (outWordIndex says which).
    actionAnswerErrorWord,
    // A registered signal word occurs in the body (outWordIndex says which).
    actionAnswerSignalWord
};

// Reads an answer body (NULL counts as empty). Error words are looked for first, in order,
// anywhere in the body, then signal words; either ends the reading. Otherwise the body is cut
// into tokens (runs of bytes 33 to 127): with inNumResponseParts >= 0 it is good only as exactly
// that many tokens and "OK"; with -1 (free form) as at least one token, the last "OK". A good
// answer appends new copies of the tokens before "OK" to outParts (the caller frees them);
// nothing is appended otherwise.
ActionAnswerKind classifyActionAnswer(const char *inBody, int inNumResponseParts,
                                      SimpleVector<char *> *inErrorWords,
                                      SimpleVector<char *> *inSignalWords,
                                      SimpleVector<char *> *outParts, int *outWordIndex);

// A part read as a decimal int; -1 for NULL, a part that does not start with a number, or one
// beyond the range of int.
int readActionPartInt(const char *inPart);

// A part read as a double; -1 for NULL or a part that does not start with a number.
double readActionPartDouble(const char *inPart);

#endif

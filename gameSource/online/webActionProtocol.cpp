/*
 * Builds the action URL and sorts an answer into good, bad, error word or signal word, with two
 * readers for numeric parts. It keeps no state between calls: the caller owns the lists, the
 * returned URL and the parts added to its list.
 */
#include "gameSource/online/webActionProtocol.h"

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include "brassLoom/util/stringUtils.h"
#include "gameSource/online/accountKey.h"

namespace {

// Finds a word anywhere in the body, even inside a longer word. When several occur, the earliest
// in the list wins, wherever it stands in the body.
int findWord(const char *inBody, SimpleVector<char *> *inWords) {
    if (inWords == NULL) {
        return -1;
    }
    for (int i = 0; i < inWords->size(); i++) {
        if (strstr(inBody, inWords->getElementDirect(i)) != NULL) {
            return i;
        }
    }
    return -1;
}

bool isGoodTokenCount(int inNumTokens, int inNumResponseParts) {
    if (inNumResponseParts < 0) {
        return inNumTokens >= 1;
    }
    return inNumTokens == inNumResponseParts + 1;
}

}  // namespace

char *buildActionURL(const char *inServerURL, const char *inActionName,
                     SimpleVector<char *> *inNames, SimpleVector<char *> *inValues,
                     char inAttachAccountHmac) {
    SimpleVector<char> url;
    url.appendElementString(inServerURL);
    url.appendElementString("?action=");
    url.appendElementString(inActionName);
    for (int i = 0; i < inNames->size() && i < inValues->size(); i++) {
        url.appendElementString("&");
        url.appendElementString(inNames->getElementDirect(i));
        url.appendElementString("=");
        url.appendElementString(inValues->getElementDirect(i));
    }
    if (inAttachAccountHmac) {
        char *hmac = getAccountHmac();
        // Added with no separator, so the text from getAccountHmac has to bring its own.
        url.appendElementString(hmac);
        delete [] hmac;
    }
    return url.getElementString();
}

ActionAnswerKind classifyActionAnswer(const char *inBody, int inNumResponseParts,
                                      SimpleVector<char *> *inErrorWords,
                                      SimpleVector<char *> *inSignalWords,
                                      SimpleVector<char *> *outParts, int *outWordIndex) {
    if (inBody == NULL || inBody[0] == '\0') {
        return actionAnswerBad;
    }
    // Error words are tried before signal words, and both before the OK, so a body with an error
    // word and a closing OK still counts as an error.
    int word = findWord(inBody, inErrorWords);
    if (word >= 0) {
        *outWordIndex = word;
        return actionAnswerErrorWord;
    }
    word = findWord(inBody, inSignalWords);
    if (word >= 0) {
        *outWordIndex = word;
        return actionAnswerSignalWord;
    }

    SimpleVector<char *> *tokens = tokenizeString(inBody);
    int numTokens = tokens->size();
    // The count is checked first because it guarantees at least one token, without which the index
    // of the last one would be -1.
    bool good = isGoodTokenCount(numTokens, inNumResponseParts) &&
                strcmp(tokens->getElementDirect(numTokens - 1), "OK") == 0;
    for (int i = 0; i < numTokens; i++) {
        char *token = tokens->getElementDirect(i);
        // Ownership of the parts passes to outParts; the OK, or every token of a bad answer, is
        // freed.
        if (good && i < numTokens - 1) {
            outParts->push_back(token);
        }
        else {
            delete [] token;
        }
    }
    delete tokens;
    return good ? actionAnswerGood : actionAnswerBad;
}

int readActionPartInt(const char *inPart) {
    if (inPart == NULL) {
        return -1;
    }
    char *end;
    // strtol sets errno only on failure, so a stale ERANGE must be cleared. Trailing text is
    // ignored: 12abc reads as 12.
    errno = 0;
    long value = strtol(inPart, &end, 10);
    if (end == inPart || errno == ERANGE || value < INT_MIN || value > INT_MAX) {
        return -1;
    }
    return (int)value;
}

double readActionPartDouble(const char *inPart) {
    if (inPart == NULL) {
        return -1;
    }
    char *end;
    double value = strtod(inPart, &end);
    // Only a text with no leading number fails; 2.5x reads as 2.5.
    if (end == inPart) {
        return -1;
    }
    return value;
}

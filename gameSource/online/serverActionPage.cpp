/*
 * Turns a named action and its parameters into one GET request on the serial queue, and the answer
 * into a status line, a signal or a list of parts. startRequest builds the URL and queues it, step
 * polls it and hands the body to readAnswer, and the getters then give out copies of the parts.
 * Parameters must be set before startRequest, and signed ones only after
 * setupRequestParameterSecurity has made the key. A request handle of -1 means that nothing is
 * running.
 */
#include "gameSource/online/serverActionPage.h"

#include <sodium.h>
#include <stdio.h>
#include <string.h>

#include "brassLoom/crypto/hmac_sha1.h"
#include "brassLoom/game/gameView.h"
#include "brassLoom/network/web/URLUtils.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/online/accountKey.h"
#include "gameSource/online/serialWebRequests.h"
#include "gameSource/online/webActionProtocol.h"

namespace {

// Overwrites the text before freeing it, with sodium_memzero because a plain memset just before a
// delete may be optimised away. NULL is allowed.
void wipeAndFree(char *inText) {
    if (inText != NULL) {
        sodium_memzero(inText, strlen(inText));
        delete [] inText;
    }
}

void copyNames(SimpleVector<char *> *outNames, int inCount, const char *inNames[]) {
    outNames->deallocateStringElements();
    for (int i = 0; i < inCount; i++) {
        outNames->push_back(stringDuplicate(inNames[i]));
    }
}

}  // namespace

void ServerActionPage::initFields(const char *inServerURL, const char *inActionName,
                                  char inAttachAccountHmac) {
    mServerURL = stringDuplicate(inServerURL);
    mActionName = stringDuplicate(inActionName);
    mAttachAccountHmac = inAttachAccountHmac;
    mWebRequest = -1;
    mResponseReady = false;
    mMinimumResponseSeconds = 0;
    mRequestStartTime = 0;
    mParameterHmacKey = NULL;
    addServerErrorString("DENIED", "requestDenied");
}

ServerActionPage::ServerActionPage(const char *inServerURL, const char *inActionName,
                                   int inRequiredNumResponseParts,
                                   const char *inResponsePartNames[],
                                   char inAttachAccountHmac) {
    initFields(inServerURL, inActionName, inAttachAccountHmac);
    mNumResponseParts = inRequiredNumResponseParts;
    copyNames(&mResponsePartNames, inRequiredNumResponseParts, inResponsePartNames);
}

ServerActionPage::ServerActionPage(const char *inServerURL, const char *inActionName,
                                   char inAttachAccountHmac) {
    initFields(inServerURL, inActionName, inAttachAccountHmac);
    // Free form: no part names are stored, so parts are reached by index and a lookup by name
    // gives NULL.
    mNumResponseParts = -1;
}

ServerActionPage::~ServerActionPage() {
    // The queue would otherwise keep a record that no owner is left to clear.
    if (mWebRequest != -1) {
        clearWebRequestSerial(mWebRequest);
    }
    delete [] mServerURL;
    delete [] mActionName;
    mActionParameterNames.deallocateStringElements();
    mActionParameterValues.deallocateStringElements();
    mErrorStringList.deallocateStringElements();
    mErrorStringListForSignals.deallocateStringElements();
    mResponsePartNames.deallocateStringElements();
    mResponseParts.deallocateStringElements();
    wipeAndFree(mParameterHmacKey);
}

void ServerActionPage::setActionName(const char *inActionName) {
    delete [] mActionName;
    mActionName = stringDuplicate(inActionName);
}

// The old pair leaves both lists at the same index, which keeps names and values aligned. With a=1
// and b=2 stored, setting a to 3 gives b=2, a=3.
void ServerActionPage::setActionParameter(const char *inParameterName,
                                          const char *inParameterValue) {
    for (int i = 0; i < mActionParameterNames.size(); i++) {
        if (strcmp(mActionParameterNames.getElementDirect(i), inParameterName) == 0) {
            mActionParameterNames.deallocateStringElement(i);
            mActionParameterValues.deallocateStringElement(i);
            break;
        }
    }
    mActionParameterNames.push_back(stringDuplicate(inParameterName));
    mActionParameterValues.push_back(stringDuplicate(inParameterValue));
}

void ServerActionPage::setActionParameter(const char *inParameterName, int inParameterValue) {
    char *text = autoSprintf("%d", inParameterValue);
    setActionParameter(inParameterName, text);
    delete [] text;
}

void ServerActionPage::clearActionParameters() {
    mActionParameterNames.deallocateStringElements();
    mActionParameterValues.deallocateStringElements();
}

void ServerActionPage::dropResponse() {
    mResponseParts.deallocateStringElements();
    mResponseReady = false;
}

void ServerActionPage::setResponsePartNames(int inRequiredNumResponseParts,
                                            const char *inResponsePartNames[]) {
    mNumResponseParts = inRequiredNumResponseParts;
    copyNames(&mResponsePartNames, inRequiredNumResponseParts, inResponsePartNames);
    // Parts are matched to names by index, so an answer read under the old names must not be
    // looked up with the new ones.
    dropResponse();
}

void ServerActionPage::setAttachAccountHmac(char inAttach) {
    mAttachAccountHmac = inAttach;
}

void ServerActionPage::setMinimumResponseTime(int inSeconds) {
    mMinimumResponseSeconds = inSeconds;
}

void ServerActionPage::addServerErrorString(const char *inServerErrorString,
                                            const char *inUserMessageKey) {
    // The word is copied but the key is kept as a pointer. Both lists grow together because
    // readAnswer uses the word's index to find the key.
    mErrorStringList.push_back(stringDuplicate(inServerErrorString));
    mErrorStringUserMessageKeys.push_back(inUserMessageKey);
}

void ServerActionPage::addServerErrorStringSignal(const char *inServerErrorString,
                                                  const char *inSignalToTrigger) {
    mErrorStringListForSignals.push_back(stringDuplicate(inServerErrorString));
    mErrorStringSignals.push_back(inSignalToTrigger);
}

void ServerActionPage::makeActive(char inFresh) {
    if (inFresh) {
        startRequest();
    }
}

void ServerActionPage::startRequest() {
    // A restart gives up the earlier request first, so the page owns at most one record in the
    // queue.
    if (mWebRequest != -1) {
        clearWebRequestSerial(mWebRequest);
        mWebRequest = -1;
    }
    dropResponse();
    // The URL is fixed here; changing a parameter later has no effect until the next startRequest.
    char *url = buildActionURL(mServerURL, mActionName, &mActionParameterNames,
                               &mActionParameterValues, mAttachAccountHmac);
    mWebRequest = startWebRequestSerial("GET", url, NULL);
    delete [] url;
    setStatus(NULL, false);
    mRequestStartTime = game_timeSec();
    setWaiting(true, false);
}

// Good parts are appended straight into mResponseParts, which startRequest has emptied. word is
// filled in just for the two word cases and indexes the keys or signals that run parallel to the
// matched word list.
void ServerActionPage::readAnswer(const char *inBody) {
    int word = -1;
    ActionAnswerKind kind =
        classifyActionAnswer(inBody, mNumResponseParts, &mErrorStringList,
                             &mErrorStringListForSignals, &mResponseParts, &word);
    switch (kind) {
        case actionAnswerGood:
            mResponseReady = true;
            break;
        case actionAnswerBad:
            setStatus("err_badServerResponse", true);
            break;
        case actionAnswerErrorWord:
            setStatus(mErrorStringUserMessageKeys.getElementDirect(word), true);
            break;
        case actionAnswerSignalWord:
            setSignal(mErrorStringSignals.getElementDirect(word));
            break;
    }
}

void ServerActionPage::step() {
    if (mWebRequest == -1) {
        return;
    }
    // The queue is stepped even while the minimum time holds the answer back. With a minimum of 2
    // seconds and an answer after 1, the result is ignored at first, the record stays queued, and
    // a step at 2 seconds or later picks it up.
    int result = stepWebRequestSerial(mWebRequest);
    if (mMinimumResponseSeconds > 0 &&
        game_timeSec() - mRequestStartTime < mMinimumResponseSeconds) {
        return;
    }
    if (result != 0) {
        setWaiting(false, false);
    }
    if (result == 1) {
        char *body = getWebResultSerial(mWebRequest);
        // The body is a separate copy, so the record can go now. The handle is reset before
        // readAnswer so that the page no longer counts as busy when a status or signal is set.
        clearWebRequestSerial(mWebRequest);
        mWebRequest = -1;
        printf("Web result = %s\n", (body == NULL) ? "(null)" : body);
        readAnswer(body);
        delete [] body;
    }
    else if (result == -1) {
        // The queue does not know the handle, so there is no record to clear.
        setStatus("err_webRequest", true);
        mWebRequest = -1;
    }
}

char ServerActionPage::isResponseReady() {
    return mResponseReady;
}

char ServerActionPage::isError() {
    return mStatusError;
}

char ServerActionPage::isActionInProgress() {
    return mWebRequest != -1;
}

char *ServerActionPage::getResponse(const char *inPartName) {
    // Bounded by both lists: names without a stored part, as before the answer arrives, give NULL.
    for (int i = 0; i < mResponsePartNames.size() && i < mResponseParts.size(); i++) {
        if (strcmp(mResponsePartNames.getElementDirect(i), inPartName) == 0) {
            return stringDuplicate(mResponseParts.getElementDirect(i));
        }
    }
    return NULL;
}

int ServerActionPage::getResponseInt(const char *inPartName) {
    char *part = getResponse(inPartName);
    int value = readActionPartInt(part);
    delete [] part;
    return value;
}

double ServerActionPage::getResponseDouble(const char *inPartName) {
    char *part = getResponse(inPartName);
    double value = readActionPartDouble(part);
    delete [] part;
    return value;
}

// The closing OK is not counted, as it is not stored.
int ServerActionPage::getNumResponseParts() {
    return mResponseParts.size();
}

char *ServerActionPage::getResponse(int inPartNumber) {
    if (inPartNumber < 0 || inPartNumber >= mResponseParts.size()) {
        return NULL;
    }
    return stringDuplicate(mResponseParts.getElementDirect(inPartNumber));
}

// The sequence number goes into both the request and the key: a pure key of ABC and number 7 sign
// with ABC7. Call this again when the number changes, before setParametersFromString, as values
// signed earlier keep their old HMAC.
void ServerActionPage::setupRequestParameterSecurity() {
    int number = getServerSequenceNumber();
    setActionParameter("request_sequence_number", number);
    char *pure = getPureAccountKey();
    wipeAndFree(mParameterHmacKey);
    mParameterHmacKey = autoSprintf("%s%d", pure, number);
    wipeAndFree(pure);
    char *now = autoSprintf("%.f", Time::timeSec());
    char *tag = hmac_sha1(mParameterHmacKey, now);
    setActionParameter("request_tag", tag);
    delete [] tag;
    delete [] now;
}

void ServerActionPage::setParametersFromString(const char *inParameterName,
                                               const char *inString) {
    if (mParameterHmacKey == NULL) {
        printf("HmacKey not set before calling setParametersFromString\n");
        return;
    }
    char *encoded = URLUtils::urlEncode(inString);
    setActionParameter(inParameterName, encoded);
    delete [] encoded;
    char *hmacName = autoSprintf("%s_hmac", inParameterName);
    // Signed over the plain text, not the encoded form sent beside it, so the receiver has to
    // decode before checking. A parameter called note gets its HMAC in note_hmac.
    char *hmac = hmac_sha1(mParameterHmacKey, inString);
    setActionParameter(hmacName, hmac);
    delete [] hmac;
    delete [] hmacName;
}

void ServerActionPage::setParametersFromField(const char *inParameterName, TextField *inField) {
    char *text = inField->getText();
    setParametersFromString(inParameterName, text);
    delete [] text;
}

/*
 * Reads the server's greeting field by field, decides whether the version it asks for rules out
 * logging in, and builds the reply. The challenge taken from the greeting is the text that both
 * keyed hashes of the reply cover, so the greeting has to be read first. Nothing is kept between
 * calls.
 */
#include "gameSource/liveWorld/link/loginMessage.h"

#include <limits.h>
#include <string.h>

#include "brassLoom/crypto/hmac_sha1.h"
#include "brassLoom/crypto/sha1.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/liveWorld/link/wireScanner.h"

void parseServerGreeting(const char *inMessage, ServerGreeting *outGreeting) {
    outGreeting->currentPlayers = 0;
    outGreeting->maxPlayers = 0;
    outGreeting->challenge[0] = '\0';
    outGreeting->versionRead = false;
    outGreeting->requiredVersion = 0;

    // The fields are read in wire order and the first that fails ends the reading, so each count
    // is stored only after its own read succeeds.
    WireScanner scan(inMessage);
    int current, max, version;
    if (!scan.literal("SN\n") || !scan.readInt(&current, INT_MIN, INT_MAX)) {
        return;
    }
    outGreeting->currentPlayers = current;
    if (!scan.literal("/") || !scan.readInt(&max, INT_MIN, INT_MAX)) {
        return;
    }
    outGreeting->maxPlayers = max;
    if (!scan.readToken(outGreeting->challenge, (int)sizeof(outGreeting->challenge) - 1)) {
        outGreeting->challenge[0] = '\0';
        return;
    }
    if (scan.readInt(&version, INT_MIN, INT_MAX)) {
        outGreeting->versionRead = true;
        outGreeting->requiredVersion = version;
    }
}

bool isServerVersionRefused(int inRequiredVersion, int inVersionNumber,
                            int inDataVersionNumber) {
    // With our version 350 and data version 340, a required 351 is refused, 345 passes because it
    // is not below the data version, and 339 is refused.
    return inRequiredVersion > inVersionNumber ||
           (inRequiredVersion < inVersionNumber && inRequiredVersion < inDataVersionNumber);
}

char *buildLoginMessage(const LoginDetails &inDetails, char **outPrintedForm) {
    const char *word = inDetails.userReconnect ? "RLOGIN" : "LOGIN";
    const char *email = inDetails.userEmail[0] != '\0' ? inDetails.userEmail : "blank_email";
    // An empty e-mail has length 0 and so takes the padded form too, which fills "blank_email" up
    // to 80 characters.
    bool padded = strlen(inDetails.userEmail) < 81;

    char *twinPart;
    if (inDetails.userTwinCode != NULL) {
        char *twinHash = computeSHA1Digest(inDetails.userTwinCode);
        twinPart = autoSprintf(" %s %d", twinHash, inDetails.userTwinCount);
        delete [] twinHash;
    }
    else {
        twinPart = stringDuplicate("");
    }

    char *passwordHash = hmac_sha1(inDetails.serverPassword, inDetails.challenge);
    char *keyHash = hmac_sha1(inDetails.pureAccountKey, inDetails.challenge);
    const char *format = padded ? "%s %s %-80s %s %s %d%s#" : "%s %s %s %s %s %d%s#";
    char *message = autoSprintf(format, word, inDetails.clientTag, email, passwordHash, keyHash,
                                inDetails.tutorialNumber, twinPart);
    if (outPrintedForm != NULL) {
        *outPrintedForm = autoSprintf(format, word, inDetails.clientTag, email, "(hash)",
                                      "(hash)", inDetails.tutorialNumber, twinPart);
    }
    delete [] passwordHash;
    delete [] keyHash;
    delete [] twinPart;
    return message;
}

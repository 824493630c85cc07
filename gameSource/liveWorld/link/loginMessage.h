#ifndef GAMESOURCE_LIVEWORLD_LINK_LOGINMESSAGE_H
#define GAMESOURCE_LIVEWORLD_LINK_LOGINMESSAGE_H

// The world server's greeting and the client's log-in line.

// The greeting "SN\n" current "/" maximum players "\n" challenge "\n" required version "\n".
struct ServerGreeting {
    int currentPlayers;
    int maxPlayers;
    // Up to 199 characters; empty when the greeting carries none.
    char challenge[200];
    // Set only when the greeting carries a version.
    bool versionRead;
    int requiredVersion;
};

// Reads a greeting. Fields that do not read keep their defaults (counts 0, empty challenge, no
// version); a challenge longer than 199 characters does not read, nor does anything after it.
void parseServerGreeting(const char *inMessage, ServerGreeting *outGreeting);

// True when the client must not log in: the server requires a newer version than ours, or an
// older one than both ours and the content's.
bool isServerVersionRefused(int inRequiredVersion, int inVersionNumber,
                            int inDataVersionNumber);

// What goes into the log-in line. Texts are not kept.
struct LoginDetails {
    bool userReconnect;
    const char *clientTag;
    // May be empty.
    const char *userEmail;
    // The setting "serverPassword" (default "x").
    const char *serverPassword;
    // The account key in its pure form; only its HMAC leaves this unit.
    const char *pureAccountKey;
    const char *challenge;
    int tutorialNumber;
    // NULL when not logging in as a twin.
    const char *userTwinCode;
    int userTwinCount;
};

// The log-in line: "RLOGIN" or "LOGIN", the client tag, the e-mail ("blank_email" for an
// empty one; padded with spaces to 80 characters when shorter than 81), the HMAC-SHA1 of the
// challenge under the password and under the pure key (40 upper-case hexadecimal characters
// each), the tutorial number, for a twin the SHA-1 of the twin code and the twin count, and
// "#". A new text; *outPrintedForm (when given) gets a new copy with both hashes left out,
// for printing.
char *buildLoginMessage(const LoginDetails &inDetails, char **outPrintedForm);

#endif

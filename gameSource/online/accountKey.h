#ifndef GAMESOURCE_ONLINE_ACCOUNTKEY_H
#define GAMESOURCE_ONLINE_ACCOUNTKEY_H

// The player's account key as the web services and the world server use it, and the optional
// account signature that signed requests may carry. The key is a secret: nothing here prints or
// logs it, and every copy made for signing is wiped before it is freed. Main thread only.

// The key itself is the application state's accountKey (set with setAccountKey): as the player
// typed it or as it was read from the settings, letters in any case, dashes allowed; NULL for
// none.

// A new string: the key upper-cased with every "-" removed; "" when no key is set. The caller
// wipes it (sodium_memzero) before delete [].
char *getPureAccountKey();

// The sequence number and version that go into the account signature (both 0 at start).
int getServerSequenceNumber();
int getAccountHmacVersionNumber();

// A new string "&sequence_number=%d&account_hmac=%s": the current sequence number and the
// HMAC-SHA1 (40 upper-case hex characters) under the pure key of the sequence number followed
// directly by the version ("%d%d"). The sequence number then goes up by one.
char *getAccountHmac();

// Takes ownership of inString (NULL gives NULL) and returns a new string. Where the string holds
// "&sequence_number=" followed later by "&account_hmac=", the text from the first
// "&sequence_number=" to the end of the hex digits (0-9, A-F) after "&account_hmac=" is replaced
// by a fresh getAccountHmac(); any other string comes back as an unchanged copy.
char *replaceAccountHmac(char *inString);

// A new string: the HMAC-SHA1 of the text under the pure key, as 40 upper-case hex characters.
// The copy of the key used is wiped.
char *hmacUnderPureAccountKey(const char *inText);

#endif

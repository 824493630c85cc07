#ifndef GAMESOURCE_ONLINE_ACCOUNTKEYSTORE_H
#define GAMESOURCE_ONLINE_ACCOUNTKEYSTORE_H

// The account key in the setting "accountKey", kept only in the form protected for the current
// user (brassLoom/crypto/userSecret, folder "tandrel"). The key is never printed or logged.
// Main thread only.

// The stored key as a new string (the caller wipes it with sodium_memzero before delete []), or
// NULL when there is none. The setting is read as its first word: a protected value that does
// not open for this user counts as no key; a plain value, as an earlier installation wrote it,
// is taken as it stands (the next store replaces it).
char *readStoredAccountKey();

// Stores the key in protected form. NULL or "" writes the empty text (clearing the account).
// When the key cannot be protected the empty text is written too, and a line says that the key
// was not kept.
void storeAccountKey(const char *inKey);

#endif

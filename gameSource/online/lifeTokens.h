#ifndef GAMESOURCE_ONLINE_LIFETOKENS_H
#define GAMESOURCE_ONLINE_LIFETOKENS_H

// The player's life tokens as the life-token service tells them: how many the player holds,
// how long one takes to come back, the cap, and the time to the next one; and the one-line
// notice about them on the account and rebirth pages. Queries go through the shell's web
// handles and are taken no sooner than a second after they start (game clock); the getters
// step the pending query. Settings: "useLifeTokenServer" (1) and "lifeTokenServerURL"; the
// e-mail is the application state's. Main thread only.

#include "brassLoom/math/doublePair.h"

// Marks every value unset. initLifeTokens is called after loading; freeLifeTokens clears a
// pending query at shut-down.
void initLifeTokens();
void freeLifeTokens();

// Starts a query unless one is pending, the service is switched off or there is no e-mail;
// every value is unset until it is answered.
void triggerLifeTokenUpdate();

// The tokens held now, -1 while unknown.
int getNumLifeTokens();

// A new string: the "tokenMessage" notice with the counts and their words.
char *getLifeTokenString();

// The time until the next token; 0:00:00 while unknown or overdue. More than a second overdue
// starts a new query.
void getLifeTokenTime(int *outHours, int *outMinutes, int *outSeconds);

// The notice centred at the position (the waiting time when no token is left); nothing while
// the count is unknown.
void drawTokenMessage(doublePair inPosition);

// Reads an answer "tokens\nseconds per token\ncap\nseconds left\nOK" into outValues in that
// order, as far as it reads: a number that is missing, negative or beyond an int ends the
// reading. Returns how many were read (0 to 4).
int parseLifeTokenAnswer(const char *inAnswer, int outValues[4]);

#endif

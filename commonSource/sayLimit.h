#ifndef TANDREL_COMMONSOURCE_SAYLIMIT_H
#define TANDREL_COMMONSOURCE_SAYLIMIT_H

// The longest sentence, in characters, a person may say at inAge years; the server and the
// client's chat line use the same limit. Babies say a letter or two (age + 1 up to 8), children
// learn quickly from 9 to 15 (11, 15, 23, 37, 51, 59, 63), adults gain one character every two
// years from 66 at 16. The age is taken rounded down; NaN counts as 0 and ages are capped at
// one million years on both sides, so no value overflows.
int getSayLimit(double inAge);

#endif

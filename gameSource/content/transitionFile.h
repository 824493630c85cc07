#ifndef TANDREL_GAMESOURCE_TRANSITIONFILE_H
#define TANDREL_GAMESOURCE_TRANSITIONFILE_H

#include "gameSource/content/transitionBank.h"

// The text form of one rule: its file name, which holds the key, and its one-line body.

// Reads the key from a file name such as "12_-1_LA_LT.txt": "_LA" anywhere sets the actor's
// last-use flag, "_LT" or the older "_L." the target's. Returns false (and leaves the outputs
// unset) when the name is not a ".txt" name or holds no readable target. A key outside the
// ids the object bank holds (0 to objectIDLimit - 1, and -1 or -2 as actor, -1 as target) is
// refused with a printed line and false.
char readTransFileName(const char *inFileName, int *outActor, int *outTarget,
                       char *outLastUseActor, char *outLastUseTarget);

// Sets the body values of the record from the text: reading stops at the first value that does
// not parse and the rest keep their defaults (0, desiredMoveDist 1). Flags are set only by the
// value 1. A negative autoDecaySeconds counts epochs (epochAutoDecay is its absolute value).
// Chances become 1 and the no-change results -1. Returns false, with a printed line, when a
// result id lies outside 0 to objectIDLimit - 1 and is not -1 or -2 (the record is then not to
// be used).
char readTransFileBody(const char *inText, TransRecord *ioRecord);

// A whole record from a file's name and text; false when the name gives no key or the key or
// a result is refused.
char readTransFile(const char *inFileName, const char *inText, TransRecord *outRecord);

// The file name of a key, "%d_%d%s.txt" with "", "_LA", "_LT" or "_LA_LT"; the old form uses
// "_L" where the new one uses "_LT". New strings, freed by the caller with delete [].
char *getTransFileName(int inActor, int inTarget, char inLastUseActor, char inLastUseTarget);
char *getOldTransFileName(int inActor, int inTarget, char inLastUseActor, char inLastUseTarget);

// The body line of the record (no line end); a new string freed by the caller.
char *makeTransFileBody(const TransRecord *inRecord);

#endif

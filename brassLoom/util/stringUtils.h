#ifndef BRASSLOOM_UTIL_STRINGUTILS_H
#define BRASSLOOM_UTIL_STRINGUTILS_H

#include <stdarg.h>

#include "brassLoom/util/SimpleVector.h"

// String functions of the framework. Strings are NUL-terminated byte strings. Every function
// that returns a string or an array returns a new allocation made with array new, which the
// caller frees with delete [] (except stringLocateIgnoreCase and tokenizeStringInPlace, which
// point into the caller's own memory). All functions are re-entrant.

// An exact copy.
char *stringDuplicate(const char *inString);

// Copies with A-Z (or a-z) changed in case; every other byte is unchanged.
char *stringToLowerCase(const char *inString);
char *stringToUpperCase(const char *inString);

// Pointer into inHaystack at the first occurrence of inNeedle, ignoring the case of A-Z, or
// NULL. Nothing to free.
char *stringLocateIgnoreCase(const char *inHaystack, const char *inNeedle);

// Byte comparison ignoring the case of A-Z: negative, 0 or positive.
int stringCompareIgnoreCase(const char *inStringA, const char *inStringB);

// True when inString begins with inPrefix; an empty prefix always matches.
bool stringStartsWith(const char *inString, const char *inPrefix);

// The pieces between non-overlapping occurrences of inSeparator (which must not be empty),
// empty pieces kept; always at least one piece. *outNumParts gets the count. The caller frees
// every piece and the array.
char **split(const char *inString, const char *inSeparator, int *outNumParts);

// The parts in order with inGlue between each two. inNumParts 0 gives "".
char *join(const char **inStrings, int inNumParts, const char *inGlue);
char *join(char **inStrings, int inNumParts, const char *inGlue);

// A followed by B.
char *concatonate(const char *inStringA, const char *inStringB);

// The haystack with the first occurrence of inTarget (not empty) at or after byte inSkipChars
// replaced by inSubstitute. *outFound tells whether one was found (if not, the result is a
// copy). When outAfterReplacementIndex is not NULL it gets the index just after the inserted
// substitute.
char *replaceOnce(const char *inHaystack, const char *inTarget, const char *inSubstitute,
                  char *outFound, int inSkipChars = 0,
                  int *outAfterReplacementIndex = NULL);

// Replaces every occurrence; text brought in by a substitute is never searched again.
// *outFound tells whether at least one replacement happened.
char *replaceAll(const char *inHaystack, const char *inTarget, const char *inSubstitute,
                 char *outFound);

// replaceAll of target i by substitute i, in order, each pass on the previous result. The
// substitute list must be at least as long as the target list.
char *replaceTargetListWithSubstituteList(const char *inHaystack,
                                          SimpleVector<char *> *inTargetVector,
                                          SimpleVector<char *> *inSubstituteVector);
char *replaceTargetListWithSubstituteList(const char *inHaystack,
                                          SimpleVector<const char *> *inTargetVector,
                                          SimpleVector<const char *> *inSubstituteVector);

// Tokens are the maximal runs of bytes 0x21 to 0x7F; every other byte (space, control bytes,
// bytes of 0x80 and above) separates them. Returns a new vector (plain new) of new strings;
// the caller frees every token and the vector.
SimpleVector<char *> *tokenizeString(const char *inString);

// The same tokens cut in place: a NUL is written after each token and the vector points into
// inString. The caller frees only the vector.
SimpleVector<char *> *tokenizeStringInPlace(char *inString);

// A copy without leading and trailing spaces, newlines, carriage returns and tabs.
char *trimWhitespace(const char *inString);

// printf-style formatting into a new string of exactly the right length. A format the C
// library cannot format gives "" and a printed line.
char *autoSprintf(const char *inFormatString, ...)
    __attribute__((format(printf, 1, 2)));
char *vautoSprintf(const char *inFormatString, va_list inArgList)
    __attribute__((format(printf, 1, 0)));

// Reads a decimal integer at *inOutStringPointer as strtol with base 10 does. When digits were
// read, the pointer moves past them and one more character (the separator) and *outSuccess
// (when not NULL) is true; otherwise the pointer stays, the result is 0 and *outSuccess is
// false. The pointer may end one past the terminating NUL: do not scan again after the last
// number of a string.
int scanIntAndSkip(char **inOutStringPointer, char *outSuccess);

#endif

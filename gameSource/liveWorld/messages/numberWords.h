#ifndef TANDREL_GAMESOURCE_LIVEWORLD_MESSAGES_NUMBERWORDS_H
#define TANDREL_GAMESOURCE_LIVEWORLD_MESSAGES_NUMBERWORDS_H

// Whole numbers spelled in the player's language out of translation keys: "zero" to "twenty",
// the tens "twenty" to "ninety", and "and", "hundred", "thousand", "million", "billion". The
// words are joined with no spacing of their own beyond what is stated, so a space a language
// wants before "and" belongs to that key's text. No state; main thread only (translations).

// A new text (delete []) for 0 to 999: hundreds, tens and ones ("three hundred and forty-two"),
// then a space and inUnits when inUnits is not empty, then inPadding. Larger counts of
// hundreds are spelled recursively.
char *getSmallNumberString(int inNumber, const char *inUnits, const char *inPadding);

// A new text (delete []) for the number rounded half up to inSigFigs significant figures
// (at least 1), in billions, millions, thousands and the rest; 1100 to 9999 with a hundreds
// digit read as hundreds ("fifteen hundred"). Rounding is done in 64 bits, so 4,294,967,295
// rounds up past the 32-bit range without wrapping.
char *getSpokenNumber(unsigned int inNumber, int inSigFigs);

#endif

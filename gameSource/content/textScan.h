#ifndef TANDREL_GAMESOURCE_TEXTSCAN_H
#define TANDREL_GAMESOURCE_TEXTSCAN_H

// The sscanf of the content readers, without its cost on well-formed lines: the same result
// and the same values stored as sscanf (inText, inFormat, ...) for the directives the readers
// use: ordinary characters, white space, %d, %f, %lf, %c and %Ns with a width. Lines of the
// common shapes (a number of at most nine digits, a decimal number without exponent) are read
// directly; anything else (longer numbers, exponents, infinities, hexadecimal, other
// directives) is handed to vsscanf whole, so that every odd input keeps sscanf's answer.
int scanText(const char *inText, const char *inFormat, ...)
    __attribute__((format(scanf, 2, 3)));

#endif

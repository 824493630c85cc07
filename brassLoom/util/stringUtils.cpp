/*
 * Provides helpers for searching, splitting, joining, replacing and formatting C strings. Results
 * are generally new arrays that the caller releases with delete []; the exceptions are
 * stringLocateIgnoreCase and tokenizeStringInPlace, whose pointers lead into the caller's own
 * string. Most copies are made by copyRange. The replacement functions repeat replaceOnce, both
 * tokenizers share cutTokens, and autoSprintf is a front for vautoSprintf.
 */
#include "brassLoom/util/stringUtils.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

// ASCII only, whatever locale the process has set.
char lowerByte(char inC) {
    return ( inC >= 'A' && inC <= 'Z' ) ? (char)( inC - 'A' + 'a' ) : inC;
    }

char upperByte(char inC) {
    return ( inC >= 'a' && inC <= 'z' ) ? (char)( inC - 'a' + 'A' ) : inC;
    }

// The source needs no terminator at inLength, so this can copy from the middle of a string. A
// length of 0 gives a new empty string.
char *copyRange(const char *inStart, int inLength) {
    char *result = new char[inLength + 1];
    memcpy( result, inStart, (size_t)inLength );
    result[inLength] = '\0';
    return result;
    }

bool isTrimmedByte(char inC) {
    return inC == ' ' || inC == '\n' || inC == '\r' || inC == '\t';
    }

// Token bytes are 0x21 to 0x7F: read as signed, everything at or below 0x20 and every byte of
// 0x80 or more is at most 0x20.
bool isTokenByte(char inC) {
    return (signed char)inC > 0x20;
    }

// Cuts inString in place, pushing a pointer to each token.
void cutTokens(char *inString, int inLength, SimpleVector<char *> *outTokens,
               bool inCopyTokens) {
    int start = 0;
    // The loop runs one step past the last byte so that a token ending the string is pushed too.
    // For "ab  c", i = 2 pushes "ab", i = 3 finds nothing since start is also 3, and i = 5 pushes
    // "c".
    for( int i = 0; i <= inLength; i++ ) {
        if( i < inLength && isTokenByte( inString[i] ) ) {
            continue;
            }
        if( i < inLength ) {
            inString[i] = '\0';
            }
        if( i > start ) {
            char *token = inString + start;
            outTokens->push_back( inCopyTokens ? copyRange( token, i - start ) : token );
            }
        start = i + 1;
        }
    }

SimpleVector<char *> *tokenize(char *inString, bool inCopyTokens) {
    int length = (int)strlen( inString );
    int estimate = length / 5;
    if( estimate < 2 ) {
        estimate = 2;
        }
    SimpleVector<char *> *tokens = new SimpleVector<char *>( estimate );
    // An empty string gives an empty vector, not NULL.
    if( length > 0 ) {
        cutTokens( inString, length, tokens, inCopyTokens );
        }
    return tokens;
    }

// Pairs are applied one after another, so a later target also matches text put in by an earlier
// one: targets "a", "b" with substitutes "b", "c" turn "a" into "c". Each target needs a
// substitute at the same index.
template <class S>
char *replaceEachInTurn(const char *inHaystack, SimpleVector<S> *inTargetVector,
                        SimpleVector<S> *inSubstituteVector) {
    // Starting from a copy lets the loop delete each intermediate string, and gives the caller a
    // new string even when there are no targets.
    char *result = stringDuplicate( inHaystack );
    for( int i = 0; i < inTargetVector->size(); i++ ) {
        char found;
        char *next = replaceAll( result,
                                 inTargetVector->getElementDirect( i ),
                                 inSubstituteVector->getElementDirect( i ),
                                 &found );
        delete [] result;
        result = next;
        }
    return result;
    }

// A formatting that still does not fit after this many tries is given up: the arguments
// changed between tries, which only a broken caller can cause.
const int maxFormatAttempts = 4;

const int firstFormatBufferSize = 50;

}


char *stringDuplicate(const char *inString) {
    return copyRange( inString, (int)strlen( inString ) );
    }


char *stringToLowerCase(const char *inString) {
    char *result = stringDuplicate( inString );
    for( char *c = result; *c != '\0'; c++ ) {
        *c = lowerByte( *c );
        }
    return result;
    }


char *stringToUpperCase(const char *inString) {
    char *result = stringDuplicate( inString );
    for( char *c = result; *c != '\0'; c++ ) {
        *c = upperByte( *c );
        }
    return result;
    }


char *stringLocateIgnoreCase(const char *inHaystack, const char *inNeedle) {
    char *lowerHaystack = stringToLowerCase( inHaystack );
    char *lowerNeedle = stringToLowerCase( inNeedle );

    char *found = strstr( lowerHaystack, lowerNeedle );
    char *result = NULL;
    if( found != NULL ) {
        // Lowering maps one byte to one byte, so an offset in the lowered copy is also right in
        // the original: "WORLD" in "Hello World" is found at 6 in both. This must be worked out
        // before the copies are deleted.
        result = const_cast<char *>( inHaystack ) + ( found - lowerHaystack );
        }

    delete [] lowerHaystack;
    delete [] lowerNeedle;
    return result;
    }


int stringCompareIgnoreCase(const char *inStringA, const char *inStringB) {
    char *a = stringToLowerCase( inStringA );
    char *b = stringToLowerCase( inStringB );
    // Order follows the lowered bytes, so "Z" sorts after "_" here, although plain strcmp puts it
    // before.
    int result = strcmp( a, b );
    delete [] a;
    delete [] b;
    return result;
    }


bool stringStartsWith(const char *inString, const char *inPrefix) {
    size_t prefixLength = strlen( inPrefix );
    if( prefixLength > strlen( inString ) ) {
        return false;
        }
    // An empty prefix compares zero characters and so matches every string.
    return strncmp( inString, inPrefix, prefixLength ) == 0;
    }


// Empty parts are kept, so there is one part more than there are separators: ",a," split at ","
// gives "", "a" and "". The separator must not be empty, because start would then never move
// forward.
char **split(const char *inString, const char *inSeparator, int *outNumParts) {
    SimpleVector<char *> parts;
    size_t separatorLength = strlen( inSeparator );

    const char *start = inString;
    const char *found = strstr( start, inSeparator );
    while( found != NULL ) {
        parts.push_back( copyRange( start, (int)( found - start ) ) );
        start = found + separatorLength;
        found = strstr( start, inSeparator );
        }
    // The rest after the last separator is a part even when empty, so an empty string gives one
    // empty part.
    parts.push_back( stringDuplicate( start ) );

    *outNumParts = parts.size();
    return parts.getElementArray();
    }


char *join(const char **inStrings, int inNumParts, const char *inGlue) {
    size_t glueLength = strlen( inGlue );
    // The first pass measures and the second copies, so one allocation is enough. "a" and "bc"
    // joined with ", " need 3 + 2 characters and a terminator, 6 bytes.
    size_t total = 0;
    for( int i = 0; i < inNumParts; i++ ) {
        total += strlen( inStrings[i] );
        }
    // With no parts, inNumParts - 1 would be -1 and become a huge size_t; the check keeps the
    // total at 0 and the result is "".
    if( inNumParts > 1 ) {
        total += glueLength * (size_t)( inNumParts - 1 );
        }

    char *result = new char[total + 1];
    char *end = result;
    for( int i = 0; i < inNumParts; i++ ) {
        if( i > 0 ) {
            memcpy( end, inGlue, glueLength );
            end += glueLength;
            }
        size_t partLength = strlen( inStrings[i] );
        memcpy( end, inStrings[i], partLength );
        end += partLength;
        }
    *end = '\0';
    return result;
    }


char *join(char **inStrings, int inNumParts, const char *inGlue) {
    // C++ does not convert char ** to const char ** by itself, and the cast also selects the
    // overload above.
    return join( const_cast<const char **>( inStrings ), inNumParts, inGlue );
    }


char *concatonate(const char *inStringA, const char *inStringB) {
    const char *parts[2] = { inStringA, inStringB };
    return join( parts, 2, "" );
    }


// Replaces the first match at or after inSkipChars, which must lie between 0 and the length of
// inHaystack. Without a match the result is still a new copy, and outAfterReplacementIndex is left
// untouched.
char *replaceOnce(const char *inHaystack, const char *inTarget, const char *inSubstitute,
                  char *outFound, int inSkipChars, int *outAfterReplacementIndex) {
    const char *found = strstr( inHaystack + inSkipChars, inTarget );
    if( found == NULL ) {
        *outFound = false;
        return stringDuplicate( inHaystack );
        }
    *outFound = true;

    int before = (int)( found - inHaystack );
    int haystackLength = (int)strlen( inHaystack );
    int targetLength = (int)strlen( inTarget );
    int substituteLength = (int)strlen( inSubstitute );

    // Replacing "-" by "::" in "a-b" gives 3 - 1 + 2 = 4 characters, and the index after the
    // replacement is 1 + 2 = 3.
    int resultLength = haystackLength - targetLength + substituteLength;
    char *result = new char[resultLength + 1];
    memcpy( result, inHaystack, (size_t)before );
    memcpy( result + before, inSubstitute, (size_t)substituteLength );
    // strcpy brings the terminator along with the tail, which fills the last byte of the array.
    strcpy( result + before + substituteLength, found + targetLength );

    if( outAfterReplacementIndex != NULL ) {
        *outAfterReplacementIndex = before + substituteLength;
        }
    return result;
    }


// inTarget must not be empty, since an empty target matches at every position and the loop would
// not end.
char *replaceAll(const char *inHaystack, const char *inTarget, const char *inSubstitute,
                 char *outFound) {
    *outFound = false;

    char *result = stringDuplicate( inHaystack );
    int skip = 0;
    char found = true;
    while( found ) {
        // skip goes in by value and comes back as the index just after the substitute, so inserted
        // text is not searched again. Replacing "a" by "aa" in "aba" gives "aaba" with skip 2,
        // then "aabaa" with skip 5, and the next search ends the loop.
        char *next = replaceOnce( result, inTarget, inSubstitute, &found, skip, &skip );
        delete [] result;
        result = next;
        if( found ) {
            *outFound = true;
            }
        }
    return result;
    }


char *replaceTargetListWithSubstituteList(const char *inHaystack,
                                          SimpleVector<char *> *inTargetVector,
                                          SimpleVector<char *> *inSubstituteVector) {
    return replaceEachInTurn( inHaystack, inTargetVector, inSubstituteVector );
    }


char *replaceTargetListWithSubstituteList(const char *inHaystack,
                                          SimpleVector<const char *> *inTargetVector,
                                          SimpleVector<const char *> *inSubstituteVector) {
    return replaceEachInTurn( inHaystack, inTargetVector, inSubstituteVector );
    }


SimpleVector<char *> *tokenizeString(const char *inString) {
    char *working = stringDuplicate( inString );
    // The tokens are copies, so they outlive the working string deleted below. The caller deletes
    // each token as well as the vector.
    SimpleVector<char *> *tokens = tokenize( working, true );
    delete [] working;
    return tokens;
    }


SimpleVector<char *> *tokenizeStringInPlace(char *inString) {
    // The tokens point into inString, which must be writable and must outlive them; they are not
    // to be deleted one by one.
    return tokenize( inString, false );
    }


char *trimWhitespace(const char *inString) {
    const char *start = inString;
    // Only space, newline, carriage return and tab count. A string made up of these alone leaves
    // start at the terminator, and the result is "".
    while( *start != '\0' && isTrimmedByte( *start ) ) {
        start++;
        }

    int length = (int)strlen( start );
    while( length > 0 && isTrimmedByte( start[length - 1] ) ) {
        length--;
        }
    return copyRange( start, length );
    }


char *autoSprintf(const char *inFormatString, ...) {
    va_list args;
    va_start( args, inFormatString );
    char *result = vautoSprintf( inFormatString, args );
    va_end( args );
    return result;
    }


// Each attempt formats from its own copy of the argument list (a va_list may be walked only
// once). The C library returns the length the whole output needs, so the second attempt
// normally fits exactly.
namespace {

// The formatted length, or -1 when the library cannot format.
int formatInto(char *outBuffer, int inBufferSize, const char *inFormatString,
               va_list inArgList) {
    va_list args;
    va_copy( args, inArgList );
    int needed = vsnprintf( outBuffer, (size_t)inBufferSize, inFormatString, args );
    va_end( args );
    return needed;
    }

}


char *vautoSprintf(const char *inFormatString, va_list inArgList) {
    char firstBuffer[firstFormatBufferSize];
    int needed = formatInto( firstBuffer, firstFormatBufferSize, inFormatString, inArgList );
    // vsnprintf's length leaves out the terminator, so 49 characters still fit the 50-byte buffer,
    // while 50 go on to the loop with a 51-byte one.
    if( needed >= 0 && needed < firstFormatBufferSize ) {
        return copyRange( firstBuffer, needed );
        }

    // The stack buffer was the first attempt, so at most three more follow. A negative length
    // skips or ends the loop.
    for( int attempt = 1; needed >= 0 && attempt < maxFormatAttempts; attempt++ ) {
        int bufferSize = needed + 1;
        char *buffer = new char[bufferSize];
        needed = formatInto( buffer, bufferSize, inFormatString, inArgList );
        if( needed >= 0 && needed < bufferSize ) {
            // An exact fit is handed over as it is. A shorter output is copied, so the returned
            // array is never larger than its text and terminator.
            if( needed + 1 == bufferSize ) {
                return buffer;
                }
            char *result = copyRange( buffer, needed );
            delete [] buffer;
            return result;
            }
        delete [] buffer;
        }

    printf( "autoSprintf could not format \"%s\"\n", inFormatString );
    // The failure result is also a new array, so callers can delete [] it like any other.
    return stringDuplicate( "" );
    }


int scanIntAndSkip(char **inOutStringPointer, char *outSuccess) {
    char *start = *inOutStringPointer;
    char *end = start;
    long value = strtol( start, &end, 10 );

    // strtol leaves end at start when it finds no number. The caller's pointer then stays where it
    // was, and only outSuccess tells this 0 from a real one. On success one more character is
    // skipped: "12#7" returns 12 and leaves the pointer at "7".
    if( end == start ) {
        if( outSuccess != NULL ) {
            *outSuccess = false;
            }
        return 0;
        }

    *inOutStringPointer = end + 1;
    if( outSuccess != NULL ) {
        *outSuccess = true;
        }
    return (int)value;
    }

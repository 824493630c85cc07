#ifndef TANDREL_BRASSLOOM_FORMATS_ENCODINGUTILS_H
#define TANDREL_BRASSLOOM_FORMATS_ENCODINGUTILS_H

// Hexadecimal and base64 text of byte buffers. Every result is a new allocation that the caller
// frees with delete [].

// The nibble's upper-case character; '0' for a value outside 0 to 15.
char fourBitIntToHex(int inInt);

// The value of a hexadecimal digit in either case; -1 for any other character.
int hexToFourBitInt(char inHex);

// 2 x inDataLength upper-case characters, high nibble first.
char *hexEncode(const unsigned char *inData, int inDataLength);

// strlen / 2 bytes, or NULL when the length is odd or a character is not a hexadecimal digit.
unsigned char *hexDecode(const char *inHexString);

// Standard base64 with "=" padding. With inBreakLines, CR LF follows every 76 characters that
// full groups of input complete.
char *base64Encode(const unsigned char *inData, int inDataLength, char inBreakLines);

// The bytes of a base64 text; *outDataLength gets their count. Characters outside the alphabet
// (blanks, line breaks, padding) are skipped, so decoding never fails.
unsigned char *base64Decode(const char *inBase64String, int *outDataLength);

#endif

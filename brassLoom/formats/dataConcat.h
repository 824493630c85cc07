#ifndef TANDREL_BRASSLOOM_FORMATS_DATACONCAT_H
#define TANDREL_BRASSLOOM_FORMATS_DATACONCAT_H

// A new buffer holding A then B (delete [] by the caller).
unsigned char *dataConcat(const unsigned char *inA, int inALength, const unsigned char *inB,
                          int inBLength);

#endif

// The content readers' scanner against sscanf itself: for every format the readers use, the
// same count and the same bytes stored, on any text.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "fuzz/fuzzSupport.h"
#include "gameSource/content/textScan.h"

namespace {

// Sixteen bytes, so that word holds the 15 characters of %15s and the ending NUL.
union Out {
    int i;
    float f;
    double d;
    char c;
    char word[16];
};

// Compares all three slots whole, not just the converted fields, so a store that is too wide or
// lands in the wrong slot also traps.
void expectSame(int inWant, int inGot, const Out *inExpected, const Out *inActual) {
    if (inWant != inGot || memcmp(inExpected, inActual, 3 * sizeof(Out)) != 0) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *inData, size_t inSize) {
    if (inSize < 1) {
        return 0;
    }
    fuzzSupport::InputText input(inData + 1, inSize - 1, 4096);
    if (input.text() == NULL) {
        return 0;
    }
    const char *text = input.text();
    Out e[3], a[3];
    // Both sides start from the same fill, so bytes that neither scanner stores compare equal.
    // With "%d_%d" and the text "12_x", both must return 1 and leave the second slot at 0x5A.
    memset(e, 0x5A, sizeof(e));
    memset(a, 0x5A, sizeof(a));
    int want, got;
    // The first byte picks the format and is not part of the text: 15 % 8 is 7, the colour format.
    // For an empty text sscanf returns EOF, not 0, and the counts must agree there too.
    switch (inData[0] % 8) {
        case 0:
            want = sscanf(text, "%d_%d", &e[0].i, &e[1].i);
            got = scanText(text, "%d_%d", &a[0].i, &a[1].i);
            break;
        case 1:
            // A space in the format also matches no space at all, so "1-2" gives 1 and -2.
            want = sscanf(text, "%d %d %f", &e[0].i, &e[1].i, &e[2].f);
            got = scanText(text, "%d %d %f", &a[0].i, &a[1].i, &a[2].f);
            break;
        case 2:
            want = sscanf(text, "pos=%lf,%lf", &e[0].d, &e[1].d);
            got = scanText(text, "pos=%lf,%lf", &a[0].d, &a[1].d);
            break;
        case 3:
            want = sscanf(text, "numSlots=%d#timeStretch=%f", &e[0].i, &e[1].f);
            got = scanText(text, "numSlots=%d#timeStretch=%f", &a[0].i, &a[1].f);
            break;
        case 4:
            want = sscanf(text, "mapChance=%f#biomes_%15s", &e[0].f, e[1].word);
            got = scanText(text, "mapChance=%f#biomes_%15s", &a[0].f, a[1].word);
            break;
        case 5:
            // %c skips no white space and stores no NUL, so "clothing= " stores the space.
            want = sscanf(text, "clothing=%c", &e[0].c);
            got = scanText(text, "clothing=%c", &a[0].c);
            break;
        case 6:
            want = sscanf(text, "%d:%lf", &e[0].i, &e[1].d);
            got = scanText(text, "%d:%lf", &a[0].i, &a[1].d);
            break;
        default:
            want = sscanf(text, "color=%f,%f,%f", &e[0].f, &e[1].f, &e[2].f);
            got = scanText(text, "color=%f,%f,%f", &a[0].f, &a[1].f, &a[2].f);
            break;
    }
    expectSame(want, got, e, a);
    return 0;
}

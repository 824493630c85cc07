/*
 * Blurs a channel in place with a 3 x 3 mean, reading from a copy so that values already replaced
 * never feed their neighbours.
 */
#include "brassLoom/graphics/filters/FastBlurFilter.h"

#include <stddef.h>
#include <string.h>


void FastBlurFilter::apply(double *inChannel, int inWidth, int inHeight) {
    // Below three pixels either way there is no interior; in a 3 x 3 image just the centre is
    // replaced.
    if (inWidth < 3 || inHeight < 3) {
        return;
    }
    size_t wide = (size_t)inWidth;
    size_t numPixels = wide * (size_t)inHeight;
    double *source = new double[numPixels];
    memcpy(source, inChannel, sizeof(double) * numPixels);

    for (int y = 1; y < inHeight - 1; y++) {
        for (int x = 1; x < inWidth - 1; x++) {
            double sum = 0;
            for (int dy = -1; dy <= 1; dy++) {
                const double *row = &source[(size_t)(y + dy) * wide + (size_t)x];
                sum += row[-1] + row[0] + row[1];
            }
            inChannel[(size_t)y * wide + (size_t)x] = sum * 0.1111111111111111;
        }
    }
    delete [] source;
}

#include "brassLoom/graphics/filters/BoxBlurFilter.h"

#include <stddef.h>


BoxBlurFilter::BoxBlurFilter(int inRadius)
    : mRadius(inRadius) {
}


void BoxBlurFilter::apply(double *inChannel, int inWidth, int inHeight) {
    if (inWidth <= 0 || inHeight <= 0) {
        return;
    }
    size_t wide = (size_t)inWidth;

    // Summed-area table: entry (x, y) sums every value at or above row y and at or left of
    // column x, so any box sum takes four look-ups whatever the radius.
    double *table = new double[wide * (size_t)inHeight];
    for (int y = 0; y < inHeight; y++) {
        double rowSum = 0;
        for (int x = 0; x < inWidth; x++) {
            size_t i = (size_t)y * wide + (size_t)x;
            rowSum += inChannel[i];
            table[i] = y > 0 ? table[i - wide] + rowSum : rowSum;
        }
    }

    for (int y = 0; y < inHeight; y++) {
        int ys = y - mRadius - 1;
        int ye = y + mRadius < inHeight - 1 ? y + mRadius : inHeight - 1;
        int boxHigh = ys < 0 ? ye + 1 : ye - ys;

        for (int x = 0; x < inWidth; x++) {
            int xs = x - mRadius - 1;
            int xe = x + mRadius < inWidth - 1 ? x + mRadius : inWidth - 1;
            int boxWide = xs < 0 ? xe + 1 : xe - xs;

            double sum = table[(size_t)ye * wide + (size_t)xe];
            if (ys >= 0) {
                sum -= table[(size_t)ys * wide + (size_t)xe];
            }
            if (xs >= 0) {
                sum -= table[(size_t)ye * wide + (size_t)xs];
            }
            if (ys >= 0 && xs >= 0) {
                sum += table[(size_t)ys * wide + (size_t)xs];
            }
            inChannel[(size_t)y * wide + (size_t)x] = sum * (1.0 / (boxWide * boxHigh));
        }
    }
    delete [] table;
}

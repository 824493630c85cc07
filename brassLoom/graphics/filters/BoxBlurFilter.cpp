#include "brassLoom/graphics/filters/BoxBlurFilter.h"

#include <stddef.h>


BoxBlurFilter::BoxBlurFilter(int inRadius)
    : mRadius(inRadius), mTable(NULL), mTableSize(0) {
}


BoxBlurFilter::~BoxBlurFilter() {
    delete [] mTable;
}


void BoxBlurFilter::apply(double *inChannel, int inWidth, int inHeight) {
    if (inWidth <= 0 || inHeight <= 0) {
        return;
    }
    size_t wide = (size_t)inWidth;

    // Summed-area table: entry (x, y) sums every value at or above row y and at or left of
    // column x, so any box sum takes four look-ups whatever the radius.
    if (mTableSize != wide * (size_t)inHeight) {
        delete [] mTable;
        mTableSize = wide * (size_t)inHeight;
        mTable = new double[mTableSize];
    }
    double *table = mTable;
    // First the running sum along each row, four rows side by side so that their additions
    // overlap; then each row adds the finished row above it. The sums are the same additions in
    // the same order as one pass would make.
    int y = 0;
    for (; y + 4 <= inHeight; y += 4) {
        double *rows[4];
        double sums[4] = { 0, 0, 0, 0 };
        for (int k = 0; k < 4; k++) {
            rows[k] = inChannel + (size_t)(y + k) * wide;
        }
        double *out = table + (size_t)y * wide;
        for (size_t x = 0; x < wide; x++) {
            for (int k = 0; k < 4; k++) {
                sums[k] += rows[k][x];
                out[(size_t)k * wide + x] = sums[k];
            }
        }
    }
    for (; y < inHeight; y++) {
        double rowSum = 0;
        for (size_t x = 0; x < wide; x++) {
            rowSum += inChannel[(size_t)y * wide + x];
            table[(size_t)y * wide + x] = rowSum;
        }
    }
    for (y = 1; y < inHeight; y++) {
        double *row = table + (size_t)y * wide;
        const double *above = row - wide;
        for (size_t x = 0; x < wide; x++) {
            row[x] = above[x] + row[x];
        }
    }

    // Inside the image every box holds the same count: its reciprocal is worked out once per
    // count rather than once per pixel (the same value, so the same result).
    int lastCount = 0;
    double lastReciprocal = 0;
    for (y = 0; y < inHeight; y++) {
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
            int count = boxWide * boxHigh;
            if (count != lastCount) {
                lastCount = count;
                lastReciprocal = 1.0 / count;
            }
            inChannel[(size_t)y * wide + (size_t)x] = sum * lastReciprocal;
        }
    }
}

/*
 * Clamps the age so that the cast to int is defined, then picks a linear, logistic or half-rate
 * formula by whole years.
 */
#include "commonSource/sayLimit.h"

#include <math.h>

int getSayLimit(double inAge) {
    const double maxAge = 1000000;
    if (isnan(inAge)) {
        inAge = 0;
    }
    if (inAge > maxAge) {
        inAge = maxAge;
    }
    if (inAge < -maxAge) {
        inAge = -maxAge;
    }
    int a = (int)floor(inAge);

    if (a > 15) {
        return 66 + (a - 16) / 2;
    }
    if (a >= 9) {
        // At 12, f and s are both 0.5, so 28 + 9 gives 37.
        double f = (a - 8) / 8.0;
        double s = 1 / (1 + pow(2, -12 * (f - 0.5)));
        return (int)floor(57 * s) + 9;
    }
    return a + 1;
}

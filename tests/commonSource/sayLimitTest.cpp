/*
 * Checks getSayLimit against a table of ages, fractional and negative ones included, and with
 * doubles that are no age at all.
 */
#include "commonSource/sayLimit.h"

#include <math.h>

#include <gtest/gtest.h>

TEST(SayLimit, AgesAcrossBabyChildAndAdult) {
    struct Case {
        double age;
        int limit;
    } cases[] = {
        {0, 1},     {8, 9},     {8.99, 9},  {9, 11},   {10, 15}, {11, 23}, {12, 37},
        {13, 51},   {14, 59},   {15, 63},   {15.5, 63}, {16, 66}, {17, 66}, {18, 67},
        {60, 88},   {104, 110}, {-3, -2},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(getSayLimit(c.age), c.limit) << c.age;
    }
}

TEST(SayLimit, ValuesThatAreNotAgesStayInRange) {
    EXPECT_EQ(getSayLimit(NAN), 1);
    // Infinity and 1e300 both give the limit of age 1000000: 66 + 999984 / 2 = 500058.
    EXPECT_EQ(getSayLimit(INFINITY), 66 + (1000000 - 16) / 2);
    EXPECT_EQ(getSayLimit(1e300), 66 + (1000000 - 16) / 2);
    EXPECT_EQ(getSayLimit(-INFINITY), -1000000 + 1);
}

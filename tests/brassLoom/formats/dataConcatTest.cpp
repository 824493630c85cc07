/*
 * Joins two byte buffers and checks order and content, also with a NULL first buffer of length
 * zero.
 */
#include "brassLoom/formats/dataConcat.h"

#include <gtest/gtest.h>

#include <string>

TEST(DataConcat, JoinsBothBuffersInOrder) {
    const unsigned char a[] = {1, 2, 3};
    const unsigned char b[] = {0, 9};
    unsigned char *joined = dataConcat(a, 3, b, 2);
    // The explicit length keeps the zero byte from ending the string.
    EXPECT_EQ(std::string((char *)joined, 5), std::string("\x01\x02\x03\x00\x09", 5));
    delete[] joined;

    unsigned char *onlyB = dataConcat(NULL, 0, b, 2);
    EXPECT_EQ(std::string((char *)onlyB, 2), std::string("\x00\x09", 2));
    delete[] onlyB;
}

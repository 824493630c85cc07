/*
 * Checks how a host name or dotted address with a port is classified, resolved, printed, written
 * to a stream and read back. Each test builds its address from a fresh heap copy of the text and
 * hands that copy over without freeing it. The stream tests work on raw bytes, so they also fix
 * the byte layout that both directions must share.
 */
#include "brassLoom/network/HostAddress.h"

#include <string>

#include <gtest/gtest.h>

#include "brassLoom/util/ByteBufferInputStream.h"
#include "brassLoom/util/StringBufferOutputStream.h"
#include "brassLoom/util/stringUtils.h"

namespace {

TEST(HostAddress, TellsDottedAddressesFromNames) {
    struct Case { const char *text; bool numerical; };
    const Case cases[] = {
        {"127.0.0.1", true},
        {"10.1.2.3", true},
        {"localhost", false},
        {"nothing.invalid", false},
        {"", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        HostAddress address(stringDuplicate(c.text), 80);
        EXPECT_EQ(address.isNumerical(), c.numerical);
    }
}

TEST(HostAddress, NumericalAddressKeepsThePort) {
    HostAddress dotted(stringDuplicate("10.1.2.3"), 8080);
    // Even an address that is already numerical gives back an object the caller has to delete.
    HostAddress *same = dotted.getNumericalAddress();
    ASSERT_NE(same, nullptr);
    EXPECT_STREQ(same->mAddressString, "10.1.2.3");
    EXPECT_EQ(same->mPort, 8080);
    delete same;

    HostAddress named(stringDuplicate("localhost"), 1234);
    HostAddress *resolved = named.getNumericalAddress();
    ASSERT_NE(resolved, nullptr);
    EXPECT_STREQ(resolved->mAddressString, "127.0.0.1");
    EXPECT_EQ(resolved->mAddressLength, 9);
    EXPECT_EQ(resolved->mPort, 1234);
    delete resolved;

    // The top-level domain "invalid" is reserved and never resolves, so this lookup fails without
    // depending on the network.
    HostAddress missing(stringDuplicate("nothing.invalid"), 80);
    EXPECT_EQ(missing.getNumericalAddress(), nullptr);
}

TEST(HostAddress, PrintsAddressAndPort) {
    HostAddress address(stringDuplicate("example.invalid"), 3128);
    testing::internal::CaptureStdout();
    address.print();
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "example.invalid:3128");
}

TEST(HostAddress, SerializesLengthBytesAndPortBigEndian) {
    HostAddress address(stringDuplicate("ab.c"), 0x01020304);
    StringBufferOutputStream out;
    // Four bytes of length, four of text and four of port make 12.
    EXPECT_EQ(address.serialize(&out), 12);
    int numBytes;
    unsigned char *bytes = out.getBytes(&numBytes);
    // The length is given explicitly because the first byte is zero, which would otherwise end the
    // string at once.
    EXPECT_EQ(std::string((char *)bytes, numBytes),
              std::string("\0\0\0\4ab.c\1\2\3\4", 12));

    HostAddress back(stringDuplicate("x"), 0);
    ByteBufferInputStream in(bytes, numBytes);
    EXPECT_EQ(back.deserialize(&in), 12);
    EXPECT_STREQ(back.mAddressString, "ab.c");
    EXPECT_EQ(back.mAddressLength, 4);
    EXPECT_EQ(back.mPort, 0x01020304);
    delete [] bytes;
}

TEST(HostAddress, DamagedSerializedAddressIsRejected) {
    struct Case { const char *name; std::string bytes; };
    // The literals are split before "ab" because a and b are hexadecimal digits and would be
    // swallowed by the \xFF escape. "missing port" announces 2 characters, supplies them, then has
    // one port byte out of four.
    const Case cases[] = {
        {"negative length", std::string("\xFF\xFF\xFF\xFF" "ab\0\0\0\1", 10)},
        {"huge length, few bytes", std::string("\x7F\xFF\xFF\xFF" "ab", 6)},
        {"missing port", std::string("\0\0\0\2" "ab\0", 7)},
        {"empty", std::string()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HostAddress address(stringDuplicate("keep"), 7);
        ByteBufferInputStream in((unsigned char *)c.bytes.data(), (int)c.bytes.size());
        EXPECT_EQ(address.deserialize(&in), -1);
        // A failed read leaves the old text and port in place, even when the length and text were
        // readable and only the port was short.
        EXPECT_STREQ(address.mAddressString, "keep");
        EXPECT_EQ(address.mPort, 7);
    }
}

}

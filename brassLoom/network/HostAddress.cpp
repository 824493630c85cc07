/*
 * Owns, copies and streams a host string with its port. The string is freed by the destructor, so
 * copy duplicates it. mAddressLength is set along with mAddressString and decides how many bytes
 * serialize writes, so code that replaces one must update the other.
 */
#include "brassLoom/network/HostAddress.h"

#include <stdio.h>
#include <string.h>

#include "brassLoom/util/SimpleVector.h"
#include "brassLoom/util/stringUtils.h"

HostAddress::HostAddress(char *inAddressString, int inPort)
    : mAddressString(inAddressString),
      mAddressLength((int)strlen(inAddressString)),
      mPort(inPort) {
}

HostAddress::~HostAddress() {
    delete [] mAddressString;
}

HostAddress *HostAddress::copy() {
    return new HostAddress(stringDuplicate(mAddressString), mPort);
}

void HostAddress::print() {
    printf("%s:%d", mAddressString, mPort);
}

int HostAddress::serialize(OutputStream *inOutputStream) {
    int numBytes = 0;
    numBytes += (int)inOutputStream->writeLong(mAddressLength);
    numBytes += (int)inOutputStream->write((unsigned char *)mAddressString, mAddressLength);
    numBytes += (int)inOutputStream->writeLong(mPort);
    return numBytes;
}

int HostAddress::deserialize(InputStream *inInputStream) {
    long length;
    if (inInputStream->readLong(&length) != 4 || length < 0) {
        return -1;
    }
    // The bytes are gathered as they arrive, so a damaged length cannot make a huge
    // allocation before the stream runs out.
    SimpleVector<char> bytes;
    unsigned char buffer[4096];
    while ((long)bytes.size() < length) {
        long wanted = length - bytes.size();
        // Each read asks for at most one buffer: a length of 10000 needs at least three reads, of
        // 4096, 4096 and 1808 bytes.
        if (wanted > (long)sizeof(buffer)) {
            wanted = sizeof(buffer);
        }
        long numRead = inInputStream->read(buffer, wanted);
        if (numRead <= 0) {
            return -1;
        }
        bytes.appendArray((char *)buffer, (int)numRead);
    }
    long port;
    if (inInputStream->readLong(&port) != 4) {
        return -1;
    }
    // The old string is released only now that all three fields have been read; an earlier return
    // leaves the object as it was.
    delete [] mAddressString;
    mAddressString = bytes.getElementString();
    mAddressLength = (int)length;
    mPort = (int)port;
    return 4 + (int)length + 4;
}

/*
 * Resolves host names to dotted IPv4 addresses with the system resolver. getLocalAddress feeds
 * this machine's name through getNumericalAddress, which holds the shared network locks during
 * lookup and conversion.
 */
#include "brassLoom/network/HostAddress.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include "brassLoom/network/NetworkFunctionLocks.h"
#include "brassLoom/util/stringUtils.h"

bool HostAddress::isNumerical() {
    struct in_addr parsed;
    return inet_aton(mAddressString, &parsed) != 0;
}

HostAddress *HostAddress::getNumericalAddress() {
    if (isNumerical()) {
        return copy();
    }
    struct addrinfo hints;
    memset(&hints, 0, sizeof(hints));
    // Restricting the answer to IPv4 is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;

    NetworkFunctionLocks *locks = networkFunctionLocks();
    locks->mGetHostByNameLock.lock();
    struct addrinfo *answer = NULL;
    if (getaddrinfo(mAddressString, NULL, &hints, &answer) != 0 || answer == NULL) {
        if (answer != NULL) {
            freeaddrinfo(answer);
        }
        locks->mGetHostByNameLock.unlock();
        return NULL;
    }
    // Copied out by value, because freeaddrinfo releases the list it sits in.
    struct in_addr first = ((struct sockaddr_in *)answer->ai_addr)->sin_addr;
    freeaddrinfo(answer);

    // Taken while the lookup lock is still held; code that needs both must keep this order, or two
    // threads could deadlock.
    locks->mInet_ntoaLock.lock();
    char text[INET_ADDRSTRLEN];
    const char *converted = inet_ntop(AF_INET, &first, text, sizeof(text));
    char *dotted = converted != NULL ? stringDuplicate(converted) : NULL;
    locks->mInet_ntoaLock.unlock();
    locks->mGetHostByNameLock.unlock();

    if (dotted == NULL) {
        return NULL;
    }
    return new HostAddress(dotted, mPort);
}

HostAddress *HostAddress::getLocalAddress() {
    char name[200];
    if (gethostname(name, sizeof(name)) != 0) {
        return NULL;
    }
    // gethostname may leave a truncated name without its terminating NUL.
    name[sizeof(name) - 1] = '\0';
    // The local object owns the duplicated name and frees it on return; the result is a separate
    // object that carries port 0.
    HostAddress named(stringDuplicate(name), 0);
    return named.getNumericalAddress();
}

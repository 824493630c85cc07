#ifndef TANDREL_BRASSLOOM_NETWORK_POSIX_SOCKETPLATFORM_H
#define TANDREL_BRASSLOOM_NETWORK_POSIX_SOCKETPLATFORM_H

#include <netinet/in.h>

// Helpers shared by the POSIX socket units.

// Switches O_NONBLOCK on or off.
void setSocketBlocking(int inSocket, bool inBlocking);

// Waits with poll() for the events (POLLIN, POLLOUT) up to inTimeoutMs (-1: without limit),
// waiting again for the time left after an interruption. Returns 1 when ready (an error or
// hang-up on the socket counts as ready), 0 when the time ran out, -1 when the wait failed.
int waitForSocket(int inSocket, short inEvents, long inTimeoutMs);

// The socket's pending error (SO_ERROR), or -1 when it cannot be read.
int getPendingSocketError(int inSocket);

// Fills the IPv4 address of a dotted address or, under the host-name lock, of the first IPv4
// address a name resolves to. False when the name does not resolve.
bool resolveIPv4(const char *inAddress, struct in_addr *outAddress);

// The dotted text of an address, made under the address-text lock; a new string.
char *ipv4ToText(const struct in_addr *inAddress);

#endif

#ifndef TANDREL_BRASSLOOM_NETWORK_HOSTADDRESS_H
#define TANDREL_BRASSLOOM_NETWORK_HOSTADDRESS_H

#include "brassLoom/io/Serializable.h"

// A host (a name or a dotted IPv4 address) and a TCP port.
class HostAddress : public Serializable {
    public:
        // Takes ownership of inAddressString (made with new []).
        HostAddress(char *inAddressString, int inPort);

        virtual ~HostAddress();

        // A new address with a copy of the string and the same port.
        HostAddress *copy();

        // True when the string is a dotted IPv4 address.
        bool isNumerical();

        // A new address holding the dotted address and the same port: a copy when the string
        // is numerical already, else the first IPv4 address the name resolves to. NULL when
        // the name does not resolve. Safe to call from several threads at once.
        HostAddress *getNumericalAddress();

        // The numerical address (port 0) of this machine's host name, or NULL.
        static HostAddress *getLocalAddress();

        // Prints "address:port" to standard output, without a newline.
        void print();

        // The length (4 bytes, big-endian), the address bytes without NUL, the port (4 bytes).
        // Returns the number of bytes written.
        virtual int serialize(OutputStream *inOutputStream) override;

        // Reads the three fields written by serialize and takes them over. Returns the number
        // of bytes read, or -1 (the address unchanged) when the stream ends early or the
        // length is negative.
        virtual int deserialize(InputStream *inInputStream) override;

        char *mAddressString;
        int mAddressLength;
        int mPort;

    private:
        HostAddress(const HostAddress &) = delete;
        HostAddress &operator=(const HostAddress &) = delete;
};

#endif

#ifndef TANDREL_BRASSLOOM_NETWORK_WEB_URLUTILS_H
#define TANDREL_BRASSLOOM_NETWORK_WEB_URLUTILS_H

// URL text helpers. Every result is a new string that the caller frees with delete [].
class URLUtils {
    public:
        // Letters, digits and "-_~." stay, a blank becomes "+", every other byte "%XX" (upper
        // case).
        static char *urlEncode(const char *inString);

        // "+" becomes a blank, then "%" and the two characters after it become one byte
        // ("0"-"9" and "A"-"F" count, any other character counts as 0). A "%" with fewer than
        // two characters after it is kept as it is.
        static char *urlDecode(const char *inString);

        // The host and port after "://" up to the next "/"; NULL without "://".
        static char *getRootServer(const char *inURL);

        // The path after the host up to and including its last "/" ("/" when there is no
        // path); NULL without "://".
        static char *getRootRelativePath(const char *inURL);

        // The text after the first "name=" up to the next "&" or the end; NULL when "name="
        // does not occur.
        static char *extractArgument(const char *inHaystack, const char *inArgName);

        // extractArgument passed through urlDecode.
        static char *extractArgumentRemoveHex(const char *inHaystack, const char *inArgName);
};

#endif

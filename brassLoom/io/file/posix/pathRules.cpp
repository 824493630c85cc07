// Path rules of POSIX systems: the delimiter is "/", and so is the one root.
#include "brassLoom/io/file/Path.h"

#include "brassLoom/util/stringUtils.h"


char Path::getDelimeter() {
    return '/';
}


char *Path::getAbsoluteRoot(int *outLength) {
    *outLength = 1;
    return stringDuplicate("/");
}


char Path::isAbsolute(const char *inPathString) {
    return inPathString[0] == '/';
}


char *Path::extractRoot(const char *inPathString) {
    if (!isAbsolute(inPathString)) {
        return NULL;
    }
    return stringDuplicate("/");
}


char Path::isRoot(const char *inPathString) {
    return inPathString[0] == '/' && inPathString[1] == '\0';
}

#ifndef BRASSLOOM_IO_SERIALIZABLE_H
#define BRASSLOOM_IO_SERIALIZABLE_H

#include "brassLoom/io/InputStream.h"
#include "brassLoom/io/OutputStream.h"

// An object that writes itself to a stream and reads itself back.
class Serializable {
    public:
        // Each type defines its result (the bytes moved, or -1 on a failure).
        virtual int serialize(OutputStream *inOutputStream) = 0;
        virtual int deserialize(InputStream *inInputStream) = 0;

        virtual ~Serializable() {}
};

#endif

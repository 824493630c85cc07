#ifndef BRASSLOOM_GRAPHICS_CONVERTERS_LITTLEENDIANIMAGECONVERTER_H
#define BRASSLOOM_GRAPHICS_CONVERTERS_LITTLEENDIANIMAGECONVERTER_H

#include "brassLoom/graphics/ImageConverter.h"

// Base of converters whose formats store numbers low byte first.
class LittleEndianImageConverter : public ImageConverter {
    public:
        // Writes two bytes, low byte first.
        virtual void writeLittleEndianShort(short inValue, OutputStream *inStream);

        // Reads two bytes, low byte first, as a signed 16-bit value; 0 when the stream ends
        // before both came.
        virtual short readLittleEndianShort(InputStream *inStream);
};

#endif

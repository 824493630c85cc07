#ifndef BRASSLOOM_GRAPHICS_IMAGECONVERTER_H
#define BRASSLOOM_GRAPHICS_IMAGECONVERTER_H

#include "brassLoom/graphics/Image.h"
#include "brassLoom/io/InputStream.h"
#include "brassLoom/io/OutputStream.h"

// Writes images in one file format and reads them back.
class ImageConverter {
    public:
        // Writes the image to the stream; an image the format cannot hold is refused with a
        // printed line and nothing is written.
        virtual void formatImage(Image *inImage, OutputStream *inStream) = 0;

        // A new image read from the stream, or NULL (with a printed line) when the stream
        // does not hold one.
        virtual Image *deformatImage(InputStream *inStream) = 0;

        virtual ~ImageConverter() {}
};

#endif

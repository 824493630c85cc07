#ifndef BRASSLOOM_GRAPHICS_CONVERTERS_TGAIMAGECONVERTER_H
#define BRASSLOOM_GRAPHICS_CONVERTERS_TGAIMAGECONVERTER_H

#include <stddef.h>

#include "brassLoom/graphics/RawRGBAImage.h"
#include "brassLoom/graphics/converters/LittleEndianImageConverter.h"

// Uncompressed true-colour TGA files (image type 2, no colour map, 24 or 32 bits per pixel).
// Files are written top row first with no image ID; on reading, an ID field is skipped and
// rows stored bottom row first are turned so that row 0 is the top row. Holds no state.
class TGAImageConverter : public LittleEndianImageConverter {
    public:
        // Writes a 3- or 4-channel image (values clamped to 0..1, times 255, rounded). Any
        // other channel count is refused with the printed line "Only 3- and 4-channel images
        // can be converted to the TGA format." and nothing is written.
        virtual void formatImage(Image *inImage, OutputStream *inStream) override;

        // deformatImageRaw, with every byte divided by 255 into a 3- or 4-channel image.
        virtual Image *deformatImage(InputStream *inStream) override;

        // A new image of the file's bytes (R, G, B (, A), rows top first), or NULL after a
        // printed line when the file is of another kind, has a width or height below 1, or
        // ends before its header or pixels do. Never reads past the pixel block.
        virtual RawRGBAImage *deformatImageRaw(InputStream *inStream);

        // The same from the inLength bytes of a whole file in memory (never read past them),
        // with the same results and printed lines.
        RawRGBAImage *deformatImageRaw(const unsigned char *inBytes, size_t inLength);
};

#endif

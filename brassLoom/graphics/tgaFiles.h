#ifndef BRASSLOOM_GRAPHICS_TGAFILES_H
#define BRASSLOOM_GRAPHICS_TGAFILES_H

#include "brassLoom/graphics/Image.h"
#include "brassLoom/graphics/RawRGBAImage.h"
#include "brassLoom/io/InputStream.h"
#include "brassLoom/io/file/File.h"

// Reading and writing TGA files (the converter of TGAImageConverter). Every image returned is
// new and belongs to the caller.
//
// The file-based readers log a critical error with the file's full name and return NULL when
// the file is missing ("CRITICAL ERROR:  TGA file %s does not exist") or refused
// ("CRITICAL ERROR:  could not read TGA file %s, wrong format?"); the converter prints its
// own line too.

// From the "graphics" folder.
Image *readTGAFile(const char *inTGAFileName);
// From a path relative to the game folder.
Image *readTGAFileBase(const char *inTGAFileName);
// From the given file (not taken over).
Image *readTGAFile(File *inFile);

RawRGBAImage *readTGAFileRaw(const char *inTGAFileName);
RawRGBAImage *readTGAFileRawBase(const char *inTGAFileName);
RawRGBAImage *readTGAFileRaw(File *inFile);

// From a stream or from bytes in memory (not freed, never read past inLength); NULL with the
// converter's printed line only.
RawRGBAImage *readTGAFileRaw(InputStream *inStream);
RawRGBAImage *readTGAFileRawFromBuffer(unsigned char *inBuffer, int inLength);

// Writes the image to that path, relative to the game folder, replacing any file there. The
// file is written under a temporary name and renamed into place only when it is complete, so a
// failed write leaves what was there before. Returns false, with a logged error, when the
// image has other than 3 or 4 channels or the file cannot be written.
bool writeTGAFile(const char *inTGAFileName, Image *inImage);

#endif

/*
 * Connects TGA files, streams and memory buffers to the converter and adds the error logging. The
 * file readers differ only in how they find the file and which decoder they pass: readWith opens,
 * decodes and logs, and readAndFree also deletes a File made from a name. Stream and buffer
 * readers go straight to the converter. Writing encodes into a temporary file beside the target
 * and renames it after a successful close.
 */
#include "brassLoom/graphics/tgaFiles.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "brassLoom/graphics/converters/TGAImageConverter.h"
#include "brassLoom/io/file/FileInputStream.h"
#include "brassLoom/io/file/FileOutputStream.h"
#include "brassLoom/io/file/Path.h"
#include "brassLoom/util/log/AppLog.h"

namespace {

File *graphicsFile(const char *inTGAFileName) {
    return new File(new Path("graphics"), inTGAFileName);
}


File *baseFile(const char *inTGAFileName) {
    return new File(NULL, inTGAFileName);
}


// Opens the file for the converter, logging why when it cannot be read. NULL when missing.
FileInputStream *openForReading(File *inFile) {
    if (!inFile->exists()) {
        char *name = inFile->getFullFileName();
        AppLog::criticalErrorF("CRITICAL ERROR:  TGA file %s does not exist", name);
        delete [] name;
        return NULL;
    }
    return new FileInputStream(inFile);
}


void logWrongFormat(File *inFile) {
    char *name = inFile->getFullFileName();
    AppLog::criticalErrorF("CRITICAL ERROR:  could not read TGA file %s, wrong format?", name);
    delete [] name;
}


// T follows from the decoder passed in: Image for deformat, RawRGBAImage for deformatRaw. inFile
// must outlive the stream, since its name is still needed for the log.
template <class T>
T *readWith(File *inFile, T *(*inRead)(InputStream *)) {
    FileInputStream *stream = openForReading(inFile);
    if (stream == NULL) {
        return NULL;
    }
    T *result = inRead(stream);
    delete stream;
    // A missing file has already returned above, so one failure does not log both critical errors.
    if (result == NULL) {
        logWrongFormat(inFile);
    }
    return result;
}


Image *deformat(InputStream *inStream) {
    TGAImageConverter converter;
    return converter.deformatImage(inStream);
}


RawRGBAImage *deformatRaw(InputStream *inStream) {
    TGAImageConverter converter;
    return converter.deformatImageRaw(inStream);
}


// For File objects made just for this call; they are deleted only after readWith has finished with
// the name.
template <class T>
T *readAndFree(File *inFile, T *(*inRead)(InputStream *)) {
    T *result = readWith(inFile, inRead);
    delete inFile;
    return result;
}

}


Image *readTGAFile(const char *inTGAFileName) {
    return readAndFree(graphicsFile(inTGAFileName), deformat);
}


Image *readTGAFileBase(const char *inTGAFileName) {
    return readAndFree(baseFile(inTGAFileName), deformat);
}


// Calls readWith directly because inFile stays with the caller.
Image *readTGAFile(File *inFile) {
    return readWith(inFile, deformat);
}


RawRGBAImage *readTGAFileRaw(const char *inTGAFileName) {
    return readAndFree(graphicsFile(inTGAFileName), deformatRaw);
}


RawRGBAImage *readTGAFileRawBase(const char *inTGAFileName) {
    return readAndFree(baseFile(inTGAFileName), deformatRaw);
}


RawRGBAImage *readTGAFileRaw(File *inFile) {
    return readWith(inFile, deformatRaw);
}


RawRGBAImage *readTGAFileRaw(InputStream *inStream) {
    return deformatRaw(inStream);
}


RawRGBAImage *readTGAFileRawFromBuffer(unsigned char *inBuffer, int inLength) {
    // Must come before the cast to size_t, which would turn -1 into a huge length. A NULL buffer
    // is likewise passed on as zero bytes.
    if (inBuffer == NULL || inLength < 0) {
        inLength = 0;
    }
    TGAImageConverter converter;
    return converter.deformatImageRaw(inBuffer, (size_t)inLength);
}


bool writeTGAFile(const char *inTGAFileName, Image *inImage) {
    int numChannels = inImage->getNumChannels();
    // Checked before the temporary file is opened, so a refused image touches nothing on disk.
    if (numChannels != 3 && numChannels != 4) {
        printf("Only 3- and 4-channel images can be converted to the TGA format.\n");
        AppLog::errorF("Could not write TGA file %s: the image has %d channels, not 3 or 4",
                       inTGAFileName, numChannels);
        return false;
    }

    // The image goes to a temporary name first, so that a failed write never leaves a cut
    // file where a good one stood.
    size_t nameLength = strlen(inTGAFileName);
    // Five extra bytes hold ".tmp" and its terminator: "a.tga" needs 10 bytes for "a.tga.tmp".
    char *tempName = new char[nameLength + 5];
    memcpy(tempName, inTGAFileName, nameLength);
    memcpy(tempName + nameLength, ".tmp", 5);

    File tempFile(NULL, tempName);
    FileOutputStream stream(&tempFile);
    TGAImageConverter converter;
    converter.formatImage(inImage, &stream);
    // Closing comes before the rename, and its result decides whether the rename is tried at all.
    bool written = stream.close();

    const char *failure = NULL;
    if (!written) {
        failure = stream.getLastError();
        // A NULL failure means success further down, so a failed close without a message needs a
        // text of its own.
        if (failure == NULL) {
            failure = "write failed";
        }
    }
    else if (rename(tempName, inTGAFileName) != 0) {
        // errno is read at once, before another call can change it.
        failure = strerror(errno);
    }
    if (failure != NULL) {
        AppLog::errorF("Could not write TGA file %s: %s", inTGAFileName, failure);
        // Removes the partial or unrenamed temporary file; the target itself is not touched.
        tempFile.remove();
    }
    delete [] tempName;
    return failure == NULL;
}

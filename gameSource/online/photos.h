#ifndef GAMESOURCE_ONLINE_PHOTOS_H
#define GAMESOURCE_ONLINE_PHOTOS_H

// Photos taken with a camera in the live world. The renderer asks for a sequence number (the
// photo service signs with it), asks the world server for a signature, and then hands the
// camera's place on the screen here: a 400 x 400 piece of the frame becomes a grey, glowing,
// vignetted and framed picture, is encoded as JPEG with a signed marker segment before its end,
// and is posted with its metadata to the setting "photoServerURL". At most one upload runs; a
// failed one is printed and forgotten. Plain module state, main thread only; stepPhotos runs
// once per frame.
//
// The steps are also offered apart from the screen and the web, for tests and benchmarks.

#include "brassLoom/graphics/Image.h"
#include "brassLoom/math/doublePair.h"
#include "brassLoom/util/SimpleVector.h"

// The side of a photo in window pixels.
enum { photoSize = 400 };

// Loads "photoBorder.tga" from the "graphics" folder: 400 x 400, the frame in its alpha
// channel. A missing file, or one of another size or without alpha, leaves photos unframed
// (with a printed line).
void initPhotos();

// Frees the border and drops both pending requests.
void freePhotos();

// A fetched sequence number, handed out once; otherwise starts fetching one (unless a fetch
// is pending) and returns -1.
int getNextPhotoSequenceNumber();

// Advances the pending fetch or, when none is pending, the pending upload.
void stepPhotos();

// Takes the photo from the frame being drawn and posts it. inCameraLocation is the camera in
// window pixels; inCameraFacing -1 looks left, anything else right. Does nothing while an
// upload is pending, in a window under 401 pixels either way, or when encoding fails.
void takePhoto(doublePair inCameraLocation, int inCameraFacing, int inSequenceNumber,
               const char *inServerSig, int inAuthorID, const char *inAuthorName,
               SimpleVector<int> *inSubjectIDs, SimpleVector<char *> *inSubjectNames);

// True while an upload or a fetch is pending.
bool isPhotoUploadPending();
bool isPhotoSequenceNumberPending();


// The steps.

// The bottom-left corner of the piece of a window of that size that a camera there and facing
// so photographs. False (with a printed line) for a window under 401 pixels either way.
bool computePhotoRegion(doublePair inCameraLocation, int inCameraFacing, int inWindowWidth,
                        int inWindowHeight, int *outX, int *outY);

// Euclidean distance of two integer points.
double intDist(int inXA, int inYA, int inXB, int inYB);

// A new one-channel image of the picture made from a three-channel piece of the screen: grey,
// glow, vignette and, when inBorder is a 400 x 400 image with an alpha channel the size of the
// piece, the frame (NULL or any other border leaves it out). Prints the time of each blur.
Image *makePhotoPicture(Image *inScreenPiece, Image *inBorder);

// The JPEG encoder's write callback: appends the bytes to the SimpleVector<unsigned char>
// given as inContext.
void jpegWriteFunc(void *inContext, void *inData, int inSize);

// A new byte array (delete [] by the caller) of the one-channel picture as a quality-90 grey
// JPEG whose end is FF EE 00 2A, the 40 characters of inHashHex, FF D9; *outLength gets its
// size. NULL when the encoder fails or the hash is not 40 characters.
unsigned char *encodeSignedPhotoJPEG(Image *inPicture, const char *inHashHex, int *outLength);

// A new string: the upload's form body, every text field URL-encoded.
char *buildPhotoUploadBody(const char *inEmail, int inSequenceNumber, const char *inHashHex,
                           const char *inServerSig, const char *inServerName, int inAuthorID,
                           SimpleVector<int> *inSubjectIDs, const char *inAuthorName,
                           SimpleVector<char *> *inSubjectNames,
                           const unsigned char *inJPEG, int inJPEGLength);

#endif

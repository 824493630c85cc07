/*
 * Cuts a square out of the current frame, turns it into a signed grey JPEG and uploads it.
 * takePhoto() runs the whole chain in one call, from placing the square to starting the request;
 * stepPhotos() then polls the requests frame by frame, with the sequence-number fetch ahead of the
 * upload. Blur buffers, filters and the vignette table stay in module state between photos and are
 * rebuilt when the size they were made for changes, until freePhotos() releases them.
 */
#include "gameSource/online/photos.h"

#include <math.h>
#include <stdlib.h>
#include <stdio.h>
#include <string.h>

// The encoder's code is compiled into the system's stb library; only its declarations are
// included here.
#include <stb_image_write.h>

#include "brassLoom/formats/encodingUtils.h"
#include "brassLoom/game/osServices.h"
#include "brassLoom/game/platforms/SDL/webRequestHandles.h"
#include "brassLoom/graphics/filters/BoxBlurFilter.h"
#include "brassLoom/graphics/openGL/screenShot.h"
#include "brassLoom/graphics/tgaFiles.h"
#include "brassLoom/network/web/URLUtils.h"
#include "brassLoom/system/Time.h"
#include "brassLoom/util/SettingsManager.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/online/accountKey.h"
#include "gameSource/online/webActionProtocol.h"

namespace {

// In both handles -1 means no request, and in nextSequenceNumber it means no number is waiting.
int sequenceNumberWebRequest = -1;
int submitPhotoWebRequest = -1;
int nextSequenceNumber = -1;
Image *photoBorder = NULL;
// Collects the encoder's output; encodeSignedPhotoJPEG() empties it before and after use.
SimpleVector<unsigned char> jpegBytes;

const double pi = 3.14159265358979323846;

// Returns the argument itself or a literal, so the result must not be deleted.
const char *orEmpty(const char *inText) {
    return inText == NULL ? "" : inText;
}

// A new string that the caller deletes.
char *photoServerURL() {
    return SettingsManager::getStringSetting("photoServerURL", "");
}

// Blurs a copy of the grey channel in place, inPasses times, and prints how long it took.
void blurPasses(BoxBlurFilter *inBlur, double *ioChannel, int inWidth, int inHeight,
                int inPasses) {
    double start = Time::getCurrentTime();
    for (int i = 0; i < inPasses; i++) {
        inBlur->apply(ioChannel, inWidth, inHeight);
    }
    printf("3x box blur = %f sec\n", Time::getCurrentTime() - start);
}

// The weights of the sharp picture (mix2) and of the undarkened picture (mix) at a distance
// from the centre.
void vignetteMix(double inDistance, double *outMix, double *outMix2) {
    if (inDistance <= 50) {
        *outMix = 1;
        *outMix2 = 1;
        return;
    }
    // Both weights fall from 1 to 0 along half a cosine that starts at distance 50, mix2 over 200
    // pixels and mix over 300. At distance 150, e is 100, so mix2 is 0.5 and mix is 0.75:
    // sharpness is lost sooner than brightness.
    double e = inDistance - 50;
    *outMix = (e >= 300) ? 0 : 0.5 + 0.5 * cos(pi * e / 300);
    *outMix2 = (e >= 200) ? 0 : 0.5 + 0.5 * cos(pi * e / 200);
}

// The vignette depends only on the picture's size, and its cosines would cost more than the
// rest of the photo: it is worked out once per size, for one quarter (the distances in x and y
// from the centre), and kept for the run.
struct VignetteTable {
    int width, height;
    // Largest distance in x and in y from the centre.
    int maxDX, maxDY;
    // Per (dx, dy): mix2, and the darkening 0.7 (1 - mix).
    double *mix2;
    double *darken;
};

VignetteTable vignette = { 0, 0, 0, 0, NULL, NULL };

// The two blurred copies and the blurs (with their working tables), kept between photos: fresh
// megabytes for every photo would cost the system more than the blurs themselves.
double *glowCopy = NULL;
double *softCopy = NULL;
// The pixel count the copies were allocated for, 0 while there are none.
int copyPixels = 0;
BoxBlurFilter *glowBlur = NULL;
BoxBlurFilter *softBlur = NULL;

void freeBlurCopies() {
    delete [] glowCopy;
    delete [] softCopy;
    delete glowBlur;
    delete softBlur;
    glowCopy = NULL;
    softCopy = NULL;
    glowBlur = NULL;
    softBlur = NULL;
    copyPixels = 0;
}

// Only a new pixel count allocates again, but the grey picture is copied in every time, because
// the blurs overwrite the copies.
void makeBlurCopies(double *inGrey, int inNumPixels) {
    if (copyPixels != inNumPixels) {
        freeBlurCopies();
        glowCopy = new double[inNumPixels];
        softCopy = new double[inNumPixels];
        // The larger blur makes the glow; the smaller one makes the soft picture that takes over
        // away from the centre.
        glowBlur = new BoxBlurFilter(10);
        softBlur = new BoxBlurFilter(1);
        copyPixels = inNumPixels;
    }
    memcpy(glowCopy, inGrey, sizeof(double) * (size_t)inNumPixels);
    memcpy(softCopy, inGrey, sizeof(double) * (size_t)inNumPixels);
}

void freeVignetteTable() {
    delete [] vignette.mix2;
    delete [] vignette.darken;
    // The NULL pointer left in mix2 is what makes vignetteFor() build the table again.
    vignette = { 0, 0, 0, 0, NULL, NULL };
}

// The reference is to the module's one table, so its contents hold until a call with another size
// or freeVignetteTable().
const VignetteTable &vignetteFor(int inWidth, int inHeight) {
    if (vignette.mix2 != NULL && vignette.width == inWidth && vignette.height == inHeight) {
        return vignette;
    }
    freeVignetteTable();
    int cx = inWidth / 2;
    int cy = inHeight / 2;
    vignette.width = inWidth;
    vignette.height = inHeight;
    // With an even size the centre is not in the middle of the indices: at width 400, cx is 200,
    // with 200 columns to its left and 199 to its right. The larger distance has to fit, so a row
    // has 201 cells.
    vignette.maxDX = cx > inWidth - 1 - cx ? cx : inWidth - 1 - cx;
    vignette.maxDY = cy > inHeight - 1 - cy ? cy : inHeight - 1 - cy;
    int rowLength = vignette.maxDX + 1;
    size_t cells = (size_t)rowLength * (size_t)(vignette.maxDY + 1);
    vignette.mix2 = new double[cells];
    vignette.darken = new double[cells];
    for (int dy = 0; dy <= vignette.maxDY; dy++) {
        for (int dx = 0; dx <= vignette.maxDX; dx++) {
            double mix, mix2;
            vignetteMix(intDist(dx, dy, 0, 0), &mix, &mix2);
            size_t i = (size_t)dy * (size_t)rowLength + (size_t)dx;
            vignette.mix2[i] = mix2;
            vignette.darken[i] = 0.7 * (1 - mix);
        }
    }
    return vignette;
}

// Channel 3 is read as alpha, hence the need for four channels. The size must match because the
// frame is indexed with the picture's own pixel index.
bool borderFits(Image *inBorder, int inWidth, int inHeight) {
    return inBorder != NULL && inBorder->getWidth() == inWidth &&
           inBorder->getHeight() == inHeight && inBorder->getNumChannels() >= 4;
}

// "a,b,c" of the ids; "" for none.
char *joinIDs(SimpleVector<int> *inIDs) {
    SimpleVector<char> text;
    int count = inIDs == NULL ? 0 : inIDs->size();
    for (int i = 0; i < count; i++) {
        // The comma goes in front of every id but the first, so 7 and 12 give "7,12".
        char *one = autoSprintf(i == 0 ? "%d" : ",%d", inIDs->getElementDirect(i));
        text.appendElementString(one);
        delete [] one;
    }
    return text.getElementString();
}

char *joinNames(SimpleVector<char *> *inNames) {
    SimpleVector<char> text;
    int count = inNames == NULL ? 0 : inNames->size();
    for (int i = 0; i < count; i++) {
        if (i > 0) {
            text.push_back(',');
        }
        // A NULL name leaves an empty place, as in "a,,c", so the names after it keep their
        // positions. The text is joined unencoded; buildPhotoUploadBody() encodes the whole list.
        text.appendElementString(orEmpty(inNames->getElementDirect(i)));
    }
    return text.getElementString();
}

void clearRequest(int *ioHandle) {
    if (*ioHandle != -1) {
        clearWebRequest(*ioHandle);
        *ioHandle = -1;
    }
}

}  // namespace

void initPhotos() {
    // Dropping the previous border first allows a repeated call without a leak.
    delete photoBorder;
    photoBorder = readTGAFile("photoBorder.tga");
    if (photoBorder != NULL && !borderFits(photoBorder, photoSize, photoSize)) {
        printf("photoBorder.tga is not a %dx%d image with alpha, photos have no frame\n",
               photoSize, photoSize);
        delete photoBorder;
        photoBorder = NULL;
    }
}

void freePhotos() {
    freeVignetteTable();
    freeBlurCopies();
    delete photoBorder;
    photoBorder = NULL;
    clearRequest(&sequenceNumberWebRequest);
    clearRequest(&submitPhotoWebRequest);
    nextSequenceNumber = -1;
    jpegBytes.deleteAll();
}

// Meant to be polled: the first call starts the fetch, stepPhotos() stores the number, and a later
// call takes it and clears it. After a failed fetch the handle is -1 again, so the next call
// simply tries once more.
int getNextPhotoSequenceNumber() {
    if (nextSequenceNumber != -1) {
        int number = nextSequenceNumber;
        nextSequenceNumber = -1;
        return number;
    }
    if (sequenceNumberWebRequest == -1) {
        char *server = photoServerURL();
        char *email = URLUtils::urlEncode(orEmpty(getGameState()->userEmail));
        char *url = autoSprintf("%s?action=get_sequence_number&email=%s", server, email);
        sequenceNumberWebRequest = startWebRequest("GET", url, NULL);
        delete [] url;
        delete [] email;
        delete [] server;
    }
    return -1;
}

// While a fetch is pending, and in the frame it ends, the upload is not stepped; it just waits for
// a later call.
void stepPhotos() {
    if (sequenceNumberWebRequest != -1) {
        int result = stepWebRequest(sequenceNumberWebRequest);
        if (result == 0) {
            return;
        }
        if (result == 1) {
            // The body has to be fetched before clearRequest() gives up the handle.
            char *body = getWebResult(sequenceNumberWebRequest);
            // An answer that is not a number in range leaves the number unset, as a failure.
            nextSequenceNumber = readActionPartInt(body);
            delete [] body;
        }
        clearRequest(&sequenceNumberWebRequest);
        return;
    }
    if (submitPhotoWebRequest != -1) {
        int result = stepWebRequest(submitPhotoWebRequest);
        if (result == 0) {
            return;
        }
        if (result == -1) {
            printf("submitPhoto web request failed\n");
        }
        else {
            char *body = getWebResult(submitPhotoWebRequest);
            printf("submitPhoto web request result:  %s\n", orEmpty(body));
            delete [] body;
        }
        // Success and failure both end here, which lets takePhoto() work again.
        clearRequest(&submitPhotoWebRequest);
    }
}

bool isPhotoUploadPending() {
    return submitPhotoWebRequest != -1;
}

bool isPhotoSequenceNumberPending() {
    return sequenceNumberWebRequest != -1;
}

void takePhoto(doublePair inCameraLocation, int inCameraFacing, int inSequenceNumber,
               const char *inServerSig, int inAuthorID, const char *inAuthorName,
               SimpleVector<int> *inSubjectIDs, SimpleVector<char *> *inSubjectNames) {
    // Tested before any pixel is read, so a refused photo costs nothing and the pending upload
    // keeps its handle.
    if (submitPhotoWebRequest != -1) {
        return;
    }
    int screenW, screenH;
    getScreenDimensions(&screenW, &screenH);
    int x, y;
    if (!computePhotoRegion(inCameraLocation, inCameraFacing, screenW, screenH, &x, &y)) {
        return;
    }
    Image *piece = getScreenRegionRaw(x, y, photoSize, photoSize);
    if (piece == NULL) {
        return;
    }
    // The picture is a new image, so the screen piece can go at once.
    Image *picture = makePhotoPicture(piece, photoBorder);
    delete piece;

    // The hash is taken over the decimal text of the number, "57" for 57. The same hash goes into
    // the JPEG and into the form field hash_value.
    char *sequenceText = autoSprintf("%d", inSequenceNumber);
    char *hash = hmacUnderPureAccountKey(sequenceText);
    delete [] sequenceText;

    int jpegLength = 0;
    unsigned char *jpeg = encodeSignedPhotoJPEG(picture, hash, &jpegLength);
    delete picture;
    // A hash that is NULL or of the wrong length also ends here, since the encoder refuses it.
    if (jpeg == NULL) {
        printf("Photo JPEG encoding failed, nothing sent\n");
        delete [] hash;
        return;
    }
    char *body = buildPhotoUploadBody(getGameState()->userEmail, inSequenceNumber, hash,
                                      inServerSig, getGameState()->serverIP, inAuthorID,
                                      inSubjectIDs, inAuthorName, inSubjectNames, jpeg,
                                      jpegLength);
    delete [] jpeg;
    delete [] hash;

    char *server = photoServerURL();
    submitPhotoWebRequest = startWebRequest("POST", server, body);
    delete [] server;
    delete [] body;
}

bool computePhotoRegion(doublePair inCameraLocation, int inCameraFacing, int inWindowWidth,
                        int inWindowHeight, int *outX, int *outY) {
    // Equality is refused too, because the clamp below keeps the corner under window size minus
    // 400: at 400 that limit is 0 and the corner would become -1, while at 401 it is 1 and the
    // corner is 0.
    if (inWindowWidth <= photoSize || inWindowHeight <= photoSize) {
        printf("Window of %dx%d is too small for a %dx%d photo, none taken\n", inWindowWidth,
               inWindowHeight, photoSize, photoSize);
        return false;
    }
    // Far-off cameras must not overflow the conversion.
    double cx = fmax(-1e6, fmin(1e6, inCameraLocation.x));
    double cy = fmax(-1e6, fmin(1e6, inCameraLocation.y));
    // The square starts 64 pixels from the camera on the side it faces; -464 is that gap plus the
    // square's width. With the camera at x = 900 it spans 436 to 836 facing left and starts at 964
    // facing right.
    int x = (int)lrint(cx) + ((inCameraFacing == -1) ? -464 : 64);
    // Puts the camera 128 pixels above the square's lower edge.
    int y = (int)lrint(cy) - 128;
    int limits[2] = { inWindowWidth - photoSize, inWindowHeight - photoSize };
    int *values[2] = { &x, &y };
    // Pushes the square back inside the window instead of refusing the photo. In a window 1280
    // wide the limit is 880, so an x of 964 becomes 879.
    for (int i = 0; i < 2; i++) {
        if (*values[i] < 0) {
            *values[i] = 0;
        }
        if (*values[i] >= limits[i]) {
            *values[i] = limits[i] - 1;
        }
    }
    *outX = x;
    *outY = y;
    return true;
}

double intDist(int inXA, int inYA, int inXB, int inYB) {
    // Converting before subtracting avoids integer overflow for points far apart.
    double dx = (double)inXA - (double)inXB;
    double dy = (double)inYA - (double)inYB;
    return sqrt(dx * dx + dy * dy);
}

// Works in place on the new picture's single channel and leaves the screen piece unchanged. The
// blurred copies must be made before the main loop, since that loop overwrites the grey values
// they come from.
Image *makePhotoPicture(Image *inScreenPiece, Image *inBorder) {
    int w = inScreenPiece->getWidth();
    int h = inScreenPiece->getHeight();
    int numPixels = w * h;
    Image *picture = new Image(w, h, 1, false);
    double *g = picture->getChannel(0);
    double *r = inScreenPiece->getChannel(0);
    double *gr = inScreenPiece->getChannel(1);
    double *b = inScreenPiece->getChannel(2);
    for (int i = 0; i < numPixels; i++) {
        // The usual luma weights, with green counting most; they add up to 0.9999, so the grey
        // stays within 0 to 1 for such input.
        g[i] = 0.2989 * r[i] + 0.587 * gr[i] + 0.114 * b[i];
    }

    makeBlurCopies(g, numPixels);
    double *glow = glowCopy;
    double *soft = softCopy;
    // Repeating a box blur brings it close to a Gaussian, which hides the box shape in the glow.
    blurPasses(glowBlur, glow, w, h, 3);
    blurPasses(softBlur, soft, w, h, 2);

    double *frame = borderFits(inBorder, w, h) ? inBorder->getChannel(3) : NULL;
    const VignetteTable &table = vignetteFor(w, h);
    int cx = w / 2;
    int cy = h / 2;
    size_t rowLength = (size_t)table.maxDX + 1;
    for (int y = 0; y < h; y++) {
        // The table covers one quarter, so absolute distances pick the cell: at width 400, columns
        // 1 and 399 both read dx 199.
        size_t row = (size_t)abs(y - cy) * rowLength;
        for (int x = 0; x < w; x++) {
            int i = y * w + x;
            size_t t = row + (size_t)abs(x - cx);
            // The order matters: glow is added and cut at 1 first, then the soft picture is mixed
            // in, then the edge is darkened. At the centre, grey 0.5 with glow 0.4 gives 0.62. At
            // distance 250, mix2 is 0 and the darkening 0.525, so a soft value of 0.8 ends at
            // 0.275.
            double v = g[i] + 0.3 * glow[i];
            v = (v > 1) ? 1 : v;
            v = v * table.mix2[t] + (1 - table.mix2[t]) * soft[i];
            v = v - table.darken[t];
            v = (v < 0) ? 0 : v;
            if (frame != NULL) {
                // The frame is laid over as white with its alpha as the weight: alpha 0.5 over 0.2
                // gives 0.6, alpha 1 gives pure white. The border's colour channels are not used.
                v = frame[i] + (1 - frame[i]) * v;
            }
            g[i] = v;
        }
    }
    return picture;
}

void jpegWriteFunc(void *inContext, void *inData, int inSize) {
    SimpleVector<unsigned char> *bytes = (SimpleVector<unsigned char> *)inContext;
    // The encoder hands over its output in pieces, so each call must add to what is there.
    bytes->appendArray((unsigned char *)inData, inSize);
}

unsigned char *encodeSignedPhotoJPEG(Image *inPicture, const char *inHashHex, int *outLength) {
    // The segment length written below is fixed for 40 characters, so any other length would make
    // a malformed file. On this and the other failure *outLength is left untouched.
    if (inHashHex == NULL || strlen(inHashHex) != 40) {
        return NULL;
    }
    int w = inPicture->getWidth();
    int h = inPicture->getHeight();
    int numPixels = w * h;
    double *g = inPicture->getChannel(0);
    unsigned char *grey = new unsigned char[numPixels];
    for (int i = 0; i < numPixels; i++) {
        // Rounded to the nearest byte; anything outside 0 to 1 is cut to it first.
        double v = g[i] * 255;
        // For example 0.5 gives 127.5, which is stored as 128.
        grey[i] = (unsigned char)(v <= 0 ? 0 : (v >= 255 ? 255 : (int)(v + 0.5)));
    }
    jpegBytes.deleteAll();
    int ok = stbi_write_jpg_to_func(jpegWriteFunc, &jpegBytes, w, h, 1, grey, 90);
    delete [] grey;
    int size = jpegBytes.size();
    // The file must end in the end-of-image marker FF D9, because the next step removes the last
    // two bytes unseen.
    if (!ok || size < 2 || jpegBytes.getElementDirect(size - 2) != 0xFF ||
        jpegBytes.getElementDirect(size - 1) != 0xD9) {
        jpegBytes.deleteAll();
        return NULL;
    }
    // The signature rides in an application segment just before the end-of-image marker.
    jpegBytes.deleteElement(size - 1);
    // The last byte went first, so this index still points at the FF of the marker.
    jpegBytes.deleteElement(size - 2);
    // FF EE is the APP14 marker and 00 2A the big-endian length, 42: the two length bytes
    // themselves plus the 40 characters of the hash.
    const unsigned char segment[4] = { 0xFF, 0xEE, 0x00, 0x2A };
    jpegBytes.appendArray((unsigned char *)segment, 4);
    jpegBytes.appendArray((unsigned char *)inHashHex, 40);
    jpegBytes.push_back(0xFF);
    jpegBytes.push_back(0xD9);
    *outLength = jpegBytes.size();
    // The array is taken before the list is emptied and belongs to the caller.
    unsigned char *result = jpegBytes.getElementArray();
    jpegBytes.deleteAll();
    return result;
}

char *buildPhotoUploadBody(const char *inEmail, int inSequenceNumber, const char *inHashHex,
                           const char *inServerSig, const char *inServerName, int inAuthorID,
                           SimpleVector<int> *inSubjectIDs, const char *inAuthorName,
                           SimpleVector<char *> *inSubjectNames,
                           const unsigned char *inJPEG, int inJPEGLength) {
    char *email = URLUtils::urlEncode(orEmpty(inEmail));
    // The signature and the server's address are hex and dotted text from the world server;
    // encoding them keeps anything else they might hold from adding fields.
    char *sig = URLUtils::urlEncode(orEmpty(inServerSig));
    char *serverName = URLUtils::urlEncode(orEmpty(inServerName));
    // Digits, minus signs and commas only, so this list goes into the body without encoding.
    char *ids = joinIDs(inSubjectIDs);
    char *author = URLUtils::urlEncode(orEmpty(inAuthorName));
    char *names = joinNames(inSubjectNames);
    char *namesEncoded = URLUtils::urlEncode(names);
    char *base64 = base64Encode(inJPEG, inJPEGLength, false);
    // Base64 text can contain +, / and =, and a + in a form body would be read as a space, so it
    // is encoded once more.
    char *base64Encoded = URLUtils::urlEncode(base64);
    // The arguments must keep the order of the fields in this format, with %d for the two numbers.
    char *body = autoSprintf(
        "action=submit_photo&email=%s&sequence_number=%d&hash_value=%s&server_sig=%s"
        "&server_name=%s&photo_author_id=%d&photo_subjects_ids=%s&photo_author_name=%s"
        "&photo_subjects_names=%s&jpg_base64=%s",
        email, inSequenceNumber, orEmpty(inHashHex), sig, serverName, inAuthorID, ids, author,
        namesEncoded, base64Encoded);
    delete [] email;
    delete [] sig;
    delete [] serverName;
    delete [] ids;
    delete [] author;
    delete [] names;
    delete [] namesEncoded;
    delete [] base64;
    delete [] base64Encoded;
    return body;
}

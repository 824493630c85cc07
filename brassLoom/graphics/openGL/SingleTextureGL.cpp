/*
 * Keeps GL textures together with CPU copies of their pixels, so that drawing can bind them
 * cheaply and a new context can be filled again. The constructors run init, which names and
 * registers the object, and then reach upload, directly or through setTextureData. The static
 * record of the bound texture and the texturing switch is shared by all objects: enable trusts it
 * to skip GL calls, so a glBindTexture made elsewhere would leave it stale. contextChanged walks
 * the list of live objects and sends each stored copy through setTextureData again.
 */
#include "brassLoom/graphics/openGL/SingleTextureGL.h"

#include "brassLoom/graphics/RGBAImage.h"
#include "brassLoom/graphics/openGL/mipmapChain.h"

#include <GL/glu.h>

#include <stdio.h>
#include <string.h>

SimpleVector<SingleTextureGL *> SingleTextureGL::sAllLoadedTextures;
bool SingleTextureGL::sTexturingEnabled = false;
GLint SingleTextureGL::sLastBoundTextureID = 0;
unsigned int SingleTextureGL::sContextGeneration = 0;

namespace {

unsigned char alphaAt(const unsigned char *inRGBA, unsigned int inWidth, unsigned int inX,
                      unsigned int inY) {
    // The cast comes before the multiplication so that the index is computed in size_t. With width
    // 5, x 2 and y 1 it is (5 + 2) * 4 + 3 = 31.
    return inRGBA[((size_t)inY * inWidth + inX) * 4 + 3];
}

bool rowHasOpaque(const unsigned char *inRGBA, unsigned int inWidth, unsigned int inY) {
    for (unsigned int x = 0; x < inWidth; x++) {
        // Only 255 counts: a side whose strongest pixel has alpha 254 is not copied outward.
        if (alphaAt(inRGBA, inWidth, x, inY) == 255) {
            return true;
        }
    }
    return false;
}

bool columnHasOpaque(const unsigned char *inRGBA, unsigned int inWidth, unsigned int inX,
                     unsigned int inMinY, unsigned int inMaxY) {
    for (unsigned int y = inMinY; y <= inMaxY; y++) {
        if (alphaAt(inRGBA, inWidth, inX, y) == 255) {
            return true;
        }
    }
    return false;
}

void copyColumn(unsigned char *ioRGBA, unsigned int inWidth, unsigned int inFromX,
                unsigned int inToX, unsigned int inMinY, unsigned int inMaxY) {
    for (unsigned int y = inMinY; y <= inMaxY; y++) {
        memcpy(ioRGBA + ((size_t)y * inWidth + inToX) * 4,
               ioRGBA + ((size_t)y * inWidth + inFromX) * 4, 4);
    }
}

}  // namespace

void expandTextureEdges(unsigned char *ioRGBA, unsigned int inWidth, unsigned int inHeight) {
    // Also keeps inWidth - 1 and inHeight - 1 below from wrapping at size 0. A size of 3 gets past
    // here but fails the box test, since two box pixels and two margins need 4.
    if (inWidth < 3 || inHeight < 3) {
        return;
    }
    // The box of every pixel with any alpha: each row is looked at from both ends only as
    // far as its first such pixel.
    unsigned int minX = inWidth, maxX = 0, minY = inHeight, maxY = 0;
    bool any = false;
    for (unsigned int y = 0; y < inHeight; y++) {
        const unsigned char *alpha = ioRGBA + (size_t)y * inWidth * 4 + 3;
        unsigned int first = 0;
        while (first < inWidth && alpha[(size_t)first * 4] == 0) {
            first++;
        }
        if (first == inWidth) {
            continue;
        }
        unsigned int last = inWidth - 1;
        // Needs no bounds check: the row has a pixel with alpha at first, so the scan stops there
        // at the latest.
        while (alpha[(size_t)last * 4] == 0) {
            last--;
        }
        any = true;
        if (first < minX) minX = first;
        if (last > maxX) maxX = last;
        if (y < minY) minY = y;
        // Rows are visited in rising order, so the last assignment is the largest.
        maxY = y;
    }
    // The margin must exist on all four sides. In an 8-pixel width a box from 1 to 6 passes, while
    // one from 0 to 6 stops the expansion of every side.
    if (!any || !(minX < maxX && minY < maxY && minX > 0 && minY > 0 && maxX < inWidth - 1 &&
                  maxY < inHeight - 1)) {
        return;
    }
    size_t rowBytes = (size_t)inWidth * 4;
    // Rows are copied before columns. A column copied first would put a pixel at (minX - 1, minY),
    // and the full-row copy would then carry it into the corner outside the box.
    if (rowHasOpaque(ioRGBA, inWidth, minY)) {
        memcpy(ioRGBA + (minY - 1) * rowBytes, ioRGBA + minY * rowBytes, rowBytes);
    }
    if (rowHasOpaque(ioRGBA, inWidth, maxY)) {
        memcpy(ioRGBA + (maxY + 1) * rowBytes, ioRGBA + maxY * rowBytes, rowBytes);
    }
    if (columnHasOpaque(ioRGBA, inWidth, minX, minY, maxY)) {
        copyColumn(ioRGBA, inWidth, minX, minX - 1, minY, maxY);
    }
    if (columnHasOpaque(ioRGBA, inWidth, maxX, minY, maxY)) {
        copyColumn(ioRGBA, inWidth, maxX, maxX + 1, minY, maxY);
    }
}

SingleTextureGL::SingleTextureGL(Image *inImage, bool inRepeat, bool inMipMap) {
    init(inRepeat, inMipMap);
    // The converted bytes become the copy at once; the expansion then works on the copy.
    mBackupBytes = RGBAImage::getRGBABytes(inImage);
    // Handing in the copy itself makes the pointer test in setTextureData skip a second
    // allocation.
    setTextureData(mBackupBytes, false, (unsigned int)inImage->getWidth(),
                   (unsigned int)inImage->getHeight(), true);
}

SingleTextureGL::SingleTextureGL(unsigned char *inRGBA, unsigned int inWidth,
                                 unsigned int inHeight, bool inRepeat, bool inMipMap) {
    init(inRepeat, inMipMap);
    setTextureData(inRGBA, false, inWidth, inHeight, true);
}

SingleTextureGL::SingleTextureGL(bool inAlphaOnly, unsigned char *inA, unsigned int inWidth,
                                 unsigned int inHeight, bool inRepeat, bool inMipMap) {
    init(inRepeat, inMipMap);
    setTextureData(inA, inAlphaOnly, inWidth, inHeight, false);
}

// inExpandedRGBA must come from new[], because the destructor and later replacements free it with
// delete[]. setTextureData is bypassed, so the size is stored here before upload reads it.
SingleTextureGL::SingleTextureGL(unsigned char *inExpandedRGBA, unsigned int inWidth,
                                 unsigned int inHeight, const MipmapChain *inChain,
                                 bool inRepeat, bool inMipMap) {
    init(inRepeat, inMipMap);
    mBackupBytes = inExpandedRGBA;
    mWidthBackup = inWidth;
    mHeightBackup = inHeight;
    upload(inChain);
}

// Must run before any pixels are set: setTextureData compares and frees mBackupBytes, which has to
// be NULL by then. A GL context must be current, as a name is requested here.
void SingleTextureGL::init(bool inRepeat, bool inMipMap) {
    mRepeat = inRepeat;
    mMipMap = inMipMap;
    mTextureID = 0;
    mAlphaOnly = false;
    mBackupBytes = NULL;
    mWidthBackup = 0;
    mHeightBackup = 0;
    generateName();
    sAllLoadedTextures.push_back(this);
}

// Leaving the list keeps contextChanged from reaching a deleted object.
SingleTextureGL::~SingleTextureGL() {
    sAllLoadedTextures.deleteElementEqualTo(this);
    // Deleting the bound texture makes GL bind texture 0.
    if (sLastBoundTextureID == (GLint)mTextureID) {
        sLastBoundTextureID = 0;
    }
    glDeleteTextures(1, &mTextureID);
    delete [] mBackupBytes;
}

// Overwrites mTextureID without deleting the old name. glGetError can also report an error left by
// an earlier GL call, so the message need not stem from this one.
void SingleTextureGL::generateName() {
    glGenTextures(1, &mTextureID);
    GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        printf("Error generating new texture ID, error = %d, \"%s\"\n", (int)error,
               (const char *)gluErrorString(error));
    }
}

// Binds unconditionally and leaves the texturing switch alone, as uploading does not need
// texturing enabled.
void SingleTextureGL::bind() {
    glBindTexture(GL_TEXTURE_2D, mTextureID);
    GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        printf("Error binding to texture id %d, error = %d\n", (int)mTextureID, (int)error);
        // After a failure the binding is unknown; -1 makes the next enable bind again instead of
        // trusting the record.
        sLastBoundTextureID = -1;
        return;
    }
    sLastBoundTextureID = (GLint)mTextureID;
}

void SingleTextureGL::enable() {
    if (!sTexturingEnabled) {
        glEnable(GL_TEXTURE_2D);
        sTexturingEnabled = true;
    }
    if (sLastBoundTextureID == (GLint)mTextureID) {
        return;
    }
    glBindTexture(GL_TEXTURE_2D, mTextureID);
    GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        printf("Error binding texture id %d, error = %d\n", (int)mTextureID, (int)error);
        sLastBoundTextureID = -1;
        return;
    }
    sLastBoundTextureID = (GLint)mTextureID;
}

void SingleTextureGL::disableTexturing() {
    glDisable(GL_TEXTURE_2D);
    sTexturingEnabled = false;
    // glGenTextures does not hand out 0, so the next enable of a generated texture binds it again.
    sLastBoundTextureID = 0;
}

void SingleTextureGL::setTextureData(unsigned char *inBytes, bool inAlphaOnly,
                                     unsigned int inWidth, unsigned int inHeight,
                                     bool inExpandEdge) {
    if (!inAlphaOnly && inExpandEdge) {
        expandTextureEdges(inBytes, inWidth, inHeight);
    }
    // The new copy is filled before the old one is freed, so an allocation that throws leaves the
    // old pixels in place. A 64 x 32 texture takes 8192 bytes as RGBA and 2048 as alpha.
    if (inBytes != mBackupBytes) {
        size_t numBytes = (size_t)inWidth * inHeight * (inAlphaOnly ? 1 : 4);
        unsigned char *copy = new unsigned char[numBytes];
        memcpy(copy, inBytes, numBytes);
        delete [] mBackupBytes;
        mBackupBytes = copy;
    }
    // upload takes kind and size from these fields, so they are set before the call.
    mAlphaOnly = inAlphaOnly;
    mWidthBackup = inWidth;
    mHeightBackup = inHeight;
    upload(NULL);
}

// Sends mBackupBytes to GL as the fields describe them. inChain is read only during the call and
// only for a mipmapped texture; later rebuilds start from the copy, so the chain need not be kept.
void SingleTextureGL::upload(const MipmapChain *inChain) {
    bind();
    // Rows are tightly packed. With GL's default alignment of 4, an alpha row 5 pixels wide would
    // be read as 8 bytes and the following rows would shift.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLint wrap = mRepeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);

    GLenum format = mAlphaOnly ? GL_ALPHA : GL_RGBA;
    GLenum error = GL_NO_ERROR;
    if (mMipMap && inChain != NULL) {
        error = uploadMipmapLevels(format, *inChain);
    } else if (mMipMap) {
        // The same chain the GL utility library builds, made without its general pixel
        // conversions, which cost more than the rest of a sprite's load.
        error = uploadMipmapChain(format, mWidthBackup, mHeightBackup, mBackupBytes);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, (GLsizei)mWidthBackup, (GLsizei)mHeightBackup,
                     0, format, GL_UNSIGNED_BYTE, mBackupBytes);
        error = glGetError();
    }
    // The copy stays after a failed upload, so the next context change tries it again.
    if (error != GL_NO_ERROR) {
        printf("Error setting texture data for id %d, error = %d, \"%s\"\n", (int)mTextureID,
               (int)error, (const char *)gluErrorString(error));
        printf("Perhaps texture image width or height is not a power of 2\n"
               "Width = %u, Height = %u\n", mWidthBackup, mHeightBackup);
    }
}

void SingleTextureGL::replaceTextureData(unsigned char *inBytes, bool inAlphaOnly,
                                         unsigned int inWidth, unsigned int inHeight) {
    // Uploading through setTextureData rebuilds the mipmap chain of a mipmapped texture; a
    // level-0 overwrite alone would leave the smaller levels showing the old pixels.
    setTextureData(inBytes, inAlphaOnly, inWidth, inHeight, false);
}

void SingleTextureGL::contextChanged() {
    // The new context may give out the same numbers again; an old record equal to one of them
    // would make enable skip a bind that is needed.
    sLastBoundTextureID = 0;
    // A new context starts with texturing off.
    sTexturingEnabled = false;
    sContextGeneration++;
    int count = sAllLoadedTextures.size();
    printf("Reloading %d textures due to OpenGL context change\n", count);
    for (int i = 0; i < count; i++) {
        SingleTextureGL *t = sAllLoadedTextures.getElementDirect(i);
        if (t->mBackupBytes == NULL) {
            continue;
        }
        // The old name is not deleted: in the new context that number may already belong to a
        // texture reloaded earlier in this loop.
        t->generateName();
        // The copy already holds any expanded edges. Expanding again would push them out further:
        // a box from 2 to 5 in a width of 8 became 1 to 6 and would become 0 to 7.
        t->setTextureData(t->mBackupBytes, t->mAlphaOnly, t->mWidthBackup, t->mHeightBackup,
                          false);
    }
}

unsigned int SingleTextureGL::getContextGeneration() {
    return sContextGeneration;
}

int SingleTextureGL::getNumLoadedTextures() {
    return sAllLoadedTextures.size();
}

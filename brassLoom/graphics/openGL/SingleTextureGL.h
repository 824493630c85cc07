#ifndef BRASSLOOM_GRAPHICS_OPENGL_SINGLETEXTUREGL_H
#define BRASSLOOM_GRAPHICS_OPENGL_SINGLETEXTUREGL_H

#include <GL/gl.h>

#include "brassLoom/util/SimpleVector.h"

class Image;
struct MipmapChain;

// One 2-D GL texture with a CPU copy of the pixels last uploaded, so that every texture can be
// rebuilt after the window re-creates its drawing context (contextChanged). Pixels are RGBA
// bytes (4 per pixel) or alpha bytes (1 per pixel), rows top first. Only the main thread, which
// owns the GL context, may use textures.
class SingleTextureGL {
    public:
        // Uploads the image's RGBA bytes with edge expansion (see expandTextureEdges). With
        // inRepeat the texture wraps, else it clamps to its edge; with inMipMap it gets a full
        // mipmap chain.
        SingleTextureGL(Image *inImage, bool inRepeat = false, bool inMipMap = false);

        // Uploads inWidth x inHeight RGBA bytes with edge expansion. The bytes are not taken
        // over, but the expansion writes into them.
        SingleTextureGL(unsigned char *inRGBA, unsigned int inWidth, unsigned int inHeight,
                        bool inRepeat = false, bool inMipMap = false);

        // Uploads one alpha byte per pixel (inAlphaOnly must be true), without edge expansion.
        SingleTextureGL(bool inAlphaOnly, unsigned char *inA, unsigned int inWidth,
                        unsigned int inHeight, bool inRepeat = false, bool inMipMap = false);

        // Uploads inWidth x inHeight RGBA bytes whose edges are expanded already, taking them
        // over as the copy; a mipmapped texture takes its levels from inChain when that is
        // not NULL (a chain built from the same bytes), else builds them.
        SingleTextureGL(unsigned char *inExpandedRGBA, unsigned int inWidth,
                        unsigned int inHeight, const MipmapChain *inChain, bool inRepeat,
                        bool inMipMap);

        // Deletes the GL texture and the CPU copy.
        ~SingleTextureGL();

        SingleTextureGL(const SingleTextureGL &) = delete;
        SingleTextureGL &operator=(const SingleTextureGL &) = delete;

        // Switches 2-D texturing on if needed and binds this texture unless it is bound already.
        void enable();

        // Switches 2-D texturing off and forgets which texture is bound.
        static void disableTexturing();

        // Replaces the CPU copy and the texture's pixels (size and kind may change). A
        // mipmapped texture gets its whole mipmap chain rebuilt from the new pixels.
        void replaceTextureData(unsigned char *inBytes, bool inAlphaOnly, unsigned int inWidth,
                                unsigned int inHeight);

        // Uploads pixels: optional edge expansion (RGBA only, writes into inBytes), then the
        // CPU copy is replaced (unless inBytes is the copy itself) and the texture rebuilt.
        // GL errors are printed and otherwise ignored.
        void setTextureData(unsigned char *inBytes, bool inAlphaOnly, unsigned int inWidth,
                            unsigned int inHeight, bool inExpandEdge);

        // To be called by the window after it has re-created its GL context: every live texture
        // gets a new name and its copy uploaded again.
        static void contextChanged();

        // Counts the context changes so far. State set on a texture (its filters) before the
        // latest change is lost; whoever caches such state compares this number.
        static unsigned int getContextGeneration();

        static int getNumLoadedTextures();

        GLuint getTextureID() const { return mTextureID; }
        bool isAlphaOnly() const { return mAlphaOnly; }
        bool hasMipMaps() const { return mMipMap; }
        unsigned int getWidth() const { return mWidthBackup; }
        unsigned int getHeight() const { return mHeightBackup; }

    private:
        void init(bool inRepeat, bool inMipMap);
        void upload(const MipmapChain *inChain);
        void generateName();
        void bind();

        bool mRepeat;
        bool mMipMap;
        GLuint mTextureID;
        bool mAlphaOnly;
        unsigned char *mBackupBytes;
        unsigned int mWidthBackup, mHeightBackup;

        static SimpleVector<SingleTextureGL *> sAllLoadedTextures;
        static bool sTexturingEnabled;
        static GLint sLastBoundTextureID;
        static unsigned int sContextGeneration;
};

// Edge expansion of RGBA bytes (rows in memory order): when the box of pixels with alpha above
// 0 is at least 2 x 2 and a transparent margin surrounds it, each side of the box that holds a
// fully opaque pixel is copied one pixel outward (top row, bottom row, left column, right
// column, in that order), so that filtered drawing does not bleed the transparent margin's
// colour into the edge. Writes into ioRGBA.
void expandTextureEdges(unsigned char *ioRGBA, unsigned int inWidth, unsigned int inHeight);

#endif

#ifndef BRASSLOOM_GRAPHICS_OPENGL_MIPMAPCHAIN_H
#define BRASSLOOM_GRAPHICS_OPENGL_MIPMAPCHAIN_H

#include <GL/gl.h>

#include <memory>
#include <vector>

// The mipmap chain of a texture, made on the CPU to the byte exactly as the GL utility
// library's 2-D mipmap builder makes it (gluBuild2DMipmaps for unsigned bytes), without the
// library's general pixel-format machinery and much faster. Pixels are groups of inComponents
// bytes (4 for RGBA, 1 for alpha; scaling takes no other count), rows top first, without row
// padding.

// The side of level 0 for an image side: a power of two, the one below unless the side's two
// highest bits are both set, then the one above. 0 for 0.
unsigned int mipmapBaseSide(unsigned int inSide);

// Scales inW x inH pixels into outW x outH with the area-weighted box filter (each output
// pixel the weighted mean of the input area it covers, truncated); exactly half in both
// directions takes the rounded mean of each 2 x 2 block instead. False, with outPixels
// unfinished, for the few sizes at which the library's result depends on bytes past the
// image (it reads one pixel beyond a row end with a weight above 0).
bool scaleMipmapImage(int inComponents, int inW, int inH, const unsigned char *inPixels,
                      int inOutW, int inOutH, unsigned char *outPixels);

// The next level: each side halved (a side of 1 stays 1), each pixel the rounded mean of its
// 2 x 2 block, or the truncated mean of its pair when one side is 1. inW x inH must not be
// 1 x 1.
void halveMipmapImage(int inComponents, int inW, int inH, const unsigned char *inPixels,
                      unsigned char *outPixels);

// One level of a chain: its size and where its pixels lie.
struct MipmapLevel {
    unsigned int width, height;
    const unsigned char *pixels;
};

// Every level of a chain from level 0 down to 1 x 1. Level 0 is the image itself when it needs
// no scaling (the chain then points into the image, which must outlive it); every other level
// lies in bytes.
struct MipmapChain {
    int components = 0;
    std::vector<MipmapLevel> levels;
    std::unique_ptr<unsigned char[]> bytes;
};

// Makes the chain of inW x inH pixels without GL, so that any thread may call it. False, with
// the chain unfinished, where only the library can build it: level 0 beyond inMaxSide (the
// largest texture side, 0 when unknown), an empty image, or a size scaleMipmapImage refuses.
bool buildMipmapChain(int inComponents, unsigned int inW, unsigned int inH,
                      const unsigned char *inPixels, unsigned int inMaxSide,
                      MipmapChain *outChain);

// Uploads a built chain into the bound 2-D texture (internal format RGBA, pixels of inFormat,
// unpack alignment 1); the first GL error, GL_NO_ERROR when there is none.
GLenum uploadMipmapLevels(GLenum inFormat, const MipmapChain &inChain);

// The GL's largest texture side; 0 when it gives none.
unsigned int largestTextureSide();

// Uploads the whole chain of inW x inH pixels into the bound 2-D texture (internal format
// RGBA, pixels of inFormat GL_RGBA or GL_ALPHA, unpack alignment 1) and returns the first GL
// error, GL_NO_ERROR when there is none. An image whose level 0 would exceed the largest
// texture, is empty, or cannot be scaled here (see scaleMipmapImage) goes through the library
// itself; its error code is returned then.
GLenum uploadMipmapChain(GLenum inFormat, unsigned int inW, unsigned int inH,
                         const unsigned char *inPixels);

#endif

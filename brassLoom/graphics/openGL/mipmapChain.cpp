/*
 * Builds the mipmap levels of a texture on the CPU and uploads them, handing the job to
 * gluBuild2DMipmaps when it cannot build them itself. buildMipmapChain picks power-of-two base
 * sides, scales the image to them if they differ from its own, and halves level by level down to 1
 * x 1; uploadMipmapLevels then sends each level to the bound texture. Building needs no GL, while
 * uploading and the size query need a current context. The scaling and halving round in different
 * ways, and those differences must be kept for the bytes to match.
 */
#include "brassLoom/graphics/openGL/mipmapChain.h"

#include <GL/glu.h>

#include <math.h>
#include <stdint.h>
#include <string.h>

#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The arithmetic below follows the library's own step by step, in single precision and in the
// same order, so that every byte comes out the same; it is not simplified for that reason.

namespace {

// One box of the scaled image: the input area from (lowX, lowY) to (highX, highY), each an
// integer pixel index plus a fraction of that pixel.
struct Box {
    // A high edge may have a fraction of exactly 1, meaning the whole of that pixel; scaleBoxes
    // carries into the index only above 1.
    int lowXInt, highXInt, lowYInt, highYInt;
    float lowXFraction, highXFraction, lowYFraction, highYFraction;
};

// The running sums of one output pixel, one per component. Each component sees the same
// single-precision steps in the same order as the library's loop over components, so doing the
// four components of an RGBA pixel side by side in one vector register gives the same bits.
template <int C>
struct Sums {
    float t[C] = {};

    void addWeighted(const unsigned char *inAt, float inWeight) {
        for (int k = 0; k < C; k++) {
            t[k] += inAt[k] * inWeight;
        }
    }
    void addWhole(const unsigned char *inAt) {
        for (int k = 0; k < C; k++) {
            t[k] += inAt[k];
        }
    }
    void addPair(const unsigned char *inLeft, float inLeftWeight, const unsigned char *inRight,
                 float inRightWeight) {
        for (int k = 0; k < C; k++) {
            t[k] += inLeft[k] * inLeftWeight + inRight[k] * inRightWeight;
        }
    }
    // The quotient is cut, not rounded: 127.9 is stored as 127.
    void store(float inArea, unsigned char *outPixel) const {
        for (int k = 0; k < C; k++) {
            outPixel[k] = (unsigned char)(t[k] / inArea);
        }
    }
};

#if defined(__SSE2__)
// Has the same members as the general template, so addBox and Reader work with either; the four
// lanes of t are the four components.
template <>
struct Sums<4> {
    __m128 t = _mm_setzero_ps();

    // Loads one pixel through memcpy, as inAt need not be aligned for an int, then widens its
    // bytes to 16 and 32 bits by interleaving zeros before the conversion to float.
    static __m128 pixel(const unsigned char *inAt) {
        int32_t bytes;
        memcpy(&bytes, inAt, 4);
        __m128i zero = _mm_setzero_si128();
        __m128i wide = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), zero),
                                          zero);
        return _mm_cvtepi32_ps(wide);
    }
    void addWeighted(const unsigned char *inAt, float inWeight) {
        t = _mm_add_ps(t, _mm_mul_ps(pixel(inAt), _mm_set1_ps(inWeight)));
    }
    void addWhole(const unsigned char *inAt) {
        t = _mm_add_ps(t, pixel(inAt));
    }
    void addPair(const unsigned char *inLeft, float inLeftWeight, const unsigned char *inRight,
                 float inRightWeight) {
        // The two products are added to each other first and then to the sum, as in the general
        // version. Adding them to t one at a time could round differently.
        __m128 pair = _mm_add_ps(_mm_mul_ps(pixel(inLeft), _mm_set1_ps(inLeftWeight)),
                                 _mm_mul_ps(pixel(inRight), _mm_set1_ps(inRightWeight)));
        t = _mm_add_ps(t, pair);
    }
    void store(float inArea, unsigned char *outPixel) const {
        // Truncated toward zero to an int and then cut to its low byte, as the library's
        // conversion of a float to a byte does.
        __m128i values = _mm_cvttps_epi32(_mm_div_ps(t, _mm_set1_ps(inArea)));
        // Without the mask the packing steps would saturate, so a value of 256 would come out as
        // 255 instead of its low byte 0. After it, values are at most 255 and both packs leave
        // them unchanged.
        values = _mm_and_si128(values, _mm_set1_epi32(0xFF));
        values = _mm_packs_epi32(values, values);
        values = _mm_packus_epi16(values, values);
        int32_t bytes = _mm_cvtsi128_si32(values);
        memcpy(outPixel, &bytes, 4);
    }
};
#endif

// Where a box's edge falls exactly on the image's far edge the library reads the pixel just
// past it, with a weight of 0, which adds nothing; with a weight above 0 (the end of a row
// that rounding left a sliver of) its result would rest on bytes outside the image, which no
// copy can match, so the caller is told.
template <int C>
struct Reader {
    // One past the image's last byte. readPast stays set once set, and scaleBoxes checks it after
    // each box.
    const unsigned char *end;
    bool readPast;
    Sums<C> sums;

    void addWeighted(const unsigned char *inAt, float inWeight) {
        // Compared with the end of the whole image, not of the row: past the end of an earlier
        // row, the first pixel of the next row is read, which is still inside the buffer.
        if (inAt + C > end) {
            readPast = readPast || inWeight != 0;
            return;
        }
        sums.addWeighted(inAt, inWeight);
    }
};

// Sums the weighted input pixels of one box.
template <int C>
void addBox(const unsigned char *inPixels, size_t inRowBytes, const Box &inBox,
            Reader<C> *ioReader) {
    const size_t group = (size_t)C;
    const size_t xIndex = (size_t)inBox.lowXInt * group;
    float percent;
    float yPercent;
    float xPercent;
    const unsigned char *temp;
    // Four cases follow, by whether the box crosses a pixel boundary in both directions, only in
    // y, only in x, or in neither. As an example of the first, a box from (0.5, 0.5) to (1.5, 1.5)
    // touches four pixels, each weighted 0.5 * 0.5 = 0.25, which add up to its area of 1.
    if (inBox.highYInt > inBox.lowYInt && inBox.highXInt > inBox.lowXInt) {
        // First row.
        yPercent = 1 - inBox.lowYFraction;
        temp = inPixels + xIndex + (size_t)inBox.lowYInt * inRowBytes;
        percent = yPercent * (1 - inBox.lowXFraction);
        ioReader->addWeighted(temp, percent);
        // The first row's two end pixels are remembered here, so the column loop below can step
        // down from them row by row.
        const unsigned char *left = temp;
        for (int l = inBox.lowXInt + 1; l < inBox.highXInt; l++) {
            temp += group;
            ioReader->addWeighted(temp, yPercent);
        }
        temp += group;
        const unsigned char *right = temp;
        percent = yPercent * inBox.highXFraction;
        ioReader->addWeighted(temp, percent);
        // Last row.
        yPercent = inBox.highYFraction;
        percent = yPercent * (1 - inBox.lowXFraction);
        temp = inPixels + xIndex + (size_t)inBox.highYInt * inRowBytes;
        ioReader->addWeighted(temp, percent);
        for (int l = inBox.lowXInt + 1; l < inBox.highXInt; l++) {
            temp += group;
            ioReader->addWeighted(temp, yPercent);
        }
        temp += group;
        percent = yPercent * inBox.highXFraction;
        ioReader->addWeighted(temp, percent);
        // First and last column between them.
        for (int m = inBox.lowYInt + 1; m < inBox.highYInt; m++) {
            left += inRowBytes;
            right += inRowBytes;
            // Both pixels of the pair are read together, so a right one beyond the end gives up
            // the box at once, whatever its weight.
            if (right + C > ioReader->end) {
                ioReader->readPast = true;
                return;
            }
            ioReader->sums.addPair(left, 1 - inBox.lowXFraction, right, inBox.highXFraction);
        }
    } else if (inBox.highYInt > inBox.lowYInt) {
        // The box stays inside one pixel column, so its width there is the difference of the
        // fractions: from 0.25 to 0.75 each full row weighs 0.5.
        xPercent = inBox.highXFraction - inBox.lowXFraction;
        percent = (1 - inBox.lowYFraction) * xPercent;
        temp = inPixels + xIndex + (size_t)inBox.lowYInt * inRowBytes;
        ioReader->addWeighted(temp, percent);
        for (int m = inBox.lowYInt + 1; m < inBox.highYInt; m++) {
            temp += inRowBytes;
            ioReader->addWeighted(temp, xPercent);
        }
        percent = xPercent * inBox.highYFraction;
        temp += inRowBytes;
        ioReader->addWeighted(temp, percent);
    } else if (inBox.highXInt > inBox.lowXInt) {
        // The same within a single pixel row, with the height as the common weight.
        yPercent = inBox.highYFraction - inBox.lowYFraction;
        percent = (1 - inBox.lowXFraction) * yPercent;
        temp = inPixels + xIndex + (size_t)inBox.lowYInt * inRowBytes;
        ioReader->addWeighted(temp, percent);
        for (int l = inBox.lowXInt + 1; l < inBox.highXInt; l++) {
            temp += group;
            ioReader->addWeighted(temp, yPercent);
        }
        temp += group;
        percent = yPercent * inBox.highXFraction;
        ioReader->addWeighted(temp, percent);
    } else {
        // The box lies inside one input pixel, as can happen when enlarging, and its weight is
        // simply its area.
        percent = (inBox.highYFraction - inBox.lowYFraction) *
                  (inBox.highXFraction - inBox.lowXFraction);
        temp = inPixels + xIndex + (size_t)inBox.lowYInt * inRowBytes;
        ioReader->addWeighted(temp, percent);
    }

    // The whole pixels inside.
    const unsigned char *rowStart =
        inPixels + xIndex + group + (size_t)(inBox.lowYInt + 1) * inRowBytes;
    // The border pixels were added above, so this covers only indices strictly between low and
    // high: from column 0 to 3 that is columns 1 and 2. Neighbouring indices leave nothing to add.
    for (int m = inBox.lowYInt + 1; m < inBox.highYInt; m++) {
        temp = rowStart;
        for (int l = inBox.lowXInt + 1; l < inBox.highXInt; l++) {
            ioReader->sums.addWhole(temp);
            temp += group;
        }
        rowStart += inRowBytes;
    }
}

// Gives each output pixel the weighted sum over a box of convX by convY input pixels, divided by
// that area. Each box starts where the previous one ended, its edges carried as index and
// fraction. From width 5 to 4 the step is 1.25, and the right edges are 1.25, 2.5, 3.75 and 5.
// Returns false, possibly with part of the output written, when a box would rest on bytes outside
// the image.
template <int C>
bool scaleBoxes(int inW, int inH, const unsigned char *inPixels, int inOutW, int inOutH,
                unsigned char *outPixels) {
    size_t rowBytes = (size_t)inW * C;
    const unsigned char *end = inPixels + (size_t)inW * inH * C;
    float convY = (float)inH / inOutH;
    float convX = (float)inW / inOutW;
    int convYInt = (int)floor(convY);
    float convYFraction = convY - convYInt;
    int convXInt = (int)floor(convX);
    float convXFraction = convX - convXInt;
    float area = convX * convY;

    Box b;
    b.lowYInt = 0;
    b.lowYFraction = 0;
    b.highYInt = convYInt;
    b.highYFraction = convYFraction;
    for (int i = 0; i < inOutH; i++) {
        if (b.highYInt >= inH) {
            b.highYInt = inH - 1;
        }
        b.lowXInt = 0;
        b.lowXFraction = 0;
        b.highXInt = convXInt;
        b.highXFraction = convXFraction;
        for (int j = 0; j < inOutW; j++) {
            // Sums start from zero for each output pixel.
            Reader<C> reader = {end, false, Sums<C>()};
            addBox<C>(inPixels, rowBytes, b, &reader);
            if (reader.readPast) {
                return false;
            }
            reader.sums.store(area, outPixels + ((size_t)j + (size_t)i * inOutW) * C);
            b.lowXInt = b.highXInt;
            b.lowXFraction = b.highXFraction;
            b.highXInt += convXInt;
            b.highXFraction += convXFraction;
            // Strictly above 1, so the last edge in the 5 to 4 example stays at index 4 with
            // fraction 1, the whole of the last pixel, rather than moving to index 5 outside the
            // row. Changing this to >= would change which pixels are read.
            if (b.highXFraction > 1) {
                b.highXFraction -= 1.0;
                b.highXInt++;
            }
        }
        b.lowYInt = b.highYInt;
        b.lowYFraction = b.highYFraction;
        b.highYInt += convYInt;
        b.highYFraction += convYFraction;
        if (b.highYFraction > 1) {
            b.highYFraction -= 1.0;
            b.highYInt++;
        }
    }
    return true;
}

// Averages blocks of 2 x 2 pixels, rounding to nearest with halves going up: 10, 11, 12 and 12
// give (45 + 2) / 4 = 11. An odd last row or column is left out.
void halveBlocks(int inComponents, int inW, int inH, const unsigned char *inPixels,
                 unsigned char *outPixels) {
    size_t group = (size_t)inComponents;
    size_t rowBytes = (size_t)inW * group;
    int newW = inW / 2;
    int newH = inH / 2;
    unsigned char *out = outPixels;
    for (int i = 0; i < newH; i++) {
        const unsigned char *t = inPixels + (size_t)(2 * i) * rowBytes;
        int j = 0;
#if defined(__SSE2__)
        if (inComponents == 4) {
            // Two output pixels at a time from 4 x 2 input pixels, in 16-bit sums.
            const __m128i zero = _mm_setzero_si128();
            const __m128i two = _mm_set1_epi16(2);
            // Two output pixels need four input pixels, exactly the 16 bytes loaded from each row,
            // so this condition keeps the loads within the row.
            for (; j + 2 <= newW; j += 2) {
                __m128i top, bottom;
                top = _mm_loadu_si128((const __m128i *)t);
                bottom = _mm_loadu_si128((const __m128i *)(t + rowBytes));
                __m128i left = _mm_add_epi16(_mm_unpacklo_epi8(top, zero),
                                             _mm_unpacklo_epi8(bottom, zero));
                __m128i right = _mm_add_epi16(_mm_unpackhi_epi8(top, zero),
                                              _mm_unpackhi_epi8(bottom, zero));
                // Left and right neighbours are folded together here, the two rows having been
                // added above. The low half then holds the block sums, at most 4 * 255 = 1020,
                // which fits 16 bits.
                left = _mm_add_epi16(left, _mm_srli_si128(left, 8));
                right = _mm_add_epi16(right, _mm_srli_si128(right, 8));
                __m128i sums = _mm_unpacklo_epi64(left, right);
                sums = _mm_srli_epi16(_mm_add_epi16(sums, two), 2);
                // Writes just the 8 bytes of the two finished pixels, so nothing beyond them in
                // the output is touched.
                _mm_storel_epi64((__m128i *)out, _mm_packus_epi16(sums, sums));
                out += 8;
                t += 16;
            }
        }
#endif
        // Finishes what the vector loop left over, or does the whole row when that loop did not
        // run. The inner loop moves t across the left pixel, and the step after it skips the right
        // one.
        for (; j < newW; j++) {
            for (int k = 0; k < inComponents; k++) {
                *out++ = (unsigned char)((t[0] + t[group] + t[rowBytes] + t[rowBytes + group] +
                                          2) / 4);
                t++;
            }
            t += group;
        }
    }
}

// For images one pixel wide or high, where no 2 x 2 block exists. Pairs are averaged by
// truncation, unlike in halveBlocks: 10 and 11 give 10. A 1 x 1 image writes nothing.
void halveLine(int inComponents, int inW, int inH, const unsigned char *inPixels,
               unsigned char *outPixels) {
    size_t group = (size_t)inComponents;
    // Neighbours along the line: the next pixel of the one row, or the next row of the one
    // column.
    size_t step = inH == 1 ? group : (size_t)inW * group;
    int half = (inH == 1 ? inW : inH) / 2;
    const unsigned char *t = inPixels;
    unsigned char *out = outPixels;
    for (int j = 0; j < half; j++) {
        for (int k = 0; k < inComponents; k++) {
            *out++ = (unsigned char)((t[k] + t[k + step]) / 2);
        }
        t += 2 * step;
    }
}

// The library's error code, or the GL's when the library reports none.
GLenum buildWithLibrary(GLenum inFormat, unsigned int inW, unsigned int inH,
                        const unsigned char *inPixels) {
    // gluBuild2DMipmaps returns zero on success, in which case the GL's own error flag is asked.
    GLint error = gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, (GLint)inW, (GLint)inH, inFormat,
                                    GL_UNSIGNED_BYTE, inPixels);
    return error != 0 ? (GLenum)error : glGetError();
}

}  // namespace

// Rounds a side to a power of two by shifting until 1 or 3 is left. 5 shifts to 2 and then 1 with
// power 4, giving 4; 6 shifts to 3 with power 2, giving 8; 100 reaches 3 with power 32, giving
// 128. Zero is returned early because it would never reach 1 or 3 and the loop would not end.
unsigned int mipmapBaseSide(unsigned int inSide) {
    if (inSide == 0) {
        return 0;
    }
    unsigned int power = 1;
    while (true) {
        if (inSide == 1) {
            return power;
        }
        if (inSide == 3) {
            return power * 4;
        }
        inSide >>= 1;
        power *= 2;
    }
}

void halveMipmapImage(int inComponents, int inW, int inH, const unsigned char *inPixels,
                      unsigned char *outPixels) {
    if (inW == 1 || inH == 1) {
        halveLine(inComponents, inW, inH, inPixels, outPixels);
    } else {
        halveBlocks(inComponents, inW, inH, inPixels, outPixels);
    }
}

// An exact halving of both sides takes the block average, whose rounding differs from that of the
// box sums. Otherwise only 1 or 4 components are handled, and false tells the caller to go another
// way.
bool scaleMipmapImage(int inComponents, int inW, int inH, const unsigned char *inPixels,
                      int inOutW, int inOutH, unsigned char *outPixels) {
    if (inW == inOutW * 2 && inH == inOutH * 2) {
        halveBlocks(inComponents, inW, inH, inPixels, outPixels);
        return true;
    }
    if (inComponents == 4) {
        return scaleBoxes<4>(inW, inH, inPixels, inOutW, inOutH, outPixels);
    }
    if (inComponents == 1) {
        return scaleBoxes<1>(inW, inH, inPixels, inOutW, inOutH, outPixels);
    }
    return false;
}

// Fills outChain with the levels, largest first. It returns false when a side is zero, when a base
// side exceeds inMaxSide, or when scaling fails. If no scaling is needed, the first level points
// straight at inPixels, so those must outlive the use of the chain.
bool buildMipmapChain(int inComponents, unsigned int inW, unsigned int inH,
                      const unsigned char *inPixels, unsigned int inMaxSide,
                      MipmapChain *outChain) {
    unsigned int w = mipmapBaseSide(inW);
    unsigned int h = mipmapBaseSide(inH);
    if (w == 0 || h == 0 || inMaxSide == 0 || w > inMaxSide || h > inMaxSide) {
        return false;
    }
    bool scaled = w != inW || h != inH;
    // Every level after the first (and the first too when it is scaled) lies in one buffer.
    size_t totalBytes = scaled ? (size_t)w * h * inComponents : 0;
    // Must step through the same sizes as the loop that fills the buffer below. An unscaled 8 x 2
    // image of 4 components needs levels of 4 x 1, 2 x 1 and 1 x 1, so 16 + 8 + 4 = 28 bytes.
    for (unsigned int lw = w, lh = h; lw > 1 || lh > 1;) {
        lw = lw > 1 ? lw / 2 : 1;
        lh = lh > 1 ? lh / 2 : 1;
        totalBytes += (size_t)lw * lh * inComponents;
    }
    outChain->components = inComponents;
    // An unscaled 1 x 1 image needs no buffer of its own; one byte is allocated all the same.
    outChain->bytes.reset(new unsigned char[totalBytes > 0 ? totalBytes : 1]);
    // Cleared before scaling, so a failure there leaves no levels from an earlier use.
    outChain->levels.clear();
    unsigned char *unused = outChain->bytes.get();
    const unsigned char *current = inPixels;
    if (scaled) {
        if (!scaleMipmapImage(inComponents, (int)inW, (int)inH, inPixels, (int)w, (int)h,
                              unused)) {
            return false;
        }
        current = unused;
        unused += (size_t)w * h * inComponents;
    }
    while (true) {
        outChain->levels.push_back({w, h, current});
        if (w == 1 && h == 1) {
            break;
        }
        // A side that has reached 1 stays there while the other goes on halving.
        unsigned int nextW = w > 1 ? w / 2 : 1;
        unsigned int nextH = h > 1 ? h / 2 : 1;
        // Reads the level just recorded and writes the next one behind it, so w and h may change
        // only after this call.
        halveMipmapImage(inComponents, (int)w, (int)h, current, unused);
        current = unused;
        unused += (size_t)nextW * nextH * inComponents;
        w = nextW;
        h = nextH;
    }
    return true;
}

// Uploads all levels even after an error and returns the first one found. An error already pending
// before the call would be counted as the first level's.
GLenum uploadMipmapLevels(GLenum inFormat, const MipmapChain &inChain) {
    GLenum firstError = GL_NO_ERROR;
    for (size_t i = 0; i < inChain.levels.size(); i++) {
        const MipmapLevel &l = inChain.levels[i];
        glTexImage2D(GL_TEXTURE_2D, (GLint)i, GL_RGBA, (GLsizei)l.width, (GLsizei)l.height, 0,
                     inFormat, GL_UNSIGNED_BYTE, l.pixels);
        GLenum error = glGetError();
        if (firstError == GL_NO_ERROR) {
            firstError = error;
        }
    }
    return firstError;
}

// Starting from 0 means that a failed query yields 0, which buildMipmapChain refuses, so the
// library takes over.
unsigned int largestTextureSide() {
    GLint maxSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    return maxSide > 0 ? (unsigned int)maxSide : 0;
}

// Formats other than GL_ALPHA are read as four bytes per pixel, with rows tightly packed. The
// chain and its buffer live until the return, after glTexImage2D has copied the pixels.
GLenum uploadMipmapChain(GLenum inFormat, unsigned int inW, unsigned int inH,
                         const unsigned char *inPixels) {
    int components = inFormat == GL_ALPHA ? 1 : 4;
    MipmapChain chain;
    if (!buildMipmapChain(components, inW, inH, inPixels, largestTextureSide(), &chain)) {
        return buildWithLibrary(inFormat, inW, inH, inPixels);
    }
    return uploadMipmapLevels(inFormat, chain);
}

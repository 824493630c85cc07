// Making sprites: 500 images of 128 x 128 turned into textures with the switches the game runs
// with (mipmaps, cropping, edge expansion), beside the bare GL upload of the same bytes with the
// same mipmap builder. Needs a display (run under xvfb-run where there is none).
#include "brassLoom/game/gameGraphics.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <vector>

namespace {

const int spriteSize = 128;
const int numSprites = 500;
const size_t spriteBytes = (size_t)spriteSize * spriteSize * 4;

// An opaque disc with a soft rim on a transparent square, like most of the game's sprites.
std::vector<unsigned char> discImage() {
    std::vector<unsigned char> b(spriteBytes, 0);
    for (int y = 0; y < spriteSize; y++) {
        for (int x = 0; x < spriteSize; x++) {
            double d = hypot(x - 63.5, y - 47.5);
            unsigned char *p = &b[((size_t)y * spriteSize + x) * 4];
            p[0] = (unsigned char)(x * 2);
            p[1] = (unsigned char)(y * 2);
            p[2] = 128;
            p[3] = d < 40 ? 255 : d < 44 ? (unsigned char)(255 * (44 - d) / 4) : 0;
        }
    }
    return b;
}

// Fresh copies, since edge expansion writes into the bytes a sprite is made from.
void refill(std::vector<unsigned char> &outCopies, const std::vector<unsigned char> &inImage) {
    for (int i = 0; i < numSprites; i++) {
        memcpy(&outCopies[i * spriteBytes], inImage.data(), spriteBytes);
    }
}

}  // namespace

static void BM_LoadSprites(benchmark::State &state) {
    std::vector<unsigned char> image = discImage();
    std::vector<unsigned char> copies(spriteBytes * numSprites);
    SpriteHandle sprites[numSprites];
    toggleMipMapGeneration(true);
    toggleTransparentCropping(true);
    for (auto _ : state) {
        state.PauseTiming();
        refill(copies, image);
        state.ResumeTiming();
        for (int i = 0; i < numSprites; i++) {
            sprites[i] = fillSprite(&copies[i * spriteBytes], spriteSize, spriteSize);
        }
        glFinish();
        state.PauseTiming();
        for (int i = 0; i < numSprites; i++) {
            freeSprite(sprites[i]);
        }
        state.ResumeTiming();
    }
    toggleMipMapGeneration(false);
    toggleTransparentCropping(false);
    state.SetItemsProcessed(state.iterations() * numSprites);
}

static void BM_LoadSpritesReference(benchmark::State &state) {
    std::vector<unsigned char> image = discImage();
    std::vector<unsigned char> copies(spriteBytes * numSprites);
    GLuint names[numSprites];
    for (auto _ : state) {
        state.PauseTiming();
        refill(copies, image);
        state.ResumeTiming();
        glGenTextures(numSprites, names);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (int i = 0; i < numSprites; i++) {
            glBindTexture(GL_TEXTURE_2D, names[i]);
            gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, spriteSize, spriteSize, GL_RGBA,
                              GL_UNSIGNED_BYTE, &copies[i * spriteBytes]);
        }
        glFinish();
        state.PauseTiming();
        glDeleteTextures(numSprites, names);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * numSprites);
}

BENCHMARK(BM_LoadSprites)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSpritesReference)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (SDL_Init(SDL_INIT_VIDEO) != 0 ||
        SDL_SetVideoMode(256, 256, 0, SDL_OPENGL) == NULL) {
        printf("No GL window (%s): sprite benchmarks skipped\n", SDL_GetError());
        return 0;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}

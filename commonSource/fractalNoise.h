#ifndef COMMONSOURCE_FRACTALNOISE_H
#define COMMONSOURCE_FRACTALNOISE_H

#include <stdint.h>

// Seeded, deterministic noise over the integer map grid, shared with the game's server. Every
// value depends only on the two seeds and the arguments, and is the same bit for bit on every
// machine: hashing is unsigned 32-bit arithmetic with wrap-around, and the floating-point steps
// are done in a fixed order with no contraction into fused multiply-adds.
//
// The seeds are module state (both 0 at start). Main thread only.

// 1 / 4294967295: scales a 32-bit hash to [0, 1].
extern const double oneOverIntMax;

// Sets both seeds.
void setXYRandomSeed(uint32_t inSeedA, uint32_t inSeedB);

// The seeds now in force, so that a caller that reseeds for its own use can put them back.
void getXYRandomSeed(uint32_t *outSeedA, uint32_t *outSeedB);

// The seeded 32-bit hash of a grid position (both taken as unsigned 32-bit values).
uint32_t xxTweakedHash2D(uint32_t inX, uint32_t inY);

// The hash of the position scaled to [0, 1]; exactly 1 only for the hash 0xFFFFFFFF.
double getXYRandom(int inX, int inY);

// Bilinear value noise between the hashes of the four grid corners around (inX, inY), on the
// scale 0 to 4294967295. At integer points it is the corner hash itself.
//
// The grid repeats every 2^32 cells, as the hash does: a coordinate beyond the int range takes
// its corner modulo 2^32 and its fraction from its own floor. A coordinate that is not finite
// reads as 0.
double getXYRandomBN(double inX, double inY);

// Six octaves of the bilinear noise, with lattices of 32, 16, 8, 4, 2 and 1 times inScale, each
// finer octave weighted by inRoughness against the rest. In [0, 1] for a roughness in [0, 1];
// roughness 0 gives the coarsest octave alone.
double getXYFractal(int inX, int inY, double inRoughness, double inScale);

#endif

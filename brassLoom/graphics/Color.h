#ifndef BRASSLOOM_GRAPHICS_COLOR_H
#define BRASSLOOM_GRAPHICS_COLOR_H

#include <stdint.h>

// A colour of four floats, nominally 0..1, with an optional packed form: alpha in bits 24-31,
// red 16-23, green 8-15, blue 0-7, each byte the channel times 255 rounded to the nearest
// integer (channels outside 0..1 are clamped first).
class Color {
    public:
        float r, g, b, a;
        // Set once composite is valid.
        bool mCompositeBuilt;
        uint32_t composite;

        // Opaque black, no composite.
        Color();

        // Builds the composite only when inBuildComposite is set; else it is 0.
        Color(float inRed, float inGreen, float inBlue, float inAlpha = 1.0f,
              bool inBuildComposite = false);

        // Recomputes the composite from the four channels and returns it.
        uint32_t rebuildComposite();

        // r for 0, g for 1, b for 2, a for 3, and r for any other index.
        float &operator[](int inRGBIndex);
};

#endif

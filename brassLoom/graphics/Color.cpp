/*
 * Holds a colour as four float channels and packs them on request into one 32-bit word, a snapshot
 * that goes stale when a channel is changed, directly or through operator[], until
 * rebuildComposite runs again.
 */
#include "brassLoom/graphics/Color.h"

#include "brassLoom/graphics/channelBytes.h"


Color::Color()
    : r(0.0f), g(0.0f), b(0.0f), a(1.0f), mCompositeBuilt(false), composite(0) {
}


Color::Color(float inRed, float inGreen, float inBlue, float inAlpha, bool inBuildComposite)
    : r(inRed), g(inGreen), b(inBlue), a(inAlpha), mCompositeBuilt(false), composite(0) {
    if (inBuildComposite) {
        rebuildComposite();
    }
}


uint32_t Color::rebuildComposite() {
    // Each byte is widened before its shift, as shifting a large alpha by 24 would overflow an
    // int. Opaque red packs to 0xFFFF0000.
    composite = ((uint32_t)channelValueToByte(a) << 24) |
                ((uint32_t)channelValueToByte(r) << 16) |
                ((uint32_t)channelValueToByte(g) << 8) |
                (uint32_t)channelValueToByte(b);
    mCompositeBuilt = true;
    return composite;
}


float &Color::operator[](int inRGBIndex) {
    switch (inRGBIndex) {
        case 1:
            return g;
        case 2:
            return b;
        case 3:
            return a;
        default:
            return r;
    }
}

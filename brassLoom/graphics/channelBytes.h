#ifndef BRASSLOOM_GRAPHICS_CHANNELBYTES_H
#define BRASSLOOM_GRAPHICS_CHANNELBYTES_H

// A channel value as a byte: times 255, rounded to the nearest integer. Values outside 0..1
// (and NaN) are clamped, since they have no byte of their own.
static inline unsigned char channelValueToByte(double inValue) {
    if (!(inValue > 0.0)) {
        return 0;
    }
    if (inValue >= 1.0) {
        return 255;
    }
    return (unsigned char)(inValue * 255.0 + 0.5);
}

#endif

#ifndef BRASSLOOM_GRAPHICS_COLORSPACE_H
#define BRASSLOOM_GRAPHICS_COLORSPACE_H

// Conversion between red-green-blue and hue-saturation-lightness, all in doubles.
// Components, saturation and lightness run from 0 to 1; hue runs from 0 up to but
// not including 1 (one full turn of the colour circle).
// The functions are file-local to every unit that includes this header.


// The largest of the three; on a tie the earlier argument wins.
static inline double maxVal(double inA, double inB, double inC) {
    if (inA >= inB && inA >= inC) {
        return inA;
    }
    if (inB >= inA && inB >= inC) {
        return inB;
    }
    return inC;
}


// The smallest of the three; on a tie the earlier argument wins.
static inline double minVal(double inA, double inB, double inC) {
    if (inA <= inB && inA <= inC) {
        return inA;
    }
    if (inB <= inA && inB <= inC) {
        return inB;
    }
    return inC;
}


// Hue, saturation and lightness of a colour. A grey has hue 0 and saturation 0.
// When red ties for the maximum its formula is used, then green's before blue's,
// so the result is fixed for every input.
static inline void rgbToHSL(double inR, double inG, double inB,
                            double *outH, double *outS, double *outL) {
    double maxC = maxVal(inR, inG, inB);
    double minC = minVal(inR, inG, inB);
    double l = (maxC + minC) / 2;
    double h = 0;
    double s = 0;

    if (maxC != minC) {
        double d = maxC - minC;
        if (l <= 0.5) {
            s = d / (maxC + minC);
        }
        else {
            s = d / (2 - maxC - minC);
        }

        if (maxC == inR) {
            h = (inG - inB) / d;
        }
        else if (maxC == inG) {
            h = (inB - inR) / d + 2;
        }
        else if (maxC == inB) {
            h = (inR - inG) / d + 4;
        }
        h = h / 6;
        if (h < 0) {
            h = h + 1;
        }
    }

    *outH = h;
    *outS = s;
    *outL = l;
}


// One colour component at position t on the colour circle, measured in sixths
// (0 to 6); t is wrapped once from either side.
static inline double hueToRGB(double p, double q, double t) {
    if (t < 0) {
        t += 6;
    }
    if (t > 6) {
        t -= 6;
    }
    if (t < 1) {
        return p + (q - p) * t;
    }
    if (t < 3) {
        return q;
    }
    if (t < 4) {
        return p + (q - p) * (4 - t);
    }
    return p;
}


// Red, green and blue of a hue, saturation and lightness.
static inline void hslToRGB(double inH, double inS, double inL,
                            double *outR, double *outG, double *outB) {
    if (inS == 0) {
        *outR = inL;
        *outG = inL;
        *outB = inL;
        return;
    }
    double q;
    if (inL < 0.5) {
        q = inL * (1 + inS);
    }
    else {
        q = inL + inS - inL * inS;
    }
    double p = 2 * inL - q;
    double sixHue = inH * 6;

    *outR = hueToRGB(p, q, sixHue + 2);
    *outG = hueToRGB(p, q, sixHue);
    *outB = hueToRGB(p, q, sixHue - 2);
}

#endif

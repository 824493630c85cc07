#ifndef BRASSLOOM_GRAPHICS_FILTERS_BOXBLURFILTER_H
#define BRASSLOOM_GRAPHICS_FILTERS_BOXBLURFILTER_H

#include "brassLoom/graphics/ChannelFilter.h"

// Replaces every value by the mean of the (2 r + 1) x (2 r + 1) box around it, cut at the
// image edges (edge pixels average only what lies inside). Radius 0 changes nothing.
class BoxBlurFilter : public ChannelFilter {
    public:
        BoxBlurFilter(int inRadius);

        virtual void apply(double *inChannel, int inWidth, int inHeight) override;

    private:
        int mRadius;
};

#endif

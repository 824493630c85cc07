#ifndef BRASSLOOM_GRAPHICS_FILTERS_BOXBLURFILTER_H
#define BRASSLOOM_GRAPHICS_FILTERS_BOXBLURFILTER_H

#include <stddef.h>

#include "brassLoom/graphics/ChannelFilter.h"

// Replaces every value by the mean of the (2 r + 1) x (2 r + 1) box around it, cut at the
// image edges (edge pixels average only what lies inside). Radius 0 changes nothing. The
// filter keeps its working table between calls, so repeated passes over images of one size
// allocate once.
class BoxBlurFilter : public ChannelFilter {
    public:
        BoxBlurFilter(int inRadius);
        virtual ~BoxBlurFilter();
        BoxBlurFilter(const BoxBlurFilter &) = delete;
        BoxBlurFilter &operator=(const BoxBlurFilter &) = delete;

        virtual void apply(double *inChannel, int inWidth, int inHeight) override;

    private:
        int mRadius;
        double *mTable;
        size_t mTableSize;
};

#endif

#ifndef BRASSLOOM_GRAPHICS_FILTERS_FASTBLURFILTER_H
#define BRASSLOOM_GRAPHICS_FILTERS_FASTBLURFILTER_H

#include "brassLoom/graphics/ChannelFilter.h"

// Replaces every value not on the outer one-pixel border by the mean of its 3 x 3
// neighbourhood; border values stay.
class FastBlurFilter : public ChannelFilter {
    public:
        virtual void apply(double *inChannel, int inWidth, int inHeight) override;
};

#endif

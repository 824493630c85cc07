#ifndef BRASSLOOM_GRAPHICS_CHANNELFILTER_H
#define BRASSLOOM_GRAPHICS_CHANNELFILTER_H

// A filter of one image channel: inWidth x inHeight doubles, row-major, changed in place.
class ChannelFilter {
    public:
        virtual void apply(double *inChannel, int inWidth, int inHeight) = 0;

        virtual ~ChannelFilter() {}
};

#endif

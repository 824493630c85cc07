#ifndef TANDREL_BRASSLOOM_UTIL_RANDOM_RANDOMSOURCE32_H
#define TANDREL_BRASSLOOM_UTIL_RANDOM_RANDOMSOURCE32_H

#include "brassLoom/util/random/RandomSource.h"

// Derives every kind of draw from one raw unsigned 32-bit output.
class RandomSource32 : public RandomSource {
    public:
        RandomSource32();

        virtual float getRandomFloat() override;
        virtual double getRandomDouble() override;
        virtual unsigned int getRandomInt() override;
        virtual unsigned int getIntMax() override;
        virtual int getRandomBoundedInt(int inRangeStart, int inRangeEnd) override;
        virtual double getRandomBoundedDouble(double inRangeStart, double inRangeEnd) override;
        virtual bool getRandomBoolean() override;

        // The next raw output.
        virtual unsigned int genRand32() = 0;

    protected:
        // 2 to the power -32: scales a raw output into [0, 1).
        double mInvMAXPlusOne;
};

#endif

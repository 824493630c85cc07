#ifndef TANDREL_BRASSLOOM_UTIL_RANDOM_RANDOMSOURCE_H
#define TANDREL_BRASSLOOM_UTIL_RANDOM_RANDOMSOURCE_H

// A source of pseudo-random draws. Every draw consumes exactly one raw output, so two sources of
// the same kind and seed give the same draws when asked in the same order.
class RandomSource {
    public:
        // In [0, 1]; exactly 0 and exactly 1 are possible.
        virtual float getRandomFloat() = 0;
        virtual double getRandomDouble() = 0;

        // A raw output, 0 to getIntMax().
        virtual unsigned int getRandomInt() = 0;
        virtual unsigned int getIntMax() = 0;

        // Uniform over inRangeStart to inRangeEnd, both included.
        virtual int getRandomBoundedInt(int inRangeStart, int inRangeEnd) = 0;

        // inRangeStart + (inRangeEnd - inRangeStart) x getRandomDouble().
        virtual double getRandomBoundedDouble(double inRangeStart, double inRangeEnd) = 0;

        // True when getRandomFloat() is below 0.5.
        virtual bool getRandomBoolean() = 0;

        virtual ~RandomSource() {}

    protected:
        // The largest raw output and its reciprocals.
        unsigned int MAX;
        float invMAX;
        double invDMAX;
};

#endif

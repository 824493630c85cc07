#ifndef TANDREL_BRASSLOOM_UTIL_RANDOM_JENKINSRANDOMSOURCE_H
#define TANDREL_BRASSLOOM_UTIL_RANDOM_JENKINSRANDOMSOURCE_H

#include "brassLoom/util/random/RandomSource32.h"

// The small fast generator with four 32-bit state words.
class JenkinsRandomSource : public RandomSource32 {
    public:
        // Seeded with the current time in whole seconds.
        JenkinsRandomSource();
        explicit JenkinsRandomSource(unsigned int inSeed);

        virtual unsigned int genRand32() override;

        // Restarts the sequence of the given seed.
        void reseed(unsigned int inSeed);

    private:
        unsigned int mA, mB, mC, mD;
};

#endif

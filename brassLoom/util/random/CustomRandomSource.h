#ifndef TANDREL_BRASSLOOM_UTIL_RANDOM_CUSTOMRANDOMSOURCE_H
#define TANDREL_BRASSLOOM_UTIL_RANDOM_CUSTOMRANDOMSOURCE_H

#include "brassLoom/util/random/RandomSource32.h"

// A generator with one 32-bit state word.
class CustomRandomSource : public RandomSource32 {
    public:
        // Seeded with the current time in seconds.
        CustomRandomSource();
        explicit CustomRandomSource(unsigned int inSeed);

        virtual unsigned int genRand32() override;

        // Remembers the current state.
        void saveState();

    private:
        unsigned int mState;
        unsigned int mSavedState;
};

#endif

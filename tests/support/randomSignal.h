#ifndef TANDREL_TESTS_SUPPORT_RANDOMSIGNAL_H
#define TANDREL_TESTS_SUPPORT_RANDOMSIGNAL_H

#include <random>
#include <vector>

// inLength samples drawn evenly from [-1, 1), the same for the same seed on every run.
inline std::vector<double> randomSignal(int inLength, unsigned int inSeed) {
    std::mt19937 gen(inSeed);
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    std::vector<double> x(inLength);
    for (double &v : x) {
        v = d(gen);
    }
    return x;
}

#endif

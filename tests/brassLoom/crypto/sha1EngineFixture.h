#ifndef TANDREL_TESTS_BRASSLOOM_CRYPTO_SHA1ENGINEFIXTURE_H
#define TANDREL_TESTS_BRASSLOOM_CRYPTO_SHA1ENGINEFIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "brassLoom/crypto/sha1.h"

// Runs a test once on each SHA-1 engine; the hardware run is skipped on a processor without
// the hash instructions. The engine chosen at start is put back afterwards.
class Sha1OnEachEngine : public ::testing::TestWithParam<Sha1Engine> {
    protected:
        void SetUp() override {
            mEngineBefore = sha1CurrentEngine();
            if (!sha1UseEngine(GetParam())) {
                GTEST_SKIP() << "this processor has no SHA-1 instructions";
            }
        }

        void TearDown() override { sha1UseEngine(mEngineBefore); }

    private:
        Sha1Engine mEngineBefore = sha1PortableEngine;
};

inline std::string sha1EngineName(const ::testing::TestParamInfo<Sha1Engine> &inInfo) {
    return inInfo.param == sha1HardwareEngine ? "Hardware" : "Portable";
}

#define INSTANTIATE_ON_EACH_SHA1_ENGINE(inSuite)                                              \
    INSTANTIATE_TEST_SUITE_P(Engines, inSuite,                                                \
                             ::testing::Values(sha1PortableEngine, sha1HardwareEngine),        \
                             sha1EngineName)

#endif

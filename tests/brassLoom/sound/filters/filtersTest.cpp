#include "brassLoom/sound/filters/ReverbSoundFilter.h"
#include "brassLoom/sound/filters/SoundSamples.h"
#include "brassLoom/sound/filters/coefficientFilters.h"

#include <math.h>

#include <gtest/gtest.h>

namespace {

// The filter's output once a constant input has settled.
double settledOutput(CoeffFilterState inState, double inValue) {
    double out = 0;
    for (int i = 0; i < 5000; i++) {
        out = coeffFilter(inValue, &inState);
    }
    return out;
}

}

TEST(CoeffFilter, LowPassKeepsAConstantAndHighPassRemovesIt) {
    EXPECT_NEAR(settledOutput(initLowPass(500, 22050, 0.7), 3.0), 3.0, 1e-9);
    EXPECT_NEAR(settledOutput(initHighPass(500, 22050, 0.7), 3.0), 0.0, 1e-9);

    // A tone at the Nyquist frequency is removed by the low-pass and kept by the high-pass.
    CoeffFilterState low = initLowPass(500, 22050, 1.41);
    CoeffFilterState high = initHighPass(500, 22050, 1.41);
    double lastLow = 0, lastHigh = 0;
    for (int i = 0; i < 5000; i++) {
        double in = i % 2 == 0 ? 1.0 : -1.0;
        lastLow = coeffFilter(in, &low);
        lastHigh = coeffFilter(in, &high);
    }
    EXPECT_NEAR(lastLow, 0.0, 1e-9);
    EXPECT_NEAR(fabs(lastHigh), 1.0, 1e-3);

    resetCoeffFilter(&low);
    EXPECT_EQ(coeffFilter(1.0, &low), low.a1);
}

TEST(SoundSamples, CopiesAndTrims) {
    float *left = new float[4]{1, 2, 3, 4};
    float *right = new float[4]{5, 6, 7, 8};
    SoundSamples s(4, left, right);

    SoundSamples firstTwo(&s, 2);
    SoundSamples more(&s, 10);
    EXPECT_EQ(firstTwo.mSampleCount, 2u);
    EXPECT_EQ(more.mSampleCount, 4u);
    EXPECT_EQ(firstTwo.mRightChannel[1], 6);

    s.trim(3);
    ASSERT_EQ(s.mSampleCount, 1u);
    EXPECT_EQ(s.mLeftChannel[0], 4);
    EXPECT_EQ(s.mRightChannel[0], 8);
    EXPECT_EQ(more.mLeftChannel[3], 4);   // copies are deep

    SoundSamples zeroed(3);
    EXPECT_EQ(zeroed.mLeftChannel[2], 0);
}

TEST(ReverbSoundFilter, EchoesTheLowPassedOutputAfterTheDelay) {
    const unsigned long delay = 5;
    ReverbSoundFilter reverb(delay, 0.5, 22050);
    CoeffFilterState lowPass = initLowPass(500.0, 22050, 0.7);

    // An impulse, then silence fed in two blocks so that the delay line carries over.
    SoundSamples first(3);
    first.mLeftChannel[0] = 1.0f;
    SoundSamples second(12);

    SoundSamples *out1 = reverb.filterSamples(&first);
    SoundSamples *out2 = reverb.filterSamples(&second);
    EXPECT_EQ(first.mLeftChannel[0], 1.0f);   // the input is not changed

    float out[15];
    for (int i = 0; i < 3; i++) out[i] = out1->mLeftChannel[i];
    for (int i = 0; i < 12; i++) out[3 + i] = out2->mLeftChannel[i];

    // The first delay's worth of output is the input; after it, each sample adds what the
    // line holds from one delay earlier: 0.5 x low-passed output.
    float line[delay] = {0};
    for (int i = 0; i < 15; i++) {
        float in = i == 0 ? 1.0f : 0.0f;
        float expected = in + line[i % delay];
        EXPECT_FLOAT_EQ(out[i], expected) << i;
        line[i % delay] = (float)(coeffFilter(expected, &lowPass) * 0.5);
        EXPECT_EQ(i < 3 ? out1->mRightChannel[i] : out2->mRightChannel[i - 3], 0.0f);
    }
    EXPECT_NE(out[5], 0.0f);

    delete out1;
    delete out2;
}

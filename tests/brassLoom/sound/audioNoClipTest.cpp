#include "brassLoom/sound/audioNoClip.h"

#include <math.h>

#include <random>
#include <vector>

#include <gtest/gtest.h>

TEST(AudioNoClip, PassesQuietBlocksUntouchedBitForBit) {
    std::mt19937 gen(5);
    std::uniform_real_distribution<double> quiet(-1000.0, 1000.0);
    std::vector<double> l(500), r(500);
    for (int i = 0; i < 500; i++) {
        l[i] = quiet(gen);
        r[i] = quiet(gen);
    }
    l[10] = 1000.0;   // a peak exactly at the limit passes too
    r[20] = -1000.0;
    std::vector<double> l0 = l, r0 = r;

    NoClip c = resetAudioNoClip(1000.0, 10, 10);
    audioNoClip(&c, l.data(), r.data(), 500);

    EXPECT_EQ(l, l0);
    EXPECT_EQ(r, r0);
    EXPECT_EQ(c.gain, 1.0);
    EXPECT_EQ(c.currentHoldTime, 0);
}

TEST(AudioNoClip, DropsAtOnceHoldsThenRisesInAStraightLine) {
    // One peak of twice the limit, then quiet samples of 10 that show the gain.
    std::vector<double> l = {200, 10, 10, 10, 10, 10, 10, 10};
    std::vector<double> r(l.size(), 0.0);
    r[0] = -50;

    NoClip c = resetAudioNoClip(100.0, 2, 4);
    audioNoClip(&c, l.data(), r.data(), (int)l.size());

    // Halved for the peak, held for two samples, then +0.125 per sample back to exactly 1.
    std::vector<double> expected = {100, 5, 5, 6.25, 7.5, 8.75, 10, 10};
    EXPECT_EQ(l, expected);
    EXPECT_EQ(r[0], -25);
    EXPECT_EQ(c.gain, 1.0);
    EXPECT_EQ(c.gainDecayPerSample, 0.125);
}

TEST(AudioNoClip, KeepsEveryLoudRandomSampleAtOrBelowTheLimit) {
    std::mt19937 gen(11);
    std::uniform_real_distribution<double> loud(-200000.0, 200000.0);
    std::uniform_int_distribution<int> burst(0, 3);

    const double limit = 32767;
    NoClip c = resetAudioNoClip(limit, 50, 200);
    NoClip split = c;

    const int n = 20000;
    std::vector<double> l(n), r(n);
    for (int i = 0; i < n; i++) {
        // Stretches of quiet output between bursts, so that the gain also rises.
        double scale = burst(gen) == 0 ? 1.0 : 0.01;
        l[i] = loud(gen) * scale;
        r[i] = loud(gen) * scale;
    }
    std::vector<double> l2 = l, r2 = r;

    audioNoClip(&c, l.data(), r.data(), n);
    for (int i = 0; i < n; i++) {
        ASSERT_LE(fabs(l[i]), limit * (1 + 1e-12)) << i;
        ASSERT_LE(fabs(r[i]), limit * (1 + 1e-12)) << i;
    }

    // The state carries across blocks: the same stream in blocks of 256 limits alike.
    for (int start = 0; start < n; start += 256) {
        int count = n - start < 256 ? n - start : 256;
        audioNoClip(&split, &l2[start], &r2[start], count);
    }
    EXPECT_EQ(l2, l);
    EXPECT_EQ(r2, r);
}

#include "brassLoom/sound/convolution.h"

#include <math.h>

#include <vector>

#include <gtest/gtest.h>

#include "tests/support/randomSignal.h"

namespace {

// inDest + inA * inB by the definition, skipping zeros of inA.
std::vector<double> directConvolution(const std::vector<double> &inA,
                                      const std::vector<double> &inB,
                                      std::vector<double> inDest) {
    for (size_t i = 0; i < inA.size(); i++) {
        if (inA[i] == 0) {
            continue;
        }
        for (size_t j = 0; j < inB.size(); j++) {
            inDest[i + j] += inA[i] * inB[j];
        }
    }
    return inDest;
}

double worstDifference(const std::vector<double> &inA, const std::vector<double> &inB) {
    double worst = 0;
    for (size_t i = 0; i < inA.size(); i++) {
        worst = fmax(worst, fabs(inA[i] - inB[i]));
    }
    return worst;
}

}

TEST(MultiConvolve, AddsTheDirectConvolutionOfSmallRandomInputs) {
    struct Case { int lengthA, lengthB; };
    const Case cases[] = {{1, 1}, {37, 11}, {11, 37}, {300, 1}, {0, 5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.lengthA << " x " << c.lengthB);
        std::vector<double> a = randomSignal(c.lengthA, 1 + c.lengthA);
        std::vector<double> b = randomSignal(c.lengthB, 2 + c.lengthB);
        // What inDest already holds stays, with the convolution added.
        std::vector<double> dest = randomSignal(c.lengthA + c.lengthB, 3);
        std::vector<double> expected = directConvolution(a, b, dest);

        MultiConvolution m = startMultiConvolution(b.data(), c.lengthB);
        EXPECT_EQ(m.savedNumSamplesB, c.lengthB);
        multiConvolve(m, a.data(), c.lengthA, dest.data());
        endMultiConvolution(&m);

        EXPECT_LT(worstDifference(dest, expected), 1e-10);
        EXPECT_EQ(m.savedNumWindowsB, -1);
        EXPECT_EQ(m.savedNumSamplesB, -1);
        endMultiConvolution(&m);   // a second end does nothing
    }
}

TEST(MultiConvolve, UnitResponseAddsTheSignalItself) {
    std::vector<double> a = randomSignal(1000, 9);
    std::vector<double> dest(1001, 0.5);
    double one = 1.0;

    convolve(a.data(), 1000, &one, 1, dest.data());

    for (int i = 0; i < 1000; i++) {
        ASSERT_NEAR(dest[i], 0.5 + a[i], 1e-12) << i;
    }
    EXPECT_NEAR(dest[1000], 0.5, 1e-12);
}

TEST(MultiConvolve, SparseLongInputAcrossWindowBoundaries) {
    const int w = 65536;
    // Impulses on both sides of window edges, and a response of two windows, so that every
    // window pair and every overlap of the overlap-add takes part.
    std::vector<double> a(3 * w + 100, 0.0);
    for (int at : {0, 1, w - 1, w, w + 1, 2 * w - 1, 2 * w, 3 * w + 99}) {
        a[at] = at % 2 == 0 ? 1.0 : -0.75;
    }
    std::vector<double> b = randomSignal(w + 4000, 21);
    std::vector<double> dest(a.size() + b.size(), 0.0);
    std::vector<double> expected = directConvolution(a, b, dest);

    MultiConvolution m = startMultiConvolution(b.data(), (int)b.size());
    EXPECT_EQ(m.savedNumWindowsB, 2);
    EXPECT_EQ(m.savedWindowSize, w);
    multiConvolve(m, a.data(), (int)a.size(), dest.data());
    // The prepared response is reused: a second signal adds on top of the first.
    multiConvolve(m, a.data(), (int)a.size(), dest.data());
    endMultiConvolution(&m);

    for (double &v : expected) {
        v *= 2;
    }
    EXPECT_LT(worstDifference(dest, expected), 1e-9);
}

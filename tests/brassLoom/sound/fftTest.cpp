/*
 * Checks a real-input FFT in two ways: a round trip through the forward and inverse transforms for
 * sizes 2 to 131072, and a comparison of the packed spectrum with a DFT summed straight from the
 * definition.
 */
#include "brassLoom/sound/fft.h"

#include <math.h>

#include <complex>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/randomSignal.h"

TEST(RealFFT, InverseUndoesForwardForEveryPowerOfTwo) {
    for (int n = 2; n <= (1 << 17); n *= 2) {
        SCOPED_TRACE(n);
        std::vector<double> x = randomSignal(n, n);
        std::vector<double> spectrum(n), back(n);

        realFFT(n, x.data(), spectrum.data());
        realInverseFFT(n, spectrum.data(), back.data());

        double worst = 0;
        for (int i = 0; i < n; i++) {
            worst = fmax(worst, fabs(back[i] - x[i]));
        }
        EXPECT_LT(worst, 1e-12);
    }
}

TEST(RealFFT, PacksTheSpectrumLikeANaiveDFT) {
    for (int n : {2, 4, 8, 32, 128}) {
        SCOPED_TRACE(n);
        std::vector<double> x = randomSignal(n, 100 + n);
        std::vector<double> packed(n);
        realFFT(n, x.data(), packed.data());

        std::vector<std::complex<double>> bins(n / 2 + 1);
        for (int k = 0; k <= n / 2; k++) {
            for (int t = 0; t < n; t++) {
                bins[k] += x[t] * std::polar(1.0, -2 * M_PI * k * t / n);
            }
        }

        // Bins 0 and n/2 of a real signal have no imaginary part, so their real parts share the
        // first two slots and n doubles hold the whole spectrum. For n = 2 those two slots are
        // everything and the loop below does not run.
        EXPECT_NEAR(packed[0], bins[0].real(), 1e-9);
        EXPECT_NEAR(packed[1], bins[n / 2].real(), 1e-9);
        for (int k = 1; k < n / 2; k++) {
            EXPECT_NEAR(packed[2 * k], bins[k].real(), 1e-9) << k;
            EXPECT_NEAR(packed[2 * k + 1], bins[k].imag(), 1e-9) << k;
        }
    }
}

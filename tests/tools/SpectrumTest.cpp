/*
 * Checks vexa::fourierTransform against a direct sum on random input, for lengths that include 1,
 * a prime and non-powers of two, and pins the Blackman-Harris window's first and middle values.
 */
#include "measure/Spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

TEST (Spectrum, TransformOfAnyLengthMatchesTheDirectSum)
{
    // A fixed seed keeps the inputs, and so any failing bin, the same on every run.
    std::mt19937 random (5);
    std::uniform_real_distribution<double> uniform (-1.0, 1.0);
    for (const size_t n : { 1u, 2u, 7u, 30u, 48u, 60u, 375u, 480u })
    {
        std::vector<double> x (n);
        for (auto& v : x)
            v = uniform (random);

        const auto fast = vexa::fourierTransform (x);
        for (size_t k = 0; k < n; ++k)
        {
            std::complex<double> direct = 0;
            for (size_t j = 0; j < n; ++j)
                direct += x[j] * std::polar (1.0, -2.0 * 3.141592653589793 * (double) (j * k) / (double) n);
            ASSERT_NEAR (std::abs (fast[k] - direct), 0.0, 1e-9) << n << " bin " << k;
        }
    }
}

TEST (Spectrum, BlackmanHarrisWindow)
{
    const auto w = vexa::blackmanHarris (1000);
    EXPECT_NEAR (w[0], 0.00006, 1e-5);
    // The test expects exactly 1 at index 500 of 1000, so the window peaks at n / 2.
    EXPECT_NEAR (w[500], 1.0, 1e-9);
}

/*
 * FFTW-based helpers for the measurements, with no shared state. fourierTransform copies real
 * samples into a complex buffer and runs a one-off forward plan, returning all n bins unscaled.
 * blackmanHarris returns the periodic window, dividing by length rather than length - 1.
 */
#include "measure/Spectrum.h"

#include <fftw3.h>

#include <cmath>

namespace vexa
{

namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;
} // namespace

std::vector<std::complex<double>> fourierTransform (const std::vector<double>& samples)
{
    const auto n = samples.size();
    std::vector<std::complex<double>> in (samples.begin(), samples.end()), out (n);
    // Empty input returns an empty result without making a plan.
    if (n == 0)
        return out;

    // std::complex<double> and fftw_complex share their layout (both are two doubles, real first).
    auto* const input = reinterpret_cast<fftw_complex*> (in.data());
    auto* const output = reinterpret_cast<fftw_complex*> (out.data());
    const auto plan = fftw_plan_dft_1d ((int) n, input, output, FFTW_FORWARD, FFTW_ESTIMATE);
    fftw_execute (plan);
    fftw_destroy_plan (plan);
    return out;
}

std::vector<double> blackmanHarris (size_t length)
{
    std::vector<double> w (length);
    for (size_t i = 0; i < length; ++i)
    {
        const double x = twoPi * (double) i / (double) length;
        w[i] = 0.35875 - 0.48829 * std::cos (x) + 0.14128 * std::cos (2 * x) - 0.01168 * std::cos (3 * x);
    }
    return w;
}

} // namespace vexa

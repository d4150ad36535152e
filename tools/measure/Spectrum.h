#pragma once

#include <complex>
#include <vector>

namespace vexa
{

/** Discrete Fourier transform of any length whose prime factors are 2, 3 and 5 (other factors fall back to a
    direct sum). Double precision; for measurements, not for the audio thread. */
std::vector<std::complex<double>> fourierTransform (const std::vector<double>& samples);

/** The 4-term Blackman-Harris window of the given length. */
std::vector<double> blackmanHarris (size_t length);

} // namespace vexa

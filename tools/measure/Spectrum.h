#pragma once

#include <complex>
#include <vector>

namespace vexa
{

/** Discrete Fourier transform of any length (FFTW, double precision); for measurements, not for the audio
    thread. */
std::vector<std::complex<double>> fourierTransform (const std::vector<double>& samples);

/** The 4-term Blackman-Harris window of the given length. */
std::vector<double> blackmanHarris (size_t length);

} // namespace vexa

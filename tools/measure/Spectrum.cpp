#include "measure/Spectrum.h"

#include <cmath>

namespace vexa
{

namespace
{
using Complex = std::complex<double>;
constexpr double twoPi = 6.283185307179586476925286766559;

void transform (const Complex* in, size_t stride, size_t n, Complex* out)
{
    if (n == 1)
    {
        out[0] = in[0];
        return;
    }

    size_t radix = n;
    for (const size_t p : { 2u, 3u, 5u })
        if (n % p == 0)
        {
            radix = p;
            break;
        }

    if (radix == n)
    {
        // A prime length: the plain sum.
        for (size_t k = 0; k < n; ++k)
        {
            Complex sum = 0;
            for (size_t j = 0; j < n; ++j)
                sum += in[j * stride] * std::polar (1.0, -twoPi * (double) (j * k % n) / (double) n);
            out[k] = sum;
        }
        return;
    }

    // Decimation in time: `radix` interleaved sub-transforms of length m, then butterflies.
    const size_t m = n / radix;
    for (size_t r = 0; r < radix; ++r)
        transform (in + r * stride, stride * radix, m, out + r * m);

    std::vector<Complex> column (radix);
    for (size_t k = 0; k < m; ++k)
    {
        for (size_t r = 0; r < radix; ++r)
            column[r] = out[r * m + k] * std::polar (1.0, -twoPi * (double) (r * k) / (double) n);

        for (size_t q = 0; q < radix; ++q)
        {
            Complex sum = 0;
            for (size_t r = 0; r < radix; ++r)
                sum += column[r] * std::polar (1.0, -twoPi * (double) (r * q % radix) / (double) radix);
            out[q * m + k] = sum;
        }
    }
}
} // namespace

std::vector<std::complex<double>> fourierTransform (const std::vector<double>& samples)
{
    std::vector<Complex> in (samples.begin(), samples.end()), out (samples.size());
    if (! in.empty())
        transform (in.data(), 1, in.size(), out.data());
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

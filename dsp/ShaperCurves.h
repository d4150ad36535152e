#pragma once

#include <array>
#include <cmath>

namespace th
{

/** The four transfer curves of the shaper, in the order of the "type" choice. Each maps a driven sample to the
    shaped sample; all are odd functions bounded by +-1.

    They are defined inline so that the shaper's per-sample loop can inline and vectorise them. tanh and sin are
    evaluated by rational and polynomial approximations that stay within 1e-6 of the float std:: functions
    over the whole input range (a test sweeps it densely); everything else is exact. */

namespace detail
{
// pi/2 rounded to float: the sine peaks here, so the clipped curve stays continuous.
inline constexpr float halfPi = 1.5707964f;
inline constexpr float softClipThreshold = 0.8f;

/** tanh as a 13/6 rational function of x, exact to a few float ulps; inputs beyond +-7.9 give +-0.9999997. */
inline float fastTanh (float x) noexcept
{
    const float clamped = x > 7.90531110763549805f ? 7.90531110763549805f
                                                   : (x < -7.90531110763549805f ? -7.90531110763549805f : x);
    const float x2 = clamped * clamped;

    float p = x2 * -2.76076847742355e-16f + 2.00018790482477e-13f;
    p = x2 * p + -8.60467152213735e-11f;
    p = x2 * p + 5.12229709037114e-08f;
    p = x2 * p + 1.48572235717979e-05f;
    p = x2 * p + 6.37261928875436e-04f;
    p = x2 * p + 4.89352455891786e-03f;
    p = clamped * p;

    float q = x2 * 1.19825839466702e-06f + 1.18534705686654e-04f;
    q = x2 * q + 2.26843463243900e-03f;
    q = x2 * q + 4.89352518554385e-03f;

    const float r = p / q;
    return std::abs (x) < 0.0004f ? x : r;
}

/** sin on [-pi/2, pi/2] by its odd Taylor polynomial to x^13 (truncation below 1e-9 there). */
inline float sinOnHalfPeriod (float x) noexcept
{
    const float x2 = x * x;
    float p = x2 * 1.6059043836821613e-10f - 2.5052108385441720e-08f;
    p = x2 * p + 2.7557319223985893e-06f;
    p = x2 * p - 1.9841269841269841e-04f;
    p = x2 * p + 8.3333333333333333e-03f;
    p = x2 * p - 1.6666666666666667e-01f;
    return x + x * x2 * p;
}
} // namespace detail

inline float hardClip (float x) noexcept
{
    return x < -1.0f ? -1.0f : (x > 1.0f ? 1.0f : x);
}

/** Identity below |x| < threshold, then a tanh knee that approaches +-1 with slope 1 at the threshold.
    A threshold of exactly 1 degenerates to the hard clip. */
inline float softKnee (float x, float threshold) noexcept
{
    if (threshold == 1.0f)
        return std::abs (x) < threshold ? x : hardClip (x);

    const float knee = 1.0f - threshold;
    const float magnitude = std::abs (x);
    const float bent = threshold + knee * detail::fastTanh ((magnitude - threshold) / knee);
    const float signedBent = x > 0.0f ? bent : -bent;
    return magnitude < threshold ? x : signedBent;
}

inline float softClip (float x) noexcept
{
    return softKnee (x, detail::softClipThreshold);
}

inline float sinClip (float x) noexcept
{
    const float s = detail::sinOnHalfPeriod (x);
    return x > detail::halfPi ? 1.0f : (x < -detail::halfPi ? -1.0f : s);
}

inline float tanhClip (float x) noexcept
{
    return detail::fastTanh (x);
}

using CurveFunction = float (*) (float);

/** Indices of the "type" choice. */
enum class ShaperType
{
    hardClip = 0,
    softClip,
    sinClip,
    tanh
};

/** The drive multiplier (on the decibel value) for each "boost" choice index: Off, x2, x3, x5, x10. The shaper
    and the scope both use this table. */
inline constexpr std::array<float, 5> boostFactorsByChoice { 1.0f, 2.0f, 3.0f, 5.0f, 10.0f };

/** The curve for a "type" choice index 0 to 3, or nullptr for any other index. */
CurveFunction curveForType (int typeIndex) noexcept;

} // namespace th

#include "dsp/ShaperCurves.h"

#include <cmath>

namespace th
{

namespace
{
// pi/2 rounded to float: the sine peaks here, so the clipped curve stays continuous.
constexpr float halfPi = 1.5707964f;
constexpr float softClipThreshold = 0.8f;
} // namespace

float hardClip (float x) noexcept
{
    if (x < -1.0f)
        return -1.0f;
    if (x > 1.0f)
        return 1.0f;
    return x;
}

float softKnee (float x, float threshold) noexcept
{
    if (std::abs (x) < threshold)
        return x;

    if (threshold == 1.0f)
        return hardClip (x);

    const float knee = 1.0f - threshold;

    if (x > 0.0f)
        return threshold + knee * std::tanh ((x - threshold) / knee);

    return -(threshold + knee * std::tanh ((-x - threshold) / knee));
}

float softClip (float x) noexcept
{
    return softKnee (x, softClipThreshold);
}

float sinClip (float x) noexcept
{
    if (x > halfPi)
        return 1.0f;
    if (x < -halfPi)
        return -1.0f;
    return std::sin (x);
}

float tanhClip (float x) noexcept
{
    return std::tanh (x);
}

CurveFunction curveForType (int typeIndex) noexcept
{
    switch (typeIndex)
    {
        case 0: return hardClip;
        case 1: return softClip;
        case 2: return sinClip;
        case 3: return tanhClip;
        default: return nullptr;
    }
}

} // namespace th

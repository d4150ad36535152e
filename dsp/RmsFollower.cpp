#include "dsp/RmsFollower.h"

#include <algorithm>
#include <cmath>
#include <limits>

void RmsFollower::prepare (float newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    holdSamples = static_cast<int> (std::floor (static_cast<double> (sampleRate) * 0.01));
    decayPerSample = -50.0f / sampleRate;
    squares.fill (0.0f);
    means.fill (0.0f);
    currentDb = floorDb;
    heldDb = floorDb;
    holdCounter = 0;
    squareIndex = 0;
    meanIndex = 0;
}

void RmsFollower::refresh() noexcept
{
    float sumOfSquares = 0.0f;
    for (const float s : squares)
        sumOfSquares += s;

    means[(std::size_t) meanIndex] = sumOfSquares / static_cast<float> (squareCount);

    float sumOfMeans = 0.0f;
    for (const float m : means)
        sumOfMeans += m;

    // A sample beyond about 1.8e19 squares to infinity, and a held level of +inf would never fall again: the
    // level is taken as at most the largest float's, from which it holds and falls as from any loud block.
    const float r =
        std::min (std::sqrt (sumOfMeans / static_cast<float> (meanCount)), std::numeric_limits<float>::max());
    currentDb = r > 0.0f ? std::max (20.0f * std::log10 (r), -100.0f) : -100.0f;

    if (++meanIndex == meanCount)
        meanIndex = 0;
}

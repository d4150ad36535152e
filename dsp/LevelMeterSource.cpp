#include "dsp/LevelMeterSource.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// 20 log10(v) for v > 0 to within 1e-3 dB: log2 from the exponent bits and an atanh series of the mantissa.
// Only decides whether the exact logarithm is needed; it never becomes a published level. Infinity is taken
// as the largest float, as levelInDb takes it (frexp has no exponent for it).
float roughLevelInDb (float v) noexcept
{
    int exponent = 0;
    const float mantissa = std::frexp (std::min (v, std::numeric_limits<float>::max()),
                                       &exponent); // v = mantissa * 2^exponent, mantissa in [0.5, 1)
    const float t = (mantissa - 1.0f) / (mantissa + 1.0f);
    const float t2 = t * t;
    const float ln =
        2.0f * t * (1.0f + t2 * (1.0f / 3.0f + t2 * (1.0f / 5.0f + t2 * (1.0f / 7.0f + t2 * (1.0f / 9.0f)))));
    return 6.0205999f * static_cast<float> (exponent) + 8.6858896f * ln;
}
} // namespace

float LevelMeterSource::levelInDb (float v) noexcept
{
    // Infinity counts as the largest float (about +770 dB): a follower can hold and fall from that, but never
    // from infinity.
    if (v > 0.0f)
        return std::max (20.0f * std::log10 (std::min (v, std::numeric_limits<float>::max())), -100.0f);

    return -100.0f;
}

void LevelMeterSource::prepare (double sampleRate) noexcept
{
    const auto rate = static_cast<float> (sampleRate);
    fastPeakFollower.prepare (rate);
    heldPeakFollower.prepare (rate);
    rms.prepare (rate);
}

void LevelMeterSource::process (const juce::AudioBuffer<float>& buffer) noexcept
{
    if (channel >= buffer.getNumChannels() || buffer.getNumSamples() == 0)
        return;

    const auto* samples = buffer.getReadPointer (channel);
    const int numSamples = buffer.getNumSamples();

    // A sample's level matters to a peak follower only when it reaches the follower's level. Within a chunk the
    // levels fall by at most the chunk's decay, so a sample below `skipBelow` cannot reach either of them: its
    // logarithm is skipped and a level below everything stands in, which the followers treat exactly alike.
    constexpr int chunk = 64;
    constexpr float belowEverything = -1000.0f;
    const float fallPerChunk =
        chunk
        * std::max (std::abs (fastPeakFollower.decayPerSample), std::abs (heldPeakFollower.decayPerSample));

    // The followers' state lives in locals for the loop: as members, every write would have to be stored and
    // reloaded, since the compiler cannot rule out that they alias the samples.
    PeakFollower held = heldPeakFollower;
    PeakFollower fast = fastPeakFollower;
    const int heldHold = held.holdSamples;

    for (int start = 0; start < numSamples; start += chunk)
    {
        const int end = std::min (numSamples, start + chunk);
        const float lowest = std::min (fast.levelDb, held.levelDb) - fallPerChunk - 0.01f;
        const float skipBelow = std::pow (10.0f, lowest / 20.0f) * 0.9999f;

        for (int i = start; i < end;)
        {
            int next = i;
            while (next < end && ! (samples[next] >= skipBelow))
                ++next;

            held.skip (next - i, heldHold);
            fast.skip (next - i, fastPeakHoldSamples);
            if (next == end)
                break;

            const float x = samples[next];
            const float d = roughLevelInDb (x) + 0.01f >= std::min (fast.levelDb, held.levelDb)
                                ? levelInDb (x)
                                : belowEverything;
            held.step (d, heldHold);
            fast.step (d, fastPeakHoldSamples);
            i = next + 1;
        }
    }

    heldPeakFollower = held;
    fastPeakFollower = fast;
    rms.process (samples, numSamples);

    // Only the last sample's values can be observed by the polling readers, so publish once per block.
    fastPeakDb.store (fastPeakFollower.levelDb, std::memory_order_relaxed);
    rmsLevelDb.store (rms.heldDb, std::memory_order_relaxed);
    heldPeakDb.store (heldPeakFollower.levelDb, std::memory_order_relaxed);
}
